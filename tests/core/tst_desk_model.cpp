// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desk_model.h"
#include "core/local_clock.h"
#include "core/timer_set_file.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <vector>

using namespace std::chrono;

namespace {

// The 0.4 seconds matter: a duration counts from the next whole second. Pasta, started for five
// minutes at 09:57:00.4, therefore ends at 10:02:01 and has 121 seconds left here, not 120.
const LocalDateTime morning = local_clock::make(2024, 5, 1, 10, 0, 0, 400'000);

// A desk as a user leaves it mid-morning: Pasta counting five minutes with
// 121 seconds left, Tea set to three minutes but never started, Meeting
// counting to 11:00 on the wall clock, and a project name.
struct Fixture {
    DeskModel desk;
    // Zero is no timer's id: add_timer() and duplicate() return it when they refuse.
    TimerId pasta = 0;
    TimerId tea = 0;
    TimerId meeting = 0;
    // What the desk recorded, oldest first: front() is the first change since the last clear(),
    // back() the latest. Undo and redo through apply() add nothing here.
    std::vector<DeskChange> changes;

    Fixture()
    {
        Timer p;
        p.name = QStringLiteral("Pasta");
        p.minute = 5;
        p.mode = TimerMode::Duration;
        pasta = desk.add_timer(p);
        desk.start(pasta, morning - minutes(3));
        // Neither Tea nor Meeting is given a mode, so both keep Timer's default, under which
        // Meeting's pickers name a clock time.
        Timer t;
        t.name = QStringLiteral("Tea");
        t.minute = 3;
        tea = desk.add_timer(t);
        Timer m;
        m.name = QStringLiteral("Meeting");
        m.hour = 11;
        meeting = desk.add_timer(m);
        // The start moment does not move the end of a timer that counts to a clock time: it is
        // 11:00 whether started at 09:59 or later, so 3600 seconds are left at the fixture's
        // morning.
        desk.start(meeting, morning - minutes(1));
        desk.set_project_name(QStringLiteral("Kitchen"));
        // Connected last, so that the steps that build the desk are not in changes and a test
        // finds its own first change at the front.
        QObject::connect(&desk, &DeskModel::recorded, &desk,
                         [this](const DeskChange &c) { changes.push_back(c); });
    }

    // write() can come back without a value; the word then shows up in the failed comparison in
    // place of an empty array.
    QByteArray written() const { return desk.write().value_or(QByteArray("unwritable")); }

    // The id must belong to a timer on the desk, because the result of timer() is used directly.
    // The moment is passed in, so a test can ask about any time without moving the clock source.
    std::int64_t seconds_left(TimerId id, LocalDateTime now) const
    {
        return desk.timer(id)->state_at(desk.settings(), now).seconds_left;
    }
};

using Command = std::function<void(Fixture &, LocalDateTime)>;

// One operation with the text its recorded change must carry. The name is also the key by which
// whatLosesSomethingSaysSo_data() finds the row, so a renamed row has to be renamed there too.
struct Row {
    const char *name;
    Command command;
    const char *text;
    // Brings the desk where the command applies, before it (not recorded).
    Command prepare = {};
};

// Tea started at the fixture's morning and paused 30 seconds later.
void pause_tea(Fixture &f, LocalDateTime)
{
    // Both calls are recorded as changes of their own, which is why the tests clear the list after
    // a prepare step.
    f.desk.start(f.tea, morning);
    f.desk.pause(f.tea, morning + seconds(30));
}

// Every operation the program offers, each made 90 seconds after the fixture's morning.
const std::vector<Row> &commands()
{
    // Built once and returned by reference, so the tests can hold a Row and pass its index through
    // their data tables. A new operation needs only a row here to be covered by the undo and redo
    // test.
    static const std::vector<Row> rows = {
        {"add a timer", [](Fixture &f, LocalDateTime) { f.desk.add_timer(); }, "New event added"},
        {"delete a running timer", [](Fixture &f, LocalDateTime) { f.desk.remove_timer(f.pasta); },
         "Pasta deleted"},
        {"auto delete takes two timers in one tick",
         [](Fixture &f, LocalDateTime) {
             // Called directly and not through tick(), so neither timer has to be past its zero.
             // Two timers go, yet one change must be recorded.
             f.desk.remove_timers({f.pasta, f.meeting}, DeskModel::Removal::AutoDelete);
         },
         "2 timers deleted"},
        {"restart a running timer",
         [](Fixture &f, LocalDateTime now) { f.desk.start(f.pasta, now); }, "Pasta restarted"},
        {"start a stopped timer", [](Fixture &f, LocalDateTime now) { f.desk.start(f.tea, now); },
         "Tea started"},
        {"the mode switch restarts a running timer",
         [](Fixture &f, LocalDateTime now) { f.desk.set_mode(f.pasta, TimerMode::Target, now); },
         "Pasta counts to a clock time"},
        {"start all restarts the running ones",
         [](Fixture &f, LocalDateTime now) { f.desk.start_all(now); }, "3 timers restarted"},
        {"rename",
         [](Fixture &f, LocalDateTime) { f.desk.rename(f.tea, QStringLiteral("Green tea")); },
         "Name of Tea changed"},
        {"pickers", [](Fixture &f, LocalDateTime) { f.desk.set_pickers(f.tea, 0, 4, 30); },
         "Time of Tea changed"},
        {"project name",
         [](Fixture &f, LocalDateTime) { f.desk.set_project_name(QStringLiteral("Office")); },
         "Project name changed"},
        {"lock the desk",
         [](Fixture &f, LocalDateTime) {
             // The settings are copied, changed in one member and handed back whole; the expected
             // text shows that the desk works out which member differs.
             DeskSettings s = f.desk.settings();
             s.lock_desk = true;
             f.desk.set_settings(s);
         },
         "Desk locked"},
        {"auto delete on",
         [](Fixture &f, LocalDateTime) {
             DeskSettings s = f.desk.settings();
             s.auto_delete = true;
             f.desk.set_settings(s);
         },
         "Auto delete turned on"},
        {"auto delete delay",
         [](Fixture &f, LocalDateTime) {
             DeskSettings s = f.desk.settings();
             // The value must differ from the one in force, since set_settings() refuses equal
             // settings and would record nothing.
             s.auto_delete_delay = 42;
             f.desk.set_settings(s);
         },
         "Auto delete delay changed"},
        {"sort urgent first moves the screen order",
         [](Fixture &f, LocalDateTime) {
             DeskSettings s = f.desk.settings();
             // This moves Meeting ahead of Tea on the screen, so taking it back has to restore the
             // order as well as the setting.
             s.sort_urgent = true;
             f.desk.set_settings(s);
         },
         "Urgent timers sorted first"},
        {"hide the clock",
         [](Fixture &f, LocalDateTime) {
             DeskSettings s = f.desk.settings();
             s.show_clock = false;
             f.desk.set_settings(s);
         },
         "Clock hidden"},
        {"open a file over the desk",
         [](Fixture &f, LocalDateTime now) {
             // The document brings another project name, another timer and another setting, so
             // undo has to bring back all three kinds of content.
             timer_set_file::Document d;
             d.envName = QStringLiteral("Garden");
             timer_set_file::EventRecord r;
             r.name = QStringLiteral("Water");
             r.time = QStringLiteral("00:20:00");
             d.events.push_back(r);
             d.settings.lock_desk = true;
             // The text handed to load() is the one the recorded change carries.
             f.desk.load(d, now, QStringLiteral("Desk replaced by garden.json"));
         },
         "Desk replaced by garden.json"},
        {"pause a running timer", [](Fixture &f, LocalDateTime now) { f.desk.pause(f.pasta, now); },
         "Pasta paused"},
        {"resume a paused timer", [](Fixture &f, LocalDateTime now) { f.desk.resume(f.tea, now); },
         "Tea resumed", pause_tea},
        {"restart a paused timer", [](Fixture &f, LocalDateTime now) { f.desk.start(f.tea, now); },
         "Tea restarted", pause_tea},
        {"+1 minute on a running timer",
         [](Fixture &f, LocalDateTime now) { f.desk.add_minute(f.pasta, now); }, "Pasta +1 minute"},
        {"+1 minute on a paused timer",
         [](Fixture &f, LocalDateTime now) { f.desk.add_minute(f.tea, now); }, "Tea +1 minute",
         pause_tea},
        {"duplicate a running timer", [](Fixture &f, LocalDateTime) { f.desk.duplicate(f.pasta); },
         "Pasta duplicated"},
        {"sound off",
         [](Fixture &f, LocalDateTime) {
             DeskSettings s = f.desk.settings();
             s.sound = false;
             f.desk.set_settings(s);
         },
         "Sound turned off"},
    };
    return rows;
}

} // namespace

// The desk model: its operations, what they announce, and the way back from each.
class TestDeskModel : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row. Whatever reads local_clock during a test sees the fixture's
    // morning and not the machine's time, unless the test sets a source of its own.
    void init() { local_clock::set_source([] { return morning; }); }
    void cleanup() { local_clock::set_source({}); }

    void everyChangeCanBeTakenBackAndMadeAgain_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(commands().size()); ++i)
            QTest::newRow(commands()[std::size_t(i)].name) << i;
    }

    // Makes one change, takes it back and makes it again, and compares the desk's written bytes at
    // each step, so anything the file holds is covered without naming it.
    void everyChangeCanBeTakenBackAndMadeAgain()
    {
        QFETCH(int, row);
        const Row &r = commands()[std::size_t(row)];
        Fixture f;
        if (r.prepare) {
            r.prepare(f, morning);
            // The prepare step was recorded too; without this, front() below would be Tea's start
            // and not the command's change.
            f.changes.clear();
        }
        // Taken after the prepare step: undo leads back to the prepared desk, not to the fresh
        // fixture.
        const QByteArray before = f.written();
        const LocalDateTime later = morning + seconds(90);
        // Created after the prepare step, so the count covers the command alone. One operation
        // announces itself once, even when it touches several timers.
        QSignalSpy modified(&f.desk, &DeskModel::modified);
        r.command(f, later);
        QCOMPARE(modified.count(), 1);
        QCOMPARE(int(f.changes.size()), 1);
        QCOMPARE(f.changes.front().text, QString::fromUtf8(r.text));
        const QByteArray after = f.written();
        // A command must leave a trace: the written desk differs, or the change carries a screen
        // order to go to.
        QVERIFY(after != before || f.changes.front().screenAfter);
        const QList<TimerId> screenAfter = f.desk.screen_order();

        // The second argument gives the direction: false takes the change back, true makes it
        // again.
        f.desk.apply(f.changes.front(), false);
        QCOMPARE(f.written(), before);
        QCOMPARE(f.desk.screen_order(), (QList<TimerId>{f.pasta, f.tea, f.meeting}));
        // The countdowns are the old ones, toward the same end: the time
        // that passed meanwhile is counted.
        QCOMPARE(f.seconds_left(f.pasta, later), 121 - 90);
        // At 10:01:30 the way to 11:00 is 3510 seconds. A countdown that undo had frozen or
        // started afresh would show another number.
        QCOMPARE(f.seconds_left(f.meeting, later), 60 * 60 - 90);

        // A timer the command added must return under the same id, since the bytes and the screen
        // order both hold ids.
        f.desk.apply(f.changes.front(), true);
        QCOMPARE(f.written(), after);
        QCOMPARE(f.desk.screen_order(), screenAfter);
        // One announcement each for the command, the undo and the redo.
        QCOMPARE(modified.count(), 3);
        QCOMPARE(int(f.changes.size()), 1); // taking back records nothing new
    }

    void whatLosesSomethingSaysSo_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("loses");
        // A change loses something when it throws away a countdown in progress, running or paused:
        // deleting, restarting, switching the mode or opening a file. Pausing, resuming, adding a
        // minute and duplicating keep it, and starting a stopped timer has none to lose.
        const QList<std::pair<const char *, bool>> expected = {
            {"add a timer", false},
            {"delete a running timer", true},
            {"restart a running timer", true},
            {"start a stopped timer", false},
            {"the mode switch restarts a running timer", true},
            {"start all restarts the running ones", true},
            {"rename", false},
            {"open a file over the desk", true},
            {"pause a running timer", false},
            {"resume a paused timer", false},
            {"restart a paused timer", true},
            {"+1 minute on a running timer", false},
            {"duplicate a running timer", false},
        };
        for (const auto &[name, loses] : expected) {
            int row = 0;
            // The search ends only at a match, so each name above must be spelled exactly as in
            // commands().
            while (QByteArray(commands()[std::size_t(row)].name) != name)
                ++row;
            QTest::newRow(name) << row << loses;
        }
    }

    void whatLosesSomethingSaysSo()
    {
        QFETCH(int, row);
        QFETCH(bool, loses);
        Fixture f;
        const Row &r = commands()[std::size_t(row)];
        if (r.prepare) {
            r.prepare(f, morning);
            f.changes.clear();
        }
        r.command(f, morning + seconds(90));
        QCOMPARE(f.changes.front().loses, loses);
    }

    // Each refused call reports it by false or by id 0. The signal and the change list are checked
    // once at the end, for all the calls together.
    void operationsThatChangeNothingAnnounceNothing()
    {
        Fixture f;
        QSignalSpy modified(&f.desk, &DeskModel::modified);
        QVERIFY(!f.desk.rename(f.tea, QStringLiteral("Tea")));
        // Tea already stands at 0:03:00, so this is no change; the next call is refused for its
        // hour, as 24 is out of range.
        QVERIFY(!f.desk.set_pickers(f.tea, 0, 3, 0));
        QVERIFY(!f.desk.set_pickers(f.tea, 24, 0, 0));
        QVERIFY(!f.desk.set_mode(f.pasta, TimerMode::Duration, morning));
        QVERIFY(!f.desk.set_settings(f.desk.settings()));
        QVERIFY(!f.desk.set_project_name(QStringLiteral("Kitchen")));
        // No timer has this id; the operations must refuse it and not fail.
        QVERIFY(!f.desk.remove_timer(12345));
        QVERIFY(!f.desk.start(12345, morning));
        QVERIFY(!f.desk.pause(f.tea, morning));                // stopped
        // At 10:03:00.4 Pasta is 59 seconds past its zero at 10:02:01, and a timer in overtime
        // cannot be paused.
        QVERIFY(!f.desk.pause(f.pasta, morning + minutes(3))); // time is up
        QVERIFY(!f.desk.resume(f.pasta, morning));             // not paused
        QVERIFY(!f.desk.add_minute(f.tea, morning));           // stopped
        QCOMPARE(f.desk.duplicate(12345), TimerId(0));
        QCOMPARE(modified.count(), 0);
        QVERIFY(f.changes.empty());
    }

    // The ids are what a script holds on to: the same timer keeps its id
    // through a save and an open, and no two timers share one.
    void idsOutliveSaveAndOpen()
    {
        Fixture f;
        QString error;
        const std::optional<timer_set_file::Document> read =
            timer_set_file::read(f.written(), &error);
        QVERIFY2(read, qPrintable(error));
        DeskModel other;
        other.load(*read, morning, QString());
        // Compares the whole documents, so more than the ids has to survive the way through the
        // bytes.
        QCOMPARE(other.document(), f.desk.document());
        QList<TimerId> ids;
        for (const Timer &t : other.timers())
            ids.append(t.id);
        QCOMPARE(ids, (QList<TimerId>{f.pasta, f.tea, f.meeting}));
        // A timer added after opening gets an id no timer of the file has.
        const TimerId added = other.add_timer();
        // This desk has handed out no id itself yet, so load() must take the ids of the file into
        // account before the next one is given.
        QVERIFY(!ids.contains(added));
    }

    void idsAFileDoesNotGiveAreMadeUnique_data()
    {
        QTest::addColumn<QByteArray>("events");
        // Only the ids that must be found afterwards are listed. Of the other timers the test asks
        // no particular id, just one that is not zero and not shared.
        QTest::addColumn<QList<TimerId>>("kept");
        QTest::newRow("no ids") << QByteArray(R"([{"name": "a"}, {"name": "b"}])")
                                << QList<TimerId>{};
        // One of the two timers keeps 7 and the other has to get a new id.
        QTest::newRow("a repeated id is kept once")
            << QByteArray(R"([{"id": "7", "name": "a"}, {"id": "7", "name": "b"}])")
            << QList<TimerId>{7};
        // The number 9 is taken as an id just as the text "7" is above; the other four forms are
        // not required to survive.
        QTest::newRow("numbers, text and nonsense")
            << QByteArray(R"([{"id": 9}, {"id": "x1"}, {"id": "0"}, {"id": -3}, {"id": "012"}])")
            << QList<TimerId>{9};
    }

    void idsAFileDoesNotGiveAreMadeUnique()
    {
        QFETCH(QByteArray, events);
        QFETCH(QList<TimerId>, kept);
        // The row gives only the events; this wraps them into a small document that the reader
        // accepts.
        const std::optional<timer_set_file::Document> read =
            timer_set_file::read(R"({"version": "1.0", "events": )" + events + "}");
        QVERIFY(read);
        DeskModel desk;
        desk.load(*read, morning, QString());
        QList<TimerId> ids;
        for (const Timer &t : desk.timers()) {
            QVERIFY(t.id != 0);
            QVERIFY(!ids.contains(t.id));
            ids.append(t.id);
        }
        for (const TimerId id : kept)
            QVERIFY(ids.contains(id));
    }

    void sortingMovesOnlyTheScreenOrder()
    {
        Fixture f;
        DeskSettings s = f.desk.settings();
        s.sort_urgent = true;
        f.desk.set_settings(s);
        // Pasta ends at 10:02, Meeting at 11:00, Tea has no target.
        QCOMPARE(f.desk.screen_order(), (QList<TimerId>{f.pasta, f.meeting, f.tea}));
        // timers() is the desk's own order and stays as it was, with Tea second, while
        // screen_order() shows Tea last.
        QCOMPARE(f.desk.timers().at(1).id, f.tea);
        // A timer added while the sort is on goes to the end.
        const TimerId added = f.desk.add_timer();
        QCOMPARE(f.desk.screen_order().constLast(), added);
        // Deleting takes the timer out of both orders.
        f.desk.remove_timer(f.meeting);
        QCOMPARE(f.desk.screen_order(), (QList<TimerId>{f.pasta, f.tea, added}));
        // A deleted timer has no index; -1 says so.
        QCOMPARE(f.desk.index_of(f.meeting), -1);
    }

    // The desk decides when a timer's time is up, from the model alone: once
    // per countdown, by the ticks that find it at or past its zero. Pasta
    // has 121 seconds left at the fixture's morning.
    void aTimerRingsOncePerCountdown_data()
    {
        // An empty Command means that the row only ticks and does nothing in between.
        QTest::addColumn<Command>("act");
        QTest::addColumn<int>("actAt"); // seconds after the morning, before that tick
        QTest::addColumn<std::vector<int>>("ticks");
        QTest::addColumn<int>("rings");
        // The zero is at 10:02:01, which is tick 121. It comes twice here and is followed by later
        // ticks, and none of them may ring again.
        QTest::newRow("every tick through the zero")
            << Command{} << 0 << std::vector<int>{0, 120, 121, 121, 122, 200} << 1;
        QTest::newRow("a late tick after sleep finds it in overtime")
            << Command{} << 0 << std::vector<int>{0, 600} << 1;
        // At 130 Pasta is nine seconds over. The minute counts from there, so the new zero is at
        // 190: tick 189 is silent and 190 rings for the second time.
        QTest::newRow("a minute more in overtime counts toward a new zero")
            << Command{[](Fixture &f, LocalDateTime now) { f.desk.add_minute(f.pasta, now); }}
            << 130 << std::vector<int>{0, 121, 130, 189, 190, 191, 200} << 2;
        // Pasta rang at 121. Taking the restart back returns to that same countdown, so ticks 131
        // and 400 must stay silent although they are past its zero.
        QTest::newRow("a restart taken back is old news")
            << Command{[](Fixture &f, LocalDateTime now) {
                   f.desk.start(f.pasta, now);
                   f.desk.apply(f.changes.back(), false);
               }}
            << 130 << std::vector<int>{0, 121, 130, 131, 400} << 1;
        // The old zero at 121 passes while Pasta is held, so the ticks at 200 and 300 find nothing
        // to ring for.
        QTest::newRow("paused before its zero, it does not ring")
            << Command{[](Fixture &f, LocalDateTime now) { f.desk.pause(f.pasta, now); }} << 100
            << std::vector<int>{0, 100, 200, 300} << 0;
        QTest::newRow("paused and resumed, it rings at its later zero")
            << Command{[](Fixture &f, LocalDateTime now) {
                   // The pause is dated 50 seconds back, so Pasta is held from 50 to 100 and its
                   // zero moves from 121 to 171. Tick 121 and tick 170 must be silent, and 172
                   // rings.
                   f.desk.pause(f.pasta, now - seconds(50));
                   f.desk.resume(f.pasta, now);
               }}
            << 100 << std::vector<int>{0, 100, 121, 170, 172, 300} << 1;
    }

    void aTimerRingsOncePerCountdown()
    {
        QFETCH(Command, act);
        QFETCH(int, actAt);
        QFETCH(std::vector<int>, ticks);
        QFETCH(int, rings);
        Fixture f;
        QSignalSpy timeUp(&f.desk, &DeskModel::time_up);
        bool acted = false;
        for (const int at : ticks) {
            // The extra 0.1 seconds put each tick at half past a whole second, clear of the edges
            // where the seconds shown change.
            const LocalDateTime now = morning + seconds(at) + milliseconds(100);
            local_clock::set_source([now] { return now; });
            // The action comes before the tick of its second, and acted keeps it to one run even
            // if a row lists that second twice.
            if (act && at == actAt && !acted) {
                act(f, now);
                acted = true;
            }
            f.desk.tick(now, *local_clock::to_instant(now));
        }
        QCOMPARE(timeUp.count(), rings);
        // The latest tick in the table is at ten minutes, long before Meeting's 11:00, so only
        // Pasta can ring.
        for (const QList<QVariant> &signal : std::as_const(timeUp))
            QCOMPARE(signal.at(0).value<TimerId>(), f.pasta);
    }

    // A desk opened long after its timers ran out does not ring for them.
    void aCountdownPastItsZeroWhenOpenedDoesNotRing()
    {
        Fixture f;
        DeskModel opened;
        // Opened at 10:10, about eight minutes after Pasta's zero. The first tick must take that
        // zero as already passed and not as news.
        opened.load(f.desk.document(), morning + minutes(10), QString());
        QSignalSpy timeUp(&opened, &DeskModel::time_up);
        const LocalDateTime later = morning + minutes(10) + seconds(1);
        opened.tick(later, *local_clock::to_instant(later));
        QCOMPARE(timeUp.count(), 0);
        // Meeting, at 11:00, is still to come.
        const LocalDateTime eleven = local_clock::make(2024, 5, 1, 11, 0, 0, 100'000);
        opened.tick(eleven, *local_clock::to_instant(eleven));
        QCOMPARE(timeUp.count(), 1);
    }

    // Auto delete takes the timers past its delay in one change per tick,
    // after they rang; taken back, they stay.
    void autoDeleteTakesThemInOneChange()
    {
        Fixture f;
        DeskSettings s = f.desk.settings();
        s.auto_delete = true;
        s.auto_delete_delay = 5;
        f.desk.set_settings(s);
        Timer egg;
        egg.name = QStringLiteral("Egg");
        // Two minutes and two seconds from 10:00:00.4 count from 10:00:01, so the end is 10:02:03.
        egg.second = 2;
        egg.minute = 2;
        egg.mode = TimerMode::Duration;
        const TimerId eggs = f.desk.add_timer(egg);
        f.desk.start(eggs, morning); // its zero at 123 seconds
        // The settings, the new timer and its start were recorded; only what the ticks cause is of
        // interest below.
        f.changes.clear();
        QSignalSpy timeUp(&f.desk, &DeskModel::time_up);
        QSignalSpy removed(&f.desk, &DeskModel::timer_removed);
        // The late tick finds Pasta 14 seconds and the egg 12 seconds over.
        for (const int at : {0, 120, 121, 135}) {
            const LocalDateTime now = morning + seconds(at) + milliseconds(100);
            local_clock::set_source([now] { return now; });
            f.desk.tick(now, *local_clock::to_instant(now));
        }
        // No tick falls between the egg's zero at 123 and the one at 135, so that single tick has
        // to ring for the egg and then delete it.
        QCOMPARE(timeUp.count(), 2);
        QCOMPARE(removed.count(), 2);
        // The second argument of timer_removed tells why the timer went.
        QCOMPARE(removed.at(0).at(1).value<DeskModel::Removal>(), DeskModel::Removal::AutoDelete);
        QCOMPARE(int(f.changes.size()), 1);
        QCOMPARE(f.changes.front().text, QStringLiteral("2 timers deleted"));
        QCOMPARE(f.desk.size(), 2);

        f.desk.apply(f.changes.front(), false);
        QCOMPARE(f.desk.size(), 4);
        const LocalDateTime later = morning + minutes(5);
        // At 10:05 both timers are even further past the five-second delay. Brought back by undo,
        // they must neither be deleted again nor ring again.
        f.desk.tick(later, *local_clock::to_instant(later));
        QCOMPARE(f.desk.size(), 4);
        QCOMPARE(timeUp.count(), 2);
    }

    // Taking back one change announces what it changed, not the whole desk.
    void undoAnnouncesOnlyWhatItChanged()
    {
        Fixture f;
        // With these the desk holds 50 timers, so an undo that announced each of them would show
        // clearly in the counts.
        for (int i = 0; i < 47; ++i)
            f.desk.add_timer();
        f.desk.rename(f.tea, QStringLiteral("Green tea"));
        f.desk.remove_timer(f.meeting);
        QSignalSpy changed(&f.desk, &DeskModel::timer_changed);
        QSignalSpy added(&f.desk, &DeskModel::timer_added);
        QSignalSpy replaced(&f.desk, &DeskModel::replaced);
        QSignalSpy order(&f.desk, &DeskModel::screen_order_changed);

        f.desk.apply(f.changes.back(), false); // the deletion
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.at(0).at(0).value<TimerId>(), f.meeting);
        // The timer returns to its old place behind Pasta and Tea, not to the end behind the 47
        // others.
        QCOMPARE(f.desk.index_of(f.meeting), 2);

        // The changes are taken back latest first. apply() records nothing, so the rename is still
        // the last but one in the list.
        f.desk.apply(f.changes.at(f.changes.size() - 2), false); // the rename
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<TimerId>(), f.tea);
        QCOMPARE(f.desk.timer(f.tea)->name, QStringLiteral("Tea"));
        QCOMPARE(replaced.count(), 0);
        // The one timer_added is still that of the deletion taken back; undoing the rename added
        // none.
        QCOMPARE(added.count(), 1);
    }

    // Auto delete would take a timer back at once that has been in overtime
    // past its delay; brought back, it stays until it starts again.
    void aTimerBroughtBackFromAutoDeleteStays()
    {
        Fixture f;
        DeskSettings s = f.desk.settings();
        s.auto_delete = true;
        s.auto_delete_delay = 5;
        f.desk.set_settings(s);
        // Pasta's zero was at 10:02:01, so at 10:03:00.4 it is far past the delay of five seconds
        // and asks to be removed.
        const LocalDateTime late = morning + minutes(3);
        QVERIFY(f.desk.timer(f.pasta)->state_at(f.desk.settings(), late).request_removal);
        f.desk.remove_timers({f.pasta}, DeskModel::Removal::AutoDelete);
        f.desk.apply(f.changes.back(), false);
        // The same timer at the same moment no longer asks, so it is the undo that holds it back
        // and not the time.
        QVERIFY(!f.desk.timer(f.pasta)->state_at(f.desk.settings(), late).request_removal);
        f.desk.start(f.pasta, late);
        // The new start ends the exemption. Pasta now runs out at 10:08:01, and at 10:09:00.4 it
        // is past the delay once more.
        QVERIFY(f.desk.timer(f.pasta)->state_at(f.desk.settings(), late + minutes(6))
                    .request_removal);
    }

    // Paused, a timer shows the same seconds however long it waits, and
    // counts on from them when resumed; restarted, it starts afresh.
    void aPausedTimerHoldsItsSeconds()
    {
        Fixture f;
        const LocalDateTime pausedAt = morning + seconds(90);
        QVERIFY(f.desk.pause(f.pasta, pausedAt));
        QVERIFY(!f.desk.pause(f.pasta, pausedAt + seconds(5))); // paused already
        const LocalDateTime later = pausedAt + minutes(20);
        const countdown::State held = f.desk.timer(f.pasta)->state_at(f.desk.settings(), later);
        QCOMPARE(held.stage, countdown::Stage::Paused);
        // 121 seconds less the 90 before the pause; the twenty minutes since do not count.
        QCOMPARE(held.seconds_left, 31);
        QVERIFY(held.muted());
        QVERIFY(f.desk.resume(f.pasta, later));
        QCOMPARE(f.seconds_left(f.pasta, later), 31);
        QCOMPARE(f.seconds_left(f.pasta, later + seconds(10)), 21);
        f.desk.pause(f.pasta, later + seconds(10));
        // Started while paused at 21 seconds: start() drops the held seconds, whereas resume()
        // would count on from them.
        f.desk.start(f.pasta, later + seconds(20));
        QVERIFY(!f.desk.timer(f.pasta)->paused());
        // The restart counts from the next whole second, so one second after it the full five
        // minutes are still shown.
        QCOMPARE(f.seconds_left(f.pasta, later + seconds(21)), 300);
    }

    void aMinuteMore_data()
    {
        QTest::addColumn<int>("at");       // seconds after the morning
        QTest::addColumn<bool>("pause");   // paused there first
        QTest::addColumn<int>("leftThen"); // seconds left at that moment
        QTest::newRow("counting: ends a minute later") << 90 << false << 31 + 60;
        QTest::newRow("paused: holds a minute more") << 90 << true << 31 + 60;
        // At 180 Pasta is 59 seconds over. A minute added to the old zero would leave one second;
        // counted from the present moment it leaves 60.
        QTest::newRow("overtime: counts down again from a minute") << 180 << false << 60;
    }

    void aMinuteMore()
    {
        QFETCH(int, at);
        QFETCH(bool, pause);
        QFETCH(int, leftThen);
        Fixture f;
        const LocalDateTime now = morning + seconds(at);
        // Paused first, so that add_minute() meets a timer that holds its seconds; it must
        // lengthen them without setting the timer going.
        if (pause)
            QVERIFY(f.desk.pause(f.pasta, now));
        QVERIFY(f.desk.add_minute(f.pasta, now));
        QCOMPARE(f.seconds_left(f.pasta, now), leftThen);
        QCOMPARE(f.desk.timer(f.pasta)->paused(), pause);
    }

    // The copy comes right after its timer, ready to start: a copy of its
    // setup, not of its countdown.
    void aDuplicateIsAStoppedCopyAfterIt()
    {
        Fixture f;
        const TimerId copy = f.desk.duplicate(f.pasta);
        QVERIFY(copy != 0 && copy != f.pasta && copy != f.tea && copy != f.meeting);
        // The copy takes the place right behind its original on the screen and in the desk's own
        // order, not the end of the list.
        QCOMPARE(f.desk.screen_order(), (QList<TimerId>{f.pasta, copy, f.tea, f.meeting}));
        QCOMPARE(f.desk.index_of(copy), 1);
        const Timer *t = f.desk.timer(copy);
        QCOMPARE(t->name, QStringLiteral("Pasta"));
        QCOMPARE(t->minute, 5);
        QCOMPARE(t->mode, TimerMode::Duration);
        QVERIFY(!t->running);
        QVERIFY(!t->target);
    }

    void pausedTimersSortAfterCountingOnes()
    {
        Fixture f;
        // Held at 31 seconds, Pasta has the least time left of all, so sorting by the seconds
        // alone would still put it first.
        f.desk.pause(f.pasta, morning + seconds(90));
        DeskSettings s = f.desk.settings();
        s.sort_urgent = true;
        f.desk.set_settings(s);
        // Pasta ends first, but it is held still.
        QCOMPARE(f.desk.screen_order(), (QList<TimerId>{f.meeting, f.pasta, f.tea}));
    }

    // Saved paused, a timer opens paused with the same seconds, whenever the
    // file is opened; the kept desk is the same document.
    void aPausedTimerOpensPaused()
    {
        Fixture f;
        f.desk.pause(f.pasta, morning + seconds(90));
        const QByteArray bytes = f.written();
        // The check is on the file's text, comma included, so it also depends on "remaining" not
        // being the last member of its object.
        QVERIFY(bytes.contains("\"remaining\": 31,"));
        const std::optional<timer_set_file::Document> read = timer_set_file::read(bytes);
        QVERIFY(read);
        DeskModel other;
        // Opened at 15:00, when a counting Pasta would be hours over; the held seconds must not
        // depend on the moment of opening.
        other.load(*read, morning + hours(5), QString());
        const Timer *pasta = other.timer(f.pasta);
        QVERIFY(pasta && pasta->paused());
        const countdown::State state = pasta->state_at(other.settings(), morning + hours(6));
        QCOMPARE(state.stage, countdown::Stage::Paused);
        QCOMPARE(state.seconds_left, 31);
        // By then Meeting's 11:00 has passed as well. Equal bytes mean that its kept moment was
        // not moved on to the next day by opening the file.
        QCOMPARE(other.write().value_or(QByteArray()), bytes);
        // The counting ones write null there, as before.
        QVERIFY(bytes.contains("\"remaining\": null,"));
    }

    // A file holds the running state: a running timer read back counts on
    // toward the same moment, a stopped one keeps its pickers.
    void theDocumentReadsBackAsTheSameDesk()
    {
        Fixture f;
        const std::optional<timer_set_file::Document> read = timer_set_file::read(f.written());
        QVERIFY(read);
        DeskModel other;
        other.load(*read, morning + seconds(30), QString());
        QCOMPARE(other.project_name(), QStringLiteral("Kitchen"));
        const Timer *pasta = other.timer(f.pasta);
        QVERIFY(pasta && pasta->running);
        // The file holds the moment Pasta ends, so 30 seconds after the fixture's morning 121 - 30
        // = 91 are left, whatever the moment of saving was.
        QCOMPARE(pasta->state_at(other.settings(), morning + seconds(30)).seconds_left, 91);
        const Timer *tea = other.timer(f.tea);
        QVERIFY(tea && !tea->running);
        QCOMPARE(tea->minute, 3);
    }

    // What the desk writes, its reader takes back: the desk stops at the
    // reader's limits, approached from below and pushed from above.
    void theWriterStaysWithinTheReadersLimits()
    {
        using timer_set_file::max_events;
        using timer_set_file::max_text_length;
        Fixture f;
        // The limit is in characters, not bytes: a text of this length takes twice as many bytes
        // in the file and must still be accepted on reading.
        const QString longest(max_text_length, QChar(0x00e9)); // "é", two bytes in the file
        QVERIFY(f.desk.rename(f.tea, longest));
        QVERIFY(f.desk.set_project_name(longest));
        QVERIFY(!f.desk.rename(f.tea, longest + QLatin1Char('x')));
        QVERIFY(!f.desk.set_project_name(longest + QLatin1Char('x')));
        // Fills the desk by its own measure of full; the size is then compared with the limit of
        // the reader, so the two must agree.
        while (!f.desk.full())
            QVERIFY(f.desk.add_timer() != 0);
        QCOMPARE(f.desk.size(), max_events);

        const QByteArray written = f.written();
        QString reason;
        // The fullest desk that can be made goes through the real reader, which gives its reason
        // if it refuses.
        const std::optional<timer_set_file::Document> read = timer_set_file::read(written, &reason);
        QVERIFY2(read, qPrintable(reason));
        QCOMPARE(read->events.size(), std::size_t(max_events));
        QCOMPARE(*read, f.desk.document());
        QCOMPARE(read->envName, longest);
        // Tea is the second timer of the desk and so the second event of the file.
        QCOMPARE(read->events.at(1).name, longest);

        // One more is refused, and nothing changes.
        QSignalSpy modified(&f.desk, &DeskModel::modified);
        // Refused with id 0. The bytes compared below show that the failed call left the desk
        // exactly as it was.
        QCOMPARE(f.desk.add_timer(), TimerId(0));
        QCOMPARE(modified.count(), 0);
        QCOMPARE(f.desk.size(), max_events);
        QCOMPARE(f.written(), written);
    }
};

// The model needs no window, so the tests run on a QCoreApplication. The moc output is included
// below because the class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestDeskModel)
#include "tst_desk_model.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desk_requests.h"
#include "core/quick_timers.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono;

// The recent timers, the presets and the last mode: what counts as a start,
// and what the settings keep from one run to the next.

namespace QTest {
// Lets a failed QCOMPARE print the timers instead of only saying that they differ. All three texts
// go into one arg() call, so a "%2" inside a name is not replaced in turn.
template <> char *toString(const QuickTimer &t)
{
    return toString(
        QStringLiteral("%1 | %2 | %3").arg(t.name, mode_name(t.mode), QString::number(t.seconds)));
}
} // namespace QTest

// A desk reports its changes to a QuickTimers that follows it, and a settings file carries the
// lists and the last mode from one run to the next. Tests of the first part use a desk or call
// note_started() directly. Those of the second part play two runs in one test: an inner block
// writes and ends, then fresh objects read the same file.
class TestQuickTimers : public QObject {
    Q_OBJECT

private slots:
    void init();
    void startsAreNotedOtherChangesAreNot();
    void recentHoldsEightDistinctNewestFirst();
    void keptBetweenRuns();
    void presetsAreEditedAndKept();
    void modeSwitchIsTheNextCardsMode();
    void storeWithWhatNoCardHoldsIsReadWithoutIt();

private:
    // A timer of nine minutes, used as a setup by several tests; it is compared by name, mode and
    // seconds.
    QuickTimer pasta{QStringLiteral("Pasta"), TimerMode::Duration, 540};
    LocalDateTime morning = local_clock::make(2026, 12, 16, 8, 0, 0, 0);
    std::unique_ptr<QTemporaryDir> dir;
    // Usable only after init() has made the folder.
    QString ini() const { return dir->filePath(QStringLiteral("kelvo-timers.conf")); }
};

// Runs before each test. The new folder replaces the old one, which is deleted with its files, so
// no test reads settings that another has stored.
void TestQuickTimers::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestQuickTimers::startsAreNotedOtherChangesAreNot()
{
    DeskModel desk;
    QuickTimers quick;
    quick.follow(&desk);
    const TimerId id = desk.add_timer(pasta.timer());
    // Putting a card on the desk is not a start as long as it does not run.
    QVERIFY(quick.recent().isEmpty());

    QVERIFY(desk.start(id, morning));
    QCOMPARE(quick.recent(), QList<QuickTimer>{pasta});

    // start() is never called for Tea: a card added while already running counts as started.
    const TimerId tea = desk_requests::add(
        desk, *desk_requests::duration_timer(QStringLiteral("Tea"), 180, true, morning));
    const QuickTimer teaQuick{QStringLiteral("Tea"), TimerMode::Duration, 180};
    QCOMPARE(quick.recent(), (QList<QuickTimer>{teaQuick, pasta}));

    // Pausing, resuming and a minute more are no starts; Pasta stays second.
    QVERIFY(desk.pause(id, morning + seconds(30)));
    QVERIFY(desk.resume(id, morning + seconds(40)));
    QVERIFY(desk.add_minute(id, morning + seconds(50)));
    // The list keeps the name the timer was started under, so the entry still says Tea.
    QVERIFY(desk.rename(tea, QStringLiteral("Green tea")));
    QCOMPARE(quick.recent(), (QList<QuickTimer>{teaQuick, pasta}));
    // Nor is a minute more in overtime.
    QVERIFY(desk.add_minute(tea, morning + seconds(200)));
    QCOMPARE(quick.recent(), (QList<QuickTimer>{teaQuick, pasta}));

    // A restart is.
    QVERIFY(desk.start(id, morning + minutes(2)));
    QCOMPARE(quick.recent().constFirst(), pasta);

    // A file's running timers came with the file.
    DeskModel other;
    desk_requests::add(other,
                       *desk_requests::duration_timer(QStringLiteral("A"), 60, true, morning));
    desk_requests::add(other,
                       *desk_requests::duration_timer(QStringLiteral("B"), 60, true, morning));
    desk.load(other.document(), morning, QStringLiteral("opened"));
    // A and B run on the other desk and still run after loading, but only Tea and Pasta are
    // listed.
    QCOMPARE(quick.recent().size(), 2);
}

void TestQuickTimers::recentHoldsEightDistinctNewestFirst()
{
    QuickTimers quick;
    QSignalSpy changed(&quick, &QuickTimers::recent_changed);
    // Ten timers of 60 to 600 s go in. Room for eight leaves 600 first and 180 last, with 60 and
    // 120 pushed out.
    for (int i = 1; i <= 10; ++i)
        quick.note_started({QStringLiteral("Tea"), TimerMode::Duration, i * 60});
    QCOMPARE(quick.recent().size(), QuickTimers::max_recent);
    QCOMPARE(quick.recent().constFirst().seconds, 600);
    QCOMPARE(quick.recent().constLast().seconds, 180);
    QCOMPARE(changed.size(), 10);

    // The same timer again moves to the front, once; first already, nothing changes.
    quick.note_started({QStringLiteral("Tea"), TimerMode::Duration, 300});
    QCOMPARE(quick.recent().constFirst().seconds, 300);
    QCOMPARE(quick.recent().size(), QuickTimers::max_recent);
    QCOMPARE(quick.recent().count(QuickTimer{QStringLiteral("Tea"), TimerMode::Duration, 300}), 1);
    quick.note_started({QStringLiteral("Tea"), TimerMode::Duration, 300});
    QCOMPARE(changed.size(), 11);
    // The same time under another name, or as a clock time, is another timer.
    quick.note_started({QStringLiteral("Tea"), TimerMode::Target, 300});
    QCOMPARE(quick.recent().constFirst().mode, TimerMode::Target);
    // The duration of 300 s is pushed to second place and not replaced, as the mode is part of
    // what makes two timers the same.
    QCOMPARE(quick.recent()[1].seconds, 300);
}

// The end of the inner block is the end of the first run. The objects go in reverse order,
// QuickTimers before the store it points to, and QSettings writes its file when destroyed.
void TestQuickTimers::keptBetweenRuns()
{
    {
        QSettings store(ini(), QSettings::IniFormat);
        QuickTimers quick;
        quick.keep_in(&store);
        quick.note_started(pasta);
        quick.note_started({QStringLiteral("Bus"), TimerMode::Target, 63000});
    }
    QSettings store(ini(), QSettings::IniFormat);
    QuickTimers quick;
    quick.keep_in(&store);
    QCOMPARE(quick.recent(),
             (QList<QuickTimer>{{QStringLiteral("Bus"), TimerMode::Target, 63000}, pasta}));
}

void TestQuickTimers::presetsAreEditedAndKept()
{
    {
        QSettings store(ini(), QSettings::IniFormat);
        QuickTimers quick;
        quick.keep_in(&store);
        QSignalSpy changed(&quick, &QuickTimers::presets_changed);
        QVERIFY(quick.add_preset(pasta));
        // The same setup a second time is refused, so the list does not hold it twice.
        QVERIFY(!quick.add_preset(pasta));
        QVERIFY(quick.add_preset({QStringLiteral("Eggs"), TimerMode::Duration, 360}));
        QVERIFY(quick.add_preset({QStringLiteral("Bus"), TimerMode::Target, 63000}));
        QVERIFY(quick.rename_preset(1, QStringLiteral("Soft eggs")));
        QVERIFY(!quick.rename_preset(1, QStringLiteral("Soft eggs")));
        // The list holds indexes 0 to 2 here, so 3 is just past its end.
        QVERIFY(!quick.rename_preset(3, QStringLiteral("Nothing there")));
        QVERIFY(quick.remove_preset(0));
        QVERIFY(!quick.remove_preset(5));
        // Three additions, one rename and one removal. The four refused calls, the rename to the
        // same name among them, send no signal.
        QCOMPARE(changed.size(), 5);
    }
    QSettings store(ini(), QSettings::IniFormat);
    QuickTimers quick;
    quick.keep_in(&store);
    QCOMPARE(quick.presets(),
             (QList<QuickTimer>{{QStringLiteral("Soft eggs"), TimerMode::Duration, 360},
                                {QStringLiteral("Bus"), TimerMode::Target, 63000}}));
    // Starting a preset's timer on a desk makes a card of its setup.
    const Timer t = quick.presets()[1].timer();
    QCOMPARE(t.name, QStringLiteral("Bus"));
    QCOMPARE(t.mode, TimerMode::Target);
    // A clock time is kept as seconds since midnight: 63,000 is 17 × 3,600 plus 30 × 60.
    QCOMPARE(t.time_text(), QStringLiteral("17:30:00"));
}

// The last mode follows the user's own switch of a card, not the mode the card ends up with. Undo
// sets the card back, and the choice remains and is stored.
void TestQuickTimers::modeSwitchIsTheNextCardsMode()
{
    DeskModel desk;
    {
        QSettings store(ini(), QSettings::IniFormat);
        QuickTimers quick;
        quick.keep_in(&store);
        quick.follow(&desk);
        // The first card ever counts to a clock time.
        QCOMPARE(quick.last_mode(), TimerMode::Target);
        const TimerId id = desk.add_timer();
        DeskChange last;
        // Keeps the latest recorded change, so the switch of mode can be handed back to the desk
        // below.
        connect(&desk, &DeskModel::recorded, this, [&last](const DeskChange &c) { last = c; });
        QVERIFY(desk.set_mode(id, TimerMode::Duration, morning));
        QCOMPARE(quick.last_mode(), TimerMode::Duration);
        // Undo takes the card's mode back, not the user's choice.
        desk.apply(last, false);
        QCOMPARE(desk.timer(id)->mode, TimerMode::Target);
        QCOMPARE(quick.last_mode(), TimerMode::Duration);
    }
    QSettings store(ini(), QSettings::IniFormat);
    QuickTimers quick;
    quick.keep_in(&store);
    QCOMPARE(quick.last_mode(), TimerMode::Duration);
}

// Writes the array directly through QSettings, since add_preset() is not the way such entries get
// into a file. The names of the keys must match those QuickTimers reads.
void TestQuickTimers::storeWithWhatNoCardHoldsIsReadWithoutIt()
{
    {
        QSettings store(ini(), QSettings::IniFormat);
        store.beginWriteArray(QStringLiteral("quick/presets"), 3);
        store.setArrayIndex(0);
        store.setValue(QStringLiteral("name"), QStringLiteral("Too long"));
        store.setValue(QStringLiteral("mode"), QStringLiteral("duration"));
        // A day's last second is 86,399, or 23:59:59, so this is the first value too large for a
        // card.
        store.setValue(QStringLiteral("seconds"), 86400);
        store.setArrayIndex(1);
        store.setValue(QStringLiteral("name"), QStringLiteral("Not a number"));
        // This entry has no mode either, and its seconds are no number.
        store.setValue(QStringLiteral("seconds"), QStringLiteral("soon"));
        store.setArrayIndex(2);
        store.setValue(QStringLiteral("name"), QStringLiteral("Tea"));
        store.setValue(QStringLiteral("mode"), QStringLiteral("duration"));
        // The one good entry comes last on purpose: a bad entry must be skipped, not end the
        // reading.
        store.setValue(QStringLiteral("seconds"), 180);
        store.endArray();
    }
    QSettings store(ini(), QSettings::IniFormat);
    QuickTimers quick;
    quick.keep_in(&store);
    QCOMPARE(quick.presets(),
             (QList<QuickTimer>{{QStringLiteral("Tea"), TimerMode::Duration, 180}}));
}

QTEST_GUILESS_MAIN(TestQuickTimers)
#include "tst_quick_timers.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/alarm_sound.h"
#include "desktop/attention.h"
#include "desk/main_window.h"
#include "desktop/notifier.h"
#include "drawer/settings_menu.h"
#include "card/timer_widget.h"

#include <QComboBox>
#include <QDBusConnection>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using local_clock::make;
using namespace std::chrono;

// The window title that names the most urgent running card, so a taskbar
// shows it while the window is minimized or behind others; what a timer that
// runs out sends (its notification's text and actions) and rings.

namespace {

// Plays nothing: the rings are AlarmSound's to keep.
class SilentPlayer : public SoundPlayer {
public:
    // Reports success, so AlarmSound has no failure to warn about and keeps its ringing state and
    // schedule as it would with a real device.
    bool play(const QString &, QString *) override { return true; }
    void stop() override {}
};

// One card as a data row describes it. For a "duration" card the seconds are a length; for a
// "target" card they are a time of day counted from midnight, so 8 * 3600 + 1800 is 08:30:00.
struct CardSpec {
    QString name;
    QString mode;
    int seconds; // on the pickers
    bool started;
};

} // namespace

// Lets a list of cards be a column of test data. The macro specialises a Qt template, so it has to
// stand at global scope, after the anonymous namespace is closed.
Q_DECLARE_METATYPE(QList<CardSpec>)

class TestAttention : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void titleNamesTheMostUrgentRunningCard_data();
    void titleNamesTheMostUrgentRunningCard();
    void titleChangesOnlyWhenItsTextDoes();
    void titleFollowsTheWindowsOwnTick();
    void titleShowsNamesSafely();
    void titleNamesTheDesksFile_data();
    void titleNamesTheDesksFile();
    void pausedCardIsNotTheMostUrgent();
    void bodySaysTheLengthThatWasSet_data();
    void bodySaysTheLengthThatWasSet();
    void actionsActOnTheTimer_data();
    void actionsActOnTheTimer();
    void showBringsTheCardIntoView();
    void soundRingsAtZeroUntilTouched_data();
    void soundRingsAtZeroUntilTouched();
    void soundSwitchSilencesTheDesk();

private:
    // A desk whose one five-minute duration card "Pasta", started at 08:00:00.4,
    // is at its zero second; its notifier has no bus, so nothing leaves the test.
    struct RunOut {
        // The order of these members matters: attention is given pointers to the three before it,
        // so it is declared after them and is destroyed first.
        MainWindow window;
        Notifier notifier{QDBusConnection(QStringLiteral("no bus in this test"))};
        AlarmSound sound{std::make_unique<SilentPlayer>()};
        Attention attention{&window, &notifier, &sound};
        TimerWidget *card = nullptr;
    };
    // Gives back a desk whose "Pasta" card has just reached zero and rings. `cardsBefore` puts
    // that many untouched, stopped cards ahead of it, which pushes it down the desk.
    std::unique_ptr<RunOut> run_out(int pickerSeconds = 300, int cardsBefore = 0);

    LocalDateTime fakeNow;
};

void TestAttention::init()
{
    // The clock starts between two whole seconds on purpose: a duration counts from the next whole
    // second, so the expected texts depend on that rounding. Tests move `fakeNow` by hand, and
    // whatever reads local_clock sees the new time at once.
    fakeNow = make(2026, 12, 16, 8, 0, 0, 400000);
    local_clock::set_source([this] { return fakeNow; });
}

void TestAttention::cleanup()
{
    // The source set in init() captures this object, so it is taken out again and no later read of
    // the clock goes through it.
    local_clock::set_source({});
    // Objects given to deleteLater() would otherwise wait for an event loop. Deleting them here
    // keeps them from living on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestAttention::titleNamesTheMostUrgentRunningCard_data()
{
    // Each row gives the cards in desk order, how far the clock moves after they are started, and
    // the whole title expected then.
    QTest::addColumn<QList<CardSpec>>("cards");
    QTest::addColumn<int>("afterMs"); // after the starts at 08:00:00.400
    QTest::addColumn<QString>("title");

    // The card most rows share; only its length and whether it is started vary.
    const auto pasta = [](int seconds, bool started = true) {
        return CardSpec{QStringLiteral("Pasta"), QStringLiteral("duration"), seconds, started};
    };
    // A duration started at 08:00:00.4 counts from 08:00:01.
    QTest::newRow("no card") << QList<CardSpec>{} << 0 << "Kelvo Timers";
    QTest::newRow("stopped cards only")
        << QList<CardSpec>{pasta(300, false)} << 5000 << "Kelvo Timers";
    QTest::newRow("before the first second")
        << QList<CardSpec>{pasta(300)} << 100
        << "00:05:00 \u00b7 \u2068Pasta\u2069 \u2013 Kelvo Timers";
    // The clock reads 08:00:49.1, 48 whole seconds after the count began at 08:00:01: 300 - 48 =
    // 252 s, or 00:04:12.
    QTest::newRow("counting down") << QList<CardSpec>{pasta(300)} << 48'700
                                   << "00:04:12 \u00b7 \u2068Pasta\u2069 \u2013 Kelvo Timers";
    // The end is 08:05:01 and the clock reads 08:05:01.1. The second in which the time runs out
    // still shows as zeros; overtime with its plus sign starts one second later.
    QTest::newRow("zero second") << QList<CardSpec>{pasta(300)} << 300'700
                                 << "00:00:00 \u00b7 \u2068Pasta\u2069 \u2013 Kelvo Timers";
    QTest::newRow("overtime in seconds") << QList<CardSpec>{pasta(300)} << 312'700
                                         << "+12 s \u00b7 \u2068Pasta\u2069 \u2013 Kelvo Timers";
    QTest::newRow("overtime last second before a minute")
        << QList<CardSpec>{pasta(300)} << 359'700
        << "+59 s \u00b7 \u2068Pasta\u2069 \u2013 Kelvo Timers";
    // From 60 s of overtime on, the text changes from seconds with a unit to minutes and seconds:
    // 65 s is "+1:05".
    QTest::newRow("overtime in minutes") << QList<CardSpec>{pasta(300)} << 365'700
                                         << "+1:05 \u00b7 \u2068Pasta\u2069 \u2013 Kelvo Timers";
    // 3725 s over is 1 h, 2 min and 5 s; the hours lead without a padding zero.
    QTest::newRow("overtime in hours") << QList<CardSpec>{pasta(300)} << (300 + 3725) * 1000 + 700
                                       << "+1:02:05 \u00b7 \u2068Pasta\u2069 \u2013 Kelvo Timers";
    QTest::newRow("unnamed card") << QList<CardSpec>{{QString(), QStringLiteral("duration"), 60,
                                                      true}}
                                  << 10'700 << "00:00:50 \u00b7 Timer \u2013 Kelvo Timers";
    // After 600 ms it is exactly 08:00:01, so no second has been counted yet. Tea leads although
    // it is second on the desk, and Idle, the shortest, does not count because it was never
    // started.
    QTest::newRow("earliest end wins, whatever the order")
        << QList<CardSpec>{pasta(300),
                           {QStringLiteral("Tea"), QStringLiteral("duration"), 180, true},
                           {QStringLiteral("Idle"), QStringLiteral("duration"), 10, false}}
        << 600 << "00:03:00 \u00b7 \u2068Tea\u2069 \u2013 Kelvo Timers";
    // Egg ended at 08:00:06 and the clock reads 08:00:13.1, hence 7 s over; it goes before Pasta,
    // which still has minutes left.
    QTest::newRow("a card in overtime is the most urgent")
        << QList<CardSpec>{pasta(300), {QStringLiteral("Egg"), QStringLiteral("duration"), 5, true}}
        << 12'700 << "+7 s \u00b7 \u2068Egg\u2069 \u2013 Kelvo Timers";
    // Tea ended at 08:00:06 and is 65 s over at 08:01:11.1, so it gives way to Pasta, with 300 -
    // 70 = 230 s left. An overtime nobody attends to does not hide the next end for good.
    QTest::newRow("after its first minute of overtime, the next end leads")
        << QList<CardSpec>{pasta(300), {QStringLiteral("Tea"), QStringLiteral("duration"), 5, true}}
        << 70'700 << "00:03:50 \u00b7 \u2068Pasta\u2069 \u2013 Kelvo Timers";
    // With nothing left to count down, the card that ran out last is named: at 08:02:11.1 Tea is
    // 110 s over and Egg 125 s.
    QTest::newRow("of overtimes only, the latest")
        << QList<CardSpec>{{QStringLiteral("Egg"), QStringLiteral("duration"), 5, true},
                           {QStringLiteral("Tea"), QStringLiteral("duration"), 20, true}}
        << 130'700 << "+1:50 \u00b7 \u2068Tea\u2069 \u2013 Kelvo Timers";
    // A target card counts to a time of day, so no start is rounded: from 08:00:01 to 08:30:00 are
    // 1799 s, or 00:29:59.
    QTest::newRow("target card") << QList<CardSpec>{{QStringLiteral("Call"),
                                                     QStringLiteral("target"), 8 * 3600 + 1800,
                                                     true}}
                                 << 700 << "00:29:59 \u00b7 \u2068Call\u2069 \u2013 Kelvo Timers";
}

void TestAttention::titleNamesTheMostUrgentRunningCard()
{
    QFETCH(QList<CardSpec>, cards);
    QFETCH(int, afterMs);
    QFETCH(QString, title);

    MainWindow w;
    // A title no row expects. The rows that want the bare program name then pass only if that name
    // was really written, not merely left from the window's construction.
    w.setWindowTitle(QStringLiteral("stale"));
    // Without a notifier and a sound, Attention still keeps the title, which is all this test
    // needs.
    Attention attention(&w, nullptr);
    for (const CardSpec &spec : cards) {
        w.add_timer();
        TimerWidget *card = w.timers.last();
        card->name->setText(spec.name);
        card->set_mode(spec.mode);
        card->hourCombo->setCurrentIndex(spec.seconds / 3600);
        card->minuteCombo->setCurrentIndex(spec.seconds % 3600 / 60);
        card->secondCombo->setCurrentIndex(spec.seconds % 60);
        if (spec.started)
            card->start();
    }
    // No event loop runs here, so the test does the tick's work itself: the cards' counters are
    // brought up to the new time first, then the title, and the two can be compared below.
    fakeNow += milliseconds{afterMs};
    w.update_time_engine();
    attention.update_title();
    QCOMPARE(w.windowTitle(), title);
    // The title tells what the card shows.
    if (title.contains(QLatin1Char(':')) && !title.startsWith(QLatin1Char('+'))) {
        // The time is the title's text up to the first space. Overtime titles and the bare program
        // name are left out by the condition above.
        const QString shown = title.left(title.indexOf(QLatin1Char(' ')));
        QVERIFY(std::any_of(w.timers.cbegin(), w.timers.cend(), [&](const TimerWidget *card) {
            return card->counter->text() == shown;
        }));
    }
}

void TestAttention::titleChangesOnlyWhenItsTextDoes()
{
    MainWindow w;
    Attention attention(&w, nullptr);
    QSignalSpy changes(&w, &QWidget::windowTitleChanged);
    attention.update_title();
    // The spy counts from here to the end of the test, so each number compared below is a running
    // total.
    QCOMPARE(changes.count(), 0); // nothing runs: it stays "Kelvo Timers"

    w.add_timer();
    TimerWidget *card = w.timers.last();
    card->name->setText(QStringLiteral("Pasta"));
    card->minuteCombo->setCurrentIndex(5);
    card->set_mode(QStringLiteral("duration"));
    card->start();
    // Ticks every 200 ms up to 08:00:02.0: the whole length shows until the
    // countdown's first second is over.
    for (int tick = 0; tick < 8; ++tick) {
        // Eight steps of 200 ms lead from 08:00:00.4 to 08:00:02.0. Only two texts occur on the
        // way, so a title set anew on each tick, or one that flickered, would show up in the
        // count.
        fakeNow += milliseconds{200};
        attention.update_title();
    }
    QCOMPARE(changes.count(), 2); // "00:05:00", then "00:04:59"
    QCOMPARE(w.windowTitle(),
             QStringLiteral("00:04:59 \u00b7 \u2068Pasta\u2069 \u2013 Kelvo Timers"));

    // A new name alone changes the title, with the clock standing still.
    card->name->setText(QStringLiteral("Rice"));
    attention.update_title();
    QCOMPARE(changes.count(), 3);
    QCOMPARE(w.windowTitle(),
             QStringLiteral("00:04:59 \u00b7 \u2068Rice\u2069 \u2013 Kelvo Timers"));

    // Two updates after the removal, but one change more: the second finds the title already
    // right.
    w.remove_timer(card);
    attention.update_title();
    attention.update_title();
    QCOMPARE(changes.count(), 4);
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvo Timers"));
}

void TestAttention::titleFollowsTheWindowsOwnTick()
{
    MainWindow w;
    Attention attention(&w, nullptr);
    w.add_timer();
    TimerWidget *card = w.timers.last();
    card->name->setText(QStringLiteral("Pasta"));
    card->secondCombo->setCurrentIndex(30);
    card->set_mode(QStringLiteral("duration"));
    card->start();
    // From 08:00:01 to 08:00:10.4 nine whole seconds pass, so 30 - 9 = 21 s are left. The test
    // calls no update itself; waiting below runs the event loop, and the window's own timer has to
    // bring the title up to date.
    fakeNow += seconds{10};
    QTRY_COMPARE_WITH_TIMEOUT(
        w.windowTitle(), QStringLiteral("00:00:21 \u00b7 \u2068Pasta\u2069 \u2013 Kelvo Timers"),
        2000);
}

std::unique_ptr<TestAttention::RunOut> TestAttention::run_out(int pickerSeconds, int cardsBefore)
{
    auto r = std::make_unique<RunOut>();
    // These cards are added first so that the one under test is the last on the desk.
    for (int i = 0; i < cardsBefore; ++i)
        r->window.add_timer();
    r->window.add_timer();
    r->card = r->window.timers.last();
    r->card->name->setText(QStringLiteral("Pasta"));
    // Only minutes and seconds are set, so `pickerSeconds` has to stay below an hour.
    r->card->minuteCombo->setCurrentIndex(pickerSeconds / 60);
    r->card->secondCombo->setCurrentIndex(pickerSeconds % 60);
    r->card->set_mode(QStringLiteral("duration"));
    r->card->start();
    // The count starts 0.6 s after the start, so adding the length and 700 ms lands 0.1 s into the
    // zero second: 08:05:01.1 for a length of 300 s.
    fakeNow += seconds{pickerSeconds} + milliseconds{700};
    // This update is what notices the end and sets off the ring; moving the clock alone does
    // nothing.
    r->window.update_time_engine();
    return r;
}

void TestAttention::titleNamesTheDesksFile_data()
{
    QTest::addColumn<bool>("running");
    // "save" lets the window write the file, "open" opens one written by the test, "refused" then
    // tries a broken one as well, and "kept" loads the desk the way the program's own file is
    // loaded.
    QTest::addColumn<QString>("how");
    // After the urgent timer's time, where one runs.
    QTest::addColumn<QString>("title");

    // The file's name is isolated like a card's name, as it too may be written from right to left.
    const QString file = QStringLiteral("\u2068kitchen.json\u2069");
    QTest::newRow("saved, nothing running")
        << false << "save" << file + QStringLiteral(" \u2013 Kelvo Timers");
    QTest::newRow("saved, after the urgent timer")
        << true << "save"
        << QStringLiteral("\u00b7 \u2068Pasta\u2069 \u2013 ") + file +
               QStringLiteral(" \u2013 Kelvo Timers");
    QTest::newRow("opened") << false << "open" << file + QStringLiteral(" \u2013 Kelvo Timers");
    QTest::newRow("opened, after the urgent timer")
        << true << "open"
        << QStringLiteral("\u00b7 \u2068Pasta\u2069 \u2013 ") + file +
               QStringLiteral(" \u2013 Kelvo Timers");
    QTest::newRow("a file refused: the last one stays")
        << false << "refused" << file + QStringLiteral(" \u2013 Kelvo Timers");
    QTest::newRow("the kept desk is no file of the user's")
        << true << "kept"
        << "\u00b7 \u2068Pasta\u2069 \u2013 Kelvo Timers";
}

void TestAttention::titleNamesTheDesksFile()
{
    QFETCH(bool, running);
    QFETCH(QString, how);
    QFETCH(QString, title);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString kitchen = dir.filePath(QStringLiteral("kitchen.json"));
    MainWindow w;
    Attention attention(&w, nullptr);
    w.add_timer();
    TimerWidget *card = w.timers.last();
    card->name->setText(QStringLiteral("Pasta"));
    card->set_mode(QStringLiteral("duration"));
    card->minuteCombo->setCurrentIndex(5);
    if (running)
        card->start();
    attention.update_title();
    // Until a file is saved or opened, the title names none, so a name found later comes from the
    // step below.
    QVERIFY(!w.windowTitle().contains(QStringLiteral("json")));

    if (how == QLatin1String("save")) {
        QVERIFY(w.save_timers_to(kitchen));
    } else {
        // The file written as a save writes it, without the window saving.
        QFile out(how == QLatin1String("kept") ? dir.filePath(QStringLiteral("desk.json"))
                                               : kitchen);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(*w.timers_document());
        out.close();
        if (how == QLatin1String("kept")) {
            // Both calls put the file's timers on the desk, but only open_file() makes it the
            // user's file, whose name the title shows and current_file() returns.
            QVERIFY(w.load_timers_from(out.fileName()));
        } else {
            QVERIFY(w.open_file(kitchen));
        }
        if (how == QLatin1String("refused")) {
            // Opened after a good file, so that the refusal has something to leave in place: it
            // returns false, gives a reason, and the title keeps naming kitchen.json.
            QFile bad(dir.filePath(QStringLiteral("bad.json")));
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write("{ not json");
            bad.close();
            QString reason;
            QVERIFY(!w.open_file(bad.fileName(), &reason));
            QVERIFY(!reason.isEmpty());
        }
    }
    // At once, without waiting for a tick.
    const QString shown = w.windowTitle();
    if (running) {
        // For a running card the title's first word only has to look like a time; its value is
        // covered by other tests. The rest, after the first space, is compared exactly.
        static const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
        QVERIFY2(clock.match(shown.section(QLatin1Char(' '), 0, 0)).hasMatch(), qPrintable(shown));
        QCOMPARE(shown.section(QLatin1Char(' '), 1), title);
    } else {
        QCOMPARE(shown, title);
    }
    // The kept desk leaves the current file empty; in the other cases, the refused one included, a
    // file stays current.
    QCOMPARE(w.current_file().isEmpty(), how == QLatin1String("kept"));
}

void TestAttention::titleShowsNamesSafely()
{
    MainWindow w;
    Attention attention(&w, nullptr);
    w.add_timer();
    TimerWidget *card = w.timers.last();
    // A right-to-left override and a line break, as a file may hold them.
    card->name->setText(QStringLiteral("Pa\u202Esta\nnow"));
    card->secondCombo->setCurrentIndex(30);
    card->set_mode(QStringLiteral("duration"));
    card->start();
    attention.update_title();
    // The override and the line break each become one space, so a name can neither turn the
    // title's text around nor break it in two.
    QCOMPARE(w.windowTitle(),
             QStringLiteral("00:00:30 \u00b7 \u2068Pa sta now\u2069 \u2013 Kelvo Timers"));
    // The notification's summary cleans and isolates the name in the same way.
    QCOMPARE(Attention::summary(*w.desk->timer(card->timer_id())), QStringLiteral("\u2068Pa sta now\u2069"));
    card->name->setText(QString(200, QLatin1Char('x')));
    attention.update_title();
    // A name of 200 characters is cut, so that the time and the program's name still fit in a
    // title of fewer than 80.
    QVERIFY(w.windowTitle().size() < 80);
}

void TestAttention::pausedCardIsNotTheMostUrgent()
{
    MainWindow w;
    Attention attention(&w, nullptr);
    // Lengths are whole minutes here, as only the minute picker is set.
    for (const auto &[name, seconds] :
         {std::pair{QStringLiteral("Egg"), 60}, std::pair{QStringLiteral("Tea"), 180}}) {
        w.add_timer();
        TimerWidget *card = w.timers.last();
        card->name->setText(name);
        card->minuteCombo->setCurrentIndex(seconds / 60);
        card->set_mode(QStringLiteral("duration"));
        card->start();
    }
    fakeNow += milliseconds{700};
    // Egg would end first and lead the title. Once paused it has no end that draws nearer, so Tea
    // is named, still at its full three minutes at 08:00:01.1.
    w.timers.first()->pause_or_resume();
    attention.update_title();
    QCOMPARE(w.windowTitle(),
             QStringLiteral("00:03:00 \u00b7 \u2068Tea\u2069 \u2013 Kelvo Timers"));
}

void TestAttention::bodySaysTheLengthThatWasSet_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("as started") << "start";
    QTest::newRow("after a restart") << "restart";
    QTest::newRow("after pause and resume") << "pause";
    QTest::newRow("after the desk was saved and opened") << "open";
}

void TestAttention::bodySaysTheLengthThatWasSet()
{
    QFETCH(QString, how);
    MainWindow w;
    Attention attention(&w, nullptr);
    w.add_timer();
    TimerWidget *card = w.timers.last();
    card->secondCombo->setCurrentIndex(30);
    card->set_mode(QStringLiteral("duration"));
    card->start();
    // Some of the 30 s are used up before the timer is touched, so a body built from the time left
    // would differ from one built from the length set.
    fakeNow += seconds{14};
    w.update_time_engine();
    if (how == QLatin1String("restart")) {
        // start() on a card that is running begins its count anew.
        card->start();
    } else if (how == QLatin1String("pause")) {
        card->pause_or_resume();
        // The pause moves the timer's end 5 s later, which must not be counted into its length.
        fakeNow += seconds{5};
        card->pause_or_resume();
    } else if (how == QLatin1String("open")) {
        // A round trip through the file format: the length has to survive in the bytes, as the
        // desk is loaded from them alone.
        const std::optional<QByteArray> bytes = w.desk->write();
        QVERIFY(bytes);
        const std::optional<timer_set_file::Document> d = timer_set_file::read(*bytes);
        QVERIFY(d);
        w.desk->load(*d, local_clock::now(), QString());
    }
    // The body is made from the timer's data, so it can be checked without letting the time run
    // out.
    QCOMPARE(Attention::body(w.desk->timers().constFirst()),
             QStringLiteral("Time is up after 00:00:30."));
}

void TestAttention::actionsActOnTheTimer_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("counter"); // two seconds after the action
    // A restart counts from the next whole second, a minute more from this one.
    QTest::newRow("restart") << "restart"
                             << "00:04:59";
    // The minute is counted from the current second and not added to the end that has passed: from
    // 08:05:21 to 08:06:21, which leaves 58 s at 08:05:23.1.
    QTest::newRow("+1 minute counts down again") << "plus-minute"
                                                 << "00:00:58";
}

void TestAttention::actionsActOnTheTimer()
{
    QFETCH(QString, action);
    QFETCH(QString, counter);
    const std::unique_ptr<RunOut> r = run_out();
    QCOMPARE(r->card->counter->text(), QStringLiteral("00:00:00"));
    fakeNow += seconds{20}; // the user comes back to it in overtime
    r->window.update_time_engine();
    QVERIFY(r->sound.is_ringing(r->card->timer_id()));
    // Listening starts only now, so the changes made while setting up the card are not counted.
    QList<DeskChange> changes;
    connect(r->window.desk, &DeskModel::recorded, this,
            [&changes](const DeskChange &c) { changes.append(c); });
    // Emits the notifier's signal as if the user had pressed the button; with no bus, nothing else
    // would.
    emit r->notifier.action_invoked(r->card->timer_id(), action);
    // One action is recorded as exactly one change of the desk, and it silences the card too.
    QCOMPARE(changes.size(), 1);
    QVERIFY(!r->sound.is_ringing(r->card->timer_id()));
    fakeNow += seconds{2};
    r->window.update_time_engine();
    QCOMPARE(r->card->counter->text(), counter);
    // An action on a notification that is not the desk's does nothing.
    emit r->notifier.action_invoked(quint64(987654), action);
    QCOMPARE(changes.size(), 1);
}

void TestAttention::showBringsTheCardIntoView()
{
    // Many cards before it, so that it is out of view of a small window.
    const std::unique_ptr<RunOut> r = run_out(300, 30);
    r->window.resize(500, 300);
    QCOMPARE(r->window.scrollArea->verticalScrollBar()->value(), 0);
    // The window has never been shown, so the action has to show it as well as scroll.
    QVERIFY(!r->window.isVisible());
    emit r->notifier.action_invoked(r->card->timer_id(), Notifier::showAction);
    QVERIFY(r->window.isVisible());
    // Activation, focus and scrolling may need events to be handled first, so they are waited for,
    // while visibility is checked at once.
    QTRY_VERIFY(r->window.isActiveWindow());
    QTRY_VERIFY(r->card->hasFocus());
    QTRY_VERIFY(r->window.scrollArea->verticalScrollBar()->value() > 0);
    // The visible part of the desk in screen coordinates, so that the card's centre can be
    // compared with it whatever widgets lie between the two.
    const QRect inView(r->window.scrollArea->viewport()->mapToGlobal(QPoint(0, 0)),
                       r->window.scrollArea->viewport()->size());
    QVERIFY(inView.contains(r->card->mapToGlobal(r->card->rect().center())));
}

void TestAttention::soundRingsAtZeroUntilTouched_data()
{
    // Each row is one way of attending to a card that has run out: on the card itself, or through
    // its notification.
    QTest::addColumn<QString>("touch");
    QTest::newRow("restart") << "start";
    QTest::newRow("+1 minute") << "plus-minute";
    QTest::newRow("deleted") << "delete";
    QTest::newRow("its notification closed") << "closed";
    QTest::newRow("shown from its notification") << "default";
}

void TestAttention::soundRingsAtZeroUntilTouched()
{
    QFETCH(QString, touch);
    const std::unique_ptr<RunOut> r = run_out();
    // Makes sure the ring is on first; without this the check at the end would pass for a card
    // that never rang.
    QVERIFY(r->sound.is_ringing(r->card->timer_id()));
    if (touch == QLatin1String("start"))
        r->card->start();
    else if (touch == QLatin1String("plus-minute"))
        r->card->add_minute();
    else if (touch == QLatin1String("delete"))
        r->card->deleteButton->click();
    else if (touch == QLatin1String("closed"))
        emit r->notifier.closed(r->card->timer_id());
    else
        emit r->notifier.action_invoked(r->card->timer_id(), touch);
    QVERIFY(!r->sound.is_ringing(r->card->timer_id()));
}

void TestAttention::soundSwitchSilencesTheDesk()
{
    MainWindow w;
    AlarmSound sound{std::make_unique<SilentPlayer>()};
    Attention attention(&w, nullptr, &sound);
    QVERIFY(sound.is_enabled());
    // The switch is only a view of the desk's setting: unticking it changes the setting, and the
    // sound follows that.
    w.settingsMenu->soundCheck->setChecked(false);
    QVERIFY(!w.desk->settings().sound);
    QVERIFY(!sound.is_enabled());
    // Kept with the desk: taken back, it rings again.
    QVERIFY(w.undo_remove());
    QVERIFY(w.desk->settings().sound);
    QVERIFY(sound.is_enabled());
    QVERIFY(w.settingsMenu->soundCheck->isChecked());
}

// Makes the application object that widgets need and runs the private slots as tests, with init()
// before and cleanup() after each data row.
QTEST_MAIN(TestAttention)
#include "tst_attention.moc"

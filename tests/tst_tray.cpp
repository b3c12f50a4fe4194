// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desk_model.h"
#include "core/local_clock.h"
#include "desktop/tray.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QtTest>

using namespace std::chrono;

// The tray's words and picture, made without a panel to host it.

namespace {

// The half second makes rounding visible. The expected texts fit targets on the next full second:
// Tea, 30 s from 10:00:00.5, ends at 10:00:31.
const Instant t0 = sys_days{2026y / December / 18} + hours{10} + milliseconds{500};
// The time the code under test sees as now. Tests move it by assignment, and init() sets it back.
Instant clockNow = t0;

Instant after_ms(qint64 ms)
{
    return t0 + milliseconds{ms};
}

// Dereferences the result unchecked, so it is only for instants that have a local time, as the
// ones near t0 do.
LocalDateTime local(Instant t)
{
    return *local_clock::to_local(t);
}

// Splits the length into the timer's fields, so 3890 s becomes 1 h, 4 min and 50 s. The start is
// at t0 whatever clockNow says, which lets a test state its times as offsets from the start.
TimerId add_started(DeskModel &desk, const QString &name, std::int64_t seconds)
{
    Timer t;
    t.name = name;
    t.mode = TimerMode::Duration;
    t.hour = int(seconds / 3600);
    t.minute = int(seconds % 3600 / 60);
    t.second = int(seconds % 60);
    const TimerId id = desk.add_timer(t);
    desk.start(id, local(t0), t0);
    return id;
}

// Pasta 10 min, Eggs 4 min 30 s, Tea 30 s, Rice 1 h 4 min 50 s paused after 2 s.
void fill(DeskModel &desk)
{
    add_started(desk, QStringLiteral("Pasta"), 600);
    add_started(desk, QStringLiteral("Eggs"), 270);
    add_started(desk, QStringLiteral("Tea"), 30);
    // Paused 2 s in, Rice keeps 3888.5 s, a little under 1 h 4 min 49 s, which the texts round up
    // to "1 h 05 min".
    const TimerId rice = add_started(desk, QStringLiteral("Rice"), 3890);
    desk.pause(rice, local(after_ms(2000)), after_ms(2000));
    // A timer that is never started. It must not turn up in the tooltip or the menu, nor in the
    // menu's count of further timers.
    desk.add_timer();
}

// Separators become "--", so a comparison covers where they stand as well as the entries.
QStringList texts(const QMenu *menu)
{
    QStringList list;
    for (const QAction *a : menu->actions())
        list << (a->isSeparator() ? QStringLiteral("--") : a->text());
    return list;
}

} // namespace

class TestTray : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The zone is set before the clock helper is told to take it up. The expected "ran out at
        // 10:00" holds only in UTC.
        qputenv("TZ", "UTC");
        local_clock::zone_changed();
    }
    void init()
    {
        clockNow = t0;
        // The function reads clockNow at each call, so a test can move the time without setting a
        // new source.
        local_clock::set_instant_source([] { return clockNow; });
    }
    void cleanup() { local_clock::set_instant_source({}); }

    void tooltip_data();
    void tooltip();
    void menu_lists_the_next_timers();
    void menu_actions_change_the_desk();
    void pie_data();
    void pie();
    void icon_follows_the_most_urgent_timer();
};

void TestTray::tooltip_data()
{
    QTest::addColumn<qint64>("nowMs");
    QTest::addColumn<QString>("expected");

    // One second in, Eggs has 269.5 s left, shown as 5 min, and Pasta 599.5 s, shown as 10 min.
    QTest::newRow("minutes rounded up, the next first")
        << 1000LL
        << "Kelvo Timers\nTea: 1 min\nEggs: 5 min left\nPasta: 10 min left\n"
           "Rice: paused, 1 h 05 min left";
    // At 40 s Tea is past its end. It moves behind Eggs (230.5 s, so 4 min) and Pasta (560.5 s, so
    // 10 min), but stays ahead of the paused Rice.
    QTest::newRow("under a minute, then overtime after the counting ones")
        << 40000LL
        << "Kelvo Timers\nEggs: 4 min left\nPasta: 10 min left\nTea: ran out at 10:00\n"
           "Rice: paused, 1 h 05 min left";
}

void TestTray::tooltip()
{
    QFETCH(qint64, nowMs);
    QFETCH(QString, expected);
    // The first row reads "under a minute" for Tea's 29.5 s.
    expected.replace(QStringLiteral("Tea: 1 min"), QStringLiteral("Tea: under a minute left"));

    DeskModel desk;
    fill(desk);
    QCOMPARE(Tray::tooltip_text(desk, local(after_ms(nowMs)), after_ms(nowMs)), expected);

    // A desk whose only timer was never started reads the same as one where nothing runs.
    DeskModel empty;
    empty.add_timer();
    QCOMPARE(Tray::tooltip_text(empty, local(after_ms(nowMs)), after_ms(nowMs)),
             QStringLiteral("Kelvo Timers\nNo timer runs"));
}

void TestTray::menu_lists_the_next_timers()
{
    DeskModel desk;
    fill(desk);
    add_started(desk, QStringLiteral("Beans"), 700);
    add_started(desk, QStringLiteral("Soup"), 800);
    // Set before the tray is made, since the menu takes its time from the clock source and not
    // from an argument as tooltip_text() does.
    clockNow = after_ms(1000);
    Tray tray(&desk);
    // Emitting the signal by hand fills the menu without opening it on a screen.
    emit tray.menu->aboutToShow();
    // Five timers get an entry of their own. Rice is the sixth, and the last line counts it as
    // running although it is paused.
    QCOMPARE(texts(tray.menu),
             QStringList({"Hide desk", "--", "Tea: under a minute left", "Eggs: 5 min left",
                          "Pasta: 10 min left", "Beans: 12 min left", "Soup: 14 min left",
                          "1 more running", "--", "Quit"}));
    QCOMPARE(texts(tray.menu->actions().at(2)->menu()), QStringList({"Pause", "+1 minute"}));

    // The first entry changes at once, without another aboutToShow.
    tray.set_window_shown(false);
    QCOMPARE(tray.menu->actions().first()->text(), QStringLiteral("Show desk"));
    QSignalSpy toggles(&tray, &Tray::toggle_window_requested);
    QSignalSpy quits(&tray, &Tray::quit_requested);
    tray.menu->actions().first()->trigger();
    tray.menu->actions().last()->trigger();
    QCOMPARE(toggles.size(), 1);
    QCOMPARE(quits.size(), 1);
    // A click on the icon shows or hides the desk too; its menu button does not.
    emit tray.icon->activated(QSystemTrayIcon::Trigger);
    emit tray.icon->activated(QSystemTrayIcon::Context);
    // One from the menu's first entry and one from the Trigger click. The Context click adds none.
    QCOMPARE(toggles.size(), 2);
}

void TestTray::menu_actions_change_the_desk()
{
    DeskModel desk;
    const TimerId pasta = add_started(desk, QStringLiteral("Pasta"), 600);
    // 100 s after the start Pasta has 500.5 s left, so its title says 9 min.
    clockNow = after_ms(100000);
    Tray tray(&desk);
    emit tray.menu->aboutToShow();
    QMenu *sub = tray.menu->actions().at(2)->menu();
    QVERIFY(sub);
    QCOMPARE(sub->title(), QStringLiteral("Pasta: 9 min left"));

    sub->actions().at(0)->trigger(); // Pause
    QVERIFY(desk.timer(pasta)->paused());
    // The 500.5 s left are kept as whole seconds, rounded up.
    QCOMPARE(*desk.timer(pasta)->paused_seconds_left, 501);

    // The menu is filled again for the new state, and the submenu is fetched anew instead of using
    // the old pointer.
    emit tray.menu->aboutToShow();
    sub = tray.menu->actions().at(2)->menu();
    QCOMPARE(texts(sub), QStringList({"Resume", "+1 minute"}));
    sub->actions().at(1)->trigger(); // +1 minute
    // The minute goes onto the kept rest, 501 + 60, and the timer stays paused.
    QCOMPARE(*desk.timer(pasta)->paused_seconds_left, 561);
    sub->actions().at(0)->trigger(); // Resume
    QVERIFY(!desk.timer(pasta)->paused());
    QVERIFY(desk.timer(pasta)->running);
}

// The pie empties counter-clockwise from 12 o'clock, so the two sampled points tell how far it has
// gone and in which direction.
void TestTray::pie_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("urgency");
    QTest::addColumn<double>("gone");
    QTest::addColumn<QColor>("right");   // 3 o'clock: left while a quarter is gone
    QTest::addColumn<QColor>("topLeft"); // 10:30: the quarter gone first

    const QColor disc(0x11, 0x11, 0x11);
    QTest::newRow("blue, a quarter gone")
        << int(countdown::Stage::Counting) << int(countdown::Urgency::Calm) << 0.25
        << QColor(0x00, 0xaa, 0xff) << disc;
    QTest::newRow("yellow, nothing gone")
        << int(countdown::Stage::Counting) << int(countdown::Urgency::Soon) << 0.0
        << QColor(0xff, 0xff, 0x00) << QColor(0xff, 0xff, 0x00);
    // Only the quarter from 12 to 3 o'clock is left. The right-hand sample lies half a pixel below
    // the 3 o'clock line and is already dark.
    QTest::newRow("red, three quarters gone")
        << int(countdown::Stage::Counting) << int(countdown::Urgency::Last) << 0.75 << disc << disc;
    // Overtime fills the whole pie although gone is 1.0, which would leave nothing of a counting
    // one.
    QTest::newRow("green all round in overtime")
        << int(countdown::Stage::Overtime) << int(countdown::Urgency::Overtime) << 1.0
        << QColor(0x00, 0xff, 0x88) << QColor(0x00, 0xff, 0x88);
    QTest::newRow("grey while paused")
        << int(countdown::Stage::Paused) << int(countdown::Urgency::Calm) << 0.25
        << QColor(0x88, 0x88, 0x88) << disc;
}

void TestTray::pie()
{
    QFETCH(int, stage);
    QFETCH(int, urgency);
    QFETCH(double, gone);
    QFETCH(QColor, right);
    QFETCH(QColor, topLeft);

    countdown::State state;
    state.stage = countdown::Stage(stage);
    state.urgency = countdown::Urgency(urgency);
    const QImage image = Tray::pie(state, gone, 64);
    QCOMPARE(image.size(), QSize(64, 64));
    // 16 pixels right of the centre at (32, 32), and so inside the pie. The next sample is 12
    // pixels left and 12 up.
    QCOMPARE(QColor(image.pixel(48, 32)), right);
    QCOMPARE(QColor(image.pixel(20, 20)), topLeft);
    // The corners stay clear, for the panel's colour.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void TestTray::icon_follows_the_most_urgent_timer()
{
    DeskModel desk;
    Tray tray(&desk);
    // The time is handed over here, so clockNow plays no part in this test. The tray reads the
    // desk anew at each update, which is how it sees Tea, added later.
    tray.update(local(t0), t0);
    QCOMPARE(tray.icon->toolTip(), QStringLiteral("Kelvo Timers\nNo timer runs"));

    add_started(desk, QStringLiteral("Tea"), 30);
    tray.update(local(after_ms(1000)), after_ms(1000));
    QVERIFY(!tray.icon->icon().isNull());
    // The same sample as in pie(). With 29.5 of 30 s left it still lies in the coloured part.
    QColor centreRight = tray.icon->icon().pixmap(64, 64).toImage().pixelColor(48, 32);
    QCOMPARE(centreRight, QColor(0x00, 0xaa, 0xff));
    QCOMPARE(tray.icon->toolTip(), QStringLiteral("Kelvo Timers\nTea: under a minute left"));

    tray.update(local(after_ms(40000)), after_ms(40000));
    centreRight = tray.icon->icon().pixmap(64, 64).toImage().pixelColor(48, 32);
    QCOMPARE(centreRight, QColor(0x00, 0xff, 0x88));
    QCOMPARE(tray.icon->toolTip(), QStringLiteral("Kelvo Timers\nTea: ran out at 10:00"));
}

QTEST_MAIN(TestTray)
#include "tst_tray.moc"

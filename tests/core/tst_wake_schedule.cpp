// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desk_model.h"
#include "core/local_clock.h"
#include "core/ran_out.h"
#include "core/wake_schedule.h"

#include <QTest>

using namespace std::chrono;

namespace {

// 2026-12-18 10:00:00.500 UTC: a timer started then counts from 10:00:01.
const Instant t0 = sys_days{2026y / December / 18} + hours{10} + milliseconds{500};

// The conversion is dereferenced without a check, so this is only for instants that to_local can
// convert.
LocalDateTime local(Instant t)
{
    return *local_clock::to_local(t);
}

// Offsets count from t0, which lies half a second past 10:00:00, so whole wall-clock seconds fall
// on values ending in 500: after_ms(500) is 10:00:01.
Instant after_ms(qint64 ms)
{
    return t0 + milliseconds{ms};
}

// A duration timer of `seconds` started at t0 (so its zero is t0 + seconds + 0.5 s).
TimerId add_started(DeskModel &desk, const QString &name, std::int64_t seconds, Instant start = t0)
{
    // The length is split into picker fields, so 100 s becomes 0 h, 1 min, 40 s. The start is then
    // given as wall-clock and as real time, and both must name the same moment.
    Timer t;
    t.name = name;
    t.mode = TimerMode::Duration;
    t.hour = int(seconds / 3600);
    t.minute = int(seconds % 3600 / 60);
    t.second = int(seconds % 60);
    const TimerId id = desk.add_timer(t);
    desk.start(id, local(start), start);
    return id;
}

} // namespace

// The hidden desk's alarm clock: when it must wake, and what the tray and the
// taskbar draw meanwhile.
class TestWakeSchedule : public QObject {
    Q_OBJECT

private slots:
    // Runs before the test slots. Expected texts such as "10:10" and the 10:30 target hold only
    // when local time is UTC, and the clock is told of the change after TZ is set.
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        local_clock::zone_changed();
    }

    // Qt Test runs a slot once for each row its _data namesake adds. QFETCH looks columns up by
    // name and type, so both must change together.
    void next_wake_data();
    void next_wake();
    void most_urgent_data();
    void most_urgent();
    void share_gone();
    void clock_time_zero();
    void ran_out_between();
    void while_closed_text_data();
    void while_closed_text();
    void while_asleep_text();
};

// A timer of N seconds reaches zero at N * 1000 + 500 ms after t0, and the expected wakes are
// derived from that.
void TestWakeSchedule::next_wake_data()
{
    QTest::addColumn<qint64>("first");  // seconds of timer A, 0 for none
    QTest::addColumn<qint64>("second"); // seconds of timer B, 0 for none
    QTest::addColumn<bool>("pauseFirst");
    QTest::addColumn<int>("autoDelete"); // the delay, 0 for off
    QTest::addColumn<qint64>("nowMs");   // after t0
    QTest::addColumn<qint64>("wakeMs");  // after t0, -1 for none

    QTest::newRow("an empty desk sleeps") << 0LL << 0LL << false << 0 << 1000LL << -1LL;
    // The minutes left change 60 s after the start, the pie (3600 s in 24
    // steps of 150 s) only after 150 s.
    QTest::newRow("an hour's timer wakes when its minutes left change")
        << 3600LL << 0LL << false << 0 << 1000LL << 60500LL;
    // At 121 s the minutes left last changed at 120.5 s and change next at 180.5 s, so the pie
    // step at 150.5 s comes first.
    QTest::newRow("an hour's timer wakes at a pie step between minutes")
        << 3600LL << 0LL << false << 0 << 121000LL << 150500LL;
    QTest::newRow("a minute's timer is under a minute after a second")
        << 60LL << 0LL << false << 0 << 1000LL << 1500LL;
    // A 24th of 60 s is 2.5 s, but the step is 3 whole seconds: counting starts at 0.5 s, so the
    // first step falls at 3.5 s.
    QTest::newRow("a minute's timer steps every 3 seconds")
        << 60LL << 0LL << false << 0 << 2000LL << 3500LL;
    // Zero is at 3600.5 s, so 20 s are left at 3580.5 s, well before the next pie step.
    QTest::newRow("the colour turns yellow at 20 seconds left")
        << 3600LL << 0LL << false << 0 << 3575500LL << 3580500LL;
    QTest::newRow("the colour turns red at 5 seconds left")
        << 3600LL << 0LL << false << 0 << 3592500LL << 3595500LL;
    QTest::newRow("the zero of the more urgent timer")
        << 3600LL << 30LL << false << 0 << 30100LL << 30500LL;
    // A is paused 2 s in, so its zero at 30.5 s never comes and only B's at 100.5 s counts.
    QTest::newRow("the zero of the other timer while one is paused")
        << 30LL << 100LL << true << 0 << 99600LL << 100500LL;
    // Zero was at 10.5 s, and its first minute of overtime ends 60 s later, at 70.5 s.
    QTest::newRow("the end of the first minute of overtime")
        << 10LL << 0LL << false << 0 << 15500LL << 70500LL;
    // Removal is due at 10.5 + 10 = 20.5 s, ahead of the end of the overtime minute at 70.5 s.
    QTest::newRow("auto delete after its delay")
        << 10LL << 0LL << false << 10 << 15500LL << 20500LL;
    // By now the timer is 190 s past zero; with auto delete off, nothing more is due to change.
    QTest::newRow("long overtime sleeps") << 10LL << 0LL << false << 0 << 200500LL << -1LL;
    QTest::newRow("a paused timer sleeps") << 60LL << 0LL << true << 0 << 5000LL << -1LL;
}

void TestWakeSchedule::next_wake()
{
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    QFETCH(bool, pauseFirst);
    QFETCH(int, autoDelete);
    QFETCH(qint64, nowMs);
    QFETCH(qint64, wakeMs);

    DeskModel desk;
    DeskSettings settings = desk.settings();
    settings.auto_delete = autoDelete > 0;
    // The delay stays at 10 while auto delete is off, so the overtime row also shows that a
    // switched-off delay causes no wake: it expects 70500, not 20500.
    settings.auto_delete_delay = autoDelete > 0 ? autoDelete : 10;
    desk.set_settings(settings);
    if (first) {
        const TimerId a = add_started(desk, QStringLiteral("A"), first);
        // The pause comes 2 s after t0, so rows that set pauseFirst need a timer longer than that
        // and a nowMs past 2000.
        if (pauseFirst)
            QVERIFY(desk.pause(a, local(after_ms(2000)), after_ms(2000)));
    }
    if (second)
        add_started(desk, QStringLiteral("B"), second);

    const std::optional<Instant> wake = wake_schedule::next_wake(desk, after_ms(nowMs));
    if (wakeMs < 0) {
        QVERIFY2(!wake, qPrintable(QString::number((*wake - t0).count())));
        return;
    }
    // QVERIFY leaves the slot on failure, so the dereference below is reached only with a value.
    QVERIFY(wake);
    QCOMPARE(duration_cast<milliseconds>(*wake - t0).count(), wakeMs);
}

void TestWakeSchedule::most_urgent_data()
{
    QTest::addColumn<qint64>("nowMs");
    QTest::addColumn<QString>("expected");

    // Long 3600 s, Short 60 s, Quick 10 s (zero at 10.5 s), Held 5 s paused.
    QTest::newRow("the counting timer with the fewest seconds left") << 5000LL << "Quick";
    // Quick is 19.5 s past its zero here, while Short still has 30.5 s to go.
    QTest::newRow("one in its first minute of overtime before those counting")
        << 30000LL << "Quick";
    // Quick is 54.5 s over and Short 4.5 s, both within their minute, so the later zero wins.
    QTest::newRow("the latest zero among those in their first minute") << 65000LL << "Short";
    // Quick and Short are now 119.5 s and 69.5 s over, so Long, still counting, passes them.
    QTest::newRow("one counting before one long in overtime") << 130000LL << "Long";
    QTest::newRow("long overtime before a paused timer") << 4000000LL << "Long";
}

void TestWakeSchedule::most_urgent()
{
    QFETCH(qint64, nowMs);
    QFETCH(QString, expected);

    DeskModel desk;
    add_started(desk, QStringLiteral("Long"), 3600);
    add_started(desk, QStringLiteral("Short"), 60);
    add_started(desk, QStringLiteral("Quick"), 10);
    const TimerId held = add_started(desk, QStringLiteral("Held"), 5);
    // Held must be paused before its zero at 5.5 s; counting on, it would compete with Quick.
    desk.pause(held, local(after_ms(2000)), after_ms(2000));
    desk.add_timer(); // a stopped timer is never the most urgent

    const Timer *urgent = wake_schedule::most_urgent(desk, after_ms(nowMs));
    QVERIFY(urgent);
    QCOMPARE(urgent->name, expected);

    // With nothing counting or in overtime, a paused timer still ranks above a stopped one, and a
    // desk without timers gives null.
    DeskModel onlyPaused;
    const TimerId p = add_started(onlyPaused, QStringLiteral("Held"), 5);
    onlyPaused.pause(p, local(after_ms(2000)), after_ms(2000));
    onlyPaused.add_timer();
    QCOMPARE(wake_schedule::most_urgent(onlyPaused, after_ms(nowMs))->name, QStringLiteral("Held"));
    QVERIFY(!wake_schedule::most_urgent(DeskModel(), after_ms(nowMs)));
}

void TestWakeSchedule::share_gone()
{
    DeskModel desk;
    const TimerId id = add_started(desk, QStringLiteral("Long"), 3600);
    const Timer &t = *desk.timer(id);
    QCOMPARE(wake_schedule::length_seconds(t), 3600);
    QCOMPARE(wake_schedule::pie_step(t), seconds{150});
    QCOMPARE(wake_schedule::share_gone(t, after_ms(1000)), 0.0);
    // 149.5 s gone: still within the first step.
    QCOMPARE(wake_schedule::share_gone(t, after_ms(150000)), 0.0);
    QCOMPARE(wake_schedule::share_gone(t, after_ms(151000)), 1.0 / 24);
    // 1800 s gone is 12 of the 24 steps of 150 s, hence exactly half.
    QCOMPARE(wake_schedule::share_gone(t, after_ms(1800500)), 0.5);
    QCOMPARE(wake_schedule::share_gone(t, after_ms(3600500)), 1.0);
    // Overtime does not push the share past a full pie.
    QCOMPARE(wake_schedule::share_gone(t, after_ms(9000000)), 1.0);

    // Pausing freezes the share: the later time passed below is long after the zero, yet half
    // remains.
    desk.pause(id, local(after_ms(1800500)), after_ms(1800500));
    QCOMPARE(wake_schedule::share_gone(*desk.timer(id), after_ms(9000000)), 0.5);
}

void TestWakeSchedule::clock_time_zero()
{
    // A clock time reaches zero when the wall clock shows it.
    DeskModel desk;
    // The mode is left at its default. Taken as a duration, 10:30 would end at 20:30:01 rather
    // than at 10:30:00.
    Timer t;
    t.hour = 10;
    t.minute = 30;
    const TimerId id = desk.add_timer(t);
    desk.start(id, local(t0), t0);
    const std::optional<Instant> zero = wake_schedule::zero_instant(*desk.timer(id));
    QVERIFY(zero);
    QCOMPARE(*zero, Instant(sys_days{2026y / December / 18} + hours{10} + minutes{30}));
    // A timer that was never started has no zero.
    QVERIFY(!wake_schedule::zero_instant(Timer()));
}

void TestWakeSchedule::ran_out_between()
{
    DeskModel desk;
    // Late is added before Early, so the order checked below comes from the zeros and not from the
    // order of adding.
    add_started(desk, QStringLiteral("Late"), 600);
    add_started(desk, QStringLiteral("Early"), 60);
    add_started(desk, QStringLiteral("Before"), 10);
    add_started(desk, QStringLiteral("After"), 3600);
    const TimerId held = add_started(desk, QStringLiteral("Held"), 30);
    desk.pause(held, local(after_ms(2000)), after_ms(2000));

    // Since the Before's zero (excluded) up to the Late's (included).
    const QList<ran_out::Missed> missed = ran_out::between(desk, after_ms(10500), after_ms(600500));
    // Before falls on the excluded bound, After ends at 3600.5 s, beyond the range, and Held was
    // paused before its zero.
    QCOMPARE(missed.size(), 2);
    QCOMPARE(missed[0].name, QStringLiteral("Early"));
    QCOMPARE(missed[1].name, QStringLiteral("Late"));
    QCOMPARE(missed[1].at, after_ms(600500));
    // Late's zero is 10:10:01. Seen at 10:11 the same day the time is enough; seen a day later, on
    // Dec 19, the date is added.
    QCOMPARE(ran_out::moment_text(missed[1].local, local(after_ms(700000))),
             QStringLiteral("10:10"));
    QCOMPARE(ran_out::moment_text(missed[1].local, local(after_ms(86400000))),
             QStringLiteral("Dec 18 10:10"));
}

void TestWakeSchedule::while_closed_text_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");

    QTest::newRow("none") << 0 << QString() << QString();
    QTest::newRow("one names it with its time")
        << 1 << "T1 ran out at 10:01 while Kelvo Timers was closed" << QString();
    QTest::newRow("three are all named") << 3 << "3 timers ran out while Kelvo Timers was closed"
                                         << "T1 at 10:01, T2 at 10:02 and T3 at 10:03";
    // The body names at most three timers, so six leave "3 more".
    QTest::newRow("six name three and count the rest")
        << 6 << "6 timers ran out while Kelvo Timers was closed"
        << "T1 at 10:01, T2 at 10:02, T3 at 10:03 and 3 more";
}

void TestWakeSchedule::while_closed_text()
{
    QFETCH(int, count);
    QFETCH(QString, summary);
    QFETCH(QString, body);

    QList<ran_out::Missed> missed;
    for (int i = 1; i <= count; ++i) {
        // Timer i runs out at 10:0i:14; the odd 14 seconds show that the texts drop the seconds.
        const Instant at = sys_days{2026y / December / 18} + hours{10} + minutes{i} + seconds{14};
        missed.append({TimerId(i), QStringLiteral("T%1").arg(i), at, local(at)});
    }
    // Now is 11:00 on the same day, so the times appear without a date.
    const ran_out::Text text = ran_out::while_closed(missed, local(after_ms(3600000)));
    QCOMPARE(text.summary, summary);
    QCOMPARE(text.body, body);
}

void TestWakeSchedule::while_asleep_text()
{
    const Instant at = sys_days{2026y / December / 18} + hours{10} + minutes{52} + seconds{14};
    QCOMPARE(ran_out::while_asleep({1, QStringLiteral("Pasta"), at, local(at)}, local(at)),
             QStringLiteral("Pasta ran out at 10:52, while the computer was asleep"));
}

// The test needs only the core models, so it runs with a QCoreApplication and no display.
QTEST_GUILESS_MAIN(TestWakeSchedule)
#include "tst_wake_schedule.moc"

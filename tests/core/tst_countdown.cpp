// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/countdown.h"
#include "local_clock.h"

#include <QDate>
#include <QTest>
#include <QTime>

using namespace std::chrono;
using countdown::Blink;
using countdown::Stage;

namespace {

// "2024-05-01 10:00:00.400" as a local date-time, without any time zone involved.
LocalDateTime at(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    const QDate d = QDate::fromString(parts.at(0), Qt::ISODate);
    const QTime t = QTime::fromString(parts.at(1), QStringLiteral("hh:mm:ss.zzz"));
    Q_ASSERT(d.isValid() && t.isValid());
    return local_clock::make(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(),
                             t.msec() * 1000);
}

std::int64_t hms(const QString &text)
{
    const QStringList f = text.split(QLatin1Char(':'));
    return f.at(0).toLongLong() * 3600 + f.at(1).toLongLong() * 60 + f.at(2).toLongLong();
}

// A card's countdown as the card's start() leaves it.
countdown::Countdown started_card(LocalDateTime when, bool duration, std::int64_t pickers)
{
    const countdown::Start s = countdown::start_at(when, duration, pickers);
    countdown::Countdown c;
    c.duration_mode = duration;
    c.running = true;
    c.picker_seconds = pickers;
    c.countdown_start = s.countdown_start;
    c.target = s.target;
    c.duration_seconds = s.duration_seconds;
    return c;
}

countdown::State step(countdown::Countdown &c, LocalDateTime now)
{
    const countdown::State s = countdown::state_at(c, now, local_clock::current_second(now));
    c.blink_state = s.blink_state;
    return s;
}

} // namespace

// The countdown: where a start puts the target, and what every moment after it shows.
class TestCountdown : public QObject {
    Q_OBJECT

private slots:
    void format_clock_data();
    void format_clock();
    void start_at_data();
    void start_at();
    void state_data();
    void state();
    void zero_second_blinks();
    void auto_delete_data();
    void auto_delete();
    void auto_delete_switched_on_late();
    void restart_after_overtime();
    void preview_follows_pickers_running_card_does_not();
    void resume_data();
    void resume();
};

void TestCountdown::format_clock_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00:00";
    QTest::newRow("leading zeros") << qint64(249) << "00:04:09";
    QTest::newRow("a whole day") << qint64(86400) << "24:00:00";
    QTest::newRow("three hour digits") << qint64(100 * 3600 + 61) << "100:01:01";
}

void TestCountdown::format_clock()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(countdown::format_clock(seconds), text);
}

void TestCountdown::start_at_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<bool>("duration");
    QTest::addColumn<QString>("pickers");
    QTest::addColumn<QString>("countdownStart");
    QTest::addColumn<QString>("target");

    QTest::newRow("duration counts from the next second")
        << "2024-05-01 10:00:03.500" << true << "00:00:05" << "2024-05-01 10:00:04.000"
        << "2024-05-01 10:00:09.000";
    QTest::newRow("duration on a whole second")
        << "2024-05-01 10:00:00.000" << true << "01:00:00" << "2024-05-01 10:00:01.000"
        << "2024-05-01 11:00:01.000";
    QTest::newRow("target later today")
        << "2024-05-01 10:00:00.300" << false << "10:00:05" << "2024-05-01 10:00:01.000"
        << "2024-05-01 10:00:05.000";
    QTest::newRow("target equal to the present second is tomorrow")
        << "2024-05-01 10:00:00.300" << false << "10:00:00" << "2024-05-01 10:00:01.000"
        << "2024-05-02 10:00:00.000";
    QTest::newRow("target exactly now is tomorrow")
        << "2024-05-01 10:00:00.000" << false << "10:00:00" << "2024-05-01 10:00:01.000"
        << "2024-05-02 10:00:00.000";
    QTest::newRow("target passed on 31 December is 1 January")
        << "2024-12-31 10:00:00.000" << false << "09:00:00" << "2024-12-31 10:00:01.000"
        << "2025-01-01 09:00:00.000";
}

void TestCountdown::start_at()
{
    QFETCH(QString, now);
    QFETCH(bool, duration);
    QFETCH(QString, pickers);
    QFETCH(QString, countdownStart);
    QFETCH(QString, target);

    const countdown::Start s = countdown::start_at(at(now), duration, hms(pickers));
    QCOMPARE(s.countdown_start, at(countdownStart));
    QCOMPARE(s.target, at(target));
    QCOMPARE(s.duration_seconds.has_value(), duration);
    if (duration)
        QCOMPARE(*s.duration_seconds, hms(pickers));
}

void TestCountdown::state_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("pickers");
    // "" for a card that was never started; "loaded" for one that holds a
    // target from a file but is not running; else the moment of the start.
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("update");
    QTest::addColumn<QString>("text");
    // The counter's colour; "" where the card keeps its look.
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("border");

    const QString unchanged;
    auto row = [](const char *name, const char *mode, const char *pickers, const char *started,
                  const char *update, const char *text, const QString &color,
                  const QString &border) {
        QTest::newRow(name) << mode << pickers
                            << (started[0] && started[0] != 'l'
                                    ? QStringLiteral("2024-05-01 ") + started
                                    : QString::fromLatin1(started))
                            << QStringLiteral("2024-05-01 ") + update << text << color << border;
    };
    auto b = [](const char *c) { return QString::fromLatin1(c); };

    row("never started", "target", "00:00:05", "", "10:00:00.300", "--:--:--", unchanged,
        unchanged);
    row("never started, duration", "duration", "00:00:05", "", "10:00:00.300", "--:--:--",
        unchanged, unchanged);

    // Duration 3 started at 10:00:00.400.
    const char *d3 = "10:00:00.400";
    row("d3 at start", "duration", "00:00:03", d3, "10:00:00.400", "00:00:03", "#f00", b("#f00"));
    row("d3 end of start second", "duration", "00:00:03", d3, "10:00:00.999", "00:00:03", "#f00",
        b("#f00"));
    row("d3 countdown start", "duration", "00:00:03", d3, "10:00:01.000", "00:00:03", "#f00",
        b("#f00"));
    row("d3 end of countdown start", "duration", "00:00:03", d3, "10:00:01.999", "00:00:03", "#f00",
        b("#f00"));
    row("d3 at 10:00:02", "duration", "00:00:03", d3, "10:00:02.000", "00:00:02", "#f00",
        b("#f00"));
    row("d3 at 10:00:02.750", "duration", "00:00:03", d3, "10:00:02.750", "00:00:02", "#f00",
        b("#f00"));
    row("d3 at 10:00:03", "duration", "00:00:03", d3, "10:00:03.000", "00:00:01", "#f00",
        b("#f00"));
    row("d3 zero second", "duration", "00:00:03", d3, "10:00:04.000", "00:00:00", "#f00",
        b("#f00"));
    row("d3 end of zero second", "duration", "00:00:03", d3, "10:00:04.999", "00:00:00", "#f00",
        b("#f00"));
    row("d3 first overtime", "duration", "00:00:03", d3, "10:00:05.000", "+1 OVERTIME", "#00ff88",
        b("#00ff88"));
    row("d3 later overtime", "duration", "00:00:03", d3, "10:00:14.500", "+10 OVERTIME", "#00ff88",
        b("#00ff88"));
    row("d3 an hour over", "duration", "00:00:03", d3, "11:00:04.000", "+3600 OVERTIME", "#00ff88",
        b("#00ff88"));

    // Duration 0: zero until the end of the second after the start's second.
    row("d0 at start", "duration", "00:00:00", d3, "10:00:00.400", "00:00:00", "#f00", b("#f00"));
    row("d0 next second", "duration", "00:00:00", d3, "10:00:01.999", "00:00:00", "#f00",
        b("#f00"));
    row("d0 overtime", "duration", "00:00:00", d3, "10:00:02.000", "+1 OVERTIME", "#00ff88",
        b("#00ff88"));

    // Target one second ahead.
    const char *t3 = "10:00:00.300";
    row("target +1s at start", "target", "10:00:01", t3, "10:00:00.300", "00:00:01", "#f00",
        b("#f00"));
    row("target +1s zero second", "target", "10:00:01", t3, "10:00:01.000", "00:00:00", "#f00",
        b("#f00"));
    row("target +1s end of zero second", "target", "10:00:01", t3, "10:00:01.999", "00:00:00",
        "#f00", b("#f00"));
    row("target +1s overtime", "target", "10:00:01", t3, "10:00:02.000", "+1 OVERTIME", "#00ff88",
        b("#00ff88"));

    // Target equal to the present second: tomorrow.
    row("target now: 24h at start", "target", "10:00:00", t3, "10:00:00.300", "24:00:00", "#0af",
        b("#0af"));
    row("target now: 24h to end of second", "target", "10:00:00", t3, "10:00:00.999", "24:00:00",
        "#0af", b("#0af"));
    row("target now: next second", "target", "10:00:00", t3, "10:00:01.000", "23:59:59", "#0af",
        b("#0af"));
    row("target exactly now moves to tomorrow", "target", "10:00:00", "10:00:00.000",
        "10:00:00.000", "24:00:00", "#0af", b("#0af"));
    row("target 00:00:05 tomorrow", "target", "00:00:05", t3, "23:59:59.000", "00:00:06", "#f80",
        b("#f80"));

    // Stopped preview: counts from now, fraction dropped, look untouched.
    row("preview target now", "target", "10:00:00", "loaded", "10:00:00.300", "23:59:59", unchanged,
        unchanged);
    row("preview exactly at the chosen time", "target", "10:00:00", "loaded", "10:00:00.000",
        "24:00:00", unchanged, unchanged);
    row("preview 5 s ahead", "target", "10:00:05", "loaded", "10:00:00.300", "00:00:04", unchanged,
        unchanged);
    row("preview last fraction", "target", "10:00:01", "loaded", "10:00:00.900", "00:00:00",
        unchanged, unchanged);
    row("preview duration", "duration", "01:02:03", "loaded", "10:00:00.300", "01:02:03", unchanged,
        unchanged);

    // Thresholds; target 10:01:00 chosen at 10:00:00.
    const char *th = "10:00:00.000";
    row("21 left", "target", "10:01:00", th, "10:00:39.000", "00:00:21", "#0af", b("#0af"));
    row("20 left", "target", "10:01:00", th, "10:00:40.000", "00:00:20", "#ff0", b("#ff0"));
    row("11 left", "target", "10:01:00", th, "10:00:49.000", "00:00:11", "#ff0", b("#ff0"));
    row("10 left", "target", "10:01:00", th, "10:00:50.000", "00:00:10", "#f80", b("#f80"));
    row("6 left", "target", "10:01:00", th, "10:00:54.000", "00:00:06", "#f80", b("#f80"));
    row("5 left", "target", "10:01:00", th, "10:00:55.000", "00:00:05", "#f00", b("#f00"));
    row("1 left", "target", "10:01:00", th, "10:00:59.999", "00:00:01", "#f00", b("#f00"));

    // Across the end of a month and a year: one day later is the next calendar day.
    auto dated = [&](const char *name, const char *mode, const char *pickers, const char *started,
                     const char *update, const char *text, const char *c) {
        QTest::newRow(name) << mode << pickers << QString::fromLatin1(started)
                            << QString::fromLatin1(update) << text << c << b(c);
    };
    dated("passed on 31 December: 1 January", "target", "09:00:00", "2024-12-31 10:00:00.000",
          "2024-12-31 10:00:00.500", "23:00:00", "#0af");
    dated("passed on 31 December: last second", "target", "09:00:00", "2024-12-31 10:00:00.000",
          "2025-01-01 08:59:59.000", "00:00:01", "#f00");
    dated("duration across midnight of the year", "duration", "00:00:30",
          "2024-12-31 23:59:50.200", "2025-01-01 00:00:10.000", "00:00:11", "#ff0");
    dated("passed on 28 February of a leap year", "target", "01:00:00", "2024-02-28 23:00:00.000",
          "2024-02-29 00:59:30.000", "00:00:30", "#0af");
    dated("overtime into the new year", "target", "23:59:59", "2024-12-31 23:59:00.000",
          "2025-01-01 00:00:09.000", "+10 OVERTIME", "#00ff88");
}

void TestCountdown::state()
{
    QFETCH(QString, mode);
    QFETCH(QString, pickers);
    QFETCH(QString, started);
    QFETCH(QString, update);
    QFETCH(QString, text);
    QFETCH(QString, color);
    QFETCH(QString, border);

    const bool duration = mode == QLatin1String("duration");
    countdown::Countdown c;
    if (started == QLatin1String("loaded")) {
        c.target = at(QStringLiteral("2020-01-01 00:00:00.000")); // ignored by the preview
    } else if (!started.isEmpty()) {
        c = started_card(at(started), duration, hms(pickers));
    }
    c.duration_mode = duration;
    c.picker_seconds = hms(pickers);

    const countdown::State s = step(c, at(update));

    QCOMPARE(s.text, text);
    QCOMPARE(countdown::counter_colour(s), color);
    QCOMPARE(countdown::border_colour(s), border);
    QCOMPARE(s.styled(), !color.isEmpty());
    const bool overtime = text.endsWith(QLatin1String("OVERTIME"));
    QCOMPARE(s.stage == Stage::Overtime, overtime);
    QCOMPARE(s.hide_mode_switch, overtime);
    QCOMPARE(s.stage == Stage::ZeroSecond, color == QLatin1String("#f00") && text == "00:00:00");
    if (overtime)
        QCOMPARE(QStringLiteral("+%1 OVERTIME").arg(s.overtime), text);
    QVERIFY(!s.request_removal);
}

void TestCountdown::zero_second_blinks()
{
    const LocalDateTime start = at(QStringLiteral("2024-05-01 10:00:00.000"));
    countdown::Countdown c = started_card(start, true, 0); // zero through 10:00:01.999

    QStringList borders;
    for (int ms = 0; ms < 2000; ms += 250) {
        const countdown::State s = step(c, start + milliseconds{ms});
        QCOMPARE(s.text, QStringLiteral("00:00:00"));
        QCOMPARE(s.stage, Stage::ZeroSecond);
        QCOMPARE(countdown::counter_colour(s), QStringLiteral("#f00"));
        QCOMPARE(s.blink, s.blink_state ? Blink::Lit : Blink::Dark);
        QVERIFY(!s.request_removal);
        borders << countdown::border_colour(s);
    }
    QCOMPARE(borders, (QStringList{"#f00", "#111", "#f00", "#111", "#f00", "#111", "#f00", "#111"}));
    QVERIFY(!c.blink_state);

    // A restart does not reset the blink flag.
    c = started_card(start, true, 0);
    c.blink_state = true;
    QVERIFY(!step(c, start).blink_state);

    // Counting leaves it alone.
    countdown::Countdown counting = started_card(start, true, 30);
    counting.blink_state = true;
    const countdown::State s = step(counting, start + seconds{5});
    QVERIFY(s.blink_state);
    QCOMPARE(s.blink, Blink::None);
}

void TestCountdown::auto_delete_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("firstBlinkN");
    QTest::newRow("default delay 10") << 10 << 9;
    QTest::newRow("delay 0") << 0 << 1;
    QTest::newRow("delay 1") << 1 << 1;
    QTest::newRow("delay 2") << 2 << 1;
}

void TestCountdown::auto_delete()
{
    QFETCH(int, delay);
    QFETCH(int, firstBlinkN);

    const LocalDateTime start = at(QStringLiteral("2024-05-01 10:00:00.000"));
    countdown::Countdown c = started_card(start, true, 0); // overtime N from 10:00:01 + N
    c.auto_delete = true;
    c.auto_delete_delay = delay;

    QString lastBorder;
    int requests = 0;
    for (int n = 1; n <= 12; ++n) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            const countdown::State s =
                step(c, start + seconds{1 + n} + milliseconds{250 * quarter});
            QCOMPARE(s.text, QStringLiteral("+%1 OVERTIME").arg(n));
            QCOMPARE(s.overtime, n);
            const QString border = countdown::border_colour(s);
            if (n < firstBlinkN) {
                QCOMPARE(border, QStringLiteral("#00ff88"));
                QCOMPARE(s.blink, Blink::None);
            } else {
                QVERIFY(border == QLatin1String("#00ff88") || border == QLatin1String("#ffffff"));
                if (n > firstBlinkN || quarter > 0)
                    QVERIFY2(border != lastBorder, "the auto-delete blink must alternate");
            }
            lastBorder = border;
            // A request on every update from the first with N >= delay.
            QCOMPARE(s.request_removal, n >= delay);
            requests += s.request_removal;
        }
    }
    QVERIFY(requests > 0);
}

void TestCountdown::auto_delete_switched_on_late()
{
    const LocalDateTime start = at(QStringLiteral("2024-05-01 10:00:00.000"));
    countdown::Countdown c = started_card(start, true, 0);
    const LocalDateTime over50 = at(QStringLiteral("2024-05-01 10:00:51.000"));
    countdown::State s = step(c, over50);
    QCOMPARE(s.text, QStringLiteral("+50 OVERTIME"));
    QCOMPARE(countdown::border_colour(s), QStringLiteral("#00ff88"));
    QVERIFY(!s.request_removal);

    c.auto_delete = true;
    s = step(c, over50 + milliseconds{250});
    QVERIFY(s.request_removal);
}

void TestCountdown::restart_after_overtime()
{
    countdown::Countdown c =
        started_card(at(QStringLiteral("2024-05-01 10:00:00.000")), true, 30);
    QCOMPARE(step(c, at(QStringLiteral("2024-05-01 10:00:40.000"))).text,
             QStringLiteral("+9 OVERTIME"));

    c = started_card(at(QStringLiteral("2024-05-01 10:00:40.100")), true, 30);
    const QList<std::pair<const char *, const char *>> steps{{"10:00:41.000", "#0af"},
                                                             {"10:00:52.000", "#ff0"},
                                                             {"10:01:02.000", "#f80"},
                                                             {"10:01:07.000", "#f00"}};
    countdown::State s;
    for (const auto &[time, color] : steps) {
        s = step(c, at(QStringLiteral("2024-05-01 ") + time));
        QCOMPARE(s.stage, Stage::Counting);
        QCOMPARE(countdown::counter_colour(s), QLatin1String(color));
        QCOMPARE(countdown::border_colour(s), QLatin1String(color));
    }
    QCOMPARE(s.text, QStringLiteral("00:00:04")); // 30 s from 10:00:41
}

void TestCountdown::preview_follows_pickers_running_card_does_not()
{
    const LocalDateTime now = at(QStringLiteral("2024-05-01 10:00:00.000"));
    countdown::Countdown c;
    c.target = at(QStringLiteral("2024-05-01 10:00:10.000"));
    c.picker_seconds = hms(QStringLiteral("10:00:10"));
    QCOMPARE(step(c, now).text, QStringLiteral("00:00:10"));
    c.picker_seconds = hms(QStringLiteral("10:00:20"));
    QCOMPARE(step(c, now).text, QStringLiteral("00:00:20"));

    c = started_card(now, false, c.picker_seconds);
    c.picker_seconds = hms(QStringLiteral("10:00:30"));
    QCOMPARE(step(c, now).text, QStringLiteral("00:00:20"));
}

void TestCountdown::resume_data()
{
    QTest::addColumn<bool>("duration");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("now");
    // What the resumed card shows at now and a second and a quarter later.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("later");
    QTest::addColumn<QString>("color");

    // Saved at 10:00:00 with three minutes left, opened a minute later.
    QTest::newRow("duration, two minutes left")
        << true << "2024-05-01 10:03:00.000" << "2024-05-01 10:01:00.000" << "00:02:00"
        << "00:01:59" << "#0af";
    QTest::newRow("target, two minutes left")
        << false << "2024-05-01 10:03:00.000" << "2024-05-01 10:01:00.000" << "00:02:00"
        << "00:01:59" << "#0af";
    QTest::newRow("duration, opened mid-second")
        << true << "2024-05-01 10:00:20.000" << "2024-05-01 10:00:05.600" << "00:00:15"
        << "00:00:14" << "#ff0";
    QTest::newRow("duration, in its zero second")
        << true << "2024-05-01 10:00:20.000" << "2024-05-01 10:00:20.300" << "00:00:00"
        << "+1 OVERTIME" << "#f00";
    QTest::newRow("duration, target passed")
        << true << "2024-05-01 10:00:20.000" << "2024-05-01 10:00:45.000" << "+25 OVERTIME"
        << "+26 OVERTIME" << "#00ff88";
    QTest::newRow("target, target passed")
        << false << "2024-05-01 10:00:20.000" << "2024-05-01 10:00:45.000" << "+25 OVERTIME"
        << "+26 OVERTIME" << "#00ff88";
}

void TestCountdown::resume()
{
    QFETCH(bool, duration);
    QFETCH(QString, target);
    QFETCH(QString, now);
    QFETCH(QString, text);
    QFETCH(QString, later);
    QFETCH(QString, color);

    const countdown::Start r = countdown::resume_at(at(now), at(target), duration);
    QCOMPARE(r.target, at(target));
    QCOMPARE(r.duration_seconds.has_value(), duration);
    countdown::Countdown c;
    c.running = true;
    c.duration_mode = duration;
    c.target = r.target;
    c.countdown_start = r.countdown_start;
    c.duration_seconds = r.duration_seconds;
    c.picker_seconds = 5; // a running card ignores its pickers

    const countdown::State first = step(c, at(now));
    QCOMPARE(first.text, text);
    QCOMPARE(countdown::counter_colour(first), color);
    QCOMPARE(step(c, at(now) + milliseconds{1250}).text, later);
    if (duration)
        QVERIFY(*r.duration_seconds >= 0);
}

QTEST_GUILESS_MAIN(TestCountdown)
#include "tst_countdown.moc"

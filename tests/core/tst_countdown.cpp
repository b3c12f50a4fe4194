// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/countdown.h"
#include "core/local_clock.h"
#include "support/time_zone.h"

#include <QDate>
#include <QDateTime>
#include <QTest>
#include <QTime>

#include <cstdlib>
#include <ctime>

using namespace std::chrono;
using countdown::Blink;
using countdown::Stage;

namespace {

// "2024-05-01 10:00:00.400" as a local date-time, without any time zone involved.
LocalDateTime at(const QString &text)
{
    // The text must hold a date and a time with exactly three fraction digits, parted by one
    // space; the asserts stop a debug build on a mistyped row. The fraction goes on in
    // microseconds, so ".400" reaches make() as 400000.
    const QStringList parts = text.split(QLatin1Char(' '));
    const QDate d = QDate::fromString(parts.at(0), Qt::ISODate);
    const QTime t = QTime::fromString(parts.at(1), QStringLiteral("hh:mm:ss.zzz"));
    Q_ASSERT(d.isValid() && t.isValid());
    return local_clock::make(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(),
                             t.msec() * 1000);
}

// Turns "H:M:S" into a count of seconds, as the pickers would give it: "14:00:05" is 14 * 3600 + 0
// * 60 + 5 = 50405. No field is checked against a range, and a field that is not a number counts
// as 0.
std::int64_t hms(const QString &text)
{
    const QStringList f = text.split(QLatin1Char(':'));
    return f.at(0).toLongLong() * 3600 + f.at(1).toLongLong() * 60 + f.at(2).toLongLong();
}

// A card's countdown as the card's start() leaves it.
countdown::Countdown started_card(LocalDateTime when, bool duration, std::int64_t pickers)
{
    // This overload knows the wall clock only: it copies the three results of the start by hand
    // and leaves start_instant unset. The overload that takes a RealClock goes through
    // take_start() instead, which the tests of real time, zones and pausing need.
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

// One update of the card at `now`. The blink flag that state_at() returns is written back to the
// card, as the next update has to flip from it; without that, every update in the zero second
// would show the same half of the blink.
countdown::State step(countdown::Countdown &c, LocalDateTime now)
{
    const countdown::State s = countdown::state_at(c, now, local_clock::current_second(now));
    c.blink_state = s.blink_state;
    return s;
}

// "2026-10-25T00:59:30.000Z": a moment in real time, whatever the zone.
Instant utc(const QString &text)
{
    // The trailing "Z" is what makes Qt read the text as UTC. Without it the text would be taken
    // as local time and shift with the zone under test, so the assert on the time spec rejects it.
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    Q_ASSERT(t.isValid() && t.timeSpec() == Qt::UTC);
    return Instant{milliseconds{t.toMSecsSinceEpoch()}};
}

// The real-time clock the tests move: the wall clock is what the zone in force
// makes of it, as on a running machine.
class RealClock {
public:
    // The installed source captures `this` and reads the member at each call, so a later set()
    // takes effect at once. The object must stay where it was built and outlive every reading of
    // the clock within the test; the destructor takes the source out again before the member is
    // gone.
    RealClock() { local_clock::set_instant_source([this] { return instant; }); }
    ~RealClock() { local_clock::set_source({}); }

    // Moves the clock to any moment, backwards too. Nothing advances it in between, so all
    // readings between two calls of set() see the same instant. Until the first call it stands at
    // the epoch.
    void set(Instant t) { instant = t; }
    void set(const QString &text) { instant = utc(text); }

    countdown::Start start(bool duration, std::int64_t pickers) const
    {
        return countdown::start_at(local_clock::now(), local_clock::instant_now(), duration,
                                   pickers);
    }
    countdown::State state(countdown::Countdown &c) const
    {
        // The wall clock is read once and its second derived from that same value, so the two can
        // never belong to different seconds. As in step(), the blink flag is carried back to the
        // card for the next update.
        const LocalDateTime now = local_clock::now();
        const countdown::State s = countdown::state_at(c, now, local_clock::current_second(now),
                                                       local_clock::instant_now());
        c.blink_state = s.blink_state;
        return s;
    }
    std::optional<std::int64_t> pause(const countdown::Countdown &c) const
    {
        // Only works out the seconds left; the card is not changed. To make it paused, the test
        // stores the result in paused_seconds_left. The result is empty where nothing can be
        // paused.
        return countdown::pause_at(c, local_clock::now(), local_clock::instant_now());
    }
    countdown::Start resume(std::int64_t left, bool duration) const
    {
        return countdown::resume_paused(local_clock::now(), local_clock::instant_now(), left,
                                        duration);
    }
    countdown::Countdown add_minute(const countdown::Countdown &c) const
    {
        // Gives back a changed copy and leaves `c` as it was, so the caller has to assign the
        // result.
        return countdown::add_minute(c, local_clock::now(), local_clock::instant_now());
    }

private:
    Instant instant;
};

// A card started on the real-time clock as the card's start() will leave it.
countdown::Countdown started_card(const RealClock &clock, bool duration, std::int64_t pickers)
{
    // `running` is not set here: take_start() turns the card on along with its target and start. A
    // test that wants a stopped card with a target clears the flag afterwards.
    countdown::Countdown c;
    c.duration_mode = duration;
    c.picker_seconds = pickers;
    countdown::take_start(c, clock.start(duration, pickers));
    return c;
}

} // namespace

// The countdown: where a start puts the target, and what every moment after it shows.
class TestCountdown : public QObject {
    Q_OBJECT

private slots:
    // Durations and zones in Europe/Berlin unless a test changes them.
    void initTestCase() { use_zone("Europe/Berlin"); }
    // Qt Test calls this after every data row, failed ones included. A failed check returns from
    // the test at once, so the zone that a row put into TZ is taken back here and not at the end
    // of the test.
    void cleanup()
    {
        local_clock::set_source({});
        use_zone("Europe/Berlin");
    }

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

    // Real time, zones and pausing.
    void duration_counts_real_time_data();
    void duration_counts_real_time();
    void zone_change_under_running_cards_data();
    void zone_change_under_running_cards();
    void resume_toward_an_instant_data();
    void resume_toward_an_instant();
    void pause_and_resume_data();
    void pause_and_resume();
    void nothing_to_pause_data();
    void nothing_to_pause();
    void restart_of_a_paused_card();
    void add_minute_data();
    void add_minute();

};

void TestCountdown::format_clock_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    // The hours neither wrap at a day nor stop at two digits: 86400 s stays "24:00:00", and 100 *
    // 3600 + 61 s gives "100:01:01". 249 s is 4 * 60 + 9, which needs padding in every field.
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

    // The start falls in second 10:00:03, so counting begins at the next whole second, 10:00:04,
    // and five seconds on from there is 10:00:09. The row after it shows that a start on an exact
    // second waits a full second as well.
    QTest::newRow("duration counts from the next second")
        << "2024-05-01 10:00:03.500" << true << "00:00:05" << "2024-05-01 10:00:04.000"
        << "2024-05-01 10:00:09.000";
    QTest::newRow("duration on a whole second")
        << "2024-05-01 10:00:00.000" << true << "01:00:00" << "2024-05-01 10:00:01.000"
        << "2024-05-01 11:00:01.000";
    // With a clock time the start second plays no part in the target: counting begins at 10:00:01,
    // yet the target is 10:00:05 of the same day, as the pickers say.
    QTest::newRow("target later today")
        << "2024-05-01 10:00:00.300" << false << "10:00:05" << "2024-05-01 10:00:01.000"
        << "2024-05-01 10:00:05.000";
    QTest::newRow("target equal to the present second is tomorrow")
        << "2024-05-01 10:00:00.300" << false << "10:00:00" << "2024-05-01 10:00:01.000"
        << "2024-05-02 10:00:00.000";
    // Equality is the edge here: a chosen time that is not strictly later than now counts as
    // passed and moves on by one day.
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
    // Only a duration start carries a number of seconds. This check comes before the value is read
    // below, and a failed QCOMPARE leaves the function, so an empty optional is never
    // dereferenced.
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

    // An empty string, expected for the counter's and the border's colour where an update must not
    // restyle the card.
    const QString unchanged;
    // Builds a row on 1 May 2024 from times without a date. The date is put before `started`
    // unless that is empty or begins with 'l', the first letter of "loaded"; a time always begins
    // with a digit, so the one character is enough to tell them apart.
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
    // Started at 10:00:00.400, the card counts from 10:00:01 and its target is 10:00:04. It
    // therefore shows 3 from the start through 10:00:01.999, 2 and 1 during the next two seconds,
    // and 0 during the whole of 10:00:04.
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
    // Zero lasts one full second, the target's own. Overtime starts with the second after it, at
    // +1 and never at +0: 10:00:05 - 10:00:04 = 1, and likewise 10:00:14.500 gives +10.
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
    // For a duration of 0 the target equals the start of the count, 10:00:01, so the zero second
    // runs to 10:00:01.999 and 10:00:02 is already +1.
    row("d0 next second", "duration", "00:00:00", d3, "10:00:01.999", "00:00:00", "#f00",
        b("#f00"));
    row("d0 overtime", "duration", "00:00:00", d3, "10:00:02.000", "+1 OVERTIME", "#00ff88",
        b("#00ff88"));

    // Target one second ahead.
    const char *t3 = "10:00:00.300";
    // A running card counts between whole seconds: from second 10:00:00 to 10:00:01 is 1, although
    // only 0.7 s are left at 10:00:00.300.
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
    // The target is 2 May, 10:00:00. All through second 10:00:00 the difference of whole seconds
    // is 86400, so "24:00:00" stands until 10:00:01.000 brings "23:59:59".
    row("target now: 24h to end of second", "target", "10:00:00", t3, "10:00:00.999", "24:00:00",
        "#0af", b("#0af"));
    row("target now: next second", "target", "10:00:00", t3, "10:00:01.000", "23:59:59", "#0af",
        b("#0af"));
    row("target exactly now moves to tomorrow", "target", "10:00:00", "10:00:00.000",
        "10:00:00.000", "24:00:00", "#0af", b("#0af"));
    // 00:00:05 had passed when the card was started at 10:00:00.300, so the target is 2 May. One
    // second before midnight there are 1 + 5 = 6 seconds left, in the range 6 to 10 that gives
    // "#f80".
    row("target 00:00:05 tomorrow", "target", "00:00:05", t3, "23:59:59.000", "00:00:06", "#f80",
        b("#f80"));

    // Stopped preview: counts from now, fraction dropped, look untouched.
    row("preview target now", "target", "10:00:00", "loaded", "10:00:00.300", "23:59:59", unchanged,
        unchanged);
    // At exactly the chosen time the preview, too, moves on to the next day, which leaves a full
    // 24 hours. 0.3 s later the same pickers give 23:59:59.7, shown as "23:59:59".
    row("preview exactly at the chosen time", "target", "10:00:00", "loaded", "10:00:00.000",
        "24:00:00", unchanged, unchanged);
    // 4.7 s are left and the fraction is dropped, so the preview says 4 where a running card would
    // say 5. In the next row 0.1 s are left, and the preview shows zero without being in a zero
    // second.
    row("preview 5 s ahead", "target", "10:00:05", "loaded", "10:00:00.300", "00:00:04", unchanged,
        unchanged);
    row("preview last fraction", "target", "10:00:01", "loaded", "10:00:00.900", "00:00:00",
        unchanged, unchanged);
    row("preview duration", "duration", "01:02:03", "loaded", "10:00:00.300", "01:02:03", unchanged,
        unchanged);

    // Thresholds; target 10:01:00 chosen at 10:00:00.
    const char *th = "10:00:00.000";
    // The bounds belong to the more urgent colour: 20 is the first yellow second, 10 the first
    // orange and 5 the first red. Each bound is tested together with the last second before it.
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
        // Unlike `row`, this takes both moments with their dates, since they lie on different
        // days, and expects one colour for counter and border alike.
        QTest::newRow(name) << mode << pickers << QString::fromLatin1(started)
                            << QString::fromLatin1(update) << text << c << b(c);
    };
    dated("passed on 31 December: 1 January", "target", "09:00:00", "2024-12-31 10:00:00.000",
          "2024-12-31 10:00:00.500", "23:00:00", "#0af");
    dated("passed on 31 December: last second", "target", "09:00:00", "2024-12-31 10:00:00.000",
          "2025-01-01 08:59:59.000", "00:00:01", "#f00");
    // Started at 23:59:50.200, the card counts from 23:59:51, so 30 s end at 00:00:21 on 1
    // January. At 00:00:10 there are 11 left, which is yellow.
    dated("duration across midnight of the year", "duration", "00:00:30",
          "2024-12-31 23:59:50.200", "2025-01-01 00:00:10.000", "00:00:11", "#ff0");
    // The passed time 01:00 moves to 29 February, 30 s ahead of the update. A step that missed the
    // leap day would land on 1 March and show a day more.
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
    // A loaded card has a target but never gets `running` set, which is what selects the preview.
    // A card that was never started keeps even the target empty and shows dashes.
    if (started == QLatin1String("loaded")) {
        c.target = at(QStringLiteral("2020-01-01 00:00:00.000")); // ignored by the preview
    } else if (!started.isEmpty()) {
        c = started_card(at(started), duration, hms(pickers));
    }
    // Set after the branches, because started_card() replaces the whole card there, while the
    // other two cases have neither the mode nor the pickers yet.
    c.duration_mode = duration;
    c.picker_seconds = hms(pickers);

    // Each row sees a single update on a card whose blink flag is still off. That update turns it
    // on, so a zero second always shows its lit half here, "#f00"; the dark half is left to
    // zero_second_blinks().
    const countdown::State s = step(c, at(update));

    QCOMPARE(s.text, text);
    QCOMPARE(countdown::counter_colour(s), color);
    QCOMPARE(countdown::border_colour(s), border);
    QCOMPARE(s.styled(), !color.isEmpty());
    const bool overtime = text.endsWith(QLatin1String("OVERTIME"));
    QCOMPARE(s.stage == Stage::Overtime, overtime);
    QCOMPARE(s.hide_mode_switch, overtime);
    // The text alone does not tell: a preview with a fraction of a second left also reads
    // "00:00:00". Only together with the red counter does it mean the zero second.
    QCOMPARE(s.stage == Stage::ZeroSecond, color == QLatin1String("#f00") && text == "00:00:00");
    if (overtime)
        QCOMPARE(QStringLiteral("+%1 OVERTIME").arg(s.overtime), text);
    // Holds for the rows far into overtime as well, an hour over included, since no card here has
    // auto delete switched on.
    QVERIFY(!s.request_removal);
}

void TestCountdown::zero_second_blinks()
{
    const LocalDateTime start = at(QStringLiteral("2024-05-01 10:00:00.000"));
    countdown::Countdown c = started_card(start, true, 0); // zero through 10:00:01.999

    QStringList borders;
    // Eight updates, four a second as on a real card, from 10:00:00.000 to 10:00:01.750. The
    // target is 10:00:01, so all of them show zero, and only the border changes between them.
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
    // The first update flips the flag from off to on, so an even number of updates ends with it
    // off again.
    QVERIFY(!c.blink_state);

    // A restart does not reset the blink flag.
    c = started_card(start, true, 0);
    // started_card() builds a fresh card, so the flag is set by hand to what an interrupted blink
    // leaves behind. The next update flips it to off and thereby begins with the dark half.
    c.blink_state = true;
    QVERIFY(!step(c, start).blink_state);

    // Counting leaves it alone.
    countdown::Countdown counting = started_card(start, true, 30);
    // Five seconds in, 26 of the 30 are left: the count began at second 1, and 30 - (5 - 1) = 26.
    // The flag must come through unchanged, and `blink` says that neither half is to be drawn.
    counting.blink_state = true;
    const countdown::State s = step(counting, start + seconds{5});
    QVERIFY(s.blink_state);
    QCOMPARE(s.blink, Blink::None);
}

void TestCountdown::auto_delete_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("firstBlinkN");
    // The border blinks from one second before the delay is reached: 10 - 9 = 1, so from +9.
    // Overtime starts at +1, which is why delays of 0, 1 and 2 all blink from the very first
    // overtime second.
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
    // The target is 10:00:01, so the updates of round n lie in the second that is n past it.
    // Twelve rounds reach beyond the longest delay of 10, so every row gets to see removal
    // requests.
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
                // The first blinking update is not compared with the one before it: that one may
                // not have blinked, and with a first blink at n = 1 there is none at all. From
                // then on the colour has to change at every update.
                if (n > firstBlinkN || quarter > 0)
                    QVERIFY2(border != lastBorder, "the auto-delete blink must alternate");
            }
            lastBorder = border;
            // A request on every update from the first with N >= delay.
            QCOMPARE(s.request_removal, n >= delay);
            // Adds 1 for each update that asks for removal. With a delay of 10 these are the four
            // updates of rounds 10, 11 and 12, so 12 in all: the request is repeated and not sent
            // only once.
            requests += s.request_removal;
        }
    }
    QVERIFY(requests > 0);
}

void TestCountdown::auto_delete_switched_on_late()
{
    const LocalDateTime start = at(QStringLiteral("2024-05-01 10:00:00.000"));
    countdown::Countdown c = started_card(start, true, 0);
    // The target is 10:00:01, so this is 50 s past it. Nothing asks for removal as long as the
    // option is off, however late it is.
    const LocalDateTime over50 = at(QStringLiteral("2024-05-01 10:00:51.000"));
    countdown::State s = step(c, over50);
    QCOMPARE(s.text, QStringLiteral("+50 OVERTIME"));
    QCOMPARE(countdown::border_colour(s), QStringLiteral("#00ff88"));
    QVERIFY(!s.request_removal);

    // The delay counts from the target and not from the moment the option is switched on: its
    // default has long passed at +50, so the very next update asks for removal.
    c.auto_delete = true;
    s = step(c, over50 + milliseconds{250});
    QVERIFY(s.request_removal);
}

void TestCountdown::restart_after_overtime()
{
    countdown::Countdown c =
        started_card(at(QStringLiteral("2024-05-01 10:00:00.000")), true, 30);
    // The first run counts from 10:00:01 and ends at 10:00:31, which makes 10:00:40 nine seconds
    // over.
    QCOMPARE(step(c, at(QStringLiteral("2024-05-01 10:00:40.000"))).text,
             QStringLiteral("+9 OVERTIME"));

    c = started_card(at(QStringLiteral("2024-05-01 10:00:40.100")), true, 30);
    // Restarted at 10:00:40.100, the card counts from 10:00:41 to 10:01:11. The steps then have
    // 30, 19, 9 and 4 seconds left, one in each colour range, so nothing of the earlier overtime
    // look may remain.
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
    // The target agrees with the first picker value only. Once the pickers say 10:00:20 and the
    // text follows them, it is clear that a stopped card reads its pickers and not its target.
    c.target = at(QStringLiteral("2024-05-01 10:00:10.000"));
    c.picker_seconds = hms(QStringLiteral("10:00:10"));
    QCOMPARE(step(c, now).text, QStringLiteral("00:00:10"));
    c.picker_seconds = hms(QStringLiteral("10:00:20"));
    QCOMPARE(step(c, now).text, QStringLiteral("00:00:20"));

    // The picker value is read before the new card replaces the old one, so the start is made with
    // 10:00:20. Moving the pickers afterwards must not touch the fixed target, and the card keeps
    // showing 20 s.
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
    // Resuming counts from the present second and not from the next one, as a start does: 10:00:20
    // - 10:00:05 = 15. At 10:00:06.850 it is 14.
    QTest::newRow("duration, opened mid-second")
        << true << "2024-05-01 10:00:20.000" << "2024-05-01 10:00:05.600" << "00:00:15"
        << "00:00:14" << "#ff0";
    // A target in the present second is not passed yet: the card takes up its zero second and is
    // at +1 by 10:00:21.550.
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

    // The target stays as it was saved; only the start of the count and, for a duration, its
    // number of seconds are worked out anew so that they lead to that target.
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
    // The extra quarter of a second makes the second update fall inside a second, so the row tests
    // whole-second counting and not just an exact tick.
    QCOMPARE(step(c, at(now) + milliseconds{1250}).text, later);
    // With the target 25 s past, the plain difference would be negative. The number of seconds
    // must not go below zero, while the text still has to show the overtime.
    if (duration)
        QVERIFY(*r.duration_seconds >= 0);
}

void TestCountdown::duration_counts_real_time_data()
{
    QTest::addColumn<QString>("started");  // UTC
    QTest::addColumn<QString>("duration"); // H:M:S
    QTest::addColumn<QByteArray>("zone");  // from the start on: Europe/Berlin
    QTest::addColumn<QString>("update");   // UTC
    QTest::addColumn<QString>("text");
    // The wall-clock time the card says it ends at, in the zone of the start.
    QTest::addColumn<QString>("ends");

    // 02:59:30 summer time; the wall clock goes back from 03:00 to 02:00.
    QTest::newRow("two minutes across the autumn change, a minute in")
        << "2026-10-25T00:59:30.000Z" << "00:02:00" << QByteArray() << "2026-10-25T01:00:30.000Z"
        << "00:01:01" << "2026-10-25 02:01:31.000";
    // The count begins at 00:59:31 UTC and ends 120 s later at 01:01:31 UTC, by then 02:01:31
    // winter time. The wall clock reads earlier than at the start, yet the zero second comes after
    // exactly two real minutes.
    QTest::newRow("two minutes across the autumn change, zero second")
        << "2026-10-25T00:59:30.000Z" << "00:02:00" << QByteArray() << "2026-10-25T01:01:31.900Z"
        << "00:00:00" << "2026-10-25 02:01:31.000";
    QTest::newRow("two minutes across the autumn change, overtime")
        << "2026-10-25T00:59:30.000Z" << "00:02:00" << QByteArray() << "2026-10-25T01:01:32.000Z"
        << "+1 OVERTIME" << "2026-10-25 02:01:31.000";
    QTest::newRow("ending in the repeated hour, an hour later by the wall clock")
        << "2026-10-25T00:50:00.000Z" << "00:20:00" << QByteArray() << "2026-10-25T01:05:00.000Z"
        << "00:05:01" << "2026-10-25 02:10:01.000";
    // 01:30 winter time; the wall clock goes from 02:00 to 03:00.
    QTest::newRow("an hour across the spring change")
        << "2026-03-29T00:30:00.000Z" << "01:00:00" << QByteArray() << "2026-03-29T01:15:00.000Z"
        << "00:15:01" << "2026-03-29 03:30:01.000";
    // The count ends at 12:10:01 UTC, so at 12:05:00 there are 301 s left in any zone. `ends` is
    // still Berlin time, as it is compared before the zone changes.
    QTest::newRow("ten minutes, the zone changed east")
        << "2026-07-01T12:00:00.000Z" << "00:10:00" << QByteArray("Asia/Tokyo")
        << "2026-07-01T12:05:00.000Z" << "00:05:01" << "2026-07-01 14:10:01.000";
    QTest::newRow("ten minutes, the zone changed west")
        << "2026-07-01T12:00:00.000Z" << "00:10:00" << QByteArray("America/New_York")
        << "2026-07-01T12:05:00.000Z" << "00:05:01" << "2026-07-01 14:10:01.000";
    QTest::newRow("ten minutes, the zone changed after the end")
        << "2026-07-01T12:00:00.000Z" << "00:10:00" << QByteArray("America/New_York")
        << "2026-07-01T12:10:11.000Z" << "+10 OVERTIME" << "2026-07-01 14:10:01.000";
}

void TestCountdown::duration_counts_real_time()
{
    QFETCH(QString, started);
    QFETCH(QString, duration);
    QFETCH(QByteArray, zone);
    QFETCH(QString, update);
    QFETCH(QString, text);
    QFETCH(QString, ends);

    RealClock clock;
    clock.set(started);
    countdown::Countdown c = started_card(clock, true, hms(duration));
    // A start at 00:59:30.000 UTC gives 00:59:31 as the instant to count from: the same step to
    // the next whole second as on the wall clock, but free of any zone.
    QCOMPARE(c.start_instant, std::optional<Instant>(floor<seconds>(utc(started)) + seconds{1}));
    QCOMPARE(c.target, std::optional<LocalDateTime>(at(ends)));
    // The start's own second shows the full duration, so the picker text serves as the expected
    // text too. That needs the column written with two digits in each field.
    QCOMPARE(clock.state(c).text, duration);

    if (!zone.isEmpty()) {
        // The order matters: TZ is changed first, then zone_changed() has to notice it, and only
        // then is the wall clock read again by state(). The return value tells that the zone
        // differs from the one in force before.
        qputenv("TZ", zone);
        QVERIFY(local_clock::zone_changed());
    }
    clock.set(update);
    QCOMPARE(clock.state(c).text, text);
}

void TestCountdown::zone_change_under_running_cards_data()
{
    QTest::addColumn<QByteArray>("zone");
    // What the card counting to 16:00 shows ten minutes after the start, when
    // the zone has changed, and the instant its target names then.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("targetInstant");

    // The update is at 12:10:00 UTC, which is 13:10 in London, so 16:00 is 2 h 50 min away. The
    // target stays 16:00 by the wall clock and therefore names 15:00 UTC now, an hour later than
    // in Berlin.
    QTest::newRow("to London, an hour behind")
        << QByteArray("Europe/London") << "02:50:00" << "2026-07-01T15:00:00.000Z";
    QTest::newRow("to New York, six hours behind")
        << QByteArray("America/New_York") << "07:50:00" << "2026-07-01T20:00:00.000Z";
    QTest::newRow("to UTC by its name") << QByteArray("UTC") << "03:50:00"
                                        << "2026-07-01T16:00:00.000Z";
    // In Tokyo it is 21:10 at that instant, 5 h 10 min after 16:00, so the card jumps straight to
    // 5 * 3600 + 600 = 18600 s of overtime.
    QTest::newRow("to Tokyo, where 16:00 has passed")
        << QByteArray("Asia/Tokyo") << "+18600 OVERTIME" << "2026-07-01T07:00:00.000Z";
    QTest::newRow("the same zone set again")
        << QByteArray("Europe/Berlin") << "01:50:00" << "2026-07-01T14:00:00.000Z";
}

void TestCountdown::zone_change_under_running_cards()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    QFETCH(QString, targetInstant);

    // 14:00:00.250 in Berlin.
    RealClock clock;
    clock.set(QStringLiteral("2026-07-01T12:00:00.250Z"));
    // One card of each mode on the same clock, to show that the change of zone leaves a duration
    // alone but moves a clock-time target.
    countdown::Countdown duration = started_card(clock, true, hms(QStringLiteral("00:30:00")));
    countdown::Countdown target = started_card(clock, false, hms(QStringLiteral("16:00:00")));
    QCOMPARE(clock.state(target).text, QStringLiteral("02:00:00"));
    // The stored target has no zone; converting it uses the zone in force. An Instant counts
    // microseconds, hence the division by 1000 to compare milliseconds.
    QCOMPARE(local_clock::to_epoch_ms(*target.target),
             std::optional<std::int64_t>(utc(QStringLiteral("2026-07-01T14:00:00.000Z"))
                                             .time_since_epoch()
                                             .count() /
                                         1000));

    // The tick that follows the change of zone notices it.
    clock.set(QStringLiteral("2026-07-01T12:10:00.250Z"));
    qputenv("TZ", zone);
    // Setting the same zone again is no change, so the Berlin row expects false here while all
    // others expect true.
    QCOMPARE(local_clock::zone_changed(), zone != "Europe/Berlin");

    // Begun at 12:00:01 UTC, the half hour ends at 12:30:01 UTC, which leaves 20 min 1 s in every
    // row, whatever the zone.
    QCOMPARE(clock.state(duration).text, QStringLiteral("00:20:01"));
    QCOMPARE(clock.state(target).text, text);
    QCOMPARE(local_clock::to_epoch_ms(*target.target),
             std::optional<std::int64_t>(utc(targetInstant).time_since_epoch().count() / 1000));
}

void TestCountdown::resume_toward_an_instant_data()
{
    QTest::addColumn<bool>("duration");
    QTest::addColumn<QString>("target"); // UTC, as a file holds it
    QTest::addColumn<QString>("now");    // UTC
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("later"); // after the wall clock went back from 03:00 to 02:00

    // Opened at 02:50 summer time: the target 02:10 winter time is 20 minutes ahead.
    QTest::newRow("duration ending in the repeated hour")
        << true << "2026-10-25T01:10:00.000Z" << "2026-10-25T00:50:00.000Z" << "00:20:00"
        << "00:05:00";
    // The target lay ten minutes back at the opening, which is 600 s, and 25 minutes back at the
    // later update, 01:05 UTC, which is 1500 s. The clock change in between adds nothing to a
    // duration.
    QTest::newRow("duration passed")
        << true << "2026-10-25T00:40:00.000Z" << "2026-10-25T00:50:00.000Z" << "+600 OVERTIME"
        << "+1500 OVERTIME";
    // A clock time counts by the wall clock: the hour the clock repeats comes back.
    QTest::newRow("target 02:10 by the wall clock")
        << false << "2026-10-25T01:10:00.000Z" << "2026-10-25T00:50:00.000Z" << "+2400 OVERTIME"
        << "00:05:00";
}

void TestCountdown::resume_toward_an_instant()
{
    QFETCH(bool, duration);
    QFETCH(QString, target);
    QFETCH(QString, now);
    QFETCH(QString, text);
    QFETCH(QString, later);

    RealClock clock;
    clock.set(now);
    countdown::Countdown c;
    c.duration_mode = duration;
    // The saved target is an instant, and the mode decides how it is used. Toward 01:10 UTC, a
    // duration sees 20 minutes at 00:50 UTC. A clock time compares 02:10 with the wall clock's
    // 02:50 and is 2400 s over, then has 5 minutes left once the clock reads 02:05 again.
    countdown::take_start(c, countdown::resume_at(local_clock::now(), local_clock::instant_now(),
                                                  utc(target), duration));
    QCOMPARE(c.target, local_clock::to_local(utc(target)));
    QCOMPARE(clock.state(c).text, text);
    clock.set(QStringLiteral("2026-10-25T01:05:00.000Z"));
    QCOMPARE(clock.state(c).text, later);
}

void TestCountdown::pause_and_resume_data()
{
    QTest::addColumn<bool>("duration");
    QTest::addColumn<QString>("pickers");
    QTest::addColumn<QString>("started"); // UTC, here and below
    QTest::addColumn<QString>("paused");
    QTest::addColumn<QString>("held");
    // The zone from the pause on (none: it stays Europe/Berlin).
    QTest::addColumn<QByteArray>("zone");
    // Taken up again: it shows what it held, and a second later one less.
    QTest::addColumn<QString>("resumed");
    QTest::addColumn<QString>("secondLater");

    // The count runs from 12:00:01 to 12:05:01 UTC. The pause falls in second 12:01:00, so 241 s
    // are held. The hour spent paused costs nothing: on resuming, the card shows 4:01 again.
    QTest::newRow("duration") << true << "00:05:00" << "2026-07-01T12:00:00.000Z"
                              << "2026-07-01T12:01:00.500Z" << "00:04:01" << QByteArray()
                              << "2026-07-01T13:00:00.200Z" << "00:04:00";
    // Counting to 14:10, paused at 14:05, taken up at 14:30: on to 14:35.
    QTest::newRow("target") << false << "14:10:00" << "2026-07-01T12:00:00.000Z"
                            << "2026-07-01T12:05:00.000Z" << "00:05:00" << QByteArray()
                            << "2026-07-01T12:30:00.000Z" << "00:04:59";
    QTest::newRow("in the last second") << true << "00:00:05" << "2026-07-01T12:00:00.000Z"
                                        << "2026-07-01T12:00:05.900Z" << "00:00:01" << QByteArray()
                                        << "2026-07-01T12:10:00.000Z" << "00:00:00";
    QTest::newRow("across the autumn change")
        << true << "00:10:00" << "2026-10-25T00:55:00.000Z" << "2026-10-25T00:58:00.000Z"
        << "00:07:01" << QByteArray() << "2026-10-25T01:30:00.000Z" << "00:07:00";
    // Paused one millisecond before the clock jumps from 02:00 to 03:00. The end is 01:30:01 UTC
    // and the present second 00:59:59, so 30 min 2 s are held; the skipped hour must not be taken
    // off.
    QTest::newRow("across the spring change")
        << true << "01:00:00" << "2026-03-29T00:30:00.000Z" << "2026-03-29T00:59:59.999Z"
        << "00:30:02" << QByteArray() << "2026-03-29T01:10:00.000Z" << "00:30:01";
    QTest::newRow("the clock set back an hour while paused")
        << true << "00:05:00" << "2026-07-01T12:00:00.000Z" << "2026-07-01T12:01:00.500Z"
        << "00:04:01" << QByteArray() << "2026-07-01T11:00:00.000Z" << "00:04:00";
    // What is held is a number of seconds, so the move to Tokyo does not matter: the card goes on
    // with five minutes instead of aiming at 14:10 in the new zone.
    QTest::newRow("target, the zone changed while paused")
        << false << "14:10:00" << "2026-07-01T12:00:00.000Z" << "2026-07-01T12:05:00.000Z"
        << "00:05:00" << QByteArray("Asia/Tokyo") << "2026-07-01T12:30:00.000Z" << "00:04:59";
    QTest::newRow("duration, the zone changed while paused")
        << true << "00:05:00" << "2026-07-01T12:00:00.000Z" << "2026-07-01T12:01:00.500Z"
        << "00:04:01" << QByteArray("America/New_York") << "2026-07-01T12:30:00.000Z"
        << "00:04:00";
}

void TestCountdown::pause_and_resume()
{
    QFETCH(bool, duration);
    QFETCH(QString, pickers);
    QFETCH(QString, started);
    QFETCH(QString, paused);
    QFETCH(QString, held);
    QFETCH(QByteArray, zone);
    QFETCH(QString, resumed);
    QFETCH(QString, secondLater);

    RealClock clock;
    clock.set(started);
    countdown::Countdown c = started_card(clock, duration, hms(pickers));
    clock.set(paused);
    const std::optional<std::int64_t> left = clock.pause(c);
    // Also guards the later uses of `*left`: an empty result fails here and ends the test.
    QCOMPARE(left, std::optional<std::int64_t>(hms(held)));
    // Storing the held seconds is what makes the card paused. `running` stays true, and the target
    // still names the old end, which no longer counts.
    c.paused_seconds_left = left;
    // Set to the value a new card does not have, so that the check in the loop can tell a flag
    // left alone from one that was reset.
    c.blink_state = true;

    if (!zone.isEmpty()) {
        qputenv("TZ", zone);
        QVERIFY(local_clock::zone_changed());
    }
    // Held still however long, the zero second and the auto delete included.
    c.auto_delete = true;
    // The second moment is far past the old end for every row, where an unpaused card would be in
    // overtime and, with auto delete on, ask for its removal. In the row with the clock set back,
    // the last moment lies before the pause.
    for (const Instant t : {utc(paused) + seconds{1}, utc(paused) + hours{3}, utc(resumed)}) {
        clock.set(t);
        const countdown::State s = clock.state(c);
        QCOMPARE(s.stage, Stage::Paused);
        QCOMPARE(s.text, held);
        QCOMPARE(s.seconds_left, hms(held));
        QVERIFY(s.muted());
        QVERIFY(!s.styled());
        QCOMPARE(countdown::counter_colour(s), QString());
        QCOMPARE(s.blink, Blink::None);
        QVERIFY(s.blink_state);
        QVERIFY(!s.hide_mode_switch);
        QVERIFY(!s.request_removal);
        // For a card that is already paused, pausing returns the stored number and does not count
        // down from the old target.
        QCOMPARE(clock.pause(c), left); // pausing again holds the same
    }
    c.auto_delete = false;

    // Resuming makes a start out of the held seconds, and taking it clears paused_seconds_left;
    // otherwise state() would go on showing the held text.
    countdown::take_start(c, clock.resume(*left, duration));
    QVERIFY(!c.paused_seconds_left);
    QCOMPARE(clock.state(c).text, held);
    clock.set(utc(resumed) + seconds{1});
    const countdown::State s = clock.state(c);
    QCOMPARE(s.text, secondLater);
    QVERIFY(!s.muted());
    QVERIFY(s.styled());
}

void TestCountdown::nothing_to_pause_data()
{
    QTest::addColumn<bool>("duration");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("when"); // UTC; started at 12:00:00.000 with five seconds
    QTest::addColumn<qint64>("left");  // -1: nothing to pause

    QTest::newRow("stopped card") << true << false << "2026-07-01T12:00:02.000Z" << qint64(-1);
    // Before the count begins at 12:00:01 the card already shows the full five seconds, and
    // pausing holds just that number.
    QTest::newRow("during the start's own second")
        << true << true << "2026-07-01T12:00:00.500Z" << qint64(5);
    // The duration ends at 12:00:06, one second after the clock-time target of the rows below,
    // because it counts from the second after the start. From its zero second on there is nothing
    // left to hold.
    QTest::newRow("duration, zero second") << true << true << "2026-07-01T12:00:06.000Z"
                                           << qint64(-1);
    QTest::newRow("duration, overtime") << true << true << "2026-07-01T12:00:07.000Z" << qint64(-1);
    QTest::newRow("target, last second") << false << true << "2026-07-01T12:00:04.999Z"
                                         << qint64(1);
    QTest::newRow("target, zero second") << false << true << "2026-07-01T12:00:05.000Z"
                                         << qint64(-1);
}

void TestCountdown::nothing_to_pause()
{
    QFETCH(bool, duration);
    QFETCH(bool, running);
    QFETCH(QString, when);
    QFETCH(qint64, left);

    RealClock clock;
    clock.set(QStringLiteral("2026-07-01T12:00:00.000Z"));
    // Five seconds, or the clock time 14:00:05 in Berlin.
    countdown::Countdown c = started_card(clock, duration, duration ? 5 : 14 * 3600 + 5);
    // Overrides what the start has set, so the stopped card still has its target and start. It is
    // the cleared flag alone that leaves it with nothing to pause.
    c.running = running;
    clock.set(when);
    const std::optional<std::int64_t> held = clock.pause(c);
    // -1 can stand for the empty result because a number that is held is at least 1: at zero there
    // is nothing to pause.
    QCOMPARE(held.value_or(-1), left);
}

void TestCountdown::restart_of_a_paused_card()
{
    RealClock clock;
    clock.set(QStringLiteral("2026-07-01T12:00:00.000Z"));
    countdown::Countdown c = started_card(clock, true, 300);
    clock.set(QStringLiteral("2026-07-01T12:01:00.000Z"));
    c.paused_seconds_left = clock.pause(c);
    QCOMPARE(clock.state(c).text, QStringLiteral("00:04:01"));

    // A start begins afresh from the pickers: no longer paused.
    clock.set(QStringLiteral("2026-07-01T12:30:00.400Z"));
    // The 241 s held are dropped without being resumed. The new count begins at 12:30:01 and ends
    // at 12:30:31 UTC, so 29 are left at 12:30:02.
    countdown::take_start(c, clock.start(true, 30));
    QCOMPARE(clock.state(c).stage, Stage::Counting);
    QCOMPARE(clock.state(c).text, QStringLiteral("00:00:30"));
    clock.set(QStringLiteral("2026-07-01T12:30:02.000Z"));
    QCOMPARE(clock.state(c).text, QStringLiteral("00:00:29"));

    // In target mode too; stopping a paused card gives the preview.
    c.paused_seconds_left = clock.pause(c);
    c.duration_mode = false;
    countdown::take_start(c, clock.start(false, 15 * 3600)); // 15:00 in Berlin
    // A clock-time start has no instant to count from, and taking it must clear the one the
    // duration before it left behind. At 14:30:02 in Berlin, 15:00 is then 29 min 58 s away.
    QVERIFY(!c.start_instant);
    QCOMPARE(clock.state(c).text, QStringLiteral("00:29:58"));
    c.paused_seconds_left = clock.pause(c);
    // The held seconds are still stored here. A card that is not running shows the preview from
    // its pickers all the same, so stopping does not have to clear them.
    c.running = false;
    c.duration_mode = true;
    c.picker_seconds = 45;
    QCOMPARE(clock.state(c).stage, Stage::Preview);
    QCOMPARE(clock.state(c).text, QStringLiteral("00:00:45"));
}

void TestCountdown::add_minute_data()
{
    QTest::addColumn<bool>("duration");
    // Started 14:00:00.000 in Berlin: a duration, or the clock time to count to.
    QTest::addColumn<QString>("pickers");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("paused"); // UTC; empty: not paused
    QTest::addColumn<QString>("added");  // UTC
    QTest::addColumn<QString>("text");   // at once, and a second later
    QTest::addColumn<QString>("secondLater");

    // The end is 12:00:31 UTC, so 20 s are left at 12:00:11, and the added minute makes 80.
    QTest::newRow("duration counting") << true << "00:00:30" << true << ""
                                       << "2026-07-01T12:00:11.000Z" << "00:01:20" << "00:01:19";
    QTest::newRow("target counting") << false << "14:00:30" << true << ""
                                     << "2026-07-01T12:00:10.000Z" << "00:01:20" << "00:01:19";
    QTest::newRow("duration, zero second") << true << "00:00:05" << true << ""
                                           << "2026-07-01T12:00:06.500Z" << "00:01:00"
                                           << "00:00:59";
    QTest::newRow("target, zero second") << false << "14:00:05" << true << ""
                                         << "2026-07-01T12:00:05.500Z" << "00:01:00"
                                         << "00:00:59";
    // At 12:00:16.500 the card is ten seconds over. The minute is counted from the present second
    // and not from the old target, so the card shows 60 s and not 50.
    QTest::newRow("duration, overtime: a minute again")
        << true << "00:00:05" << true << "" << "2026-07-01T12:00:16.500Z" << "00:01:00"
        << "00:00:59";
    QTest::newRow("target, overtime: a minute again")
        << false << "14:00:05" << true << "" << "2026-07-01T12:00:15.500Z" << "00:01:00"
        << "00:00:59";
    // The minute goes to the held number, 20 + 60 = 80, and the card stays paused. That is why the
    // text a second later is the same.
    QTest::newRow("duration paused") << true << "00:00:30" << true << "2026-07-01T12:00:11.000Z"
                                     << "2026-07-01T12:05:00.000Z" << "00:01:20" << "00:01:20";
    QTest::newRow("target paused") << false << "14:00:30" << true << "2026-07-01T12:00:10.000Z"
                                   << "2026-07-01T12:05:00.000Z" << "00:01:20" << "00:01:20";
    // A stopped card comes back unchanged and goes on showing its pickers, here the plain duration
    // of 30 s.
    QTest::newRow("stopped card: nothing to add")
        << true << "00:00:30" << false << "" << "2026-07-01T12:00:11.000Z" << "00:00:30"
        << "00:00:30";
}

void TestCountdown::add_minute()
{
    QFETCH(bool, duration);
    QFETCH(QString, pickers);
    QFETCH(bool, running);
    QFETCH(QString, paused);
    QFETCH(QString, added);
    QFETCH(QString, text);
    QFETCH(QString, secondLater);

    RealClock clock;
    clock.set(QStringLiteral("2026-07-01T12:00:00.000Z"));
    countdown::Countdown c = started_card(clock, duration, hms(pickers));
    c.running = running;
    if (!paused.isEmpty()) {
        clock.set(paused);
        c.paused_seconds_left = clock.pause(c);
        // Makes sure the row really pauses the card. With nothing held, it would pass through the
        // counting case and test something else.
        QVERIFY(c.paused_seconds_left);
    }
    clock.set(added);
    c = clock.add_minute(c);
    countdown::State s = clock.state(c);
    QCOMPARE(s.text, text);
    // Adding a minute keeps a stopped card stopped and a paused one paused; a running one counts
    // again, even from its zero second or overtime.
    QCOMPARE(s.stage, !running ? Stage::Preview : paused.isEmpty() ? Stage::Counting : Stage::Paused);
    // Overtime hides the mode switch, so a card brought back from it by the added minute has to
    // allow the switch again.
    QVERIFY(!s.hide_mode_switch);
    clock.set(utc(added) + seconds{1});
    QCOMPARE(clock.state(c).text, secondLater);
    if (!paused.isEmpty()) {
        // What resuming then counts from.
        countdown::take_start(c, clock.resume(*clock.pause(c), duration));
        // Pausing a paused card returns its held number, here with the minute included. Resumed
        // from that, the card must show the same text as while it was paused.
        QCOMPARE(clock.state(c).text, text);
    }
}

// Runs without a GUI application: the tests only compare numbers, colour names and texts. The moc
// file is included below because the test class with its Q_OBJECT is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestCountdown)
#include "tst_countdown.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/local_clock.h"
#include "support/time_zone.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace std::chrono;
using local_clock::make;

// Both types are streamed into test-data columns and fetched again, which needs them known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(LocalDateTime)
Q_DECLARE_METATYPE(Instant)

namespace {

Instant instant_ms(std::int64_t ms)
{
    return Instant{milliseconds{ms}};
}

// Berlin is on summer time then, so its wall clock reads 14:00. The tests of the wall source, the
// zone change and the boot clock all start from this moment.
constexpr std::int64_t julyNoonUtcMs = 1782907200000; // 2026-07-01T12:00:00Z

} // namespace

// The clock sources and the TZ variable belong to the whole process, so a test that changes them
// would affect the next one. The class therefore fixes the zone to Berlin before the first test
// and puts everything back after each test and each data row. Expected wall-clock times are Berlin
// times unless a test sets another zone.
class TestLocalClock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { use_zone("Europe/Berlin"); }
    void cleanup()
    {
        // Some sources are lambdas that refer to locals of the test just ended, so they must be
        // gone before anything reads the clock again. An empty wall source also clears one set
        // with set_instant_source().
        local_clock::set_source({});
        local_clock::set_boot_source({});
        use_zone("Europe/Berlin");
        // Called for its effect, not its answer: it takes in the return to Berlin, so the next
        // test does not find that change still waiting.
        local_clock::zone_changed();
    }

    void format_data();
    void format();
    void currentSecondDropsTheFraction();
    void makeRollsOverLikeACalendar();
    void epochConversion_data();
    void epochConversion();
    void unconvertibleTargets_data();
    void unconvertibleTargets();
    void fractionalMillisecondsKeepMicroseconds();
    void sourceReplacesTheSystemClock();
    void instantSourceReadThroughTheZone_data();
    void instantSourceReadThroughTheZone();
    void wallSourceGivesItsInstant();
    void instantConversionLimits();
    void realTimeRunsOnTheBootClock_data();
    void realTimeRunsOnTheBootClock();
    void systemClocksAgree();
    void zoneChangeIsNoticed_data();
    void zoneChangeIsNoticed();
};

// The fraction is cut, not rounded: one microsecond before midnight still reads 23:59:59.
// Arguments left out of make() count as zero, as in the midnight row.
void TestLocalClock::format_data()
{
    QTest::addColumn<LocalDateTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("leading zeros") << make(2026, 3, 4, 9, 5, 7, 123456) << "09:05:07";
    QTest::newRow("midnight") << make(2027, 1, 1) << "00:00:00";
    QTest::newRow("last microsecond of a day") << make(2026, 12, 31, 23, 59, 59, 999999)
                                               << "23:59:59";
    QTest::newRow("afternoon on the 24-hour clock") << make(2026, 6, 1, 15, 30, 0) << "15:30:00";
}

void TestLocalClock::format()
{
    QFETCH(LocalDateTime, time);
    QFETCH(QString, text);
    QCOMPARE(local_clock::format_hms(time), text);
}

// The cut goes toward the earlier time, not toward zero. Half a second before 1970 lies at -0.5 s;
// cutting toward zero would give midnight of 1 January, while 23:59:59 is expected.
void TestLocalClock::currentSecondDropsTheFraction()
{
    QCOMPARE(local_clock::current_second(make(2026, 1, 2, 10, 0, 0, 999999)),
             make(2026, 1, 2, 10, 0, 0));
    QCOMPARE(local_clock::current_second(make(2026, 1, 2, 10, 0, 1)), make(2026, 1, 2, 10, 0, 1));
    // Before 1970 the microseconds still go, not a whole second.
    QCOMPARE(local_clock::current_second(make(1969, 12, 31, 23, 59, 59, 500000)),
             make(1969, 12, 31, 23, 59, 59));
}

// Fields out of range carry over in both directions. 2024 is a leap year, so 30 February is one
// day past its end and becomes 1 March; day 0 is the last day of the month before.
void TestLocalClock::makeRollsOverLikeACalendar()
{
    QCOMPARE(make(2026, 12, 31, 23, 59, 60), make(2027, 1, 1));
    QCOMPARE(make(2026, 13, 1), make(2027, 1, 1));
    QCOMPARE(make(2024, 2, 30), make(2024, 3, 1));
    QCOMPARE(make(2026, 1, 0), make(2025, 12, 31));
}

void TestLocalClock::epochConversion_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<LocalDateTime>("local");
    QTest::newRow("winter time, UTC+1") << qint64(1700000000123) << make(2023, 11, 14, 23, 13, 20, 123000);
    QTest::newRow("summer time, UTC+2") << qint64(1750000000000) << make(2025, 6, 15, 17, 6, 40);
    QTest::newRow("the epoch") << qint64(0) << make(1970, 1, 1, 1, 0, 0);
    // 1.5 s before midnight UTC is 22:59:58.5 plus the one hour of Berlin's offset, counted from
    // 23:59:58.5: the local reading is 00:59:58.5 on 1 January.
    QTest::newRow("before the epoch") << qint64(-1500) << make(1970, 1, 1, 0, 59, 58, 500000);
    QTest::newRow("one second before the epoch") << qint64(-1000) << make(1970, 1, 1, 0, 59, 59);
}

void TestLocalClock::epochConversion()
{
    QFETCH(qint64, ms);
    QFETCH(LocalDateTime, local);
    // The integer and the double overload must agree. The cast picks one explicitly: where qint64
    // and std::int64_t are different types, the plain value would fit both overloads equally well.
    QCOMPARE(local_clock::from_epoch_ms(std::int64_t(ms)), std::optional<LocalDateTime>(local));
    QCOMPARE(local_clock::from_epoch_ms(double(ms)), std::optional<LocalDateTime>(local));
    QCOMPARE(local_clock::to_epoch_ms(local), std::optional<std::int64_t>(ms));
}

// No local time exists for these values, and the answer must be an empty optional. The last row is
// the first millisecond of year 10000 in UTC.
void TestLocalClock::unconvertibleTargets_data()
{
    QTest::addColumn<double>("ms");
    QTest::newRow("1e300") << 1e300;
    QTest::newRow("-1e300") << -1e300;
    QTest::newRow("infinity") << qInf();
    QTest::newRow("not a number") << qQNaN();
    QTest::newRow("year 10000") << 253402300800000.0;
}

void TestLocalClock::unconvertibleTargets()
{
    QFETCH(double, ms);
    QCOMPARE(local_clock::from_epoch_ms(ms), std::nullopt);
    // Converting a double that does not fit into a 64-bit integer is undefined behaviour, so
    // infinities, NaN and the huge values are kept from the integer overload. Of the rows above
    // only year 10000 gets here.
    if (std::isfinite(ms) && std::abs(ms) < 9.2e18)
        QCOMPARE(local_clock::from_epoch_ms(std::int64_t(ms)), std::nullopt);
}

// A double of this size is exact to about 0.0002 ms, which is fine enough to carry whole
// microseconds: .456 ms arrives as 456 microseconds.
void TestLocalClock::fractionalMillisecondsKeepMicroseconds()
{
    QCOMPARE(local_clock::from_epoch_ms(1700000000123.456),
             std::optional<LocalDateTime>(make(2023, 11, 14, 23, 13, 20, 123456)));
    // Writing drops the fraction of a millisecond toward zero, also before 1970.
    QCOMPARE(local_clock::to_epoch_ms(make(2023, 11, 14, 23, 13, 20, 123999)),
             std::optional<std::int64_t>(1700000000123));
    // This is half a millisecond before the epoch and gives 0, where rounding down would give -1.
    // The next case, 1.5 ms before it, gives -1 and not -2.
    QCOMPARE(local_clock::to_epoch_ms(make(1970, 1, 1, 0, 59, 59, 999500)),
             std::optional<std::int64_t>(0));
    QCOMPARE(local_clock::to_epoch_ms(make(1970, 1, 1, 0, 59, 59, 998500)),
             std::optional<std::int64_t>(-1));
}

void TestLocalClock::sourceReplacesTheSystemClock()
{
    const LocalDateTime fixed = make(2026, 12, 16, 9, 5, 7, 250000);
    local_clock::set_source([fixed] { return fixed; });
    QCOMPARE(local_clock::now(), fixed);

    local_clock::set_source({});
    const auto ms = local_clock::to_epoch_ms(local_clock::now());
    QVERIFY(ms);
    // Two readings taken one after the other cannot be equal, so two seconds are allowed between
    // them.
    QVERIFY(std::abs(*ms - QDateTime::currentMSecsSinceEpoch()) < 2000);
}

void TestLocalClock::instantSourceReadThroughTheZone_data()
{
    QTest::addColumn<Instant>("instant");
    QTest::addColumn<LocalDateTime>("wall");
    // to_instant() of the wall-clock time: the instant itself, or the earlier
    // one of a wall-clock time that occurs twice.
    QTest::addColumn<Instant>("readBack");

    // The values have to be streamed in the order of the columns above; the typed parameters keep
    // each row to it.
    const auto row = [](const char *name, Instant instant, LocalDateTime wall, Instant back) {
        QTest::newRow(name) << instant << wall << back;
    };
    row("winter, UTC+1", instant_ms(1768474800000), make(2026, 1, 15, 12, 0, 0),
        instant_ms(1768474800000));
    // Milliseconds are scaled to microseconds before the fraction is added, so all six digits of
    // it can be checked.
    const Instant summer = Instant{microseconds{julyNoonUtcMs * 1000 + 123456}};
    row("summer, UTC+2, microseconds kept", summer, make(2026, 7, 1, 14, 0, 0, 123456), summer);
    // This row and the next are one real second apart, but the wall clock goes from 01:59:59 to
    // 03:00:00. No time between the two exists on that day.
    row("last second before the spring change", instant_ms(1774745999000),
        make(2026, 3, 29, 1, 59, 59), instant_ms(1774745999000));
    row("first second of summer time", instant_ms(1774746000000), make(2026, 3, 29, 3, 0, 0),
        instant_ms(1774746000000));
    row("02:30 in summer time, first of the repeated hour", instant_ms(1792888200000),
        make(2026, 10, 25, 2, 30, 0), instant_ms(1792888200000));
    // An hour later than the row above with the same wall-clock time. The wall clock cannot tell
    // the two apart, so reading it back gives the earlier instant, 3,600,000 ms before the one put
    // in.
    row("02:30 in winter time, second of the repeated hour", instant_ms(1792891800000),
        make(2026, 10, 25, 2, 30, 0), instant_ms(1792888200000));
}

// Sets the instant and checks that the wall clock follows from it through the zone, then converts
// each way without the source.
void TestLocalClock::instantSourceReadThroughTheZone()
{
    QFETCH(Instant, instant);
    QFETCH(LocalDateTime, wall);
    QFETCH(Instant, readBack);

    local_clock::set_instant_source([instant] { return instant; });
    QCOMPARE(local_clock::instant_now(), instant);
    QCOMPARE(local_clock::now(), wall);
    QCOMPARE(local_clock::to_local(instant), std::optional<LocalDateTime>(wall));
    QCOMPARE(local_clock::to_instant(wall), std::optional<Instant>(readBack));

    // Real time moves on by real seconds, whatever the wall clock does.
    local_clock::set_instant_source([instant] { return instant + hours{1}; });
    // The rows beside a clock change make this matter: an hour after 01:59:59 in spring the wall
    // clock reads 03:59:59, yet only one hour of real time has passed.
    QCOMPARE(local_clock::instant_now() - instant, hours{1});
    QCOMPARE(local_clock::now(), local_clock::to_local(instant + hours{1}));
}

// The opposite direction to the test before: the wall clock is given and the instant is worked out
// from it, 14:00:00.25 in Berlin being 12:00:00.25 UTC.
void TestLocalClock::wallSourceGivesItsInstant()
{
    // Summer time in Berlin: two hours ahead of UTC.
    LocalDateTime wall = make(2026, 7, 1, 14, 0, 0, 250000);
    local_clock::set_source([&wall] { return wall; });
    QCOMPARE(local_clock::instant_now(), instant_ms(julyNoonUtcMs) + milliseconds{250});

    // Each source replaces the other, and clearing either restores the system clock.
    local_clock::set_instant_source([] { return instant_ms(0); });
    // Berlin was one hour ahead of UTC at the epoch, so instant 0 reads 01:00.
    QCOMPARE(local_clock::now(), make(1970, 1, 1, 1, 0, 0));
    local_clock::set_source([&wall] { return wall; });
    QCOMPARE(local_clock::instant_now(), instant_ms(julyNoonUtcMs) + milliseconds{250});
    // The source in force was set by set_source(), yet clearing through the other setter must
    // remove it as well.
    local_clock::set_instant_source({});
    const auto system = duration_cast<milliseconds>(local_clock::instant_now().time_since_epoch());
    QVERIFY(std::abs(system.count() - QDateTime::currentMSecsSinceEpoch()) < 2000);
    QVERIFY(std::abs(*local_clock::to_epoch_ms(local_clock::now()) -
                     QDateTime::currentMSecsSinceEpoch()) < 2000);
}

void TestLocalClock::instantConversionLimits()
{
    QCOMPARE(local_clock::to_local(instant_ms(253402300800000)), std::nullopt); // year 10000
    // The limit is on the wall-clock year. Midnight in Berlin is still 23:00 UTC on the last day
    // of 9999, and it is refused all the same.
    QCOMPARE(local_clock::to_instant(make(10000, 1, 1)), std::nullopt);
    QCOMPARE(local_clock::to_instant(make(0, 12, 31)), std::nullopt);
    // One microsecond before local midnight, less the hour Berlin is ahead, is -3,600,000,001
    // microseconds. A valid time before the epoch must not be mistaken for a failure.
    QCOMPARE(local_clock::to_instant(make(1969, 12, 31, 23, 59, 59, 999999)),
             std::optional<Instant>(Instant{microseconds{-3600000001}}));
}

void TestLocalClock::zoneChangeIsNoticed_data()
{
    QTest::addColumn<QByteArray>("tz"); // a null value unsets TZ
    QTest::addColumn<bool>("changed");
    // Seconds east of UTC at noon UTC on 1 July 2026; -1: the system's zone.
    QTest::addColumn<int>("offset");

    QTest::newRow("to Tokyo") << QByteArray("Asia/Tokyo") << true << 9 * 3600;
    QTest::newRow("to New York, summer time")
        << QByteArray("America/New_York") << true << -4 * 3600;
    QTest::newRow("a leading colon") << QByteArray(":Asia/Kolkata") << true << 5 * 3600 + 1800;
    // In such a rule the sign counts hours west of UTC, so -5:45 means 5 hours 45 minutes ahead.
    QTest::newRow("a rule instead of a name")
        << QByteArray("<+0545>-5:45") << true << 5 * 3600 + 45 * 60;
    // TZ is set here too, but to the value it already has; setting it alone must not count as a
    // change.
    QTest::newRow("the same zone again") << QByteArray("Europe/Berlin") << false << 2 * 3600;
    QTest::newRow("unset: the system's zone") << QByteArray() << true << -1;
}

void TestLocalClock::zoneChangeIsNoticed()
{
    QFETCH(QByteArray, tz);
    QFETCH(bool, changed);
    QFETCH(int, offset);

    const Instant noon = instant_ms(julyNoonUtcMs);
    local_clock::set_instant_source([noon] { return noon; });
    // Takes in any change still waiting. The second call must then find none, so the answer after
    // TZ is set below comes from that setting alone.
    local_clock::zone_changed();
    QVERIFY(!local_clock::zone_changed());
    QCOMPARE(local_clock::now(), make(2026, 7, 1, 14, 0, 0));

    // The null value stands for a variable that is not set at all, which is not the same as one
    // set to an empty text.
    if (tz.isNull())
        unsetenv("TZ");
    else
        setenv("TZ", tz.constData(), 1);
    QCOMPARE(local_clock::zone_changed(), changed);
    QVERIFY(!local_clock::zone_changed()); // noticed once

    // Read before anything of Qt's that could make the C library read the zone.
    const LocalDateTime wall = local_clock::now();
    const std::optional<std::int64_t> backMs = local_clock::to_epoch_ms(wall);
    if (offset < 0)
        offset = QTimeZone::systemTimeZone().offsetFromUtc(
            QDateTime::fromMSecsSinceEpoch(julyNoonUtcMs, QTimeZone::utc()));
    // The instant stays at noon UTC throughout, so only the offset moves the wall clock: Tokyo
    // reads 21:00.
    QCOMPARE(wall, make(2026, 7, 1, 12, 0, 0) + seconds{offset});
    QCOMPARE(backMs, std::optional<std::int64_t>(julyNoonUtcMs));
    // The reverse way: noon on the new zone's wall clock. In Tokyo that is 03:00 UTC, 32,400,000
    // ms before noon UTC.
    QCOMPARE(local_clock::to_epoch_ms(make(2026, 7, 1, 12, 0, 0)),
             std::optional<std::int64_t>(julyNoonUtcMs - offset * 1000LL));
}

void TestLocalClock::realTimeRunsOnTheBootClock_data()
{
    // Seconds the wall clock is set by, in a second's time.
    QTest::addColumn<int>("clockSetS");
    QTest::newRow("set an hour forward") << 3600;
    QTest::newRow("set two minutes back") << -120;
    QTest::newRow("stepped back three seconds") << -3;
    QTest::newRow("not set") << 0;
}

// Drives the wall clock and the boot clock separately. Real time starts at the wall clock's
// instant and from then on advances only with the boot clock, so setting the wall clock does not
// move it.
void TestLocalClock::realTimeRunsOnTheBootClock()
{
    QFETCH(int, clockSetS);
    const seconds clockSet{clockSetS};

    LocalDateTime wall = make(2026, 7, 1, 14, 0, 0, 250000);
    // The starting value does not matter, as only the time passed since then counts: the first
    // instant is the wall clock's, with nothing of these five hours in it.
    microseconds boot = hours{5};
    local_clock::set_source([&wall] { return wall; });
    local_clock::set_boot_source([&boot] { return boot; });
    const Instant start = instant_ms(julyNoonUtcMs) + milliseconds{250};
    QCOMPARE(local_clock::instant_now(), start);

    // Both clocks move by the second that passes, and only the wall clock by the setting. In the
    // first row it jumps 3,601 s while the boot clock moves 1 s.
    wall += seconds{1} + clockSet;
    boot += seconds{1};
    const local_clock::Reading r = local_clock::read();
    QCOMPARE(r.now, wall);
    // Real time took the second that passed and nothing of the clock's setting.
    QCOMPARE(r.instant, start + seconds{1});
    // A second reading without any time passing gives the same instant, so the clock's setting is
    // not added later either.
    QCOMPARE(local_clock::instant_now(), start + seconds{1});
    // A file names the moment by the wall clock as it is now set.
    QCOMPARE(local_clock::to_wall(start + minutes{10}), start + minutes{10} + clockSet);
    // from_wall() takes off what to_wall() adds. With the clock set two minutes back, the moment
    // ten minutes after the start is named as eight minutes after it, and read back as ten.
    QCOMPARE(local_clock::from_wall(start + minutes{10} + clockSet), start + minutes{10});

    // Setting the clock seam again starts real time afresh at the wall clock.
    local_clock::set_source([&wall] { return wall; });
    // Real time now includes the clock's setting, so the two agree again and to_wall() changes
    // nothing.
    QCOMPARE(local_clock::instant_now(), start + seconds{1} + clockSet);
    QCOMPARE(local_clock::to_wall(start), start);
}

void TestLocalClock::systemClocksAgree()
{
    // The system's real time starts at its wall clock: unless the clock is set
    // while the test runs, the two read the same to well within a second.
    const local_clock::Reading r = local_clock::read();
    const Instant wall = local_clock::to_wall(r.instant);
    QVERIFY(std::abs(duration_cast<milliseconds>(wall - r.instant).count()) < 1000);
    QVERIFY(std::abs(duration_cast<milliseconds>(r.instant.time_since_epoch()).count() -
                     QDateTime::currentMSecsSinceEpoch()) < 2000);
    // Real time does not run backwards between two readings.
    QVERIFY(local_clock::instant_now() >= r.instant);
}

QTEST_GUILESS_MAIN(TestLocalClock)
#include "tst_local_clock.moc"

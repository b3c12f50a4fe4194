// SPDX-License-Identifier: GPL-3.0-or-later
#include "local_clock.h"

#include <QDateTime>
#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace std::chrono;
using local_clock::make;

Q_DECLARE_METATYPE(LocalDateTime)

namespace {

// Runs the conversions in a zone with daylight saving, whatever the machine's zone.
void use_zone(const char *zone)
{
    setenv("TZ", zone, 1);
    tzset();
}

} // namespace

class TestLocalClock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { use_zone("Europe/Berlin"); }
    void cleanup() { local_clock::set_source({}); }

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
};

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

void TestLocalClock::currentSecondDropsTheFraction()
{
    QCOMPARE(local_clock::current_second(make(2026, 1, 2, 10, 0, 0, 999999)),
             make(2026, 1, 2, 10, 0, 0));
    QCOMPARE(local_clock::current_second(make(2026, 1, 2, 10, 0, 1)), make(2026, 1, 2, 10, 0, 1));
    // Before 1970 the microseconds still go, not a whole second.
    QCOMPARE(local_clock::current_second(make(1969, 12, 31, 23, 59, 59, 500000)),
             make(1969, 12, 31, 23, 59, 59));
}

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
    QTest::newRow("before the epoch") << qint64(-1500) << make(1970, 1, 1, 0, 59, 58, 500000);
    QTest::newRow("one second before the epoch") << qint64(-1000) << make(1970, 1, 1, 0, 59, 59);
}

void TestLocalClock::epochConversion()
{
    QFETCH(qint64, ms);
    QFETCH(LocalDateTime, local);
    QCOMPARE(local_clock::from_epoch_ms(std::int64_t(ms)), std::optional<LocalDateTime>(local));
    QCOMPARE(local_clock::from_epoch_ms(double(ms)), std::optional<LocalDateTime>(local));
    QCOMPARE(local_clock::to_epoch_ms(local), std::optional<std::int64_t>(ms));
}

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
    if (std::isfinite(ms) && std::abs(ms) < 9.2e18)
        QCOMPARE(local_clock::from_epoch_ms(std::int64_t(ms)), std::nullopt);
}

void TestLocalClock::fractionalMillisecondsKeepMicroseconds()
{
    QCOMPARE(local_clock::from_epoch_ms(1700000000123.456),
             std::optional<LocalDateTime>(make(2023, 11, 14, 23, 13, 20, 123456)));
    // Writing drops the fraction of a millisecond toward zero, also before 1970.
    QCOMPARE(local_clock::to_epoch_ms(make(2023, 11, 14, 23, 13, 20, 123999)),
             std::optional<std::int64_t>(1700000000123));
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
    QVERIFY(std::abs(*ms - QDateTime::currentMSecsSinceEpoch()) < 2000);
}

QTEST_GUILESS_MAIN(TestLocalClock)
#include "tst_local_clock.moc"

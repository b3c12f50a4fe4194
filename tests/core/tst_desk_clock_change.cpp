// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desk_model.h"
#include "core/desk_requests.h"
#include "core/local_clock.h"
#include "support/time_zone.h"
#include "core/timer_set_file.h"

#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace std::chrono;

namespace {

Instant instant_ms(std::int64_t ms)
{
    return Instant{milliseconds{ms}};
}

// The "target" member of each timer of a written desk.
QList<std::int64_t> written_targets(const QByteArray &bytes)
{
    QList<std::int64_t> targets;
    const auto document = timer_set_file::json::parse(bytes.constData());
    for (const auto &event : document["events"])
        targets.append(event["target"].get<std::int64_t>());
    return targets;
}

// A desk with Pasta counting a duration and Meeting counting to a clock time,
// both started at the same moment.
struct Desk {
    DeskModel desk;
    TimerId pasta = 0;
    TimerId meeting = 0;

    Desk(int durationMinutes, int meetingHour)
    {
        Timer p;
        p.name = QStringLiteral("Pasta");
        p.minute = durationMinutes % 60;
        p.hour = durationMinutes / 60;
        p.mode = TimerMode::Duration;
        pasta = desk.add_timer(p);
        Timer m;
        m.name = QStringLiteral("Meeting");
        m.hour = meetingHour;
        meeting = desk.add_timer(m);
        desk.start_all(local_clock::now(), local_clock::instant_now());
    }
};

countdown::State state_of(const DeskModel &desk, TimerId id)
{
    return desk.timer(id)->state_at(desk.settings(), local_clock::now(),
                                    local_clock::instant_now());
}

} // namespace

// A running desk across a change of the time zone and across a summer-time
// step back: a duration counts real time, a clock time is reached when the
// wall clock shows it, and the kept file names the right moments.
class TestDeskClockChange : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        local_clock::set_source({});
        use_zone("UTC");
    }

    void durationsCountRealTimeTargetsTheWallClock_data()
    {
        QTest::addColumn<QByteArray>("zoneAtStart");
        QTest::addColumn<QByteArray>("zoneLater");
        QTest::addColumn<std::int64_t>("startMs");
        QTest::addColumn<int>("durationMinutes");
        QTest::addColumn<int>("meetingHour");
        QTest::addColumn<std::int64_t>("laterMs");
        QTest::addColumn<std::int64_t>("durationLeft");
        QTest::addColumn<std::int64_t>("meetingLeft");
        QTest::addColumn<std::int64_t>("durationEndMs");
        QTest::addColumn<std::int64_t>("meetingMs");

        // Started 10:00:00.4 in Berlin (08:00:00.4Z); five minutes later the
        // machine is in New York, where it is 04:05 and the meeting at 11:00
        // is 15:00Z.
        QTest::newRow("the zone changes under the desk")
            << QByteArray("Europe/Berlin") << QByteArray("America/New_York")
            << std::int64_t(1714550400400) << 10 << 11 << std::int64_t(1714550400400 + 300'000)
            << std::int64_t(301) << std::int64_t(6 * 3600 + 55 * 60)
            << std::int64_t(1714550400000 + 601'000) << std::int64_t(1714575600000);
        // Started 02:30:00.4 summer time on 27 October 2024 (00:30:00.4Z); at
        // 01:00Z the clocks go back from 03:00 to 02:00. Half an hour later the
        // wall clock shows 02:00:00.4 again; the hour ends at 02:30:01 for the
        // second time (01:30:01Z), the meeting is at 03:00 winter time (02:00Z).
        QTest::newRow("summer time steps back")
            << QByteArray("Europe/Berlin") << QByteArray("Europe/Berlin")
            << std::int64_t(1729989000400) << 60 << 3 << std::int64_t(1729989000400 + 1'800'000)
            << std::int64_t(1801) << std::int64_t(3600) << std::int64_t(1729989000000 + 3'601'000)
            << std::int64_t(1729994400000);
    }

    void durationsCountRealTimeTargetsTheWallClock()
    {
        QFETCH(QByteArray, zoneAtStart);
        QFETCH(QByteArray, zoneLater);
        QFETCH(std::int64_t, startMs);
        QFETCH(int, durationMinutes);
        QFETCH(int, meetingHour);
        QFETCH(std::int64_t, laterMs);
        QFETCH(std::int64_t, durationLeft);
        QFETCH(std::int64_t, meetingLeft);
        QFETCH(std::int64_t, durationEndMs);
        QFETCH(std::int64_t, meetingMs);

        use_zone(zoneAtStart);
        Instant at = instant_ms(startMs);
        local_clock::set_instant_source([&at] { return at; });
        Desk d(durationMinutes, meetingHour);

        at = instant_ms(laterMs);
        use_zone(zoneLater);
        QCOMPARE(state_of(d.desk, d.pasta).seconds_left, durationLeft);
        QCOMPARE(state_of(d.desk, d.meeting).seconds_left, meetingLeft);

        const QByteArray written = d.desk.write().value_or(QByteArray());
        QCOMPARE(written_targets(written), (QList<std::int64_t>{durationEndMs, meetingMs}));

        // Read back now, the desk counts on toward the same moments and is
        // written the same way again.
        const std::optional<timer_set_file::Document> document = timer_set_file::read(written);
        QVERIFY(document);
        DeskModel back;
        back.load(*document, local_clock::now(), QString());
        const TimerId pasta = back.timers().at(0).id;
        const TimerId meeting = back.timers().at(1).id;
        QCOMPARE(state_of(back, pasta).seconds_left, durationLeft);
        QCOMPARE(state_of(back, meeting).seconds_left, meetingLeft);
        QCOMPARE(back.write().value_or(QByteArray()), written);

        // The duration ends that many real seconds after the second it started
        // from, in the desk kept open and in the one read back.
        at = instant_ms(durationEndMs) - seconds{1};
        QCOMPARE(state_of(d.desk, d.pasta).seconds_left, std::int64_t(1));
        QCOMPARE(state_of(back, pasta).seconds_left, std::int64_t(1));
        at = instant_ms(durationEndMs);
        QCOMPARE(state_of(d.desk, d.pasta).stage, countdown::Stage::ZeroSecond);
        QCOMPARE(state_of(back, pasta).stage, countdown::Stage::ZeroSecond);
        at = instant_ms(meetingMs);
        QCOMPARE(state_of(d.desk, d.meeting).stage, countdown::Stage::ZeroSecond);
        QCOMPARE(state_of(back, meeting).stage, countdown::Stage::ZeroSecond);
    }

    // Undo keeps the instant a duration counts from: a restart taken back
    // counts on from the first start.
    void aRestartTakenBackCountsFromTheFirstStart()
    {
        use_zone("Europe/Berlin");
        Instant at = instant_ms(1729989000400);
        local_clock::set_instant_source([&at] { return at; });
        Desk d(60, 3);
        std::optional<DeskChange> restart;
        QObject::connect(&d.desk, &DeskModel::recorded, &d.desk,
                         [&restart](const DeskChange &c) { restart = c; });
        at += minutes{40};
        QVERIFY(d.desk.start(d.pasta, local_clock::now(), local_clock::instant_now()));
        QVERIFY(restart);
        d.desk.apply(*restart, false);
        QCOMPARE(state_of(d.desk, d.pasta).seconds_left, std::int64_t(20 * 60 + 1));
    }

    // In the hour a summer-time step back repeats, the wall clock alone does
    // not say which of two moments it is: a request made then counts from
    // the real moment it was made, not from the hour before.
    void requestsInTheRepeatedHourCountRealTime()
    {
        use_zone("Europe/Berlin");
        // 01:10:00.4Z, the wall clock at 02:10:00.4 for the second time.
        Instant at = instant_ms(1729991400400);
        local_clock::set_instant_source([&at] { return at; });
        DeskModel desk;
        const auto request_now = [] { return local_clock::read(); };
        local_clock::Reading clock = request_now();
        const TimerId rice = desk_requests::add(
            desk, *desk_requests::duration_timer(QStringLiteral("Rice"), 1800, true, clock.now,
                                                 nullptr, clock.instant));
        at += minutes{20};
        clock = request_now();
        const TimerId tea = desk_requests::add(
            desk, *desk_requests::duration_timer(QStringLiteral("Tea"), 240, true, clock.now,
                                                 nullptr, clock.instant));
        // A new duration shows its whole length until its first second has passed.
        QCOMPARE(state_of(desk, tea).seconds_left, std::int64_t(240));
        QCOMPARE(state_of(desk, rice).seconds_left, std::int64_t(601));
        const QList<desk_requests::TimerRow> rows =
            desk_requests::rows(desk, clock.now, clock.instant);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).state, QStringLiteral("running"));
        QCOMPARE(rows.at(1).seconds, std::int64_t(240));

        QVERIFY(desk_requests::pause(desk, rice, clock.now, nullptr, clock.instant));
        QCOMPARE(state_of(desk, rice).seconds_left, std::int64_t(601));
        QVERIFY(desk_requests::add_minute(desk, rice, clock.now, nullptr, clock.instant));
        QCOMPARE(state_of(desk, rice).seconds_left, std::int64_t(661));
        at += minutes{5};
        clock = request_now();
        QVERIFY(desk_requests::resume(desk, rice, clock.now, nullptr, clock.instant));
        at += minutes{1};
        QCOMPARE(state_of(desk, rice).seconds_left, std::int64_t(601));
        QVERIFY(desk_requests::start(desk, tea, clock.now, nullptr, clock.instant));
        QCOMPARE(state_of(desk, tea).seconds_left, std::int64_t(181));
    }
};

QTEST_GUILESS_MAIN(TestDeskClockChange)
#include "tst_desk_clock_change.moc"

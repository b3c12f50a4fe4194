// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desk_model.h"
#include "core/desk_requests.h"
#include "core/local_clock.h"
#include "support/time_zone.h"
#include "core/timer_set_file.h"

#include <QHash>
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
        local_clock::set_boot_source({});
        use_zone("UTC");
    }

    // The wall clock set by hand or by NTP right after a start: a duration
    // counts the real seconds of the boot-time clock and rings once at its
    // real end, in the desk kept open and in one read back from its file
    // halfway; a clock time follows the wall clock from the next tick on.
    void durationsIgnoreAClockSet_data()
    {
        QTest::addColumn<int>("clockSetS");
        QTest::addColumn<int>("durationS");
        QTest::addColumn<int>("meetingMinute"); // the meeting is at 10:MM
        // Ticks (real seconds after the duration's start) at which the meeting rings.
        QTest::addColumn<int>("meetingRingsAt");

        QTest::newRow("set an hour forward: the meeting has passed") << 3600 << 600 << 30 << 0;
        QTest::newRow("set two minutes back: the meeting comes later") << -120 << 60 << 1 << 179;
        QTest::newRow("NTP steps three seconds back") << -3 << 60 << 1 << 62;
        QTest::newRow("NTP steps two seconds forward") << 2 << 60 << 1 << 57;
        QTest::newRow("the clock is not set") << 0 << 60 << 1 << 59;
    }

    void durationsIgnoreAClockSet()
    {
        QFETCH(int, clockSetS);
        QFETCH(int, durationS);
        QFETCH(int, meetingMinute);
        QFETCH(int, meetingRingsAt);

        use_zone("Europe/Berlin");
        const LocalDateTime startWall = local_clock::make(2026, 6, 10, 10, 0, 0, 500000);
        LocalDateTime wall = startWall;
        microseconds boot = hours{7};
        local_clock::set_source([&wall] { return wall; });
        local_clock::set_boot_source([&boot] { return boot; });

        DeskModel desk;
        Timer p;
        p.name = QStringLiteral("Pasta");
        p.minute = durationS / 60;
        p.second = durationS % 60;
        p.mode = TimerMode::Duration;
        const TimerId pasta = desk.add_timer(p);
        Timer m;
        m.name = QStringLiteral("Meeting");
        m.hour = 10;
        m.minute = meetingMinute;
        const TimerId meeting = desk.add_timer(m);
        local_clock::Reading clock = local_clock::read();
        QCOMPARE(desk.start_all(clock.now, clock.instant), 2);

        QHash<TimerId, QList<int>> rang;
        int tick = -1;
        QObject::connect(&desk, &DeskModel::time_up, &desk,
                         [&](TimerId id) { rang[id].append(tick); });
        DeskModel back;
        TimerId backPasta = 0;
        QObject::connect(&back, &DeskModel::time_up, &back, [&](TimerId id) {
            if (id == backPasta)
                rang[0].append(tick);
        });

        // The duration counts from 10:00:01; the clock is set at once. Tick
        // k comes half a second into the k-th real second of the duration.
        const int last = std::max(durationS, meetingRingsAt) + 2;
        for (tick = 0; tick <= last; ++tick) {
            wall = startWall + seconds{clockSetS + tick + 1};
            boot = hours{7} + seconds{tick + 1};
            clock = local_clock::read();
            desk.tick(clock.now, clock.instant);
            if (backPasta)
                back.tick(clock.now, clock.instant);

            const countdown::State ps = state_of(desk, pasta);
            if (tick < durationS) {
                QCOMPARE(ps.stage, countdown::Stage::Counting);
                QCOMPARE(ps.seconds_left, std::int64_t(durationS - tick));
            } else {
                QCOMPARE(ps.overtime, std::int64_t(tick - durationS));
            }
            if (tick < meetingRingsAt)
                QCOMPARE(state_of(desk, meeting).seconds_left, std::int64_t(meetingRingsAt - tick));

            if (tick == durationS / 2) {
                // Kept halfway: the file names the end by the wall clock as
                // it is set now, and a desk read back counts on to it.
                const QByteArray written = desk.write().value_or(QByteArray());
                const std::optional<std::int64_t> endMs = local_clock::to_epoch_ms(
                    local_clock::make(2026, 6, 10, 10, 0, 1) + seconds{clockSetS + durationS});
                QVERIFY(endMs);
                QCOMPARE(written_targets(written).value(0), *endMs);
                const std::optional<timer_set_file::Document> document =
                    timer_set_file::read(written);
                QVERIFY(document);
                back.load(*document, local_clock::now(), QString());
                backPasta = back.timers().at(0).id;
                QCOMPARE(state_of(back, backPasta).seconds_left, std::int64_t(durationS - tick));
            }
            if (backPasta && tick < durationS)
                QCOMPARE(state_of(back, backPasta).seconds_left, std::int64_t(durationS - tick));
        }
        QCOMPARE(rang.value(pasta), QList<int>{durationS});
        QCOMPARE(rang.value(0), QList<int>{durationS});
        QCOMPARE(rang.value(meeting), QList<int>{meetingRingsAt});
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

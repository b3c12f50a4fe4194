// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/alarm_sound.h"
#include "desktop/canberra_player.h"

#include <QFile>

#include <QRegularExpression>
#include <QtTest>

using namespace std::chrono;

// The alarm sound's schedule, on a clock the test sets, through a player that
// records what it is asked to play instead of making a sound.

namespace {

// What the sound system was asked, with the test's clock at each sound.
struct Record {
    QList<qint64> plays; // seconds on the test's clock
    QStringList events;
    int stops = 0;
    QString failure; // when set, every play fails with it
};

class RecordingPlayer : public SoundPlayer {
public:
    RecordingPlayer(Record &record, const milliseconds &now) : record(record), now(now) {}

    bool play(const QString &event, QString *error) override
    {
        record.plays << duration_cast<seconds>(now).count();
        record.events << event;
        if (record.failure.isEmpty())
            return true;
        *error = record.failure;
        return false;
    }
    void stop() override { ++record.stops; }

private:
    Record &record;
    const milliseconds &now;
};

// The times of a ring's sounds, one every 8 s.
QList<qint64> every_eight(qint64 from, qint64 to)
{
    QList<qint64> times;
    for (qint64 t = from; t <= to; t += 8)
        times << t;
    return times;
}

} // namespace

class TestAlarmSound : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ringsAtOnceThenEveryFewSecondsForAMinute_data();
    void ringsAtOnceThenEveryFewSecondsForAMinute();
    void stopsAtOnce_data();
    void stopsAtOnce();
    void stoppingOneCardLeavesTheOtherRinging();
    void turnedOffRingsNoMore();
    void silentWhileTheServerPlaysTheSound();
    void withoutDeviceOneWarningThenSilence();
    void soundLibraryOpenedAtTheFirstSound();

private:
    // Moves the clock on second by second to `until`, ticking while the
    // repeat timer runs: more often than it would fire, which must not matter.
    void run_until(qint64 until);

    Record record;
    milliseconds now{0};
    std::unique_ptr<AlarmSound> sound;
};

void TestAlarmSound::init()
{
    record = {};
    now = milliseconds{0};
    sound = std::make_unique<AlarmSound>(std::make_unique<RecordingPlayer>(record, now));
    sound->set_clock([this] { return now; });
}

void TestAlarmSound::cleanup()
{
    sound.reset();
}

void TestAlarmSound::run_until(qint64 until)
{
    while (now < seconds{until}) {
        now += seconds{1};
        if (sound->repeat.isActive())
            sound->tick();
    }
}

void TestAlarmSound::ringsAtOnceThenEveryFewSecondsForAMinute_data()
{
    QTest::addColumn<QList<qint64>>("firstRunsOut");
    QTest::addColumn<QList<qint64>>("secondRunsOut");
    QTest::addColumn<QList<qint64>>("plays");

    QTest::newRow("one card") << QList<qint64>{0} << QList<qint64>{} << every_eight(0, 56);
    QTest::newRow("a card that runs out again rings a minute from then")
        << QList<qint64>{0, 32} << QList<qint64>{} << every_eight(0, 24) + every_eight(32, 88);
    // One sound at a time: the second card's sound starts the count anew.
    QTest::newRow("two cards ring as one")
        << QList<qint64>{0} << QList<qint64>{3} << QList<qint64>{0} + every_eight(3, 59);
    QTest::newRow("the first card's minute ends, the second's goes on")
        << QList<qint64>{0} << QList<qint64>{50} << every_eight(0, 48) + every_eight(50, 106);
    QTest::newRow("a card that runs out as the sound starts joins it")
        << QList<qint64>{0} << QList<qint64>{48} << every_eight(0, 104);
}

void TestAlarmSound::ringsAtOnceThenEveryFewSecondsForAMinute()
{
    QFETCH(QList<qint64>, firstRunsOut);
    QFETCH(QList<qint64>, secondRunsOut);
    QFETCH(QList<qint64>, plays);

    QVERIFY(!sound->repeat.isActive());
    const quint64 first = 1;
    const quint64 second = 2;
    for (qint64 t = 0; t <= 200; ++t) {
        run_until(t);
        for (auto [runsOut, card] : {std::pair{&firstRunsOut, first}, {&secondRunsOut, second}}) {
            if (runsOut->contains(t)) {
                sound->start(card);
                // The timer wakes the program for the next sound only.
                QVERIFY(sound->repeat.isActive());
                QCOMPARE(sound->repeat.intervalAsDuration(), milliseconds{8000});
            }
        }
    }
    QCOMPARE(record.plays, plays);
    QCOMPARE(record.events, QStringList(plays.size(), QStringLiteral("alarm-clock-elapsed")));
    // Over by itself: the last sound played to its end, and no timer runs.
    QVERIFY(!sound->is_ringing(first));
    QVERIFY(!sound->is_ringing(second));
    QVERIFY(!sound->repeat.isActive());
    QCOMPARE(record.stops, 0);
}

void TestAlarmSound::stopsAtOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("card touched") << "stop";
    QTest::newRow("sound turned off") << "off";
}

void TestAlarmSound::stopsAtOnce()
{
    QFETCH(QString, how);

    const quint64 key = 1;
    sound->start(key);
    run_until(12);
    QCOMPARE(record.plays, (QList<qint64>{0, 8}));

    if (how == QLatin1String("stop"))
        sound->stop(key);
    else
        sound->set_enabled(false);
    // The sound playing is cut short, and none follows.
    QCOMPARE(record.stops, 1);
    QVERIFY(!sound->is_ringing(key));
    QVERIFY(!sound->repeat.isActive());
    now = seconds{16};
    sound->tick();
    QCOMPARE(record.plays.size(), 2);
    // Stopping again is nothing.
    sound->stop(key);
    QCOMPARE(record.stops, 1);
}

void TestAlarmSound::stoppingOneCardLeavesTheOtherRinging()
{
    const quint64 first = 1;
    const quint64 second = 2;
    sound->start(first);
    now = seconds{2};
    sound->start(second);
    sound->stop(first);
    // The sound playing is the second card's too.
    QCOMPARE(record.stops, 0);
    QVERIFY(sound->is_ringing(second));
    QVERIFY(sound->repeat.isActive());
    now = seconds{10};
    sound->tick();
    QCOMPARE(record.plays, (QList<qint64>{0, 2, 10}));
    sound->stop(second);
    QCOMPARE(record.stops, 1);
}

void TestAlarmSound::turnedOffRingsNoMore()
{
    QSignalSpy changed(sound.get(), &AlarmSound::enabled_changed);
    const quint64 card = 1;
    sound->set_enabled(false);
    sound->set_enabled(false);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toBool(), false);
    QVERIFY(!sound->is_enabled());

    sound->start(card);
    QVERIFY(!sound->is_ringing(card));
    QVERIFY(!sound->repeat.isActive());
    QVERIFY(record.plays.isEmpty());

    // On again: the next card that runs out rings; nothing is owed from before.
    sound->set_enabled(true);
    QCOMPARE(changed.size(), 2);
    QVERIFY(record.plays.isEmpty());
    now = seconds{30};
    sound->start(card);
    QCOMPARE(record.plays, QList<qint64>{30});
}

void TestAlarmSound::silentWhileTheServerPlaysTheSound()
{
    const quint64 card = 1;
    sound->set_server_plays_sounds(true);
    sound->start(card);
    run_until(20);
    QVERIFY(record.plays.isEmpty());
    QVERIFY(sound->is_ringing(card));

    // The server went away or one without sounds took over: the desk rings
    // from now on, within the card's minute.
    sound->set_server_plays_sounds(false);
    QCOMPARE(record.plays, QList<qint64>{20});
    run_until(80);
    QCOMPARE(record.plays, every_eight(20, 52));
    QVERIFY(!sound->repeat.isActive());
}

void TestAlarmSound::withoutDeviceOneWarningThenSilence()
{
    record.failure = QStringLiteral("No such driver");
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("alarm sound cannot be played \\(No "
                                                           "such driver\\)")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("alarm sound")));
    const quint64 first = 1;
    const quint64 second = 2;
    sound->start(first);
    run_until(30);
    sound->start(second);
    run_until(100);
    // Tried all along, as a device may come back, but said once; the rings
    // keep their schedule.
    QCOMPARE(record.plays, every_eight(0, 24) + every_eight(30, 86));
    QVERIFY(!sound->repeat.isActive());
}

namespace {
bool canberra_loaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcanberra.so");
}
} // namespace

// The program starts without libcanberra; the first sound opens it and finds
// its calls, and what the sound system answers (here, most likely, that there
// is no device) is the only reason a sound may fail.
void TestAlarmSound::soundLibraryOpenedAtTheFirstSound()
{
    QVERIFY(!canberra_loaded());
    CanberraPlayer player;
    QString error;
    const bool played = player.play(QStringLiteral("alarm-clock-elapsed"), &error);
    player.stop();
    QVERIFY(canberra_loaded());
    QVERIFY2(played || !error.isEmpty(), "a failed sound says why");
    QVERIFY2(!error.contains(QLatin1String("canberra"), Qt::CaseInsensitive), qPrintable(error));
}

QTEST_MAIN(TestAlarmSound)
#include "tst_alarm_sound.moc"

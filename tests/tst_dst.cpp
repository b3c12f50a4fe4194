// SPDX-License-Identifier: GPL-3.0-or-later
// Daylight-saving changes in Europe/Berlin: conversions to and from the epoch,
// targets saved and opened around both changes of 2026, and counters that
// keep to wall-clock differences while the wall clock jumps. A duration counts
// real time: it ends that many real seconds after it started, whatever the
// wall clock shows meanwhile.

#include "countdown_model.h"
#include "core/local_clock.h"
#include "desk/main_window.h"
#include "card/timer_widget.h"
#include "support/pickers.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <ctime>

using local_clock::make;
using namespace std::chrono;

namespace {

// The zone has to be in place before anything reads the local time.
const bool inBerlin = [] {
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return true;
}();

constexpr std::int64_t springChangeMs = 1774746000000; // 2026-03-29T01:00:00Z
constexpr std::int64_t autumnChangeMs = 1792890000000; // 2026-10-25T01:00:00Z

// The "target" number of the only event record of a saved file.
std::optional<std::int64_t> saved_target(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonArray events = QJsonDocument::fromJson(file.readAll()).object().value("events").toArray();
    if (events.size() != 1 || !events.at(0).toObject().value("target").isDouble())
        return std::nullopt;
    return events.at(0).toObject().value("target").toInteger();
}

} // namespace

class TestDst : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void unambiguousTimesConvert_data();
    void unambiguousTimesConvert();
    void skippedAndRepeatedHourConvertTheSameWhateverCameBefore_data();
    void skippedAndRepeatedHourConvertTheSameWhateverCameBefore();
    void targetSavedAndOpenedAcrossAChange_data();
    void targetSavedAndOpenedAcrossAChange();

private:
    // The wall clock of a real instant: the fake clock moves in real time and
    // the zone turns it into local time, jumps and all.
    void set_instant(std::int64_t ms);

    LocalDateTime fakeNow;
};

void TestDst::initTestCase()
{
    QVERIFY(inBerlin);
    QCOMPARE(qgetenv("TZ"), QByteArray("Europe/Berlin"));
}

void TestDst::cleanup()
{
    local_clock::set_instant_source({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestDst::set_instant(std::int64_t ms)
{
    const std::optional<LocalDateTime> local = local_clock::from_epoch_ms(ms);
    QVERIFY(local);
    fakeNow = *local;
    // Real time as the clock: the wall clock is read from it through the
    // zone, and a duration counts it.
    const Instant at{milliseconds{ms}};
    local_clock::set_instant_source([at] { return at; });
    QCOMPARE(local_clock::now(), fakeNow);
}

void TestDst::unambiguousTimesConvert_data()
{
    QTest::addColumn<LocalDateTime>("local");
    QTest::addColumn<qint64>("epochMs");

    QTest::newRow("winter noon") << make(2026, 1, 15, 12, 0, 0) << qint64(1768474800000);
    QTest::newRow("last second before the spring change")
        << make(2026, 3, 29, 1, 59, 59) << qint64(1774745999000);
    QTest::newRow("first second of summer time") << make(2026, 3, 29, 3, 0, 0) << qint64(springChangeMs);
    QTest::newRow("03:30 summer time on the day of the change")
        << make(2026, 3, 29, 3, 30, 0) << qint64(1774747800000);
    QTest::newRow("summer, a fraction of a millisecond dropped")
        << make(2026, 7, 1, 12, 0, 0, 123999) << qint64(1782900000123);
    QTest::newRow("01:30 summer time before the repeated hour")
        << make(2026, 10, 25, 1, 30, 0) << qint64(1792884600000);
    QTest::newRow("03:30 winter time after the repeated hour")
        << make(2026, 10, 25, 3, 30, 0) << qint64(1792895400000);
}

void TestDst::unambiguousTimesConvert()
{
    QFETCH(LocalDateTime, local);
    QFETCH(qint64, epochMs);

    QCOMPARE(local_clock::to_epoch_ms(local), std::optional<std::int64_t>(epochMs));
    const std::optional<LocalDateTime> back = local_clock::from_epoch_ms(std::int64_t(epochMs));
    QVERIFY(back);
    QCOMPARE(countdown_model::wall_us(*back),
             countdown_model::wall_us(local) / 1000 * 1000); // to the millisecond
    QCOMPARE(local_clock::from_epoch_ms(double(epochMs)), back);
}

void TestDst::skippedAndRepeatedHourConvertTheSameWhateverCameBefore_data()
{
    QTest::addColumn<LocalDateTime>("local");
    QTest::addColumn<bool>("repeated");

    QTest::newRow("02:30 on 29 March, skipped") << make(2026, 3, 29, 2, 30, 0) << false;
    QTest::newRow("02:30 on 25 October, repeated") << make(2026, 10, 25, 2, 30, 0) << true;
    QTest::newRow("02:00:00 on 25 October, repeated") << make(2026, 10, 25, 2, 0, 0) << true;
    QTest::newRow("02:59:59.5 on 25 October, repeated")
        << make(2026, 10, 25, 2, 59, 59, 500000) << true;
}

void TestDst::skippedAndRepeatedHourConvertTheSameWhateverCameBefore()
{
    QFETCH(LocalDateTime, local);
    QFETCH(bool, repeated);

    // The same local time must give the same number however the previous
    // conversion went, or saving one desk twice writes two different files.
    const std::optional<std::int64_t> first = local_clock::to_epoch_ms(local);
    QVERIFY(first);
    for (const LocalDateTime before :
         {make(2026, 7, 1, 12, 0, 0), make(2026, 1, 15, 12, 0, 0), make(2026, 10, 25, 1, 30, 0),
          make(2026, 10, 25, 3, 30, 0), make(2026, 3, 29, 1, 30, 0), make(2026, 3, 29, 3, 30, 0)}) {
        QVERIFY(local_clock::to_epoch_ms(before));
        QCOMPARE(local_clock::to_epoch_ms(local), first);
    }

    // Either of the two offsets, and nothing else.
    const std::int64_t wallMs = countdown_model::wall_us(local) / 1000;
    const std::int64_t asWinter = wallMs - 3600000;
    const std::int64_t asSummer = wallMs - 7200000;
    QVERIFY2(*first == asWinter || *first == asSummer, qPrintable(QString::number(*first)));
    // The clock's own rule: the earlier instant of a repeated time (still
    // summer time); for a skipped time, the offset before the gap (winter).
    QCOMPARE(*first, repeated ? asSummer : asWinter);

    const std::optional<LocalDateTime> back = local_clock::from_epoch_ms(*first);
    QVERIFY(back);
    if (repeated) {
        // Both instants read as the same wall-clock time.
        QCOMPARE(*back, local);
    } else {
        // No such wall-clock time: it reads an hour off, on one side of the gap.
        QVERIFY(*back == local + hours{1} || *back == local - hours{1});
    }
}

void TestDst::targetSavedAndOpenedAcrossAChange_data()
{
    QTest::addColumn<LocalDateTime>("startAt");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("pickers");    // seconds: time of day, or length
    QTest::addColumn<qint64>("epochMs"); // of the saved target; -1: the zone's choice
    QTest::addColumn<qint64>("changeMs");

    const LocalDateTime spring = make(2026, 3, 29, 0, 59, 50, 400000);  // CET
    const LocalDateTime autumn = make(2026, 10, 25, 1, 29, 50, 400000); // CEST
    const QString target = QStringLiteral("target");
    const QString duration = QStringLiteral("duration");

    QTest::newRow("spring: 04:00 after the change")
        << spring << target << 4 * 3600 << qint64(1774749600000) << qint64(springChangeMs);
    QTest::newRow("spring: 02:30 in the skipped hour")
        << spring << target << 2 * 3600 + 30 * 60 << qint64(-1) << qint64(springChangeMs);
    // Durations count real time (they used to count wall-clock seconds, so an
    // hour and five minutes from 00:59:51 ended at 02:04:51, a time that does
    // not exist, and three hours at 03:59:51, two real hours later).
    QTest::newRow("spring: an hour and five minutes end at 03:04:51 summer time")
        << spring << duration << 3600 + 5 * 60 << qint64(1774746291000) << qint64(springChangeMs);
    QTest::newRow("spring: three hours end at 04:59:51 summer time")
        << spring << duration << 3 * 3600 << qint64(1774753191000) << qint64(springChangeMs);
    QTest::newRow("autumn: 04:00 after the change")
        << autumn << target << 4 * 3600 << qint64(1792897200000) << qint64(autumnChangeMs);
    QTest::newRow("autumn: 02:30 in the repeated hour")
        << autumn << target << 2 * 3600 + 30 * 60 << qint64(-1) << qint64(autumnChangeMs);
    // Ending in the repeated hour, a duration ends at the occurrence that many
    // real seconds bring: the file holds that instant, not the earlier one.
    QTest::newRow("autumn: 45 minutes end at the first 02:14:51")
        << autumn << duration << 45 * 60 << qint64(1792887291000) << qint64(autumnChangeMs);
    QTest::newRow("autumn: an hour and 45 minutes end at the second 02:14:51")
        << autumn << duration << 3600 + 45 * 60 << qint64(1792890891000) << qint64(autumnChangeMs);
    QTest::newRow("autumn: 01:45 summer time, before the change")
        << autumn << target << 3600 + 45 * 60 << qint64(1792885500000) << qint64(autumnChangeMs);
}

void TestDst::targetSavedAndOpenedAcrossAChange()
{
    QFETCH(LocalDateTime, startAt);
    QFETCH(QString, mode);
    QFETCH(int, pickers);
    QFETCH(qint64, epochMs);
    QFETCH(qint64, changeMs);

    const std::optional<std::int64_t> startMs = local_clock::to_epoch_ms(startAt);
    QVERIFY(startMs);
    std::int64_t nowMs = *startMs;
    set_instant(nowMs);

    MainWindow w;
    w.add_timer();
    TimerWidget *card = w.timers.first();
    card->set_mode(mode);
    set_pickers(card, pickers);
    card->start();
    countdown_model::Card model;
    model.duration = mode == QLatin1String("duration");
    model.pickerSeconds = pickers;
    model.start(fakeNow, nowMs);
    QVERIFY(card->target);
    QCOMPARE(countdown_model::wall_us(*card->target), model.targetS * countdown_model::usPerSecond);

    // Save and open at once: the number written is the zone's conversion of
    // the target (for a duration, the instant it ends), and what opens is that
    // number converted back.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("desk.json"));
    QVERIFY(w.save_timers_to(path));
    const std::optional<std::int64_t> written = saved_target(path);
    QVERIFY(written);
    if (model.duration)
        QCOMPARE(*written, (*model.startRealS + pickers) * 1000);
    else
        QCOMPARE(written, local_clock::to_epoch_ms(*card->target));
    if (epochMs >= 0)
        QCOMPARE(*written, std::int64_t(epochMs));

    MainWindow opened;
    QVERIFY(opened.load_timers_from(path));
    QCOMPARE(opened.timers.size(), 1);
    TimerWidget *loaded = opened.timers.first();
    // The opened card counts on toward the target it read, in either mode.
    QVERIFY(loaded->running);
    QCOMPARE(loaded->target, local_clock::from_epoch_ms(*written));
    countdown_model::Card reopened;
    reopened.targetS = countdown_model::floor_div(countdown_model::wall_us(*loaded->target),
                                                  countdown_model::usPerSecond);
    if (model.duration)
        reopened.resume_duration(nowMs, *written);
    QCOMPARE(loaded->counter->text(), reopened.update(fakeNow, nowMs).text);

    // Saving the opened desk writes the same number again.
    const QString again = dir.filePath(QStringLiteral("again.json"));
    QVERIFY(opened.save_timers_to(again));
    QCOMPARE(saved_target(again), written);

    // Twenty seconds of ticks around each moment that matters: the start,
    // half an hour before and after the change, the change itself, and an
    // hour after it. Between them the clock moves on without ticks, as after
    // a late tick. A clock time follows the wall clock, jumps included; a
    // duration counts on in real time through the jump.
    int jumpsSeen = 0;
    LocalDateTime previous = fakeNow;
    std::int64_t previousMs = nowMs;
    const std::int64_t change = changeMs;
    for (const std::int64_t centre : {*startMs + 10000, change - 1800000, change, change + 1800000,
                                      change + 3600000}) {
        for (nowMs = std::max(nowMs, centre - 10000); nowMs <= centre + 10000; nowMs += 250) {
            set_instant(nowMs);
            if (QTest::currentTestFailed())
                return;
            // The wall clock moved other than real time did.
            if (duration_cast<milliseconds>(fakeNow - previous).count() != nowMs - previousMs)
                ++jumpsSeen;
            previous = fakeNow;
            previousMs = nowMs;
            w.update_time_engine();
            opened.update_time_engine();

            const countdown_model::Expected e = model.update(fakeNow, nowMs);
            const QString when = local_clock::format_hms(fakeNow);
            QVERIFY2(card->counter->text() == e.text,
                     qPrintable(QStringLiteral("running at %1: %2, expected %3")
                                    .arg(when, card->counter->text(), e.text)));
            QCOMPARE(card->blink_state, model.blink);
            QCOMPARE(card->border_color(), e.border);
            const countdown_model::Expected r = reopened.update(fakeNow, nowMs);
            QVERIFY2(loaded->counter->text() == r.text,
                     qPrintable(QStringLiteral("opened at %1: %2, expected %3")
                                    .arg(when, loaded->counter->text(), r.text)));
            QCOMPARE(loaded->blink_state, reopened.blink);
            QCOMPARE(loaded->border_color(), r.border);
            QCOMPARE(w.clock->text(), when);
        }
    }
    QCOMPARE(jumpsSeen, 1); // the wall clock did jump, once
}

QTEST_MAIN(TestDst)
#include "tst_dst.moc"

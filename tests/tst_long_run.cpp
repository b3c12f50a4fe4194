// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated day on a busy desk: 20 cards counting in both modes, restarted
// now and then, removed by auto delete and replaced. Every counter must be
// exact at every second, and the process must not grow once the desk is steady.
//
// KELVO_LONG_RUN_TICKS shortens the run (a day is 345600 ticks of 250 ms).

#include "countdown_model.h"
#include "core/local_clock.h"
#include "desk/main_window.h"
#include "card/timer_widget.h"
#include "support/pickers.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace std::chrono;
using countdown_model::State;

namespace {

// AddressSanitizer holds freed memory back in quarantine, so resident
// memory says nothing about leaks there (the sanitizer reports those itself).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memoryIsMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool memoryIsMeaningful = false;
#else
constexpr bool memoryIsMeaningful = true;
#endif
#else
constexpr bool memoryIsMeaningful = true;
#endif

constexpr int deskSize = 20;
constexpr qint64 ticksPerDay = 345600;
constexpr qint64 ticksPerHour = 14400;

// Resident memory in KiB, after handing freed heap back to the system so
// that only memory still in use counts.
long resident_kib()
{
    malloc_trim(0);
    FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long size = 0;
    long resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// A small deterministic generator, so every run is the same day.
struct Lcg {
    quint64 state = 0x2545F4914F6CDD1DULL;
    int below(int n)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((state >> 33) % quint64(n));
    }
};

struct Tracked {
    QPointer<TimerWidget> card;
    countdown_model::Card model;
    // How often the desk removed its timer.
    int requests = 0;
    int destroyed = 0;
    bool removed = false;
};

} // namespace

class TestLongRun : public QObject {
    Q_OBJECT

private slots:
    void aDayOnABusyDesk();
};

void TestLongRun::aDayOnABusyDesk()
{
    qint64 ticks = ticksPerDay;
    if (qEnvironmentVariableIsSet("KELVO_LONG_RUN_TICKS"))
        ticks = qEnvironmentVariableIntValue("KELVO_LONG_RUN_TICKS");
    QVERIFY(ticks >= 2 * ticksPerHour / 4);
    const qint64 warmUp = std::min(ticksPerHour, ticks / 4);

    LocalDateTime fakeNow = local_clock::make(2026, 6, 10, 0, 0, 0, 100000);
    local_clock::set_source([&fakeNow] { return fakeNow; });

    Lcg rng;
    // Cards removed from the desk stay here, so their counts can be checked
    // after their deletion; declared before the window, which may still
    // destroy cards when it goes.
    std::vector<std::unique_ptr<Tracked>> gone;
    std::vector<std::unique_ptr<Tracked>> desk;
    MainWindow w;
    w.timer->stop(); // the test gives the ticks
    int delay = 5;
    w._auto_delete_changed(true);
    w._auto_delete_delay_changed(delay);

    struct {
        qint64 added = 0, removed = 0, restarted = 0, zero = 0, overtime = 0, autoBlink = 0,
               checks = 0;
        QMap<QString, qint64> colours;
    } seen;

    auto add_card = [&] {
        w.add_timer();
        auto t = std::make_unique<Tracked>();
        t->card = w.timers.last();
        Tracked *raw = t.get();
        const TimerId id = t->card->timer_id();
        connect(w.desk, &DeskModel::timer_removed, this, [raw, id](TimerId gone) {
            if (gone == id)
                ++raw->requests;
        });
        connect(t->card, &QObject::destroyed, this, [raw] { ++raw->destroyed; });
        const bool duration = rng.below(2) == 0;
        // Mostly counts of a few minutes, a quarter of them much longer; a
        // few of nothing at all.
        const int length = rng.below(4) == 0   ? 900 + rng.below(1800)
                           : rng.below(20) == 0 ? 0
                                                : rng.below(360);
        t->model.duration = duration;
        t->model.autoDelete = true;
        t->model.delay = delay;
        const std::int64_t nowOfDay =
            countdown_model::floor_div(countdown_model::wall_us(fakeNow), countdown_model::usPerSecond) %
            countdown_model::secondsPerDay;
        t->model.pickerSeconds = duration ? length : (nowOfDay + 1 + length) % countdown_model::secondsPerDay;
        // A new card takes the mode chosen last: each says its own.
        t->card->set_mode(duration ? QStringLiteral("duration") : QStringLiteral("target"));
        set_pickers(t->card, t->model.pickerSeconds);
        t->card->start();
        t->model.start(fakeNow);
        desk.push_back(std::move(t));
        ++seen.added;
    };
    for (int i = 0; i < deskSize; ++i)
        add_card();

    long warmKib = -1;
    QElapsedTimer clock;
    clock.start();
    for (qint64 tick = 1; tick <= ticks; ++tick) {
        fakeNow += milliseconds{250};
        const bool secondMark =
            countdown_model::wall_us(fakeNow) % countdown_model::usPerSecond < 250000;

        // Every two hours the desk's delay moves, for the cards already
        // counting overtime as well.
        if (tick % (2 * ticksPerHour) == 0) {
            static const int delays[] = {0, 12, 1, 30, 5};
            delay = delays[(tick / (2 * ticksPerHour)) % 5];
            w._auto_delete_delay_changed(delay);
            for (auto &t : desk)
                t->model.delay = delay;
        }

        w.update_time_engine();

        for (auto &t : desk) {
            TimerWidget *card = t->card;
            const countdown_model::Expected e = t->model.update(fakeNow);
            switch (e.state) {
            case State::Zero: ++seen.zero; break;
            case State::Overtime:
                ++seen.overtime;
                if (t->model.delay - e.overtime <= 1)
                    ++seen.autoBlink;
                break;
            case State::Counting: break;
            }
            ++seen.colours[e.border];
            // Auto delete takes the timer before the cards are shown: its
            // card leaves the desk without another picture.
            if (e.removal) {
                QCOMPARE(t->requests, 1);
                QVERIFY(!w.timers.contains(card));
                t->removed = true;
                ++seen.removed;
                continue;
            }
            if (card->blink_state != t->model.blink) {
                QFAIL(qPrintable(QStringLiteral("tick %1: a card blinked out of step").arg(tick)));
            }
            QCOMPARE(t->requests, 0);
            if (!secondMark)
                continue;
            ++seen.checks;
            const QString text = card->counter->text();
            if (text != e.text) {
                QFAIL(qPrintable(QStringLiteral("tick %1 at %2: a card shows %3, expected %4")
                                     .arg(tick)
                                     .arg(local_clock::format_hms(fakeNow), text, e.text)));
            }
            QCOMPARE(card->counter->palette().color(QPalette::WindowText),
                     QColor::fromString(e.counterColor));
            QCOMPARE(card->border_color(), e.border);
        }

        // The event loop would delete the removed cards once the tick is done.
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto it = desk.begin(); it != desk.end();) {
            if ((*it)->removed) {
                QVERIFY((*it)->card.isNull());
                QCOMPARE((*it)->destroyed, 1);
                if (gone.size() < 1000) // a sample is enough to see no late emission
                    gone.push_back(std::move(*it));
                it = desk.erase(it);
            } else {
                ++it;
            }
        }
        while (desk.size() < deskSize)
            add_card();
        QCOMPARE(w.timers.size(), deskSize);

        // Now and then a card is restarted, sometimes with new pickers.
        if (rng.below(1200) == 0) {
            Tracked &t = *desk[rng.below(deskSize)];
            if (rng.below(2) == 0) {
                const std::int64_t nowOfDay =
                    countdown_model::floor_div(countdown_model::wall_us(fakeNow),
                                               countdown_model::usPerSecond) %
                    countdown_model::secondsPerDay;
                // In target mode, mostly minutes ahead; now and then a time
                // just passed, which means tomorrow.
                const std::int64_t s =
                    t.model.duration  ? rng.below(120)
                    : rng.below(8) == 0 ? (nowOfDay + countdown_model::secondsPerDay - rng.below(5)) %
                                              countdown_model::secondsPerDay
                                        : (nowOfDay + rng.below(600)) % countdown_model::secondsPerDay;
                t.model.pickerSeconds = s;
                set_pickers(t.card, s);
            }
            t.card->start();
            t.model.start(fakeNow);
            ++seen.restarted;
        }

        if (tick == warmUp)
            warmKib = resident_kib();
    }
    const qint64 elapsedMs = clock.elapsed();
    const long endKib = resident_kib();

    for (const auto &t : gone) {
        QCOMPARE(t->requests, 1);
        QCOMPARE(t->destroyed, 1);
    }
    local_clock::set_source({});

    qInfo("%lld ticks in %lld ms: %lld cards added, %lld removed, %lld restarts, %lld counter checks",
          ticks, elapsedMs, seen.added, seen.removed, seen.restarted, seen.checks);
    qInfo("updates seen: %lld zero second, %lld overtime, %lld auto-delete blink", seen.zero,
          seen.overtime, seen.autoBlink);
    for (auto it = seen.colours.cbegin(); it != seen.colours.cend(); ++it)
        qInfo("border %s in %lld updates", qPrintable(it.key()), it.value());
    qInfo("resident memory: %ld KiB after the warm-up, %ld KiB at the end (%+ld KiB)", warmKib,
          endKib, endKib - warmKib);

    // Everything happened, many times over.
    const qint64 hours = ticks / ticksPerHour;
    QVERIFY(seen.removed >= 50 * hours);
    QVERIFY(seen.restarted >= 5 * hours);
    QVERIFY(seen.zero >= 200 * hours);
    QVERIFY(seen.autoBlink >= 50 * hours);
    for (const char *colour : {"#0af", "#ff0", "#f80", "#f00", "#111", "#00ff88", "#ffffff"})
        QVERIFY2(seen.colours.value(QLatin1String(colour)) >= 10 * hours, colour);

    // Some 2,800 cards come and go over the day: a card that left even a few
    // hundred bytes behind would pass this allowance, which is there for the
    // allocator's own slack.
    QVERIFY(warmKib > 0 && endKib > 0);
    if (!memoryIsMeaningful)
        return;
    QVERIFY2(endKib - warmKib <= 1024,
             qPrintable(QStringLiteral("grew by %1 KiB").arg(endKib - warmKib)));
}

QTEST_MAIN(TestLongRun)
#include "tst_long_run.moc"

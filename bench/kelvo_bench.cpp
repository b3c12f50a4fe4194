// SPDX-License-Identifier: GPL-3.0-or-later
// Times the desk's hot paths on the real window and cards: the tick in its
// four kinds, adding cards, starting them all, opening a file (on an empty
// desk and over a full one), and the memory a card takes.
// Every per-card figure is also given as a multiple of the floor, a bare
// QLabel text change with its repaint measured in the same run.

#include "desk/main_window.h"
#include "card/timer_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

using namespace std::chrono;

namespace {

LocalDateTime fakeNow;
// Seconds per repaint-included QLabel text change, set by the floor benchmark.
double floorSeconds = 0;

const LocalDateTime base = local_clock::make(2024, 3, 1, 10, 0, 0);

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

long resident_bytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The process's peak resident memory since the last reset_peak_resident().
long peak_resident_bytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) * 1024;
    }
    return 0;
}

// Page faults the process has taken, each a page of memory touched for the
// first time: what a heap that grows costs on top of the work itself.
long minor_faults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void reset_peak_resident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::unique_ptr<MainWindow> make_desk()
{
    auto w = std::make_unique<MainWindow>();
    // The benchmark drives every tick itself.
    w->timer->stop();
    w->resize(900, 600);
    w->show();
    settle();
    return w;
}

// Cards counting 10 hours in duration mode, started at base + 0.4 s: their
// countdown starts at base + 1 s and their zero second is base + 1 s + 10 h.
void add_running_cards(MainWindow &w, int n)
{
    fakeNow = base + milliseconds{400};
    for (int i = 0; i < n; ++i) {
        w.add_timer();
        TimerWidget *card = w.timers.back();
        card->set_mode(QStringLiteral("duration"));
        card->hourCombo->setCurrentIndex(10);
        card->start();
    }
    settle();
}

// Until the desk has made the cards that it makes a batch at a time.
void finish_cards(MainWindow &w)
{
    while (w.cards_to_make() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

const LocalDateTime countdownStart = base + seconds{1};
const LocalDateTime zeroSecond = countdownStart + hours{10};

void tick(MainWindow &w)
{
    w.update_time_engine();
    QCoreApplication::processEvents();
}

void report(benchmark::State &state, double totalSeconds, double perIteration)
{
    const double each = totalSeconds / double(state.iterations()) / perIteration;
    state.counters["us_per_card"] = each * 1e6;
    if (floorSeconds > 0)
        state.counters["x_floor"] = each / floorSeconds;
}

// (h) The floor: one label's text changes and the window repaints.
void BM_floor_label(benchmark::State &state)
{
    QLabel label;
    label.resize(200, 40);
    label.show();
    settle();
    int i = 0;
    const auto t0 = steady_clock::now();
    for (auto _ : state) {
        label.setText((i++ & 1) ? QStringLiteral("00:00:01") : QStringLiteral("00:00:02"));
        QCoreApplication::processEvents();
    }
    const double total = duration<double>(steady_clock::now() - t0).count();
    floorSeconds = total / double(state.iterations());
    state.counters["us_per_card"] = floorSeconds * 1e6;
    state.counters["x_floor"] = 1.0;
}

// The body of the four tick benchmarks: `at` gives the moment of tick i.
template <typename At>
void run_ticks(benchmark::State &state, At at)
{
    const int n = int(state.range(0));
    auto w = make_desk();
    add_running_cards(*w, n);
    long i = 0;
    for (int warm = 0; warm < 3; ++warm) {
        fakeNow = at(i++);
        tick(*w);
    }
    const auto t0 = steady_clock::now();
    for (auto _ : state) {
        fakeNow = at(i++);
        tick(*w);
    }
    report(state, duration<double>(steady_clock::now() - t0).count(), n);
    w.reset();
    settle();
}

// (a) Running cards, nothing on them changes.
void BM_tick_steady(benchmark::State &state)
{
    run_ticks(state, [](long i) {
        return countdownStart + seconds{5} + milliseconds{(i & 1) ? 300 : 600};
    });
}

// (b) Every counter's text changes, colours stay.
void BM_tick_text(benchmark::State &state)
{
    run_ticks(state, [](long i) {
        return countdownStart + seconds{5 + i % 30000} + milliseconds{500};
    });
}

// (c) Every card changes colour (25 s left in blue, 15 s left in yellow).
void BM_tick_colour(benchmark::State &state)
{
    run_ticks(state, [](long i) {
        return zeroSecond - seconds{(i & 1) ? 15 : 25} + milliseconds{500};
    });
}

// (d) Every card is in its zero second and blinks.
void BM_tick_blink(benchmark::State &state)
{
    run_ticks(state, [](long i) { return zeroSecond + milliseconds{100 + i % 800}; });
}

// Times fill(desk) on a fresh empty desk per iteration, with the event
// processing that lays it out and paints it; the desk's teardown is not timed.
template <typename Fill> void time_on_fresh_desk(benchmark::State &state, int n, Fill fill)
{
    double total = 0;
    double firstPaint = 0;
    double longestGap = 0;
    long faults = 0;
    for (auto _ : state) {
        auto w = make_desk();
        const long faultsBefore = minor_faults();
        const auto t0 = steady_clock::now();
        fill(state, *w);
        QCoreApplication::processEvents();
        auto last = steady_clock::now();
        firstPaint += duration<double>(last - t0).count();
        double gap = duration<double>(last - t0).count();
        // A large desk makes the cards out of view a batch at a time: the
        // figure is until the last of them, and the longest the window waits
        // between two turns of its event loop is how long its clock stops.
        while (w->cards_to_make() > 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const auto now = steady_clock::now();
            gap = std::max(gap, duration<double>(now - last).count());
            last = now;
        }
        const double took = duration<double>(steady_clock::now() - t0).count();
        longestGap = std::max(longestGap, gap);
        faults += minor_faults() - faultsBefore;
        state.SetIterationTime(took);
        total += took;
        w.reset();
        settle();
    }
    // The first desk of that size in the process grows the heap; the later
    // ones mostly reuse what the ones before freed.
    state.counters["faults_per_card"] = double(faults) / double(state.iterations()) / n;
    // Until the first turn of the event loop after the open, which paints the
    // window; the longest stop of its clock, in any iteration.
    state.counters["first_paint_ms"] = firstPaint / double(state.iterations()) * 1e3;
    state.counters["longest_gap_ms"] = longestGap * 1e3;
    report(state, total, n);
}

// (e) add_timer N times on an empty desk, laid out and painted.
void BM_add_timer(benchmark::State &state)
{
    const int n = int(state.range(0));
    fakeNow = base;
    time_on_fresh_desk(state, n, [n](benchmark::State &, MainWindow &w) {
        for (int i = 0; i < n; ++i)
            w.add_timer();
    });
}

// (f) Opening a timer set file of N cards on an empty desk.
void BM_open_file(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("desk.json"));
    {
        auto w = make_desk();
        add_running_cards(*w, n);
        w->save_timers_to(path);
        w.reset();
        settle();
    }
    fakeNow = base + seconds{2};
    time_on_fresh_desk(state, n, [&path](benchmark::State &st, MainWindow &w) {
        if (!w.load_timers_from(path))
            st.SkipWithError("the file did not open");
    });
}

// (f2) Opening a timer set file of N cards over a desk that holds N running
// cards: the old cards go (deferred deletion included) and the new ones come.
// Filling the desk with the old cards is not timed.
void BM_open_file_over_desk(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("desk.json"));
    {
        auto w = make_desk();
        add_running_cards(*w, n);
        w->save_timers_to(path);
        w.reset();
        settle();
    }
    double total = 0;
    for (auto _ : state) {
        auto w = make_desk();
        malloc_trim(0);
        const long empty = resident_bytes();
        add_running_cards(*w, n);
        fakeNow = base + seconds{2};
        tick(*w);
        malloc_trim(0);
        reset_peak_resident();
        const long full = resident_bytes();
        const auto t0 = steady_clock::now();
        if (!w->load_timers_from(path))
            state.SkipWithError("the file did not open");
        finish_cards(*w);
        settle();
        const double took = duration<double>(steady_clock::now() - t0).count();
        // The highest the desk's memory went while one desk replaced the
        // other, as a multiple of what one desk takes: 2 would mean both at once.
        state.counters["peak_desks"] = double(peak_resident_bytes() - empty) / double(full - empty);
        state.SetIterationTime(took);
        total += took;
        w.reset();
        settle();
    }
    report(state, total, n);
}

// (h) Start all on a desk of N new cards and the tick after: every card shows
// its first running state (its running look, its first counter text).
void BM_start_all(benchmark::State &state)
{
    const int n = int(state.range(0));
    double total = 0;
    for (auto _ : state) {
        fakeNow = base;
        auto w = make_desk();
        for (int i = 0; i < n; ++i) {
            w->add_timer();
            TimerWidget *card = w->timers.back();
            card->set_mode(QStringLiteral("duration"));
            card->hourCombo->setCurrentIndex(10);
        }
        settle();
        fakeNow = base + milliseconds{400};
        const auto t0 = steady_clock::now();
        w->start_all_timers();
        tick(*w);
        const double took = duration<double>(steady_clock::now() - t0).count();
        state.SetIterationTime(took);
        total += took;
        w.reset();
        settle();
    }
    report(state, total, n);
}

// (i) Quitting with N cards: from the start of the teardown to the end of the
// window's destructor, as main() does it after the desk is kept. Arg 1 says
// when: 0 right after opening the file (the cards' polish requests still
// posted, as when the session ends during start-up), 1 after the desk has run.
// Arg 2: 1 as main() quits, 0 the window destroyed with the events in place
// (the teardown before main() dropped them).
void BM_quit(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bool settled = state.range(1) != 0;
    const bool drop = state.range(2) != 0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("desk.json"));
    {
        auto w = make_desk();
        add_running_cards(*w, n);
        w->save_timers_to(path);
        w.reset();
        settle();
    }
    double total = 0;
    for (auto _ : state) {
        fakeNow = base + seconds{2};
        auto w = make_desk();
        if (!w->load_timers_from(path))
            state.SkipWithError("the file did not open");
        finish_cards(*w);
        if (settled) {
            tick(*w);
            settle();
        }
        const auto t0 = steady_clock::now();
        if (drop)
            MainWindow::prepare_teardown();
        w.reset();
        const double took = duration<double>(steady_clock::now() - t0).count();
        state.SetIterationTime(took);
        total += took;
        settle();
    }
    report(state, total, n);
}

// (g) Resident memory added per card: N running cards, laid out, ticked and painted.
void BM_memory_per_card(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        auto w = make_desk();
        malloc_trim(0);
        const long before = resident_bytes();
        add_running_cards(*w, n);
        fakeNow = countdownStart + seconds{5};
        tick(*w);
        const long after = resident_bytes();
        state.counters["KB_per_card"] = double(after - before) / 1024.0 / n;
        w.reset();
        settle();
        malloc_trim(0);
    }
}

} // namespace

// Memory first, while the heap is still fresh; the floor before the figures
// that are read against it.
BENCHMARK(BM_memory_per_card)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_floor_label)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tick_steady)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tick_text)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tick_colour)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tick_blink)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_add_timer)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_file)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_start_all)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_file_over_desk)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_quit)
    ->Args({timer_set_file::max_events, 0, 0})
    ->Args({timer_set_file::max_events, 0, 1})
    ->Args({timer_set_file::max_events, 1, 0})
    ->Args({timer_set_file::max_events, 1, 1})
    ->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The offscreen platform says this once per shown window; it is not a result.
void quiet_platform(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        std::fprintf(stderr, "%s%s\n", type == QtWarningMsg ? "Warning: " : "",
                     qPrintable(message));
}

int main(int argc, char **argv)
{
    qInstallMessageHandler(quiet_platform);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    local_clock::set_source([] { return fakeNow; });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    local_clock::set_source({});
    return 0;
}

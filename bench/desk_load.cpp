// SPDX-License-Identifier: GPL-3.0-or-later
// What a desk of running cards costs in real use: the real window, its own
// 250 ms timer and the system clock, left to run. Reports the processor time
// the whole process took over the measured span, as a share of one core.
//
//   kelvo-load [cards] [seconds] [counting|mixed]      (300, 20, counting)
//
// counting: every card counts down ten hours, so each second changes every
//           counter's text and nothing else (a desk's usual state).
// mixed:    card i counts down i % 40 seconds, so during the run cards pass
//           through every colour, blink at zero and count overtime.

#include "desk/main_window.h"
#include "card/timer_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double process_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cards = argc > 1 ? std::atoi(argv[1]) : 300;
    const int span = argc > 2 ? std::atoi(argv[2]) : 20;
    const bool mixed = argc > 3 && std::strcmp(argv[3], "mixed") == 0;
    if (cards < 0 || span <= 0 || (argc > 3 && !mixed && std::strcmp(argv[3], "counting") != 0)) {
        std::fprintf(stderr, "usage: kelvo-load [cards] [seconds] [counting|mixed]\n");
        return 2;
    }

    MainWindow w;
    w.resize(900, 600);
    w.show();
    for (int i = 0; i < cards; ++i) {
        w.add_timer();
        TimerWidget *card = w.timers.back();
        card->set_mode(QStringLiteral("duration"));
        if (mixed)
            card->secondCombo->setCurrentIndex(i % 40);
        else
            card->hourCombo->setCurrentIndex(10);
    }
    w.start_all_timers();

    // Two seconds for the desk to lay itself out and reach its usual pace.
    double startCpu = 0;
    QElapsedTimer wall;
    QTimer::singleShot(2000, &app, [&] {
        startCpu = process_seconds();
        wall.start();
        QTimer::singleShot(span * 1000, Qt::PreciseTimer, &app, [&] {
            const double cpu = process_seconds() - startCpu;
            const double elapsed = wall.elapsed() / 1000.0;
            std::printf("%d cards, %s, %.1f s: %.1f %% of one core, %.1f us per card per second\n",
                        cards, mixed ? "mixed" : "counting", elapsed, 100.0 * cpu / elapsed,
                        cards ? 1e6 * cpu / elapsed / cards : 0.0);
            QCoreApplication::quit();
        });
    });
    return app.exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desk the language tests read: shown at 900 x 600 on a clock the test
// sets, with one card in each state.

#include "core/desk_model.h"
#include "core/local_clock.h"
#include "desk/main_window.h"
#include "card/timer_widget.h"

#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>

// A desk on the clock *now (10:00:00 on 17 December 2026), shown, its own tick
// stopped; null when the window was never exposed.
inline std::unique_ptr<MainWindow> shown_desk_at_ten(LocalDateTime *now)
{
    *now = local_clock::make(2026, 12, 17, 10, 0, 0);
    local_clock::set_source([now] { return *now; });
    auto window = std::make_unique<MainWindow>();
    window->timer->stop();
    window->resize(900, 600);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// Puts on the desk, at 10:00:05, one card in each state: "Pasta" stopped,
// "Tea" running, "Bread" near its end, "Eggs" in overtime and "Laundry"
// paused (unless `named` is false: then each keeps a new card's name); true
// once all of them are shown.
inline bool put_cards_in_every_state(MainWindow &window, LocalDateTime *now, bool named = true)
{
    DeskModel *desk = window.desk;
    const auto add = [desk, named](const char *name, int h, int m, int s) {
        Timer t;
        if (named)
            t.name = QString::fromLatin1(name);
        t.hour = h;
        t.minute = m;
        t.second = s;
        return desk->add_timer(t);
    };
    add("Pasta", 0, 5, 0);
    desk->start(add("Tea", 10, 5, 0), *now);
    desk->start(add("Bread", 10, 0, 8), *now);
    desk->start(add("Eggs", 10, 0, 2), *now);
    const TimerId laundry = add("Laundry", 10, 30, 0);
    desk->start(laundry, *now);
    desk->pause(laundry, *now);
    *now += std::chrono::seconds(5);
    window.update_time_engine();
    // A layout shows the widgets it takes on from the event loop.
    return QTest::qWaitFor([&window] {
        return std::all_of(window.timers.cbegin(), window.timers.cend(),
                           [](const TimerWidget *card) { return card->isVisible(); });
    });
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "local_clock.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

class MainWindow;
struct Timer;
class Notifier;
class TimerWidget;

// Draws the user's eye to a desk whose timers run out, also when its window
// is behind others or minimized: a desktop notification per countdown
// (withdrawn when the card restarts or leaves the desk), the taskbar's alert
// while the window is not active, and a window title that names the most
// urgent running card.
class Attention : public QObject {
    Q_OBJECT

public:
    // Watches every card that is on `window` or joins it. Without a notifier
    // nothing is sent to the desktop.
    Attention(MainWindow *window, Notifier *notifier);

    // Brings the window title up to date from the desk's timers at `now`;
    // runs at the end of every tick of the window.
    void update_title(LocalDateTime now);
    // The same at the present time.
    void update_title() { update_title(local_clock::now()); }

    // The window title for a timer with the given seconds left (below zero:
    // overtime), or for no running timer.
    static QString title(const Timer *timer, std::int64_t left);
    // The notification's summary and body for a card whose time is up.
    static QString summary(const TimerWidget &card);
    static QString body(const TimerWidget &card);

private:
    void watch(TimerWidget *card);
    void _time_up(TimerWidget *card);

    QPointer<MainWindow> window;
    QPointer<Notifier> notifier;
    // What the title was made from last, so a tick that changes none of it
    // costs no string work.
    bool titleMade = false;
    bool titleRunning = false;
    std::int64_t titleLeft = 0;
    QString titleName;
};

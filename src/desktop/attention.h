// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_model.h"
#include "core/local_clock.h"
#include "core/ran_out.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

class AlarmSound;
class MainWindow;
class Notifier;

// Draws the user's eye to a desk whose timers run out, also when its window
// is behind others or minimized: a desktop notification per countdown that
// stays until it is dismissed and offers to restart the timer, give it a
// minute more or show it (withdrawn when the timer counts anew or the user
// deletes it, kept when auto delete takes it), the alarm sound, the
// taskbar's alert while the window is not active, and a window title that
// names the most urgent running timer and the desk's file. It hears of a
// timer's zero from the desk model (DeskModel::time_up) and knows timers by
// their ids.
class Attention : public QObject {
    Q_OBJECT

public:
    // Follows the desk of `window`. Without a notifier nothing is sent to the
    // desktop; without a sound nothing rings.
    Attention(MainWindow *window, Notifier *notifier, AlarmSound *sound = nullptr);

    // Brings the window title up to date from the desk's timers at `now`;
    // runs at the end of every tick of the window.
    void update_title(LocalDateTime now);
    // The same at the present time.
    void update_title() { update_title(local_clock::now()); }

    // The window title for a timer with the given seconds left (below zero:
    // overtime), or for no running timer, and the name of the desk's file
    // when it has one: "00:04:12 · Pasta – kitchen.json – Kelvo Timers".
    static QString title(const Timer *timer, std::int64_t left, const QString &fileName = {});
    // The notification's summary and body for a timer whose time is up.
    static QString summary(const Timer &timer);
    static QString body(const Timer &timer);

    // Brings the window forward with the card of timer `id` in view and in focus.
    void show_card(TimerId id);

    // The timers that reached zero while the computer slept: their
    // notifications, sent at the tick that follows the wake, say so.
    void slept_through(const QList<ran_out::Missed> &missed);

private:
    // The countdown a notification was shown for, so that a new one (a
    // restart, a minute more) withdraws it; and whether auto delete took
    // the timer, which leaves the notification up.
    struct Shown {
        std::optional<LocalDateTime> target;
        std::optional<Instant> start;
        bool timerGone = false;
    };

    void _time_up(TimerId id);
    void _timer_changed(TimerId id);
    void _timer_removed(TimerId id, DeskModel::Removal why);
    // A whole desk came: notifications of timers that left it or count anew go.
    void _replaced();
    // The notification and the sound of timer `id` end.
    void settle(TimerId id);
    void _action_invoked(quint64 key, const QString &action);

    QPointer<MainWindow> window;
    QPointer<DeskModel> desk;
    QPointer<Notifier> notifier;
    QPointer<AlarmSound> sound;
    QHash<TimerId, Shown> shown;
    // The bodies of the notifications of timers that ran out in a sleep.
    QHash<TimerId, QString> asleepBodies;
    // What the title was made from last, so a tick that changes none of it
    // costs no string work.
    bool titleMade = false;
    bool titleRunning = false;
    std::int64_t titleLeft = 0;
    QString titleName;
    QString titleFile;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_model.h"
#include "core/local_clock.h"

#include <QList>
#include <QString>

// The timers that reached zero while no one could hear them: while the
// program was not running, or while the computer slept. The desk tells the
// user of them in words once it can.
namespace ran_out {

struct Missed {
    TimerId id = 0;
    QString name;
    // The zero, in real time and as the wall clock showed it.
    Instant at;
    LocalDateTime local;
};

// The running timers whose zero fell after `since` and no later than `now`,
// earliest first.
QList<Missed> between(const DeskModel &desk, Instant since, Instant now);

// How many timers a notification names before "and N more".
inline constexpr int named = 3;

// The notification for timers that ran out while the program was closed:
// "Pasta ran out at 10:52 while Kelvo Timers was closed" for one; for
// several, a summary that counts them and a body that names the first few,
// then "and 3 more". `now` decides whether a date is said with the time.
struct Text {
    QString summary;
    QString body;
};
Text while_closed(const QList<Missed> &missed, LocalDateTime now);

// The body of a timer's own notification when it ran out while the
// computer slept: "Pasta ran out at 10:52, while the computer was asleep".
QString while_asleep(const Missed &missed, LocalDateTime now);

// "10:52", or "Dec 17 10:52" for a moment on another day than `now`.
QString moment_text(LocalDateTime at, LocalDateTime now);

} // namespace ran_out

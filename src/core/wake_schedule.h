// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_model.h"
#include "core/local_clock.h"

#include <cstdint>
#include <optional>

// When a desk whose window is hidden has to wake: what it shows outside its
// window (the tray's pie and the taskbar's count and progress) and what it does
// (a zero, an auto delete) change only at a few moments, which these functions
// work out from the timers, so that a hidden desk sleeps in between.
namespace wake_schedule {

// The pie of the most urgent timer shows its time left in this many steps.
inline constexpr int pie_steps = 24;
// A timer is urgent (the taskbar asks for the user) this long after its zero.
inline constexpr std::int64_t urgent_seconds = 60;

// The instant a running, unpaused timer's zero second begins: a duration that
// counts real time ends that many real seconds after it started; a clock time
// (or an older duration) when the wall clock shows its target. Empty for a
// stopped or paused timer, and when the zone cannot place the target.
std::optional<Instant> zero_instant(const Timer &timer);

// The seconds of the timer's present stretch: from its start (or its last
// resume) to its zero. At least 1 for a running timer; 0 for a stopped one.
std::int64_t length_seconds(const Timer &timer);

// The timer the tray draws and the taskbar's progress follows: one in its
// zero second or first minute of overtime (the latest zero first), else the
// counting one with the fewest seconds left, else one longer in overtime
// (the latest zero first), else the paused one holding the fewest seconds.
// Null when no timer runs.
const Timer *most_urgent(const DeskModel &desk, Instant now);

// The share of the timer's present stretch already gone at `now`, from 0 to
// 1 (1 from its zero on), in whole pie steps, rounded down.
double share_gone(const Timer &timer, Instant now);

// How long one step of the timer's pie lasts: its length in pie_steps, a
// whole second at least.
std::chrono::seconds pie_step(const Timer &timer);

// The next moment after `now` at which a hidden desk must wake: a running
// timer's zero, the end of its first minute of overtime, its auto delete, the
// whole minutes of its time left (the tray's words), the next step of the most
// urgent timer's pie, and the seconds at which that timer's colour changes
// (20, 10 and 5 left). Empty when nothing changes by
// the clock (no timer counts).
std::optional<Instant> next_wake(const DeskModel &desk, Instant now);

// Whether a timer blinks at `now` (its zero second, the last second before
// auto delete): then a shown desk ticks four times a second, else once, at
// the start of each second.
bool blinking(const DeskModel &desk, LocalDateTime now, Instant now_instant);

} // namespace wake_schedule

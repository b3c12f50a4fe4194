// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/wake_schedule.h"

#include <algorithm>
#include <array>
#include <tuple>

using namespace std::chrono;

namespace wake_schedule {

// Derives what a hidden desk shows, and the next moment it changes, from the timers and the `now`
// passed in; nothing is kept between calls. A timer's zero and length are the base: most_urgent
// ranks the timers by their distance from zero, and share_gone turns that distance into pie steps.
// next_wake offers each candidate moment to one filter that keeps the earliest still ahead. Its
// rounding has to match that of share_gone and seconds_left, or the desk would wake beside the
// change instead of on it.
std::optional<Instant> zero_instant(const Timer &timer)
{
    if (!timer.running || timer.paused() || !timer.target)
        return std::nullopt;
    // Counted from the instant of the start, so a shift of the wall clock does not move this zero.
    // A missing duration counts as 0.
    if (timer.mode == TimerMode::Duration && timer.start_instant)
        return *timer.start_instant + seconds{timer.duration_seconds.value_or(0)};
    return local_clock::to_instant(local_clock::current_second(*timer.target));
}

std::int64_t length_seconds(const Timer &timer)
{
    if (!timer.running)
        return 0;
    std::int64_t length = 0;
    if (timer.mode == TimerMode::Duration && timer.duration_seconds)
        length = *timer.duration_seconds;
    else if (timer.target && timer.countdown_start)
        length = duration_cast<seconds>(*timer.target - *timer.countdown_start).count();
    // A paused timer may hold more seconds than its length; taking the larger keeps the time left
    // within the stretch.
    if (timer.paused_seconds_left)
        length = std::max(length, *timer.paused_seconds_left);
    // share_gone divides by this, so a running timer never reports 0.
    return std::max<std::int64_t>(length, 1);
}

namespace {

// Whole seconds left at `now` before `zero`, as the counter shows them (0 in
// the zero second, below 0 in overtime).
std::int64_t seconds_left(Instant zero, Instant now)
{
    // Rounds up before the zero and down after it: 0.2 s to go reads 1, 0.5 s past reads 0, 1.5 s
    // past reads -1.
    const microseconds d = zero - now;
    return d > microseconds::zero() ? ceil<seconds>(d).count()
                                    : -floor<seconds>(now - zero).count();
}

} // namespace

const Timer *most_urgent(const DeskModel &desk, Instant now)
{
    const Timer *best = nullptr;
    // Lower sorts first: the rank, then a number of seconds within it.
    std::tuple<int, std::int64_t> bestKey{};
    for (const Timer &t : desk.timers()) {
        if (!t.running)
            continue;
        std::tuple<int, std::int64_t> key;
        if (t.paused()) {
            key = {3, t.paused_seconds_left.value_or(0)};
        } else {
            const std::optional<Instant> zero = zero_instant(t);
            if (!zero)
                continue;
            const std::int64_t left = seconds_left(*zero, now);
            // A timer 30 s past its zero gets {0, 30} and beats one with 5 s left at {1, 5}; at 60
            // s past it drops to {2, 60}, behind all that still count.
            if (left > 0)
                key = {1, left};
            else if (-left < urgent_seconds)
                key = {0, -left};
            else
                key = {2, -left};
        }
        // Equal keys keep the timer that comes first on the desk. The result points into the
        // desk's list, so it must not be held across a change to the timers.
        if (!best || key < bestKey) {
            best = &t;
            bestKey = key;
        }
    }
    return best;
}

seconds pie_step(const Timer &timer)
{
    const std::int64_t length = length_seconds(timer);
    // Divides rounding up: 600 s gives 25 s a step, 61 s gives 3 s, and 24 s or less gives 1 s. It
    // is never 0, as callers divide by it.
    return seconds{std::max<std::int64_t>(1, (length + pie_steps - 1) / pie_steps)};
}

double share_gone(const Timer &timer, Instant now)
{
    if (!timer.running)
        return 0;
    const double length = double(length_seconds(timer));
    const std::int64_t step = pie_step(timer).count();
    std::int64_t left = 0;
    if (timer.paused()) {
        left = *timer.paused_seconds_left;
    } else {
        const std::optional<Instant> zero = zero_instant(timer);
        if (!zero)
            return 0;
        left = std::max<std::int64_t>(seconds_left(*zero, now), 0);
    }
    // The time left rounded up to whole steps, so the pie is full at the start.
    const std::int64_t shown = (left + step - 1) / step * step;
    // With 600 s and steps of 25 s, 590 s left still shows 600 and gives 0; 575 s left gives about
    // 0.04. Rounding up can pass the length (61 s shows as 63), hence the clamp.
    return std::clamp(1.0 - double(shown) / length, 0.0, 1.0);
}

std::optional<Instant> next_wake(const DeskModel &desk, Instant now)
{
    std::optional<Instant> next;
    const auto consider = [&](Instant at) {
        // Moments at or before `now` are dropped here, so the callers below may offer past ones
        // freely.
        if (at > now && (!next || at < *next))
            next = at;
    };
    const DeskSettings &settings = desk.settings();
    for (const Timer &t : desk.timers()) {
        const std::optional<Instant> zero = zero_instant(t);
        if (!zero)
            continue;
        consider(*zero);
        consider(*zero + seconds{urgent_seconds});
        // The tray's words for the time left change with each whole minute
        // and once it is under a minute.
        if (*zero > now) {
            // With 150 s left the quotient is 2, so the wake falls at 120 s left. The microsecond
            // matters on a boundary: at exactly 120 s it gives 60 s left, not `now`, which would
            // be dropped.
            consider(*zero - (*zero - now - microseconds{1}) / minutes{1} * minutes{1});
            consider(*zero - seconds{59});
        }
        if (settings.auto_delete && !t.spared)
            consider(*zero + seconds{settings.auto_delete_delay});
    }
    if (const Timer *urgent = most_urgent(desk, now)) {
        if (const std::optional<Instant> zero = zero_instant(*urgent); zero && *zero > now) {
            // The step boundaries lie a whole number of steps before the zero.
            const microseconds step = pie_step(*urgent);
            const microseconds d = *zero - now;
            // The minute rule again, with pie steps: 590 s left in steps of 25 s wakes at 575 s
            // left, just where share_gone moves on.
            consider(*zero - (d - microseconds{1}) / step * step);
            for (const int colourChange : {20, 10, 5})
                consider(*zero - seconds{colourChange});
        }
    }
    return next;
}

bool blinking(const DeskModel &desk, LocalDateTime now, Instant now_instant)
{
    const DeskSettings &settings = desk.settings();
    // Paused timers are passed over before their state is asked for, and the search ends at the
    // first timer that blinks.
    return std::any_of(desk.timers().begin(), desk.timers().end(), [&](const Timer &t) {
        return t.running && !t.paused() &&
               t.state_at(settings, now, now_instant).blink != countdown::Blink::None;
    });
}

} // namespace wake_schedule

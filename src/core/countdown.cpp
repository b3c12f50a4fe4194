// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/countdown.h"

#include <QCoreApplication>

#include <algorithm>

using namespace std::chrono;

namespace countdown {

// Works out what a card's countdown shows from its fields and a time the caller supplies.
// start_at, resume_at and resume_paused build a Start, which take_start writes into a Countdown.
// Both state_at forms meet in state_with, which settles the no-target, stopped and paused cases
// and then passes the seconds left, from real_left or wall_left, to running_state. The caller has
// to store the returned blink_state for the next call, or the border stops alternating.
// next_occurrence counts a time equal to now as past: at exactly 10:00:00, 36000 gives tomorrow's
// 10:00:00.
LocalDateTime next_occurrence(LocalDateTime now, std::int64_t seconds_of_day)
{
    LocalDateTime at = floor<days>(now) + seconds{seconds_of_day};
    if (at <= now)
        at += days{1};
    return at;
}

Start start_at(LocalDateTime now, bool duration_mode, std::int64_t picker_seconds)
{
    Start s;
    // The count begins on a whole second: a 5-second start at 10:00:00.4 has countdown_start
    // 10:00:01 and target 10:00:06.
    s.countdown_start = local_clock::current_second(now) + seconds{1};
    if (duration_mode) {
        s.duration_seconds = picker_seconds;
        s.target = s.countdown_start + seconds{picker_seconds};
    } else {
        s.target = next_occurrence(now, picker_seconds);
    }
    return s;
}

Start start_at(LocalDateTime now, Instant now_instant, bool duration_mode,
               std::int64_t picker_seconds)
{
    // The wall-clock form fills in every field first; a clock time needs nothing more, and its
    // start_instant stays empty.
    Start s = start_at(now, duration_mode, picker_seconds);
    if (duration_mode) {
        s.start_instant = floor<seconds>(now_instant) + seconds{1};
        // Worked back from the real end, so a change of the zone's offset during the countdown is
        // already in the target. If the conversion fails, the plain wall-clock target stays.
        s.target =
            local_clock::to_local(local_clock::to_wall(*s.start_instant + seconds{picker_seconds}))
                .value_or(s.target);
    }
    return s;
}

Start resume_at(LocalDateTime now, LocalDateTime target, bool duration_mode)
{
    Start s;
    s.target = target;
    const LocalDateTime targetSecond = local_clock::current_second(target);
    // The earlier of the two keeps the duration from going negative. With target 10:00:00 taken up
    // at 10:00:07, the start is 10:00:00 and the duration 0, which state_at then shows as 7
    // seconds of overtime.
    s.countdown_start = std::min(local_clock::current_second(now), targetSecond);
    if (duration_mode)
        s.duration_seconds = duration_cast<seconds>(targetSecond - s.countdown_start).count();
    return s;
}

Start resume_at(LocalDateTime now, Instant now_instant, Instant target, bool duration_mode)
{
    // A target outside the years the clock converts reads as now: it has passed.
    Start s = resume_at(now, local_clock::to_local(target).value_or(now), duration_mode);
    if (duration_mode) {
        const Instant targetSecond = floor<seconds>(target);
        // The same rule in real time: once the target has passed, the start is the target and the
        // duration 0, so real_left goes straight below zero.
        s.start_instant = std::min<Instant>(floor<seconds>(now_instant), targetSecond);
        s.duration_seconds = duration_cast<seconds>(targetSecond - *s.start_instant).count();
    }
    return s;
}

void take_start(Countdown &c, const Start &s)
{
    c.countdown_start = s.countdown_start;
    c.target = s.target;
    // A clock-time start carries no duration, so the one from an earlier duration run stays in the
    // countdown.
    if (s.duration_seconds)
        c.duration_seconds = s.duration_seconds;
    // Copied even when empty: an instant left from an earlier start would make a duration count
    // from the wrong moment.
    c.start_instant = s.start_instant;
    c.running = true;
    c.paused_seconds_left.reset();
}

QString counter_colour(const State &state)
{
    if (!state.styled())
        return {};
    switch (state.urgency) {
    case Urgency::Calm:
        return QStringLiteral("#0af");
    case Urgency::Soon:
        return QStringLiteral("#ff0");
    case Urgency::Near:
        return QStringLiteral("#f80");
    case Urgency::Last:
        return QStringLiteral("#f00");
    case Urgency::Overtime:
        break;
    }
    return QStringLiteral("#00ff88");
}

QString border_colour(const State &state)
{
    // Only the dark phase is special here; the lit phase falls through to counter_colour, which
    // gives red for Urgency::Last.
    if (state.stage == Stage::ZeroSecond && state.blink == Blink::Dark)
        return QStringLiteral("#111");
    if (state.stage == Stage::Overtime && state.blink == Blink::Lit)
        return QStringLiteral("#ffffff");
    return counter_colour(state);
}

QString format_clock(std::int64_t seconds)
{
    // Hours are not wrapped at 24: 90061 seconds gives "25:01:01".
    return QString::asprintf("%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                             static_cast<long long>(seconds % 3600 / 60),
                             static_cast<long long>(seconds % 60));
}

namespace {

Urgency urgency_of(std::int64_t left)
{
    return left <= 5    ? Urgency::Last
           : left <= 10 ? Urgency::Near
           : left <= 20 ? Urgency::Soon
                        : Urgency::Calm;
}

// A running countdown with `left` seconds to go: counting while some are, the
// zero second at none, and overtime once they run below it.
State running_state(const Countdown &c, State s, std::int64_t left)
{
    if (left > 0) {
        s.stage = Stage::Counting;
        s.seconds_left = left;
        s.text = format_clock(left);
        s.urgency = urgency_of(left);
        return s;
    }
    if (left == 0) {
        s.stage = Stage::ZeroSecond;
        s.text = QStringLiteral("00:00:00");
        s.urgency = Urgency::Last;
        // Turned over from the flag of the previous call, so the blink follows the rhythm of the
        // caller's updates rather than the clock.
        s.blink_state = !c.blink_state;
        s.blink = s.blink_state ? Blink::Lit : Blink::Dark;
        return s;
    }
    s.stage = Stage::Overtime;
    s.urgency = Urgency::Overtime;
    s.hide_mode_switch = true;
    s.overtime = -left;
    s.text = QCoreApplication::translate("countdown", "+%1 OVERTIME").arg(s.overtime);
    // The blink starts one second before the removal: with a delay of 10 it runs from overtime 9,
    // and request_removal is set from overtime 10.
    if (c.auto_delete && c.auto_delete_delay - s.overtime <= 1) {
        s.blink_state = !c.blink_state;
        s.blink = s.blink_state ? Blink::Lit : Blink::Dark;
    }
    s.request_removal = c.auto_delete && s.overtime >= c.auto_delete_delay;
    return s;
}

// Seconds to go by the wall clock (a clock time, or a duration from before
// start_instant): the difference of wall-clock seconds.
std::int64_t wall_left(const Countdown &c, LocalDateTime now, LocalDateTime current_second)
{
    const LocalDateTime targetSecond = local_clock::current_second(*c.target);
    // Past the target both modes give a negative count, which running_state reads as overtime.
    if (current_second > targetSecond)
        return -duration_cast<seconds>(current_second - targetSecond).count();
    if (!c.duration_mode)
        return duration_cast<seconds>(targetSecond - current_second).count();
    const std::int64_t full = c.duration_seconds.value_or(0);
    // A start lies in the next whole second, so until then the full duration is shown.
    if (c.countdown_start && now < *c.countdown_start)
        return full;
    // With a duration of 5 from 10:00:01, the second 10:00:03 gives 5 - 2 = 3. Without a
    // countdown_start nothing has elapsed and the full duration comes out.
    const std::int64_t left =
        full -
        duration_cast<seconds>(current_second - c.countdown_start.value_or(current_second)).count();
    // Held at zero because overtime may begin only once the target has passed, which the first
    // test decides.
    return std::max<std::int64_t>(left, 0);
}

// Seconds to go of a duration that counts real time from start_instant.
std::int64_t real_left(const Countdown &c, Instant now_instant)
{
    const std::int64_t full = c.duration_seconds.value_or(0);
    if (now_instant < *c.start_instant)
        return full;
    // Not held at zero: a duration of 5 gives 0 from 5.0 to just under 6 seconds after the start,
    // then -1, the first second of overtime.
    return full - floor<seconds>(now_instant - *c.start_instant).count();
}

State state_with(const Countdown &c, LocalDateTime now, LocalDateTime current_second,
                 std::optional<Instant> now_instant)
{
    State s;
    s.blink_state = c.blink_state;
    if (!c.target) {
        s.stage = Stage::NoTarget;
        s.text = QStringLiteral("--:--:--");
        return s;
    }

    // Tested before the pause, so a stopped card shows its preview even if it still holds paused
    // seconds.
    if (!c.running) {
        // The preview counts from now itself, so it can show a second less
        // than a card started at this moment (which counts from the next second).
        s.stage = Stage::Preview;
        s.seconds_left = c.duration_mode
                             ? c.picker_seconds
                             : duration_cast<seconds>(next_occurrence(now, c.picker_seconds) - now)
                                   .count();
        s.text = format_clock(s.seconds_left);
        return s;
    }

    // Answered before any time is compared, which is what keeps the count still while the clock
    // goes on.
    if (c.paused_seconds_left) {
        s.stage = Stage::Paused;
        s.seconds_left = *c.paused_seconds_left;
        s.text = format_clock(s.seconds_left);
        return s;
    }

    const bool realTime = c.duration_mode && c.start_instant && now_instant;
    return running_state(c, s,
                         realTime ? real_left(c, *now_instant) : wall_left(c, now, current_second));
}

} // namespace

State state_at(const Countdown &c, LocalDateTime now, LocalDateTime current_second)
{
    std::optional<Instant> instant;
    if (c.duration_mode && c.start_instant) {
        // When the local time has no instant, `instant` stays empty and state_with falls back to
        // wall_left.
        if (const std::optional<Instant> wall = local_clock::to_instant(now))
            instant = local_clock::from_wall(*wall);
    }
    return state_with(c, now, current_second, instant);
}

State state_at(const Countdown &c, LocalDateTime now, LocalDateTime current_second,
               Instant now_instant)
{
    return state_with(c, now, current_second, now_instant);
}

std::optional<std::int64_t> pause_at(const Countdown &c, LocalDateTime now, Instant now_instant)
{
    const State s = state_at(c, now, local_clock::current_second(now), now_instant);
    if (s.stage == Stage::Counting || s.stage == Stage::Paused)
        return s.seconds_left;
    return std::nullopt;
}

Start resume_paused(LocalDateTime now, Instant now_instant, std::int64_t seconds_left,
                    bool duration_mode)
{
    // From the present second rather than the next, as a start does: the card
    // goes on from the count it showed when it paused.
    const seconds left{std::max<std::int64_t>(seconds_left, 0)};
    Start s;
    // Resumed with 42 left at 10:00:00.7, the target is 10:00:42, and 42 stays on show until
    // 10:00:01.
    s.countdown_start = local_clock::current_second(now);
    s.target = s.countdown_start + left;
    if (duration_mode) {
        s.duration_seconds = left.count();
        s.start_instant = floor<seconds>(now_instant);
        s.target =
            local_clock::to_local(local_clock::to_wall(*s.start_instant + left)).value_or(s.target);
    }
    return s;
}

Countdown add_minute(Countdown c, LocalDateTime now, Instant now_instant)
{
    if (!c.running || !c.target)
        return c;
    // The target is left alone here, since resume_paused makes a new one from the held seconds.
    if (c.paused_seconds_left) {
        *c.paused_seconds_left += 60;
        return c;
    }
    const State s = state_at(c, now, local_clock::current_second(now), now_instant);
    // Moving the old target could still leave it in the past: 90 seconds over, a minute more would
    // be 30 over. A fresh minute from now replaces it.
    if (s.stage == Stage::Overtime) {
        take_start(c, resume_paused(now, now_instant, 60, c.duration_mode));
        return c;
    }
    *c.target += minutes{1};
    if (c.duration_mode) {
        // real_left and wall_left count from the duration, so it has to grow along with the
        // target. In the zero second of a 5-second run, 65 - 5 leaves 60.
        c.duration_seconds = c.duration_seconds.value_or(0) + 60;
        if (c.start_instant)
            c.target = local_clock::to_local(
                           local_clock::to_wall(*c.start_instant + seconds{*c.duration_seconds}))
                           .value_or(*c.target);
    }
    return c;
}

} // namespace countdown

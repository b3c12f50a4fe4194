// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/local_clock.h"

#include <QString>

#include <cstdint>
#include <optional>

// The countdown of one card, without widgets: from the card's fields, the
// pickers' value and the time, what the card shows and asks for. Every call
// works the state out afresh; only the blink flag carries from one to the next.
// A duration counts real time when the card knows the instant it started; a
// clock time is reached when the wall clock shows it, in the zone in force.
namespace countdown {

enum class Stage {
    NoTarget,   // "--:--:--"
    Preview,    // a stopped card with a target: what the pickers would give
    Paused,     // a running card held still: the seconds left when it paused
    Counting,   // one or more whole seconds left
    ZeroSecond, // the target second itself, "00:00:00" in red
    Overtime,   // "+N OVERTIME" in green
};

// The colour of the counter and, unless a blink says otherwise, the border.
enum class Urgency {
    Calm,     // 21 seconds or more left: blue
    Soon,     // 11 to 20: yellow
    Near,     // 6 to 10: orange
    Last,     // 1 to 5 and the zero second: red
    Overtime, // green
};

// The border of a blinking card: Lit is the zero second's red or the auto-delete
// blink's white, Dark the zero second's background colour or overtime's green.
enum class Blink { None, Lit, Dark };

// What the countdown reads of a card.
struct Countdown {
    std::optional<LocalDateTime> target;
    std::optional<std::int64_t> duration_seconds;
    std::optional<LocalDateTime> countdown_start;
    // The real-time instant of countdown_start, duration mode only. With it the
    // duration ends that many real seconds later whatever the wall clock does;
    // without it (a card from before) it counts wall-clock seconds.
    std::optional<Instant> start_instant;
    bool duration_mode = false;
    bool running = false;
    // Set while a running card is paused: the seconds left, frozen.
    std::optional<std::int64_t> paused_seconds_left;
    // H·3600 + M·60 + S of the pickers.
    std::int64_t picker_seconds = 0;
    bool auto_delete = false;
    int auto_delete_delay = 10;
    bool blink_state = false;
};

// The card's whole state at one moment.
struct State {
    Stage stage = Stage::NoTarget;
    QString text;
    // Meaningful from Counting on; NoTarget and Preview leave the card's look as it is.
    Urgency urgency = Urgency::Calm;
    Blink blink = Blink::None;
    // The blink flag after this moment (inverted by each blinking update).
    bool blink_state = false;
    std::int64_t seconds_left = 0; // Counting, Paused and Preview
    std::int64_t overtime = 0;     // Overtime: 1 in the first second after the target
    bool hide_mode_switch = false;
    bool request_removal = false;

    // Counting, the zero second and overtime carry the running look.
    bool styled() const
    {
        return stage == Stage::Counting || stage == Stage::ZeroSecond || stage == Stage::Overtime;
    }
    // A paused card has no urgency colour: the card shows it subdued instead.
    bool muted() const { return stage == Stage::Paused; }
};

// What a start at `now` sets: the countdown starts with the next whole second;
// a duration counts from there, a target time is its next occurrence after now.
struct Start {
    LocalDateTime countdown_start;
    LocalDateTime target;
    std::optional<std::int64_t> duration_seconds; // set in duration mode only
    // Set in duration mode by the forms that are given the present instant.
    std::optional<Instant> start_instant;
};
Start start_at(LocalDateTime now, bool duration_mode, std::int64_t picker_seconds);

// The same, with the present instant: a duration counts real seconds from the
// next whole second, and the target is the wall-clock time it will end at in
// the zone in force.
Start start_at(LocalDateTime now, Instant now_instant, bool duration_mode,
               std::int64_t picker_seconds);

// A running countdown toward `target` taken up again at `now` (a card read back
// from a file): in duration mode it counts as if started at the current second,
// or at the target when that has passed, so the seconds left and the overtime
// are those of the target.
Start resume_at(LocalDateTime now, LocalDateTime target, bool duration_mode);

// The same toward a target instant (a file holds one): a duration ends at that
// instant in real time; a target time counts to its wall-clock time now.
Start resume_at(LocalDateTime now, Instant now_instant, Instant target, bool duration_mode);

// What a start or a resume does to a countdown: it runs from `start`, no
// longer paused. The blink flag and the settings stay.
void take_start(Countdown &countdown, const Start &start);

// The state at `now`; `current_second` is `now` with its microseconds set to
// zero and `now_instant` the same moment in real time. The form without the
// instant reads `now` through the zone when a duration needs it.
State state_at(const Countdown &countdown, LocalDateTime now, LocalDateTime current_second);
State state_at(const Countdown &countdown, LocalDateTime now, LocalDateTime current_second,
               Instant now_instant);

// The seconds left to hold when pausing at `now`: those a running countdown
// shows, or those it holds already when paused. Empty when there is nothing to
// pause: a stopped card, or one whose time is up (the zero second, overtime).
std::optional<std::int64_t> pause_at(const Countdown &countdown, LocalDateTime now,
                                     Instant now_instant);

// A paused countdown taken up again at `now`: it shows `seconds_left` for the
// rest of the present second and counts on from there. A duration counts them
// in real time; a target time moves to the clock time they end at.
Start resume_paused(LocalDateTime now, Instant now_instant, std::int64_t seconds_left,
                    bool duration_mode);

// "+1 minute": a paused countdown holds a minute more, a running one ends a
// minute later, and one in overtime counts down again from one minute. A
// stopped card is returned as it is.
Countdown add_minute(Countdown countdown, LocalDateTime now, Instant now_instant);

// The colours of a state, as style-sheet colour texts: the counter's, and the
// border's with the blink applied ("#111", the card's background, for the dark
// phase of the zero second). Empty for NoTarget and Preview, which keep the
// card's look as it is.
QString counter_colour(const State &state);
QString border_colour(const State &state);

// "HH:MM:SS" for a count of seconds >= 0; the hours take as many digits as they need.
QString format_clock(std::int64_t seconds);

// The next wall-clock occurrence of the time of day `seconds_of_day` after `now`:
// today, or tomorrow when today's is not after now.
LocalDateTime next_occurrence(LocalDateTime now, std::int64_t seconds_of_day);

} // namespace countdown

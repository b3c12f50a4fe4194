// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "local_clock.h"

#include <QString>

#include <cstdint>
#include <optional>

// The countdown of one card, without widgets: from the card's fields, the
// pickers' value and the time, what the card shows and asks for. Every call
// works the state out afresh; only the blink flag carries from one to the next.
namespace countdown {

enum class Stage {
    NoTarget,   // "--:--:--"
    Preview,    // a stopped card with a target: what the pickers would give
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
    bool duration_mode = false;
    bool running = false;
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
    std::int64_t seconds_left = 0; // Counting and Preview
    std::int64_t overtime = 0;     // Overtime: 1 in the first second after the target
    bool hide_mode_switch = false;
    bool request_removal = false;

    // Counting, the zero second and overtime carry the running look.
    bool styled() const { return stage >= Stage::Counting; }
};

// What a start at `now` sets: the countdown starts with the next whole second;
// a duration counts from there, a target time is its next occurrence after now.
struct Start {
    LocalDateTime countdown_start;
    LocalDateTime target;
    std::optional<std::int64_t> duration_seconds; // set in duration mode only
};
Start start_at(LocalDateTime now, bool duration_mode, std::int64_t picker_seconds);

// A running countdown toward `target` taken up again at `now` (a card read back
// from a file): in duration mode it counts as if started at the current second,
// or at the target when that has passed, so the seconds left and the overtime
// are those of the target.
Start resume_at(LocalDateTime now, LocalDateTime target, bool duration_mode);

// The state at `now`; `current_second` is `now` with its microseconds set to zero.
State state_at(const Countdown &countdown, LocalDateTime now, LocalDateTime current_second);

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

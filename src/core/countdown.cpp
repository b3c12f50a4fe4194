// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown.h"

#include <algorithm>

using namespace std::chrono;

namespace countdown {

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
    s.countdown_start = local_clock::current_second(now) + seconds{1};
    if (duration_mode) {
        s.duration_seconds = picker_seconds;
        s.target = s.countdown_start + seconds{picker_seconds};
    } else {
        s.target = next_occurrence(now, picker_seconds);
    }
    return s;
}

Start resume_at(LocalDateTime now, LocalDateTime target, bool duration_mode)
{
    Start s;
    s.target = target;
    const LocalDateTime targetSecond = local_clock::current_second(target);
    s.countdown_start = std::min(local_clock::current_second(now), targetSecond);
    if (duration_mode)
        s.duration_seconds = duration_cast<seconds>(targetSecond - s.countdown_start).count();
    return s;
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
    if (state.stage == Stage::ZeroSecond && state.blink == Blink::Dark)
        return QStringLiteral("#111");
    if (state.stage == Stage::Overtime && state.blink == Blink::Lit)
        return QStringLiteral("#ffffff");
    return counter_colour(state);
}

QString format_clock(std::int64_t seconds)
{
    return QString::asprintf("%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                             static_cast<long long>(seconds % 3600 / 60),
                             static_cast<long long>(seconds % 60));
}

State state_at(const Countdown &c, LocalDateTime now, LocalDateTime current_second)
{
    State s;
    s.blink_state = c.blink_state;
    if (!c.target) {
        s.stage = Stage::NoTarget;
        s.text = QStringLiteral("--:--:--");
        return s;
    }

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

    const LocalDateTime targetSecond = local_clock::current_second(*c.target);
    if (current_second <= targetSecond) {
        std::int64_t left;
        if (c.duration_mode) {
            const std::int64_t full = c.duration_seconds.value_or(0);
            left = c.countdown_start && now < *c.countdown_start
                       ? full
                       : full - duration_cast<seconds>(current_second -
                                                       c.countdown_start.value_or(current_second))
                                    .count();
        } else {
            left = duration_cast<seconds>(targetSecond - current_second).count();
        }

        if (left <= 0) {
            s.stage = Stage::ZeroSecond;
            s.text = QStringLiteral("00:00:00");
            s.urgency = Urgency::Last;
            s.blink_state = !c.blink_state;
            s.blink = s.blink_state ? Blink::Lit : Blink::Dark;
            return s;
        }
        s.stage = Stage::Counting;
        s.seconds_left = left;
        s.text = format_clock(left);
        s.urgency = left <= 5    ? Urgency::Last
                    : left <= 10 ? Urgency::Near
                    : left <= 20 ? Urgency::Soon
                                 : Urgency::Calm;
        return s;
    }

    s.stage = Stage::Overtime;
    s.urgency = Urgency::Overtime;
    s.hide_mode_switch = true;
    s.overtime = duration_cast<seconds>(current_second - targetSecond).count();
    s.text = QStringLiteral("+%1 OVERTIME").arg(s.overtime);
    if (c.auto_delete && c.auto_delete_delay - s.overtime <= 1) {
        s.blink_state = !c.blink_state;
        s.blink = s.blink_state ? Blink::Lit : Blink::Dark;
    }
    s.request_removal = c.auto_delete && s.overtime >= c.auto_delete_delay;
    return s;
}

} // namespace countdown

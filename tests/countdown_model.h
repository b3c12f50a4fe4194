// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a card must show, worked out on plain integers (wall-clock microseconds
// since the local epoch), apart from the card's own code. The tests compare the
// real card against this after every tick they check.

#include "core/local_clock.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace countdown_model {

constexpr std::int64_t usPerSecond = 1000000;
constexpr std::int64_t secondsPerDay = 86400;

inline std::int64_t wall_us(LocalDateTime t)
{
    return t.time_since_epoch().count();
}

inline std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

inline QString clock_text(std::int64_t s)
{
    return QString::asprintf("%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                             static_cast<long long>(s % 3600 / 60), static_cast<long long>(s % 60));
}

// The next wall-clock occurrence of `pickerSeconds` after `nowUs` (today, or tomorrow
// when that moment is not after now), in whole wall-clock seconds.
inline std::int64_t next_occurrence_s(std::int64_t nowUs, std::int64_t pickerSeconds)
{
    std::int64_t at = floor_div(nowUs, secondsPerDay * usPerSecond) * secondsPerDay + pickerSeconds;
    if (at * usPerSecond <= nowUs)
        at += secondsPerDay;
    return at;
}

enum class State { Counting, Zero, Overtime };

struct Expected {
    State state = State::Counting;
    QString text;
    QString counterColor;
    QString border;       // after this update
    std::int64_t left = 0; // seconds left while counting
    std::int64_t overtime = 0;
    bool removal = false; // this update asks for removal
};

// One started card.
struct Card {
    bool duration = false;
    std::int64_t pickerSeconds = 0;
    bool autoDelete = false;
    int delay = 10;
    bool blink = false;
    std::int64_t startS = 0;  // countdown_start, whole wall-clock seconds
    std::int64_t targetS = 0; // the target second
    // A duration counts real time: the second it starts from, in whole seconds
    // since the epoch, set by the forms that are given the real time.
    std::optional<std::int64_t> startRealS;

    void start(LocalDateTime at)
    {
        const std::int64_t us = wall_us(at);
        startS = floor_div(us, usPerSecond) + 1;
        targetS = duration ? startS + pickerSeconds : next_occurrence_s(us, pickerSeconds);
    }

    // The same at the real time `atMs` (milliseconds since the epoch): a
    // duration ends pickerSeconds real seconds after the next whole second,
    // at the wall-clock time the zone gives that moment.
    void start(LocalDateTime at, std::int64_t atMs)
    {
        start(at);
        if (!duration)
            return;
        startRealS = floor_div(atMs, 1000) + 1;
        targetS =
            floor_div(wall_us(*local_clock::from_epoch_ms((*startRealS + pickerSeconds) * 1000)),
                      usPerSecond);
    }

    // A duration read back at real time `nowMs` toward the end `targetMs`.
    void resume_duration(std::int64_t nowMs, std::int64_t targetMs)
    {
        duration = true;
        const std::int64_t endS = floor_div(targetMs, 1000);
        startRealS = std::min(floor_div(nowMs, 1000), endS);
        pickerSeconds = endS - *startRealS;
        targetS = floor_div(wall_us(*local_clock::from_epoch_ms(targetMs)), usPerSecond);
    }

    // One update at `now`, real time `nowMs`; a duration started with the
    // real time counts real seconds, whatever the wall clock does.
    Expected update(LocalDateTime now, std::int64_t nowMs)
    {
        if (!duration || !startRealS)
            return update(now);
        return update_at(nowMs * 1000, floor_div(nowMs, 1000), *startRealS,
                         *startRealS + pickerSeconds);
    }

    // One update at `now`; flips the blink flag the way the card must.
    Expected update(LocalDateTime now)
    {
        const std::int64_t us = wall_us(now);
        return update_at(us, floor_div(us, usPerSecond), startS, targetS);
    }

    // The rule on one time line: microseconds and whole seconds of now, and
    // the start and target seconds on the same line.
    Expected update_at(std::int64_t us, std::int64_t second, std::int64_t fromS, std::int64_t toS)
    {
        Expected e;
        if (second <= toS) {
            if (duration)
                e.left = us < fromS * usPerSecond ? pickerSeconds : pickerSeconds - (second - fromS);
            else
                e.left = toS - second;
            if (e.left <= 0) {
                e.state = State::Zero;
                e.text = QStringLiteral("00:00:00");
                e.counterColor = QStringLiteral("#f00");
                blink = !blink;
                e.border = blink ? QStringLiteral("#f00") : QStringLiteral("#111");
                return e;
            }
            e.text = clock_text(e.left);
            e.counterColor = e.left <= 5    ? QStringLiteral("#f00")
                             : e.left <= 10 ? QStringLiteral("#f80")
                             : e.left <= 20 ? QStringLiteral("#ff0")
                                            : QStringLiteral("#0af");
            e.border = e.counterColor;
            return e;
        }
        e.state = State::Overtime;
        e.overtime = second - toS;
        e.text = QStringLiteral("+%1 OVERTIME").arg(e.overtime);
        e.counterColor = QStringLiteral("#00ff88");
        e.border = QStringLiteral("#00ff88");
        if (autoDelete && delay - e.overtime <= 1) {
            blink = !blink;
            e.border = blink ? QStringLiteral("#ffffff") : QStringLiteral("#00ff88");
        }
        e.removal = autoDelete && e.overtime >= delay;
        return e;
    }
};

// The stopped preview of a card loaded with a target (always target mode).
inline QString preview_text(LocalDateTime now, std::int64_t pickerSeconds)
{
    const std::int64_t us = wall_us(now);
    const std::int64_t at = next_occurrence_s(us, pickerSeconds);
    return clock_text((at * usPerSecond - us) / usPerSecond);
}

} // namespace countdown_model

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/countdown.h"
#include "core/desk_settings.h"
#include "core/local_clock.h"
#include "core/timer_set_file.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <optional>

// A timer's identity on the desk: unique for the desk, kept across save, open
// and restart (the file's "id" member carries it). 0 is no timer.
using TimerId = std::uint64_t;

enum class TimerMode { Target, Duration };

QString mode_name(TimerMode mode);
TimerMode mode_from_name(const QString &name);

// One timer as a value: what its card shows and what its countdown counts.
struct Timer {
    TimerId id = 0;
    QString name = QCoreApplication::translate("DeskModel", "New event");
    int hour = 0;
    int minute = 0;
    int second = 0;
    TimerMode mode = TimerMode::Target;
    std::optional<LocalDateTime> target;
    std::optional<std::int64_t> duration_seconds;
    std::optional<LocalDateTime> countdown_start;
    // The real-time instant a duration started counting: the duration ends that
    // many real seconds later, whatever the wall clock or the zone does.
    std::optional<Instant> start_instant;
    bool running = false;
    // Set while a running timer is paused: the seconds left, held still.
    std::optional<std::int64_t> paused_seconds_left;
    // Brought back after auto delete took it: auto delete leaves it alone
    // until it starts again. Not kept in files.
    bool spared = false;

    bool paused() const { return running && paused_seconds_left.has_value(); }
    std::int64_t picker_seconds() const { return std::int64_t(hour) * 3600 + minute * 60 + second; }
    // The pickers' texts as a file holds them, "07:05:03".
    QString time_text() const;
    // What the countdown reads; the blink flag is the card's own.
    countdown::Countdown countdown(const DeskSettings &settings, bool blink_state = false) const;
    // What the timer shows at `now`.
    countdown::State state_at(const DeskSettings &settings, LocalDateTime now) const;
    countdown::State state_at(const DeskSettings &settings, LocalDateTime now,
                              Instant now_instant) const;
    // A copy started at `now` as ▶ starts it, afresh when it was running.
    // Without `now_instant` the present instant is read from `now` through the
    // zone (a time repeated by a summer-time step back reads as its first
    // occurrence).
    Timer started_at(LocalDateTime now, std::optional<Instant> now_instant = {}) const;
    // A copy that takes the countdown's state (after pause, resume, +1 minute).
    Timer following(const countdown::Countdown &c) const;
    timer_set_file::EventRecord record() const;
    // A timer from a file's record, taken up at `now`: a running record
    // counts on toward the same moment.
    static Timer from_record(const timer_set_file::EventRecord &record, LocalDateTime now);

    bool operator==(const Timer &) const = default;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_model.h"
#include "core/local_clock.h"
#include "core/timer_text.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

// What scripts and the command line ask of a desk: new timers from a duration
// or a clock time, starting and removing timers by id, and the desk as a list.
// Every request is checked whole before the desk changes, and each change goes
// through one DeskModel operation, so it is undone, kept and announced like a
// click. A refused request says why and leaves the desk as it was.
namespace desk_requests {

// The longest time a card's pickers hold, 23:59:59.
inline constexpr std::int64_t max_seconds = 23 * 3600 + 59 * 60 + 59;

// Why a request was refused; each has a D-Bus error name.
enum class Fault {
    None,
    UnknownTimer,
    InvalidDuration,
    InvalidTime,
    InvalidName,
    DeskFull,
    FileNotOpened,
    NotRunning, // pause or +1 minute of a stopped timer, pause of one whose time is up
    NotPaused,  // resume of a timer that is not paused
    LimitsExceeded, // a caller asked more of the desk than it gives one caller
    InvalidText // a typed timer with no time that can be read
};

struct Refusal {
    Fault fault = Fault::None;
    QString reason;
};

// "io.github.kelvo.Timers.Error.UnknownTimer" and so on.
QString error_name(Fault fault);

// A duration as people type it: "90s", "4m", "1h30m", "2h5s" (the units h, m
// and s in that order, each at most once) or "01:30:00" (H:MM:SS), from 0 up
// to max_seconds. Empty, with the reason in *error, for anything else.
std::optional<std::int64_t> parse_duration(const QString &text, QString *error = nullptr);

// A time of day "HH:MM" or "HH:MM:SS" on the 24-hour clock (the hour may
// have one digit), as seconds after midnight.
std::optional<std::int64_t> parse_clock_time(const QString &text, QString *error = nullptr);

// A timer counting `seconds`, or to the next `secondOfDay` on the clock,
// running from `now` when `start`. Empty when the name or the time cannot be
// held by a card.
//
// Here and below, `now_instant` is the same moment as `now` in real time, from
// which a duration counts (local_clock::read() gives both); without it `now`
// is read through the zone, which in the hour a summer-time step back repeats
// takes the first of the two.
std::optional<Timer> duration_timer(const QString &name, std::int64_t seconds, bool start,
                                    LocalDateTime now, Refusal *refusal = nullptr,
                                    std::optional<Instant> now_instant = {});
std::optional<Timer> clock_timer(const QString &name, std::int64_t secondOfDay, bool start,
                                 LocalDateTime now, Refusal *refusal = nullptr,
                                 std::optional<Instant> now_instant = {});

// The timer a line of text names, as timer_text::parse() reads it ("pasta
// 9m", "bus at 17:30"); a line with only a time gives the new card's name.
std::optional<Timer> text_timer(const QString &text, bool start, LocalDateTime now,
                                Refusal *refusal = nullptr, std::optional<Instant> now_instant = {},
                                const QLocale &locale = timer_text::typing_locale());

// Puts the timer on the desk as one change; 0 when the desk is full.
TimerId add(DeskModel &desk, const Timer &timer, Refusal *refusal = nullptr);
// Starts (or restarts) the timer; false when no timer has the id.
bool start(DeskModel &desk, TimerId id, LocalDateTime now, Refusal *refusal = nullptr,
           std::optional<Instant> now_instant = {});
bool remove(DeskModel &desk, TimerId id, Refusal *refusal = nullptr);
// Holds a counting timer still; lets a paused one count on from what it held;
// gives a running, paused or overtime one a minute more. False, with the
// reason, when no timer has the id or it is in no state for the request.
bool pause(DeskModel &desk, TimerId id, LocalDateTime now, Refusal *refusal = nullptr,
           std::optional<Instant> now_instant = {});
bool resume(DeskModel &desk, TimerId id, LocalDateTime now, Refusal *refusal = nullptr,
            std::optional<Instant> now_instant = {});
bool add_minute(DeskModel &desk, TimerId id, LocalDateTime now, Refusal *refusal = nullptr,
                std::optional<Instant> now_instant = {});

// One timer as a list shows it. `state` is "stopped", "running", "paused" or
// "overtime"; `seconds` the seconds left (for a stopped timer: what it would
// count if started now; for a paused one: what it holds), or below zero the
// seconds past zero.
struct TimerRow {
    std::uint64_t id = 0;
    QString name;
    QString mode; // "duration" or "target", as the timer set file names them
    QString state;
    std::int64_t seconds = 0;

    bool operator==(const TimerRow &) const = default;
};

// The desk's timers in the order it shows them, at `now`.
QList<TimerRow> rows(const DeskModel &desk, LocalDateTime now,
                     std::optional<Instant> now_instant = {});
// One line a timer, its fields separated by tabs (tabs and line breaks in a
// name become spaces, so a line is always one timer).
QString rows_text(const QList<TimerRow> &rows);
// A JSON array of objects {"id", "name", "mode", "state", "seconds"}.
QByteArray rows_json(const QList<TimerRow> &rows);

} // namespace desk_requests

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

// A local wall-clock date-time to the microsecond. Arithmetic on it is plain
// field arithmetic: one day later is the same wall-clock time on the next
// calendar day, and differences ignore daylight-saving changes.
using LocalDateTime = std::chrono::local_time<std::chrono::microseconds>;

// A moment in real time to the microsecond, counted in UTC: the time zone and
// its daylight-saving changes do not move it, and differences are real seconds.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

// The one place that reads the system clock and converts between local time
// and the Unix epoch. Tests replace the clock with set_source().
namespace local_clock {

// The present local date-time, from the source if one is set, else the system clock.
LocalDateTime now();

// Replaces what now() returns; an empty function restores the system clock.
// instant_now() then reads the source's wall-clock time through the zone.
void set_source(std::function<LocalDateTime()> source);

// The present moment in real time: from the instant source if one is set, else
// the wall-clock source read through the zone, else the system clock.
Instant instant_now();

// now() and instant_now() from one reading of the clock, so a tick that needs
// both sees one moment.
struct Reading {
    LocalDateTime now;
    Instant instant;
};
Reading read();

// Replaces the clock with one that gives real time: instant_now() returns what
// the source gives and now() that moment read through the zone in force, so a
// test can carry real time across a daylight-saving change or change the zone
// under it. An empty function restores the system clock; set_source() and this
// each replace the other.
void set_instant_source(std::function<Instant()> source);

// Whether the system's time zone changed since the last call: the TZ variable,
// or the file /etc/localtime names (its link, or the file itself when TZ is
// unset). When it did, the C library reads the zone again, so now() and the
// conversions use the new zone from then on; Qt's own local time reads the
// zone afresh on every conversion. A few system calls: cheap enough for every
// tick. The first call only takes note and answers false.
bool zone_changed();

// The same moment with its microseconds set to zero.
LocalDateTime current_second(LocalDateTime t);

// A local date-time from its fields; out-of-range fields roll over as in the civil calendar.
LocalDateTime make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                   int microsecond = 0);

// The time of day as "HH:MM:SS" on the 24-hour clock.
QString format_hms(LocalDateTime t);

// Milliseconds since 1970-01-01 00:00:00 UTC through the local time zone, a
// fraction of a millisecond dropped toward zero. A wall-clock time that occurs
// twice gives the earlier instant; one skipped by a daylight-saving change
// takes the offset in force before the change. Empty when the time zone cannot
// convert the time, or when from_epoch_ms() would not take the result back.
std::optional<std::int64_t> to_epoch_ms(LocalDateTime t);

// The local date-time that many milliseconds after the epoch, kept to the
// microsecond. Empty for values outside the years 1 to 9999 or not finite.
std::optional<LocalDateTime> from_epoch_ms(std::int64_t ms);
std::optional<LocalDateTime> from_epoch_ms(double ms);

// The wall-clock time of an instant in the zone in force. Empty outside the
// range from_epoch_ms() takes.
std::optional<LocalDateTime> to_local(Instant t);

// The instant a wall-clock time names in the zone in force, by to_epoch_ms()'s
// rules for repeated and skipped times, kept to the microsecond. Empty when the
// zone cannot convert it, or when to_local() would not take the result back.
std::optional<Instant> to_instant(LocalDateTime t);

} // namespace local_clock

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
// A reading of the clock gives one on the boot-time clock: it starts at the
// wall clock's UTC time when the program first reads the clock and runs on in
// real time, through sleep, whatever the wall clock is set to later. A file
// keeps wall-clock instants instead: to_wall() and from_wall() convert.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

// The one place that reads the system clock and converts between local time
// and the Unix epoch. Tests replace the clock with set_source().
namespace local_clock {

// The present local date-time, from the source if one is set, else the system clock.
LocalDateTime now();

// Replaces what now() returns; an empty function restores the system clock.
// instant_now() then reads the source's wall-clock time through the zone.
void set_source(std::function<LocalDateTime()> source);

// The present moment in real time, on the boot-time clock (see Instant).
Instant instant_now();

// now() and instant_now() from one reading of the clock, so a tick that needs
// both sees one moment. The wall clock can be set while real time runs on, so
// `now` and `instant` part by what it was set by since the first reading.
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

// Replaces the boot-time clock (time since boot, running through sleep): with
// it a test sets the wall clock and real time apart, as a clock set by hand or
// by NTP does. While a wall-clock source (either of the two above) is set and
// this is not, real time follows the wall-clock source. Real time starts again
// at the wall clock's time with the next reading after any of the three sources
// is set. An empty function restores the system's boot-time clock.
void set_boot_source(std::function<std::chrono::microseconds()> source);

// A real-time instant as the wall clock names it (what a file keeps), and
// back: they move by how far the wall clock was set since the first reading,
// as the latest reading found (every tick reads the clock). They read the
// clock only when nothing has read it yet.
Instant to_wall(Instant real);
Instant from_wall(Instant wall);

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

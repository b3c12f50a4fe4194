// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/local_clock.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace local_clock {
namespace {

using namespace std::chrono;

// At most one of them is set.
std::function<LocalDateTime()> &source()
{
    static std::function<LocalDateTime()> fn;
    return fn;
}

std::function<Instant()> &instantSource()
{
    static std::function<Instant()> fn;
    return fn;
}

std::function<microseconds()> &bootSource()
{
    static std::function<microseconds()> fn;
    return fn;
}

// Where real time starts: the wall clock's instant and the boot-time clock at
// the first reading, and how far the wall clock was set since. Only the GUI
// thread reads the clock.
struct Anchor {
    Instant wall;
    microseconds boot;
    microseconds setBy{};
};
std::optional<Anchor> &anchor()
{
    static std::optional<Anchor> a;
    return a;
}

// The boot-time clock: runs through suspend, and setting the wall clock does
// not move it. Empty while a wall-clock source stands in for the whole clock.
std::optional<microseconds> boot_time()
{
    if (const auto &fn = bootSource())
        return fn();
    if (source() || instantSource())
        return std::nullopt;
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
        return std::nullopt;
    return duration_cast<microseconds>(seconds{ts.tv_sec} + nanoseconds{ts.tv_nsec});
}

// The wall clock's present instant and the same moment in real time, and how
// far the wall clock was set since the first reading.
struct Both {
    LocalDateTime local;
    Instant wall;
    Instant real;
    microseconds setBy{};
};

// The two clocks are read one after the other, so their difference wavers by
// a few microseconds without anyone setting the clock: a setting is taken
// note of when it moves the difference by more than this.
constexpr microseconds settingNoticed = milliseconds{1};

// Earliest and latest instants we convert: 0001-01-01 and 9999-12-31 UTC,
// with a day's margin for the time zone offset.
constexpr std::int64_t min_epoch_s = -62135596800LL + 86400;
constexpr std::int64_t max_epoch_s = 253402300799LL - 86400;

std::optional<LocalDateTime> from_epoch_us(std::int64_t us)
{
    std::int64_t secs = us / 1000000;
    std::int64_t rem = us % 1000000;
    if (rem < 0) {
        rem += 1000000;
        secs -= 1;
    }
    if (secs < min_epoch_s || secs > max_epoch_s)
        return std::nullopt;
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return std::nullopt;
    return make(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(rem));
}

// Seconds east of UTC in force at an instant.
std::optional<long> offset_at(std::int64_t epochS)
{
    const std::time_t t = static_cast<std::time_t>(epochS);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return std::nullopt;
    return tm.tm_gmtoff;
}

} // namespace

LocalDateTime now()
{
    if (const auto &fn = source())
        return fn();
    if (const auto &fn = instantSource())
        return to_local(fn()).value_or(LocalDateTime{});
    const auto sys = time_point_cast<microseconds>(system_clock::now());
    const auto us = sys.time_since_epoch().count();
    // The system clock is always within the convertible range.
    return from_epoch_us(us).value_or(LocalDateTime{});
}

void set_source(std::function<LocalDateTime()> fn)
{
    source() = std::move(fn);
    instantSource() = {};
    anchor().reset();
}

namespace {

Both read_both()
{
    Both b;
    if (const auto &fn = source()) {
        b.local = fn();
        b.wall = to_instant(b.local).value_or(Instant{b.local.time_since_epoch()});
    } else {
        b.wall = instantSource() ? instantSource()()
                                 : time_point_cast<microseconds>(system_clock::now());
        b.local = to_local(b.wall).value_or(LocalDateTime{});
    }
    const std::optional<microseconds> boot = boot_time();
    if (!boot) {
        b.real = b.wall;
        return b;
    }
    if (!anchor())
        anchor() = Anchor{b.wall, *boot};
    b.real = anchor()->wall + (*boot - anchor()->boot);
    const microseconds setBy = b.wall - b.real;
    if (abs(setBy - anchor()->setBy) > settingNoticed)
        anchor()->setBy = setBy;
    b.setBy = anchor()->setBy;
    return b;
}

} // namespace

Instant instant_now()
{
    return read_both().real;
}

Reading read()
{
    const Both b = read_both();
    return {b.local, b.real};
}

void set_instant_source(std::function<Instant()> fn)
{
    instantSource() = std::move(fn);
    source() = {};
    anchor().reset();
}

void set_boot_source(std::function<microseconds()> fn)
{
    bootSource() = std::move(fn);
    anchor().reset();
}

namespace {

// How far the wall clock was set, as of the latest reading: a conversion does
// not read the clock again, so a start sees the one moment it was given.
microseconds set_by()
{
    if (anchor())
        return anchor()->setBy;
    // A wall-clock source standing in for both clocks is never set apart.
    if ((source() || instantSource()) && !bootSource())
        return {};
    return read_both().setBy;
}

} // namespace

Instant to_wall(Instant real)
{
    return real + set_by();
}

Instant from_wall(Instant wall)
{
    return wall - set_by();
}

namespace {

// What decides the zone the C library reads.
struct ZoneMark {
    bool tzSet = false;
    std::string tz;
    // When the zone comes from /etc/localtime: where its link points, and the
    // file it reaches (a zone file rewritten in place keeps its link).
    std::string link;
    bool fileFound = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t modifiedNs = 0;
    off_t size = 0;

    bool operator==(const ZoneMark &) const = default;
};

ZoneMark zone_mark()
{
    constexpr char defaultZone[] = "/etc/localtime";
    ZoneMark mark;
    if (const char *tz = std::getenv("TZ")) {
        mark.tzSet = true;
        mark.tz = tz;
    }
    const bool fromFile =
        !mark.tzSet || mark.tz == defaultZone || mark.tz == std::string(":") + defaultZone;
    if (!fromFile)
        return mark;
    char target[4096];
    const ssize_t n = readlink(defaultZone, target, sizeof target);
    if (n > 0)
        mark.link.assign(target, std::size_t(n));
    struct stat st {};
    if (stat(defaultZone, &st) == 0) {
        mark.fileFound = true;
        mark.device = st.st_dev;
        mark.inode = st.st_ino;
        mark.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        mark.size = st.st_size;
    }
    return mark;
}

} // namespace

bool zone_changed()
{
    // The GUI thread's tick is the only caller.
    static std::optional<ZoneMark> last;
    ZoneMark mark = zone_mark();
    const bool changed = last && !(*last == mark);
    if (!last || changed) {
        // localtime_r() keeps the zone it read until tzset() runs (glibc
        // re-reads it only in localtime() and mktime()).
        tzset();
        last = std::move(mark);
    }
    return changed;
}

LocalDateTime current_second(LocalDateTime t)
{
    return floor<seconds>(t);
}

LocalDateTime make(int year, int month, int day, int hour, int minute, int second, int microsecond)
{
    // Normalise the month first so that month 13 or day 0 roll over like a calendar.
    int y = year + (month - 1) / 12;
    int m = (month - 1) % 12;
    if (m < 0) {
        m += 12;
        y -= 1;
    }
    const local_days first{std::chrono::year{y} / std::chrono::month{unsigned(m + 1)} / 1};
    return LocalDateTime{first + days{day - 1}} + hours{hour} + minutes{minute} + seconds{second} +
           microseconds{microsecond};
}

QString format_hms(LocalDateTime t)
{
    const auto day = floor<days>(t);
    const hh_mm_ss<microseconds> hms{t - day};
    return QString::asprintf("%02d:%02d:%02d", int(hms.hours().count()),
                             int(hms.minutes().count()), int(hms.seconds().count()));
}

namespace {

// Microseconds since the epoch of a wall-clock time in the zone in force.
std::optional<std::int64_t> epoch_us(LocalDateTime t)
{
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    if (!ymd.ok() || int(ymd.year()) < 1 || int(ymd.year()) > 9999)
        return std::nullopt;
    // Not mktime(): glibc's mktime starts from the offset of its previous call,
    // so a wall-clock time that occurs twice (the hour repeated when summer
    // time ends) would convert to either instant depending on what was
    // converted before. Decided here from the zone's offsets instead: a
    // repeated time is its earlier instant, a skipped time takes the offset in
    // force before the gap (so 02:30 in the gap reads as 03:30 afterwards).
    const auto wall = floor<seconds>(t);
    const std::int64_t wallS = wall.time_since_epoch().count();
    // The wall time read as UTC lies within a day of the instant it names, so
    // the offsets a day before and a day after are the ones that can apply.
    const std::optional<long> before = offset_at(wallS - 86400);
    const std::optional<long> after = offset_at(wallS + 86400);
    if (!before || !after)
        return std::nullopt;
    std::optional<std::int64_t> secs;
    for (const long offset : {*before, *after}) {
        const std::int64_t candidate = wallS - offset;
        if (offset_at(candidate) == offset && (!secs || candidate < *secs))
            secs = candidate;
    }
    if (!secs)
        secs = wallS - *before;
    return *secs * 1000000 + (t - wall).count();
}

} // namespace

std::optional<std::int64_t> to_epoch_ms(LocalDateTime t)
{
    const std::optional<std::int64_t> us = epoch_us(t);
    if (!us)
        return std::nullopt;
    const std::int64_t ms = *us / 1000; // integer division truncates toward zero
    // Only what from_epoch_ms() takes back: near the ends of the years 1 to
    // 9999 the zone's offset can carry a wall-clock time past them.
    if (ms < min_epoch_s * 1000 || ms > max_epoch_s * 1000)
        return std::nullopt;
    return ms;
}

std::optional<LocalDateTime> from_epoch_ms(std::int64_t ms)
{
    if (ms < min_epoch_s * 1000 || ms > max_epoch_s * 1000)
        return std::nullopt;
    return from_epoch_us(ms * 1000);
}

std::optional<LocalDateTime> to_local(Instant t)
{
    return from_epoch_us(t.time_since_epoch().count());
}

std::optional<Instant> to_instant(LocalDateTime t)
{
    const std::optional<std::int64_t> us = epoch_us(t);
    if (!us)
        return std::nullopt;
    const Instant at{microseconds{*us}};
    // Only what to_local() takes back.
    const std::int64_t secs = floor<seconds>(at).time_since_epoch().count();
    if (secs < min_epoch_s || secs > max_epoch_s)
        return std::nullopt;
    return at;
}

std::optional<LocalDateTime> from_epoch_ms(double ms)
{
    if (!std::isfinite(ms) || ms < double(min_epoch_s) * 1000 || ms > double(max_epoch_s) * 1000)
        return std::nullopt;
    // Kept to the microsecond, rounded half to even.
    return from_epoch_us(static_cast<std::int64_t>(std::nearbyint(ms * 1000.0)));
}

} // namespace local_clock

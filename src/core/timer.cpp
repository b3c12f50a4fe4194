// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/timer.h"

QString mode_name(TimerMode mode)
{
    return mode == TimerMode::Duration ? QStringLiteral("duration") : QStringLiteral("target");
}

TimerMode mode_from_name(const QString &name)
{
    return name == QLatin1String("duration") ? TimerMode::Duration : TimerMode::Target;
}

QString Timer::time_text() const
{
    return QString::asprintf("%02d:%02d:%02d", hour, minute, second);
}

countdown::Countdown Timer::countdown(const DeskSettings &settings, bool blink_state) const
{
    countdown::Countdown c;
    c.target = target;
    c.duration_seconds = duration_seconds;
    c.countdown_start = countdown_start;
    c.start_instant = start_instant;
    c.duration_mode = mode == TimerMode::Duration;
    c.running = running;
    c.paused_seconds_left = running ? paused_seconds_left : std::nullopt;
    // A running timer ignores its pickers.
    c.picker_seconds = running ? 0 : picker_seconds();
    c.auto_delete = settings.auto_delete && !spared;
    c.auto_delete_delay = settings.auto_delete_delay;
    c.blink_state = blink_state;
    return c;
}

countdown::State Timer::state_at(const DeskSettings &settings, LocalDateTime now) const
{
    return countdown::state_at(countdown(settings), now, local_clock::current_second(now));
}

countdown::State Timer::state_at(const DeskSettings &settings, LocalDateTime now,
                                 Instant now_instant) const
{
    return countdown::state_at(countdown(settings), now, local_clock::current_second(now),
                               now_instant);
}

Timer Timer::started_at(LocalDateTime now, std::optional<Instant> now_instant) const
{
    if (!now_instant) {
        if (const std::optional<Instant> wall = local_clock::to_instant(now))
            now_instant = local_clock::from_wall(*wall);
    }
    const bool duration = mode == TimerMode::Duration;
    countdown::Countdown c = countdown({});
    countdown::take_start(
        c, now_instant ? countdown::start_at(now, *now_instant, duration, picker_seconds())
                       : countdown::start_at(now, duration, picker_seconds()));
    Timer t = following(c);
    t.spared = false;
    return t;
}

Timer Timer::following(const countdown::Countdown &c) const
{
    Timer t = *this;
    t.target = c.target;
    t.duration_seconds = c.duration_seconds;
    t.countdown_start = c.countdown_start;
    t.start_instant = c.start_instant;
    t.running = c.running;
    t.paused_seconds_left = c.paused_seconds_left;
    return t;
}

timer_set_file::EventRecord Timer::record() const
{
    timer_set_file::EventRecord r;
    r.name = name;
    r.time = time_text();
    r.target = target;
    if (running && start_instant && duration_seconds) {
        // The end of a real-time duration is an instant: the file holds that
        // one, whatever zone or daylight-saving change came since the start,
        // as the wall clock names it now (a restart reads it by the wall clock).
        r.target_instant =
            local_clock::to_wall(*start_instant + std::chrono::seconds{*duration_seconds});
        r.target = local_clock::to_local(*r.target_instant).value_or(*target);
    }
    r.mode = mode_name(mode);
    r.running = running;
    if (paused())
        r.remaining = paused_seconds_left;
    r.id = id;
    return r;
}

Timer Timer::from_record(const timer_set_file::EventRecord &record, LocalDateTime now)
{
    Timer t;
    t.id = record.id;
    t.name = record.name;
    timer_set_file::parse_time(record.time, t.hour, t.minute, t.second);
    t.mode = mode_from_name(record.mode);
    t.target = record.target;
    if (record.running && record.target && record.remaining) {
        // Paused: it holds what it held, whenever it is opened.
        t.running = true;
        t.paused_seconds_left = *record.remaining;
    } else if (record.running && record.target) {
        // Counting on toward the same moment, as if the desk had stayed open:
        // a duration toward the instant the file names, in real time.
        const bool duration = t.mode == TimerMode::Duration;
        std::optional<Instant> targetInstant = record.target_instant;
        if (duration && !targetInstant)
            targetInstant = local_clock::to_instant(*record.target);
        const std::optional<Instant> nowInstant =
            duration ? local_clock::to_instant(now) : std::nullopt;
        const countdown::Start s =
            targetInstant && nowInstant
                ? countdown::resume_at(now, *nowInstant, *targetInstant, true)
                : countdown::resume_at(now, *record.target, duration);
        t.countdown_start = s.countdown_start;
        t.target = s.target;
        t.duration_seconds = s.duration_seconds;
        // The file's instants are the wall clock's; the program counts real time.
        if (s.start_instant)
            t.start_instant = local_clock::from_wall(*s.start_instant);
        t.running = true;
    }
    return t;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desk_requests.h"

#include "core/countdown.h"
#include "core/timer_set_file.h"
#include "core/timer_text.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace desk_requests {

namespace {

// Turns requests given as text, numbers or timer ids into operations on a DeskModel, and the desk
// back into rows for output. The parsers yield seconds, duration_timer() and clock_timer() check
// these and build a timer through new_timer(), text_timer() chooses between the two, and add()
// puts the result on the desk. Requests that name a timer look its id up first and then leave the
// change to the desk. A refused request fills the caller's error or refusal, if one was passed,
// and returns an empty value, 0 or false. rows() takes a snapshot that rows_text() and rows_json()
// write out without touching the desk again.
template <typename T> std::optional<T> refuse(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

// The result is false in every case, so a caller can end with `return refuse(...)` or chain it
// after `||`. The refusal is written only here, so a request that succeeds leaves the caller's
// object as it was.
bool refuse(Refusal *refusal, Fault fault, const QString &reason)
{
    if (refusal)
        *refusal = {fault, reason};
    return false;
}

// Expects `seconds` within one day, which both callers check first; the name's length is checked
// here, so both modes share one limit. `now` and `now_instant` matter only when `start` is set.
std::optional<Timer> new_timer(const QString &name, std::int64_t seconds, TimerMode mode,
                               bool start, LocalDateTime now, Refusal *refusal,
                               std::optional<Instant> now_instant)
{
    if (name.size() > timer_set_file::max_text_length) {
        refuse(refusal, Fault::InvalidName,
               QCoreApplication::translate(
                   "desk_requests", "the name has %1 characters, more than the %2 a timer takes")
                   .arg(name.size())
                   .arg(timer_set_file::max_text_length));
        return std::nullopt;
    }
    Timer t;
    t.name = name;
    t.mode = mode;
    // Splits the seconds into the picker fields: 5025 gives hour 1, minute 83 % 60 = 23 and second
    // 45. More than a day would put the hour past 23, hence the range check in the callers.
    t.hour = int(seconds / 3600);
    t.minute = int(seconds / 60 % 60);
    t.second = int(seconds % 60);
    return start ? t.started_at(now, now_instant) : t;
}

} // namespace

// None returns before the prefix is joined on, so no fault gives an empty string. The switch has
// no default, which lets a compiler warn when a new Fault has no name here; without a case it
// would yield the bare prefix.
QString error_name(Fault fault)
{
    const char *name = "";
    switch (fault) {
    case Fault::None:
        return QString();
    case Fault::UnknownTimer:
        name = "UnknownTimer";
        break;
    case Fault::InvalidDuration:
        name = "InvalidDuration";
        break;
    case Fault::InvalidTime:
        name = "InvalidTime";
        break;
    case Fault::InvalidName:
        name = "InvalidName";
        break;
    case Fault::DeskFull:
        name = "DeskFull";
        break;
    case Fault::FileNotOpened:
        name = "FileNotOpened";
        break;
    case Fault::NotRunning:
        name = "NotRunning";
        break;
    case Fault::NotPaused:
        name = "NotPaused";
        break;
    case Fault::LimitsExceeded:
        name = "LimitsExceeded";
        break;
    case Fault::InvalidText:
        name = "InvalidText";
        break;
    }
    return QStringLiteral("io.github.kelvo.Timers.Error.") + QLatin1String(name);
}

// Tries the colon form first, then the form with units. Neither pattern takes a sign, so a result
// is never negative.
std::optional<std::int64_t> parse_duration(const QString &text, QString *error)
{
    // Nine digits cannot overflow; the range check below says what is too long.
    static const QRegularExpression units(
        QStringLiteral(R"(^(?:(\d{1,9})h)?(?:(\d{1,9})m)?(?:(\d{1,9})s)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    // Hours may have up to nine digits so that "100:00:00" is understood and refused as too long,
    // not as unreadable. Minutes and seconds need two digits, up to 59.
    static const QRegularExpression clock(QStringLiteral(R"(^(\d{1,9}):([0-5]\d):([0-5]\d)$)"));
    std::int64_t seconds = 0;
    QRegularExpressionMatch m = clock.match(text);
    if (m.hasMatch()) {
        seconds = m.captured(1).toLongLong() * 3600 + m.captured(2).toLongLong() * 60 +
                  m.captured(3).toLongLong();
    } else if (m = units.match(text); m.hasMatch() && !text.isEmpty()) {
        // A part left out is captured as empty and reads as 0: "1h30m" is 3600 + 1800 + 0 = 5400.
        // Units may exceed 59, so "90m" gives 5400 too. With every part optional the pattern also
        // matches empty text, which the condition above keeps out.
        seconds = m.captured(1).toLongLong() * 3600 + m.captured(2).toLongLong() * 60 +
                  m.captured(3).toLongLong();
    } else {
        return refuse<std::int64_t>(
            error,
            QCoreApplication::translate(
                "desk_requests", "\"%1\" is not a duration: give it as 90s, 4m, 1h30m or 01:30:00")
                .arg(text));
    }
    if (seconds > max_seconds)
        return refuse<std::int64_t>(
            error, QCoreApplication::translate("desk_requests",
                                               "\"%1\" is longer than the 23:59:59 a timer holds")
                       .arg(text));
    return seconds;
}

// Returns seconds after midnight. The pattern itself ends at 23:59:59, so no range check follows;
// "7:05" gives 25200 + 300 = 25500, the missing seconds reading as 0.
std::optional<std::int64_t> parse_clock_time(const QString &text, QString *error)
{
    static const QRegularExpression clock(
        QStringLiteral(R"(^([01]?\d|2[0-3]):([0-5]\d)(?::([0-5]\d))?$)"));
    const QRegularExpressionMatch m = clock.match(text);
    if (!m.hasMatch())
        return refuse<std::int64_t>(
            error, QCoreApplication::translate(
                       "desk_requests",
                       "\"%1\" is not a time of day: give it as HH:MM or HH:MM:SS, from 00:00 to "
                       "23:59:59")
                       .arg(text));
    return m.captured(1).toLongLong() * 3600 + m.captured(2).toLongLong() * 60 +
           m.captured(3).toLongLong();
}

// Checks the range itself, since the seconds need not come from parse_duration(). Zero is
// accepted.
std::optional<Timer> duration_timer(const QString &name, std::int64_t seconds, bool start,
                                    LocalDateTime now, Refusal *refusal,
                                    std::optional<Instant> now_instant)
{
    if (seconds < 0 || seconds > max_seconds) {
        refuse(refusal, Fault::InvalidDuration,
               QCoreApplication::translate(
                   "desk_requests", "a duration of %1 seconds is outside 0 to 86399 (23:59:59)")
                   .arg(seconds));
        return std::nullopt;
    }
    return new_timer(name, seconds, TimerMode::Duration, start, now, refusal, now_instant);
}

// The time of day goes into the same hour, minute and second fields as a duration; only the Target
// mode tells them apart.
std::optional<Timer> clock_timer(const QString &name, std::int64_t secondOfDay, bool start,
                                 LocalDateTime now, Refusal *refusal,
                                 std::optional<Instant> now_instant)
{
    if (secondOfDay < 0 || secondOfDay > max_seconds) {
        refuse(refusal, Fault::InvalidTime,
               QCoreApplication::translate("desk_requests",
                                           "%1 seconds after midnight is not a time of day")
                   .arg(secondOfDay));
        return std::nullopt;
    }
    return new_timer(name, secondOfDay, TimerMode::Target, start, now, refusal, now_instant);
}

std::optional<Timer> text_timer(const QString &text, bool start, LocalDateTime now,
                                Refusal *refusal, std::optional<Instant> now_instant,
                                const QLocale &locale)
{
    QString reason;
    const std::optional<timer_text::Entry> entry = timer_text::parse(text, &reason, locale);
    if (!entry) {
        refuse(refusal, Fault::InvalidText, reason);
        return std::nullopt;
    }
    // Text without a name takes the name a default Timer has. The parsed entry then passes the
    // same range and name checks as a request given in numbers.
    const QString name = entry->name.isEmpty() ? Timer().name : entry->name;
    return entry->mode == TimerMode::Duration
               ? duration_timer(name, entry->seconds, start, now, refusal, now_instant)
               : clock_timer(name, entry->seconds, start, now, refusal, now_instant);
}

namespace {

bool refuse_unknown(Refusal *refusal, TimerId id)
{
    return refuse(
        refusal, Fault::UnknownTimer,
        QCoreApplication::translate("desk_requests", "no timer on the desk has the id %1").arg(id));
}

// Why a timer in `stage` cannot be paused.
bool refuse_pause(Refusal *refusal, TimerId id, countdown::Stage stage)
{
    // The stage chooses only the wording: each case reports NotRunning, also for a timer that is
    // paused already.
    if (stage == countdown::Stage::Paused)
        return refuse(
            refusal, Fault::NotRunning,
            QCoreApplication::translate("desk_requests", "the timer %1 is paused already").arg(id));
    if (stage == countdown::Stage::ZeroSecond || stage == countdown::Stage::Overtime)
        return refuse(
            refusal, Fault::NotRunning,
            QCoreApplication::translate("desk_requests", "the time of timer %1 is up").arg(id));
    return refuse(
        refusal, Fault::NotRunning,
        QCoreApplication::translate("desk_requests", "the timer %1 is not running").arg(id));
}

} // namespace

// Returns the new timer's id, or 0 when the desk is full by count or by bytes.
TimerId add(DeskModel &desk, const Timer &timer, Refusal *refusal)
{
    if (desk.full()) {
        refuse(refusal, Fault::DeskFull,
               QCoreApplication::translate("desk_requests",
                                           "the desk holds %1 timers, as many as it takes")
                   .arg(desk.size()));
        return 0;
    }
    // Every timer's record is bounded but for its name: a desk of long names
    // (control characters take six bytes each) could outgrow the file that
    // keeps it, which the next start could not read back.
    qint64 size = timer_set_file::document_overhead +
                  timer_set_file::written_size(desk.project_name()) +
                  timer_set_file::record_overhead + timer_set_file::written_size(timer.name);
    // Summed afresh on each call, so renames and removals since the last add are counted.
    for (const Timer &other : desk.timers())
        size += timer_set_file::record_overhead + timer_set_file::written_size(other.name);
    if (size > timer_set_file::max_file_size) {
        refuse(refusal, Fault::DeskFull,
               QCoreApplication::translate("desk_requests",
                                           "the desk would be larger than the %1 MiB that a timer "
                                           "set file may hold; shorter names take less")
                   .arg(timer_set_file::max_file_size / (1024 * 1024)));
        return 0;
    }
    Timer t = timer;
    // The desk gives the id.
    t.id = 0;
    return desk.add_timer(t);
}

// False with the refusal untouched means that the timer exists but the desk made no change; only
// an unknown id fills the refusal.
bool start(DeskModel &desk, TimerId id, LocalDateTime now, Refusal *refusal,
           std::optional<Instant> now_instant)
{
    if (!desk.timer(id))
        return refuse_unknown(refusal, id);
    return desk.start(id, now, now_instant);
}

bool remove(DeskModel &desk, TimerId id, Refusal *refusal)
{
    if (!desk.timer(id))
        return refuse_unknown(refusal, id);
    // The default reason and group apply: a removal by the user, not joined to earlier changes.
    return desk.remove_timer(id);
}

bool pause(DeskModel &desk, TimerId id, LocalDateTime now, Refusal *refusal,
           std::optional<Instant> now_instant)
{
    const Timer *t = desk.timer(id);
    if (!t)
        return refuse_unknown(refusal, id);
    // Read before the desk is asked to pause, so a refusal describes the timer as the request
    // found it.
    const countdown::Stage stage = t->state_at(desk.settings(), now).stage;
    // The refusal is built only when the desk declines, and its false becomes the result.
    return desk.pause(id, now, now_instant) || refuse_pause(refusal, id, stage);
}

bool resume(DeskModel &desk, TimerId id, LocalDateTime now, Refusal *refusal,
            std::optional<Instant> now_instant)
{
    const Timer *t = desk.timer(id);
    if (!t)
        return refuse_unknown(refusal, id);
    // Checked here so that a timer that is not paused gets a reason, which the desk's plain false
    // could not give.
    if (!t->paused())
        return refuse(
            refusal, Fault::NotPaused,
            QCoreApplication::translate("desk_requests", "the timer %1 is not paused").arg(id));
    return desk.resume(id, now, now_instant);
}

bool add_minute(DeskModel &desk, TimerId id, LocalDateTime now, Refusal *refusal,
                std::optional<Instant> now_instant)
{
    const Timer *t = desk.timer(id);
    if (!t)
        return refuse_unknown(refusal, id);
    // No stage is checked beforehand, because the desk also takes paused timers and those in
    // overtime.
    if (!desk.add_minute(id, now, now_instant))
        return refuse(
            refusal, Fault::NotRunning,
            QCoreApplication::translate("desk_requests", "the timer %1 is not running").arg(id));
    return true;
}

// Rows follow the screen order, not the order in which the timers were made. The sign of `seconds`
// carries meaning: a timer five seconds past its zero gives -5.
QList<TimerRow> rows(const DeskModel &desk, LocalDateTime now, std::optional<Instant> now_instant)
{
    QList<TimerRow> out;
    out.reserve(desk.size());
    for (const TimerId id : desk.screen_order()) {
        const Timer *t = desk.timer(id);
        if (!t)
            continue;
        TimerRow row;
        row.id = t->id;
        row.name = t->name;
        row.mode = mode_name(t->mode);
        const countdown::State state = now_instant ? t->state_at(desk.settings(), now, *now_instant)
                                                   : t->state_at(desk.settings(), now);
        // Overtime and Paused are tested before the `>=` below, which relies on the order of the
        // Stage values and could otherwise take them for running.
        if (state.stage == countdown::Stage::Overtime) {
            row.state = QStringLiteral("overtime");
            row.seconds = -state.overtime;
        } else if (state.stage == countdown::Stage::Paused) {
            row.state = QStringLiteral("paused");
            row.seconds = state.seconds_left;
        } else if (state.stage >= countdown::Stage::Counting) {
            row.state = QStringLiteral("running");
            // The second at zero still counts as running, with 0 left, though refuse_pause() says
            // of it that the time is up.
            row.seconds = state.stage == countdown::Stage::ZeroSecond ? 0 : state.seconds_left;
        } else {
            // A stopped target timer gives the distance to its next occurrence, so its number
            // changes between calls: 14:05:00 asked for at 14:00:10 gives 290.
            row.state = QStringLiteral("stopped");
            // What it shows the moment it starts.
            row.seconds = t->mode == TimerMode::Duration
                              ? t->picker_seconds()
                              : std::chrono::duration_cast<std::chrono::seconds>(
                                    countdown::next_occurrence(now, t->picker_seconds()) -
                                    local_clock::current_second(now))
                                    .count();
        }
        out.append(row);
    }
    return out;
}

QString rows_text(const QList<TimerRow> &rows)
{
    // A tab or line break inside a name would add a field or a row, so each becomes a space. The
    // text form thus loses them, while rows_json() keeps the name whole.
    static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n\\x{2028}\\x{2029}]"));
    QString text;
    for (const TimerRow &row : rows) {
        QString name = row.name;
        name.replace(breaks, QStringLiteral(" "));
        // One arg() for all, so a "%2" in a name stays as it is.
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                    .arg(QString::number(row.id), name, row.mode, row.state,
                         QString::number(row.seconds));
    }
    return text;
}

// QJsonObject keeps its keys sorted, so they are written as id, mode, name, seconds, state,
// whatever the order here. No rows give an empty array.
QByteArray rows_json(const QList<TimerRow> &rows)
{
    QJsonArray array;
    for (const TimerRow &row : rows) {
        array.append(QJsonObject{
            {QStringLiteral("id"), qint64(row.id)},
            {QStringLiteral("name"), row.name},
            {QStringLiteral("mode"), row.mode},
            {QStringLiteral("state"), row.state},
            {QStringLiteral("seconds"), qint64(row.seconds)},
        });
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

} // namespace desk_requests

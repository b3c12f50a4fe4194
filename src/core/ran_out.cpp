// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ran_out.h"

#include "core/wake_schedule.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <algorithm>

using namespace std::chrono;

namespace ran_out {

// Works from each timer's zero instant and leaves the desk unchanged. A timer for which
// zero_instant() gives nothing is skipped.
QList<Missed> between(const DeskModel &desk, Instant since, Instant now)
{
    QList<Missed> missed;
    for (const Timer &t : desk.timers()) {
        const std::optional<Instant> zero = wake_schedule::zero_instant(t);
        // The span excludes `since` and includes `now`, so when one call's `now` is the next
        // call's `since`, a zero on the boundary is reported once.
        if (!zero || *zero <= since || *zero > now)
            continue;
        // When the instant has no local form, the timer's own target stands in for it.
        const LocalDateTime local =
            local_clock::to_local(*zero).value_or(t.target.value_or(LocalDateTime{}));
        missed.append({t.id, t.name, *zero, local});
    }
    // Stable, so timers that reach zero at the same instant keep the desk's order.
    std::stable_sort(missed.begin(), missed.end(),
                     [](const Missed &a, const Missed &b) { return a.at < b.at; });
    return missed;
}

QString moment_text(LocalDateTime at, LocalDateTime now)
{
    const auto day = floor<days>(at);
    // Seconds are cut off, not rounded: 10:52:59 reads "10:52".
    const hh_mm_ss time{floor<minutes>(at - day)};
    const QString clock =
        QString::asprintf("%02lld:%02lld", static_cast<long long>(time.hours().count()),
                          static_cast<long long>(time.minutes().count()));
    // Compares calendar days, not elapsed time: 23:59 seen at 00:01 already gets its date.
    if (day == floor<days>(now))
        return clock;
    const year_month_day date{day};
    const QDate qdate(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())));
    //: A date and a time of day: "Dec 17 10:52".
    return QCoreApplication::translate("ran_out", "%1 %2")
        .arg(QLocale().toString(qdate, QCoreApplication::translate("ran_out", "MMM d")), clock);
}

Text while_closed(const QList<Missed> &missed, LocalDateTime now)
{
    Text text;
    if (missed.isEmpty())
        return text;
    if (missed.size() == 1) {
        // Both texts go in through one arg() call, so a "%2" inside a timer's name is not taken
        // for a placeholder. The body stays empty for a single timer.
        text.summary =
            QCoreApplication::translate("ran_out", "%1 ran out at %2 while Kelvo Timers was closed")
                .arg(missed.front().name, moment_text(missed.front().local, now));
        return text;
    }
    text.summary = QCoreApplication::translate(
        "ran_out", "%n timers ran out while Kelvo Timers was closed", nullptr, int(missed.size()));
    QStringList names;
    for (qsizetype i = 0; i < std::min<qsizetype>(named, missed.size()); ++i)
        //: One of several timers that ran out: "Pasta at 10:52".
        names << QCoreApplication::translate("ran_out", "%1 at %2")
                     .arg(missed[i].name, moment_text(missed[i].local, now));
    // With five missed timers, three are named and `more` is 2, giving "... and 2 more".
    const qsizetype more = missed.size() - names.size();
    if (more > 0)
        text.body = QCoreApplication::translate("ran_out", "%1 and %n more", nullptr, int(more))
                        .arg(names.join(QStringLiteral(", ")));
    else
        //: The last two of the timers named: "Pasta at 10:52, Eggs at 10:55 and Rice at 11:00".
        text.body =
            QCoreApplication::translate("ran_out", "%1 and %2")
                .arg(names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.back());
    // With `more` at 0 the list holds two or three names, since none and one returned earlier; so
    // there is always a name on each side of the "and".
    return text;
}

// Uses moment_text() as while_closed() does, so a zero before midnight is told with its date when
// the computer wakes the next day.
QString while_asleep(const Missed &missed, LocalDateTime now)
{
    return QCoreApplication::translate("ran_out", "%1 ran out at %2, while the computer was asleep")
        .arg(missed.name, moment_text(missed.local, now));
}

} // namespace ran_out

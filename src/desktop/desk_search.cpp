// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desk_search.h"

#include "core/timer_text.h"
#include "desktop/desk_service.h"

#include <QCoreApplication>

namespace {

// Hours are not wrapped at a day: 3725 gives "01:02:05" and 90000 gives "25:00:00". Expects a
// value of zero or more, so state_text() turns overtime round before the call.
QString clock_text(std::int64_t seconds)
{
    return QString::asprintf("%02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60),
                             int(seconds % 60));
}

QString state_text(const TimerRow &row)
{
    if (row.state == QLatin1String("running"))
        return QCoreApplication::translate("DeskSearch", "%1 left").arg(clock_text(row.seconds));
    if (row.state == QLatin1String("paused"))
        return QCoreApplication::translate("DeskSearch", "Paused, %1 left")
            .arg(clock_text(row.seconds));
    // Overtime counts below zero, so -75 becomes "Over by 00:01:15".
    if (row.state == QLatin1String("overtime"))
        return QCoreApplication::translate("DeskSearch", "Over by %1")
            .arg(clock_text(-row.seconds));
    // Any state not named above is worded as stopped.
    return QCoreApplication::translate("DeskSearch", "Stopped, %1").arg(clock_text(row.seconds));
}

// "start:pasta 9m", "pause:12".
QString id_of(DeskSearch::Kind kind, const QString &rest)
{
    // Minute leaves the switch and returns below, so the function ends in a return on every path,
    // and without a default label the compiler can still point out a kind that was forgotten.
    switch (kind) {
    case DeskSearch::Kind::Start:
        return QStringLiteral("start:") + rest;
    case DeskSearch::Kind::Show:
        return QStringLiteral("show:") + rest;
    case DeskSearch::Kind::Pause:
        return QStringLiteral("pause:") + rest;
    case DeskSearch::Kind::Minute:
        break;
    }
    return QStringLiteral("minute:") + rest;
}

// The timer offers for one row of the desk.
QList<DeskSearch::Offer> timer_offers(const TimerRow &row)
{
    using Kind = DeskSearch::Kind;
    const QString id = QString::number(row.id);
    // Show comes first and exists in every state. The others depend on the state at this moment,
    // which offer() relies on to tell whether an id still holds.
    QList<DeskSearch::Offer> out{{id_of(Kind::Show, id), Kind::Show, row.name, state_text(row)}};
    if (row.state == QLatin1String("running") && row.seconds > 0)
        out.append({id_of(Kind::Pause, id), Kind::Pause,
                    QCoreApplication::translate("DeskSearch", "Pause %1").arg(row.name),
                    state_text(row)});
    if (row.state != QLatin1String("stopped"))
        out.append({id_of(Kind::Minute, id), Kind::Minute,
                    QCoreApplication::translate("DeskSearch", "%1: +1 minute").arg(row.name),
                    state_text(row)});
    return out;
}

// Gives nothing when the text does not parse as a timer. The id carries the typed text itself, not
// the parsed values, so offer() can rebuild the same offer from the id alone and run() can pass
// the text on.
std::optional<DeskSearch::Offer> start_offer(const QString &text)
{
    const std::optional<timer_text::Entry> entry = timer_text::parse(text);
    if (!entry)
        return std::nullopt;
    // An unnamed entry shows the name that a default Timer has.
    const QString name = entry->name.isEmpty() ? Timer().name : entry->name;
    return DeskSearch::Offer{id_of(DeskSearch::Kind::Start, text), DeskSearch::Kind::Start,
                             QCoreApplication::translate("DeskSearch", "Start %1, %2")
                                 .arg(name, timer_text::time_words(entry->mode, entry->seconds)),
                             QCoreApplication::translate("DeskSearch", "Kelvo Timers")};
}

} // namespace

QList<DeskSearch::Offer> DeskSearch::offers(const QStringList &terms) const
{
    QStringList words;
    // Split again because a term may hold several words: {"timer", "pasta 9m"} becomes "timer",
    // "pasta", "9m".
    for (const QString &t : terms)
        words << t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    // "timer" opens a request to start one; in German too.
    const bool keyword =
        words.constFirst().compare(QLatin1String("timer"), Qt::CaseInsensitive) == 0 ||
        words.constFirst().compare(QCoreApplication::translate("DeskSearch", "timer"),
                                   Qt::CaseInsensitive) == 0;
    // The keyword is taken off before the rest is used twice: "pasta 9m" is parsed as a new timer,
    // then its words are matched against the names of existing ones.
    if (keyword)
        words.removeFirst();
    QList<Offer> out;
    if (keyword && !words.isEmpty()) {
        if (const std::optional<Offer> start = start_offer(words.join(QLatin1Char(' '))))
            out.append(*start);
    }
    // A timer whose name holds every word; after "timer" alone, every timer.
    if (words.isEmpty() && !keyword)
        return out;
    // Counts the letters of all words together, so "a" finds nothing while "a b" is searched. The
    // keyword lifts this limit.
    if (!keyword && words.join(QString()).size() < 2)
        return out;
    for (const TimerRow &row : service->ListTimers()) {
        // Stays true when no words are left, which is how "timer" alone lists the whole desk.
        bool all = true;
        for (const QString &w : std::as_const(words))
            all = all && row.name.contains(w, Qt::CaseInsensitive);
        if (all)
            out.append(timer_offers(row));
    }
    return out;
}

// Works from the desk as it is now and keeps no list of earlier offers, so an id stays usable
// across searches.
std::optional<DeskSearch::Offer> DeskSearch::offer(const QString &id) const
{
    if (id.startsWith(QLatin1String("start:")))
        return start_offer(id.mid(6));
    // Without a colon the index is -1 and mid(0) takes the whole id; the test below rejects that
    // case together with a rest that is not a number.
    const qsizetype colon = id.indexOf(QLatin1Char(':'));
    bool ok = false;
    const qulonglong timer = id.mid(colon + 1).toULongLong(&ok);
    if (colon < 0 || !ok)
        return std::nullopt;
    for (const TimerRow &row : service->ListTimers()) {
        if (row.id != timer)
            continue;
        for (const Offer &o : timer_offers(row)) {
            // Compares the whole id against the row's present offers: "pause:12" finds nothing
            // once timer 12 is paused, though the timer still exists.
            if (o.id == id)
                return o;
        }
    }
    return std::nullopt;
}

bool DeskSearch::run(const QString &id)
{
    // Looked up again at the moment of running, as the desk may have changed since the offer was
    // shown.
    const std::optional<Offer> o = offer(id);
    if (!o)
        return false;
    // Has a meaning for the timer kinds only; for Start the rest is text such as "pasta 9m" and
    // this value is not used.
    const qulonglong timer = id.mid(id.indexOf(QLatin1Char(':')) + 1).toULongLong();
    switch (o->kind) {
    case Kind::Start:
        // An id of 0 means that no timer was added.
        return service->AddFromText(id.mid(6), true) != 0;
    case Kind::Show:
        service->Activate();
        return true;
    case Kind::Pause:
        service->PauseTimer(timer);
        return true;
    case Kind::Minute:
        service->AddMinute(timer);
        return true;
    }
    return false;
}

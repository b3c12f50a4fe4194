// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_model.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

// A timer as people type it in one line: a name and a time, the time first or
// last. "pasta 9m", "9m pasta", "eggs 6 min", "roast 1h 20m", "90s" and
// "tea 3:30" (minutes:seconds after a name) count a duration; "bread at
// 17:30" and "17:30 bus" (a time of day that opens the line) count to a clock
// time. Under a German locale "9 Min", "2 Std", "um 17:30" and "17:30 Uhr"
// are read too. The typed field, --add and the desk's D-Bus interface all read
// timers through here.
namespace timer_text {

struct Entry {
    // As typed, its first letter made a capital; empty when the line held only
    // a time (the new card's own name stands then).
    QString name;
    TimerMode mode = TimerMode::Duration;
    // The duration, or the clock time as seconds after midnight.
    std::int64_t seconds = 0;

    bool operator==(const Entry &) const = default;
};

// The locale timers are typed in: the first of the languages the user reads
// (LANGUAGE before LANG), so a desk shown in German reads "9 Min" too.
QLocale typing_locale();

// The timer in `text`; empty, with the reason in *error, when the line holds
// no time this reads or one a card cannot hold (over 23:59:59, a time of day
// past 23:59:59).
std::optional<Entry> parse(const QString &text, QString *error = nullptr,
                           const QLocale &locale = typing_locale());

// The entry's time in words: "9 minutes", "1 hour 20 minutes", "at 17:30".
QString time_words(TimerMode mode, std::int64_t seconds);

} // namespace timer_text

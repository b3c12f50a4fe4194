// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/timer_text.h"

#include "core/desk_requests.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace timer_text {

namespace {

// Turns a typed line such as "pasta 9m" into a timer's name, mode and seconds, and turns a mode
// and seconds back into words. The parser splits the line into words and offers runs of them,
// longest first, to the reading helpers, taking the first run that reads as a time and leaving the
// rest as the name. A helper gives nothing when the run is no time, which lets the search go on,
// or a reading with a problem text, which ends the search and becomes the refusal. The unit order
// below matters, because units in one time must come in rising enum order.
enum class Unit { None, Hour, Minute, Second };

// Compares the whole word in lower case, so "Min" and "MIN" both match. The German words add to
// the English ones rather than replacing them, so "5 min" reads the same either way, while "5 Std"
// needs german to be true.
Unit unit_of(const QString &word, bool german)
{
    static const QStringList hours{QStringLiteral("h"), QStringLiteral("hr"), QStringLiteral("hrs"),
                                   QStringLiteral("hour"), QStringLiteral("hours")};
    static const QStringList minutes{QStringLiteral("m"), QStringLiteral("min"),
                                     QStringLiteral("mins"), QStringLiteral("minute"),
                                     QStringLiteral("minutes")};
    static const QStringList seconds{QStringLiteral("s"), QStringLiteral("sec"),
                                     QStringLiteral("secs"), QStringLiteral("second"),
                                     QStringLiteral("seconds")};
    static const QStringList germanHours{QStringLiteral("std"), QStringLiteral("std."),
                                         QStringLiteral("stunde"), QStringLiteral("stunden")};
    static const QStringList germanMinutes{QStringLiteral("min."), QStringLiteral("minuten")};
    static const QStringList germanSeconds{QStringLiteral("sek"), QStringLiteral("sek."),
                                           QStringLiteral("sekunde"), QStringLiteral("sekunden")};
    const QString w = word.toLower();
    if (hours.contains(w) || (german && germanHours.contains(w)))
        return Unit::Hour;
    if (minutes.contains(w) || (german && germanMinutes.contains(w)))
        return Unit::Minute;
    if (seconds.contains(w) || (german && germanSeconds.contains(w)))
        return Unit::Second;
    return Unit::None;
}

// What a run of words reads as, when it reads as a time at all. A run that
// clearly means a time but not one a card holds ("at 25:00") carries why.
struct Reading {
    // Tells how to read seconds: counted from midnight for Target, a length for Duration.
    TimerMode mode = TimerMode::Duration;
    std::int64_t seconds = 0;
    // Empty for a usable reading. When it is set, seconds stays 0 and parse() refuses the line
    // with this text.
    QString problem;
};

// Gives nothing when the word lacks the H:MM or H:MM:SS shape, but a reading with a problem when
// the shape fits and a field is out of range. "17:30" gives 17 * 3600 + 30 * 60 = 63000, and
// "25:00" gives the problem.
std::optional<Reading> clock_reading(const QString &word)
{
    static const QRegularExpression clock(QStringLiteral(R"(^(\d{1,2}):(\d\d)(?::(\d\d))?$)"));
    const QRegularExpressionMatch m = clock.match(word);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    // Without a seconds part the third capture is empty and toInt() gives 0.
    const int s = m.captured(3).toInt();
    if (h > 23 || min > 59 || s > 59)
        return Reading{TimerMode::Target, 0,
                       QCoreApplication::translate(
                           "timer_text", "%1 is not a time of day: give one from 00:00 to 23:59:59")
                           .arg(word)};
    return Reading{TimerMode::Target, h * 3600 + min * 60 + s, {}};
}

// "9m", "6 min", "1h 20m", "1h20m", "2 Std 5 Min": numbers with units, the
// larger first, each unit once.
std::optional<Reading> unit_reading(const QStringList &words, bool german)
{
    // Nine digits at most keep the sums well inside 64 bits: 999,999,999 hours is about 3.6e12
    // seconds. The limit on what a timer holds is checked later, in parse().
    static const QRegularExpression piece(QStringLiteral(R"((\d{1,9})([^\d]+))"));
    static const QRegularExpression number(QStringLiteral(R"(^\d{1,9}$)"));
    std::int64_t seconds = 0;
    Unit last = Unit::None;
    const auto take = [&](std::int64_t n, Unit unit) {
        // None sorts first in the enum, so it needs its own test. For "20m 1h" the hour is not
        // greater than the minute already taken, so the run is refused; parse() then finds "1h"
        // alone and keeps "20m" as the name.
        if (unit == Unit::None || (last != Unit::None && unit <= last))
            return false;
        last = unit;
        seconds += n * (unit == Unit::Hour ? 3600 : unit == Unit::Minute ? 60 : 1);
        return true;
    };
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        // A bare number takes its unit from the next word, and the extra step of i skips that
        // word. A number with nothing after it makes the whole run no time.
        if (number.match(word).hasMatch()) {
            if (i + 1 >= words.size() || !take(word.toLongLong(), unit_of(words[i + 1], german)))
                return std::nullopt;
            ++i;
            continue;
        }
        // Pieces must join without gaps, because globalMatch() skips text it cannot match. "1h20m"
        // gives "1h" from 0 to 2 and "20m" from 2 to 5, in all 4800 seconds.
        qsizetype at = 0;
        QRegularExpressionMatchIterator it = piece.globalMatch(word);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedStart() != at ||
                !take(m.captured(1).toLongLong(), unit_of(m.captured(2), german)))
                return std::nullopt;
            at = m.capturedEnd();
        }
        // Catches a word with no piece at all ("pasta") and digits left at the end ("1h20", where
        // matching stops at 2 of 4).
        if (at == 0 || at != word.size())
            return std::nullopt;
    }
    return Reading{TimerMode::Duration, seconds, {}};
}

// `words` as a time; `opening` when they open the line, where "17:30" is a
// time of day (after a name, "3:30" is minutes and seconds).
std::optional<Reading> reading(QStringList words, bool opening, bool german)
{
    static const QRegularExpression colons(QStringLiteral(R"(^(\d{1,9}):(\d\d)(?::(\d\d))?$)"));
    if (words.isEmpty())
        return std::nullopt;
    const QString first = words.first().toLower();
    const bool at = first == QLatin1String("at") || first == QLatin1String("@") ||
                    (german && first == QLatin1String("um"));
    // Needs at least two words, so that after a leading "um" is removed there is still a last word
    // to remove. "um Uhr" ends up empty and fails the size test below.
    const bool oClock = german && words.size() > 1 &&
                        words.last().compare(QLatin1String("Uhr"), Qt::CaseInsensitive) == 0;
    if (at || oClock) {
        if (at)
            words.removeFirst();
        if (oClock)
            words.removeLast();
        if (words.size() != 1)
            return std::nullopt;
        // "at" with a bare hour or a word is no time ("meet at noon").
        if (std::optional<Reading> r = clock_reading(words.first()))
            return r;
        // Reached by text with a colon whose first field is too long for clock_reading(), such as
        // "at 100:30". It is plainly meant as a time, so it gets a reason instead of becoming part
        // of a name.
        if (colons.match(words.first()).hasMatch())
            return Reading{
                TimerMode::Target, 0,
                QCoreApplication::translate(
                    "timer_text", "%1 is not a time of day: give one from 00:00 to 23:59:59")
                    .arg(words.first())};
        return std::nullopt;
    }
    if (words.size() == 1) {
        const QRegularExpressionMatch m = colons.match(words.first());
        if (m.hasMatch()) {
            const std::int64_t a = m.captured(1).toLongLong();
            const std::int64_t b = m.captured(2).toLongLong();
            // Three fields are a duration even when they open the line, since this comes before
            // the test of opening: "1:20:00" is 4800 seconds. Only "at" or "Uhr" makes such a word
            // a time of day.
            if (m.hasCaptured(3)) {
                const std::int64_t c = m.captured(3).toLongLong();
                if (b > 59 || c > 59)
                    return Reading{TimerMode::Duration, 0,
                                   QCoreApplication::translate(
                                       "timer_text", "%1 is not a duration: give it as H:MM:SS")
                                       .arg(words.first())};
                return Reading{TimerMode::Duration, a * 3600 + b * 60 + c, {}};
            }
            if (opening)
                return clock_reading(words.first());
            if (b > 59)
                return Reading{TimerMode::Duration, 0,
                               QCoreApplication::translate("timer_text",
                                                           "%1 is not a duration: give it as M:SS")
                                   .arg(words.first())};
            // The minutes have no bound of 59 here, so "90:00" is 5400 seconds.
            return Reading{TimerMode::Duration, a * 60 + b, {}};
        }
    }
    return unit_reading(words, german);
}

// Lets parse() store the reason and return empty in one statement; a null error is allowed and
// drops the reason.
std::optional<Entry> refuse(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

// Takes the first of the system's interface languages, and the default locale when the system
// lists none.
QLocale typing_locale()
{
    const QStringList languages = QLocale::system().uiLanguages();
    return languages.isEmpty() ? QLocale() : QLocale(languages.constFirst());
}

// Leaves *error alone on success. The locale only decides whether German words are understood as
// well.
std::optional<Entry> parse(const QString &text, QString *error, const QLocale &locale)
{
    const bool german = locale.language() == QLocale::German;
    // The words and where each stands in `text`, so the name keeps its own spacing.
    QStringList words;
    QList<qsizetype> starts;
    QList<qsizetype> ends;
    static const QRegularExpression word(QStringLiteral(R"(\S+)"));
    QRegularExpressionMatchIterator it = word.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        words.append(m.captured());
        starts.append(m.capturedStart());
        ends.append(m.capturedEnd());
    }
    const qsizetype n = words.size();
    if (n == 0)
        return refuse(
            error,
            QCoreApplication::translate(
                "timer_text", "Type a name and a time, such as \"pasta 9m\" or \"bus at 17:30\""));

    // The longest run of words at the end that reads as a time, else the
    // longest at the start.
    std::optional<Reading> found;
    qsizetype from = 0;
    qsizetype to = 0;
    // Going from long to short keeps "at" with its clock: "bus at 17:30" fails as three words,
    // then "at 17:30" gives 63000 as a time of day. Tried first, "17:30" alone would have been 17
    // minutes 30 seconds. A reading with a problem also stops the loop.
    for (qsizetype k = n; k >= 1 && !found; --k) {
        if ((found = reading(words.mid(n - k), k == n, german))) {
            from = n - k;
            to = n;
        }
    }
    // Starts at n - 1 because the loop above has already tried the whole line.
    for (qsizetype k = n - 1; k >= 1 && !found; --k) {
        if ((found = reading(words.mid(0, k), true, german))) {
            from = 0;
            to = k;
        }
    }
    if (!found) {
        static const QRegularExpression number(QStringLiteral(R"(^\d+$)"));
        // The last word is asked about first, so "2 eggs 9" asks about the 9.
        for (const QString &w : {words.last(), words.first()}) {
            if (number.match(w).hasMatch())
                return refuse(error,
                              QCoreApplication::translate(
                                  "timer_text", "%1 what? Give it a unit: %1m for minutes, %1s for "
                                                "seconds, %1h for hours")
                                  .arg(w));
        }
        return refuse(error,
                      QCoreApplication::translate(
                          "timer_text", "\"%1\" has no time: add one, such as 9m, 3:30 or at 17:30")
                          .arg(text.trimmed()));
    }
    if (!found->problem.isEmpty())
        return refuse(error, found->problem);
    // Durations need this, as their fields may be large: "24h" is 86400 seconds, one more than
    // 23:59:59. The message quotes the time as typed, with its own spacing.
    if (found->seconds > desk_requests::max_seconds)
        return refuse(error, QCoreApplication::translate(
                                 "timer_text", "%1 is longer than the 23:59:59 a timer holds")
                                 .arg(text.mid(starts[from], ends[to - 1] - starts[from])));

    Entry entry;
    entry.mode = found->mode;
    entry.seconds = found->seconds;
    // A time at the end leaves the words before it as the name, and a time at the start those
    // after it. When the time is the whole line neither branch runs.
    if (from > 0)
        entry.name = text.mid(starts[0], ends[from - 1] - starts[0]);
    else if (to < n)
        entry.name = text.mid(starts[to], ends[n - 1] - starts[to]);
    // Indexing the first character needs a name that is not empty.
    if (!entry.name.isEmpty())
        entry.name[0] = entry.name[0].toUpper();
    return entry;
}

// Expects seconds that are not negative. As a Target, 63000 gives "at 17:30" and 25503 gives "at
// 07:05:03"; as a Duration, 4800 gives "1 hour 20 minutes".
QString time_words(TimerMode mode, std::int64_t seconds)
{
    if (mode == TimerMode::Target) {
        const QString clock =
            seconds % 60 == 0
                ? QString::asprintf("%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60))
                : QString::asprintf("%02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60),
                                    int(seconds % 60));
        return QCoreApplication::translate("timer_text", "at %1").arg(clock);
    }
    const std::int64_t h = seconds / 3600;
    const std::int64_t m = seconds / 60 % 60;
    const std::int64_t s = seconds % 60;
    QStringList parts;
    if (h)
        parts << (h == 1 ? QCoreApplication::translate("timer_text", "1 hour")
                         : QCoreApplication::translate("timer_text", "%1 hours").arg(h));
    if (m)
        parts << (m == 1 ? QCoreApplication::translate("timer_text", "1 minute")
                         : QCoreApplication::translate("timer_text", "%1 minutes").arg(m));
    // Parts that are zero are left out, but a duration of zero still needs words and becomes "0
    // seconds".
    if (s || parts.isEmpty())
        parts << (s == 1 ? QCoreApplication::translate("timer_text", "1 second")
                         : QCoreApplication::translate("timer_text", "%1 seconds").arg(s));
    return parts.join(QLatin1Char(' '));
}

} // namespace timer_text

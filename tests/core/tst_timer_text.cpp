// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desk_requests.h"
#include "core/timer_text.h"

#include <QtTest>

// Typed timers: what each line reads as, and why a line is refused.

namespace QTest {
// Lets QCOMPARE print both entries when they differ. It has to be declared before the first
// comparison of Entry values, or that use would pick the generic template. The text goes through
// the QString overload, so the returned buffer is allocated the way Qt Test expects to free it.
template <> char *toString(const timer_text::Entry &e)
{
    // The three-argument arg() substitutes in one pass, so a name that itself contains "%2" is
    // printed as it is.
    return toString(
        QStringLiteral("%1 | %2 | %3").arg(e.name, mode_name(e.mode), QString::number(e.seconds)));
}
} // namespace QTest

// Qt Test pairs slots by name: it runs reads_data() first, then reads() once per row, and likewise
// for the other _data slots. Renaming one half of a pair breaks the link. Slots without a _data
// partner run once.
class TestTimerText : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void germanFormsOnlyUnderAGermanLocale();
    void timeWords_data();
    void timeWords();
    void textTimerGivesACardAndSaysWhyNot();
};

using timer_text::Entry;

// Rows hold the typed line, the locale to read it under and the expected entry. Names are expected
// with the first letter raised, so "pasta" becomes "Pasta".
void TestTimerText::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    QTest::addColumn<Entry>("entry");

    const QString en = QStringLiteral("en");
    const QString de = QStringLiteral("de");
    const auto d = [](const char *name, std::int64_t s) {
        return Entry{QString::fromUtf8(name), TimerMode::Duration, s};
    };
    // For a Target the seconds count from midnight: 17:30 is 17 * 3600 + 30 * 60 = 63000.
    const auto at = [](const char *name, std::int64_t s) {
        return Entry{QString::fromUtf8(name), TimerMode::Target, s};
    };
    QTest::newRow("name then minutes") << "pasta 9m" << en << d("Pasta", 540);
    QTest::newRow("minutes then name") << "9m pasta" << en << d("Pasta", 540);
    // Without "at", a trailing pair is minutes and seconds: 3 * 60 + 30 = 210.
    QTest::newRow("minutes:seconds after a name") << "tea 3:30" << en << d("Tea", 210);
    QTest::newRow("number and unit word") << "eggs 6 min" << en << d("Eggs", 360);
    QTest::newRow("hours and minutes apart") << "roast 1h 20m" << en << d("Roast", 4800);
    QTest::newRow("hours and minutes joined") << "roast 1h20m" << en << d("Roast", 4800);
    QTest::newRow("words in full") << "nap 1 hour 5 minutes" << en << d("Nap", 3900);
    QTest::newRow("a time alone") << "90s" << en << d("", 90);
    QTest::newRow("a clock time with at") << "bread at 17:30" << en << at("Bread", 63000);
    // Position decides here: a pair that opens the line is a time of day, though the same form
    // after a name is a duration.
    QTest::newRow("a clock time opening the line") << "17:30 bus" << en << at("Bus", 63000);
    QTest::newRow("a clock time with seconds")
        << "call at 9:05:30" << en << at("Call", 9 * 3600 + 5 * 60 + 30);
    QTest::newRow("a clock time alone") << "at 06:00" << en << at("", 6 * 3600);
    QTest::newRow("H:MM:SS is a duration") << "bake 01:30:00" << en << d("Bake", 5400);
    // 86399 is 23 * 3600 + 59 * 60 + 59, one second short of a day.
    QTest::newRow("the longest duration") << "day 23:59:59" << en << d("Day", 86399);
    // The limit applies to the total, not to each unit, so 1439 minutes pass: 1439 * 60 + 59 =
    // 86399.
    QTest::newRow("the longest in units") << "day 1439m 59s" << en << d("Day", 86399);
    QTest::newRow("the last clock time") << "midnight at 23:59:59" << en << at("Midnight", 86399);
    // Spaces around the name go, but the double space inside it stays, and 66 is not taken for a
    // time because the time is read from the end.
    QTest::newRow("the name keeps its spacing and numbers")
        << "  Route  66 bus   5 min " << en << d("Route  66 bus", 300);
    QTest::newRow("a name with at in it") << "look at oven 4m" << en << d("Look at oven", 240);
    QTest::newRow("capitals in units") << "Tea 4M" << en << d("Tea", 240);
    QTest::newRow("German minutes") << "Nudeln 9 Min" << de << d("Nudeln", 540);
    QTest::newRow("German minutes alone") << "9 Min" << de << d("", 540);
    QTest::newRow("German hours") << "Braten 1 Std 20 Min" << de << d("Braten", 4800);
    QTest::newRow("German um") << "Bus um 17:30" << de << at("Bus", 63000);
    QTest::newRow("German um alone") << "um 17:30" << de << at("", 63000);
    // "Uhr" after the time marks it as a time of day, 29700 seconds, with no "um" before it.
    QTest::newRow("German Uhr") << "Zug 8:15 Uhr" << de << at("Zug", 8 * 3600 + 15 * 60);
    QTest::newRow("English forms under German") << "Tee 3m" << de << d("Tee", 180);
}

void TestTimerText::reads()
{
    QFETCH(QString, text);
    QFETCH(QString, language);
    QFETCH(Entry, entry);
    QString error;
    const std::optional<Entry> read = timer_text::parse(text, &error, QLocale(language));
    // A failed check leaves the function here, so the empty optional is never dereferenced below;
    // the parser's own reason becomes the failure message.
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(*read, entry);
}

void TestTimerText::refuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason"); // a part of the reason given

    QTest::newRow("empty") << ""
                           << "Type a name and a time";
    QTest::newRow("only spaces") << "   "
                                 << "Type a name and a time";
    QTest::newRow("a name alone") << "pasta"
                                  << "\"pasta\" has no time";
    // A bare number is refused rather than given a default unit, on either side of the name.
    QTest::newRow("a number with no unit") << "pasta 9"
                                           << "9 what?";
    QTest::newRow("a number with no unit first") << "9 pasta"
                                                 << "9 what?";
    // 24:00:00 is 86400 seconds, one more than the longest accepted row in reads_data().
    QTest::newRow("one past the longest duration") << "day 24:00:00"
                                                   << "longer than the 23:59:59";
    QTest::newRow("a day in minutes") << "day 1440m"
                                      << "1440m is longer";
    QTest::newRow("hours past a day") << "trip 25h"
                                      << "longer than";
    QTest::newRow("a clock time past midnight") << "bus at 24:00"
                                                << "24:00 is not a time of day";
    QTest::newRow("minutes past 59 in a clock time") << "bus at 17:60"
                                                     << "not a time of day";
    QTest::newRow("an opening clock time past the day") << "25:00 bus"
                                                        << "not a time of day";
    // Units must run from larger to smaller, and each may appear once; otherwise the text does not
    // count as a time at all.
    QTest::newRow("units out of order") << "tea 3s2m"
                                        << "has no time";
    QTest::newRow("a unit twice") << "tea 2m2m"
                                  << "has no time";
    // This has the shape of a time, so the reason names the bad duration instead of saying that no
    // time was found.
    QTest::newRow("seconds past 59") << "tea 3:75"
                                     << "not a duration";
    // A time is recognised at the start or the end of the line, not between words.
    QTest::newRow("a time in the middle") << "tea 3m now"
                                          << "has no time";
}

void TestTimerText::refuses()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QString error;
    // The locale is fixed to English so the result does not depend on the machine's settings.
    QVERIFY(!timer_text::parse(text, &error, QLocale(QLocale::English)));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestTimerText::germanFormsOnlyUnderAGermanLocale()
{
    // "um" is part of the name there, and 17:30 minutes and seconds after it.
    const std::optional<Entry> bus =
        timer_text::parse(QStringLiteral("Bus um 17:30"), nullptr, QLocale(QLocale::English));
    QVERIFY(bus);
    QCOMPARE(*bus, (Entry{QStringLiteral("Bus um"), TimerMode::Duration, 17 * 60 + 30}));
    // The same text goes through both locales, so the language alone accounts for the different
    // outcome. Passing nullptr skips the reason.
    QVERIFY(!timer_text::parse(QStringLiteral("Braten 2 Std"), nullptr, QLocale(QLocale::English)));
    QVERIFY(timer_text::parse(QStringLiteral("Braten 2 Std"), nullptr, QLocale(QLocale::German)));
}

void TestTimerText::timeWords_data()
{
    QTest::addColumn<TimerMode>("mode");
    // QFETCH needs the exact column type, which is why the rows wrap their numbers in qint64().
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("words");

    QTest::newRow("one minute") << TimerMode::Duration << qint64(60) << "1 minute";
    QTest::newRow("minutes") << TimerMode::Duration << qint64(540) << "9 minutes";
    // Parts that are zero are left out: 4800 is 1 hour 20 minutes, with no "0 seconds".
    QTest::newRow("hours and minutes")
        << TimerMode::Duration << qint64(4800) << "1 hour 20 minutes";
    // 7261 = 2 * 3600 + 60 + 1, which checks plural and singular in one string.
    QTest::newRow("all three") << TimerMode::Duration << qint64(7261)
                               << "2 hours 1 minute 1 second";
    // With every part zero there must still be some text, so the seconds are kept.
    QTest::newRow("nothing") << TimerMode::Duration << qint64(0) << "0 seconds";
    QTest::newRow("a clock time") << TimerMode::Target << qint64(63000) << "at 17:30";
    QTest::newRow("a clock time with seconds")
        << TimerMode::Target << qint64(63005) << "at 17:30:05";
}

void TestTimerText::timeWords()
{
    QFETCH(TimerMode, mode);
    QFETCH(qint64, seconds);
    QFETCH(QString, words);
    QCOMPARE(timer_text::time_words(mode, seconds), words);
}

void TestTimerText::textTimerGivesACardAndSaysWhyNot()
{
    // A fixed moment keeps the test independent of the system clock.
    const LocalDateTime now = local_clock::make(2026, 12, 16, 8, 0, 0, 0);
    desk_requests::Refusal refusal;
    std::optional<Timer> t = desk_requests::text_timer(QStringLiteral("pasta 9m"), true, now,
                                                       &refusal, {}, QLocale(QLocale::English));
    QVERIFY2(t, qPrintable(refusal.reason));
    QCOMPARE(t->name, QStringLiteral("Pasta"));
    QCOMPARE(t->mode, TimerMode::Duration);
    QCOMPARE(t->time_text(), QStringLiteral("00:09:00"));
    QVERIFY(t->running);

    // The flag is false this time, and the timer must come back not running.
    t = desk_requests::text_timer(QStringLiteral("at 17:30"), false, now, &refusal, {},
                                  QLocale(QLocale::English));
    QVERIFY(t);
    // A line without a name keeps the default of a new Timer; comparing with Timer().name avoids
    // repeating that default here.
    QCOMPARE(t->name, Timer().name);
    QCOMPARE(t->mode, TimerMode::Target);
    QVERIFY(!t->running);

    QVERIFY(!desk_requests::text_timer(QStringLiteral("pasta"), true, now, &refusal));
    QCOMPARE(refusal.fault, desk_requests::Fault::InvalidText);
    QCOMPARE(desk_requests::error_name(refusal.fault),
             QStringLiteral("io.github.kelvo.Timers.Error.InvalidText"));

    // One character over the limit, followed by a valid time, so the length of the name is the
    // sole ground for refusal and the fault differs from that of unreadable text.
    const QString longName(timer_set_file::max_text_length + 1, QLatin1Char('x'));
    QVERIFY(!desk_requests::text_timer(longName + QStringLiteral(" 5m"), true, now, &refusal));
    QCOMPARE(refusal.fault, desk_requests::Fault::InvalidName);
}

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestTimerText)
#include "tst_timer_text.moc"

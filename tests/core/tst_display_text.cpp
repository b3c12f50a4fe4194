// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/display_text.h"

#include <QTest>

namespace {

// Puts U+2068 (first strong isolate) before the text and U+2069 (pop directional isolate) after
// it, the two marks expected around each result that is not empty. The tables can then list only
// the visible part.
QString isolated(const QString &text)
{
    return QChar(0x2068) + text + QChar(0x2069);
}

QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Steps over each high unit followed by a low one as a whole pair; any surrogate left is alone.
// D83D DE00 passes, while DE00 D83D is caught at its first unit.
bool has_lone_surrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The bound is tested before at(i + 1) is read. A high surrogate at the very end fails it
        // and is reported by the branch below.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

// A name made safe to show on one line among other text.
class TestDisplayText : public QObject {
    Q_OBJECT

private slots:
    void display_name_data();
    void display_name();
    void cut_never_splits_a_character_data();
    void cut_never_splits_a_character();
};

// The limit counts characters as a reader sees them, and the ellipsis takes one of them: "abcdef"
// with 5 becomes four letters and the ellipsis.
void TestDisplayText::display_name_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("shown"); // without the isolate around it; empty: nothing shown

    QTest::newRow("plain") << "Tea" << 40 << "Tea";
    QTest::newRow("newline") << "Tea\nready" << 40 << "Tea ready";
    QTest::newRow("CR LF is one space") << "Tea\r\nready" << 40 << "Tea ready";
    QTest::newRow("tab") << "Tea\tready" << 40 << "Tea ready";
    // Two typed spaces stay two, while CR LF above becomes one space: only runs of breaks and
    // controls are merged.
    QTest::newRow("own spaces kept") << "Tea  ready" << 40 << "Tea  ready";
    QTest::newRow("line and paragraph separators")
        << u(u"Tea\u2028ready\u2029now") << 40 << "Tea ready now";
    QTest::newRow("vertical tab, form feed, NEL")
        << u(u"a\u000bb\u000cc\u0085d") << 40 << "a b c d";
    QTest::newRow("NUL, DEL and C1")
        << u(u"a") + QChar(0) + u(u"b\u007fc\u009bd") << 40 << "a b c d";
    QTest::newRow("an unterminated right-to-left override")
        << u(u"abc\u202edef") << 40 << "abc def";
    // The leading U+202A vanishes as trimmed space, and U+202B with U+202C next to it becomes a
    // single space.
    QTest::newRow("embeddings and their end") << u(u"\u202aab\u202b\u202ccd") << 40 << "ab cd";
    QTest::newRow("a stray end of isolate") << u(u"abc\u2069def") << 40 << "abc def";
    QTest::newRow("isolates of its own") << u(u"\u2066a\u2067b\u2068c") << 40 << "a b c";
    QTest::newRow("right-to-left letters kept")
        << u(u"\u05e9\u05dc\u05d5\u05dd 1") << 40 << u(u"\u05e9\u05dc\u05d5\u05dd 1");
    // U+200D is invisible too, but it must stay: replaced by a space, it would break the family
    // into three separate emoji.
    QTest::newRow("emoji joined into one kept")
        << u(u"\U0001F468\u200D\U0001F469\u200D\U0001F467") << 40
        << u(u"\U0001F468\u200D\U0001F469\u200D\U0001F467");
    QTest::newRow("lone half of a surrogate pair")
        << u(u"ab") + QChar(0xd800) + u(u"cd") << 40 << u(u"ab\ufffdcd");
    QTest::newRow("blanks and breaks around it trimmed") << "  \n Tea \t " << 40 << "Tea";
    QTest::newRow("empty") << "" << 40 << "";
    QTest::newRow("only breaks and controls") << u(u"\n\t\u202e \r") << 40 << "";

    QTest::newRow("exactly the limit") << "abcde" << 5 << "abcde";
    QTest::newRow("one over the limit") << "abcdef" << 5 << u(u"abcd\u2026");
    // Four characters fit beside the ellipsis, "abc" and the space; the space is then dropped, so
    // the result is shorter than the limit.
    QTest::newRow("a space before the cut goes") << "abc defgh" << 5 << u(u"abc\u2026");
    QTest::newRow("limit of one") << "abc" << 1 << u(u"\u2026");
    // With a limit of one the ellipsis alone fills the room. With none even that goes, and the
    // result is empty, without isolate marks.
    QTest::newRow("no room at all") << "abc" << 0 << "";
    QTest::newRow("emoji right after the cut")
        << u(u"abcd\U0001F600\U0001F600") << 5 << u(u"abcd\u2026");
    QTest::newRow("emoji right before the cut")
        << u(u"abc\U0001F600efg") << 5 << u(u"abc\U0001F600\u2026");
    // The family is eight code units but one character: a, b, family and ellipsis make exactly 4.
    QTest::newRow("joined emoji at the cut count as one")
        << u(u"ab\U0001F468\u200D\U0001F469\u200D\U0001F467xyz") << 4
        << u(u"ab\U0001F468\u200D\U0001F469\u200D\U0001F467\u2026");
    QTest::newRow("joined emoji over the cut go whole")
        << u(u"ab\U0001F468\u200D\U0001F469\u200D\U0001F467xyz") << 3 << u(u"ab\u2026");
    // A flag is a pair of regional indicators, so four in a row have to be cut between the second
    // and the third.
    QTest::newRow("a flag is not halved") << u(u"ab\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7x") << 4
                                          << u(u"ab\U0001F1E9\U0001F1EA\u2026");
    QTest::newRow("an accent stays on its letter")
        << u(u"abce\u0301fg") << 5 << u(u"abce\u0301\u2026");
    QTest::newRow("32,767 characters")
        << QString(32767, QLatin1Char('x')) << 40 << QString(39, QLatin1Char('x')) + QChar(0x2026);
    QTest::newRow("32,767 line breaks") << QString(32767, QLatin1Char('\n')) << 40 << "";
    // The limit applies to what is left after cleaning. The x is unit 32,767 of the input, yet it
    // is the only character shown.
    QTest::newRow("32,767 overrides and a name")
        << QString(32766, QChar(0x202e)) + u(u"x") << 40 << "x";
}

void TestDisplayText::display_name()
{
    QFETCH(QString, name);
    QFETCH(int, max);
    QFETCH(QString, shown);

    const QString expected = shown.isEmpty() ? QString() : isolated(shown);
    QCOMPARE(display_text::display_name(name, max), expected);
}

void TestDisplayText::cut_never_splits_a_character_data()
{
    QTest::addColumn<QString>("name");
    // Characters of one, two and many code units, at every possible cut.
    QTest::newRow("emoji") << u(u"a\U0001F600").repeated(40);
    QTest::newRow("joined emoji") << u(u"\U0001F469\u200D\U0001F4BBx").repeated(20);
    // This is one character of 3,001 code units, so a limit counted in characters alone would let
    // all of it through. The size check in the test is what bounds it.
    QTest::newRow("a letter under many accents") << u(u"a") + QString(3000, QChar(0x0301));
    QTest::newRow("emoji under many accents") << u(u"\U0001F600") + QString(3000, QChar(0x0301));
}

void TestDisplayText::cut_never_splits_a_character()
{
    QFETCH(QString, name);
    // Starts at 1 because a limit of 0 gives an empty string, which has no isolate marks to find.
    for (int max = 1; max <= 30; ++max) {
        const QString shown = display_text::display_name(name, max);
        QVERIFY2(!has_lone_surrogate(shown), qPrintable(QString::number(max)));
        QVERIFY(shown.startsWith(QChar(0x2068)) && shown.endsWith(QChar(0x2069)));
        // The isolate's two marks, at most 16 units a character, and the ellipsis.
        QVERIFY2(shown.size() <= 2 + 16 * max, qPrintable(QString::number(max)));
    }
}

// Makes a main() with a QCoreApplication, so the test needs no display. The moc file is included
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestDisplayText)
#include "tst_display_text.moc"

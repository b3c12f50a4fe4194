// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/timer_set_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace timer_set_file;
using std::chrono::microseconds;

// The data tables keep whole Document and DeskSettings values in columns, and QFETCH takes them
// back by type, so Qt's meta-type system has to know both.
Q_DECLARE_METATYPE(timer_set_file::Document)
Q_DECLARE_METATYPE(DeskSettings)

namespace {

// An event record written by the writer, as a card's record gives it.
json card_record(std::uint64_t id, const QString &name, const char *time,
                 std::optional<std::int64_t> target, const char *mode = "target",
                 bool running = false)
{
    // Only what the arguments name is set. The other members, such as remaining, keep the defaults
    // of EventRecord, which come out as null in the expected texts of writesEventRecords.
    EventRecord record;
    record.name = name;
    record.time = QString::fromLatin1(time);
    // from_epoch_ms gives an optional too. If it has no result for a number, the target stays
    // empty here instead of failing, so pass times it can convert.
    if (target)
        record.target = local_clock::from_epoch_ms(*target);
    record.mode = QString::fromLatin1(mode);
    record.running = running;
    // The result is dereferenced without a check, so callers must pass a record that event_json
    // accepts. The id is not part of the record; it travels beside it and is written as text.
    return *event_json(record, id);
}

// Turns the line ends of an expected text into those of the platform, since raw string literals
// hold a bare \n. The text must not hold \r\n already: on Windows that would become \r\r\n.
QByteArray native_line_ends(QByteArray text)
{
#ifdef Q_OS_WIN
    text.replace("\n", "\r\n");
#endif
    return text;
}

// For times known to convert. Q_ASSERT is compiled out of release builds, where an empty optional
// would be dereferenced unchecked, so keep the argument within the range of from_epoch_ms.
LocalDateTime at_ms(std::int64_t ms)
{
    const std::optional<LocalDateTime> t = local_clock::from_epoch_ms(ms);
    Q_ASSERT(t);
    return *t;
}

// Builds what the reader should return for one event. The time is in its normal form with two
// digits per field, so 7, 5, 3 gives "07:05:03" even where the file says "7:5:3". Mode, running
// and remaining stay at the defaults of EventRecord, so this suits only events that leave them
// alone.
EventRecord expected_event(const QString &name, int h, int m, int s,
                           std::optional<LocalDateTime> target = std::nullopt)
{
    EventRecord record;
    record.name = name;
    record.time = QString::asprintf("%02d:%02d:%02d", h, m, s);
    record.target = target;
    return record;
}

// The values bind by position to the first six members of DeskSettings. Five of them are bool, so
// a changed member order there would still compile and mix up the settings. Members that are not
// listed, such as sound, keep their defaults.
DeskSettings file_settings(bool clock, bool sort, bool vibration, bool locked, bool autoDelete,
                           int delay)
{
    return DeskSettings{clock, sort, vibration, locked, autoDelete, delay};
}

// Without settings the result gets file_defaults(), the values for a file that names none. These
// differ from a fresh DeskSettings: the delay is 60 there and 10 here in a fresh one.
Document document(const QString &envName, std::vector<EventRecord> events = {},
                  DeskSettings settings = file_defaults())
{
    return Document{envName, std::move(events), settings};
}

// A readable form for failure messages; the tests also compare with ==.
QString describe(const Document &d)
{
    // Leaves out sound, show_timer_mode and an event's remaining, so two equal descriptions do not
    // yet prove two equal documents. A new member must be added here by hand to show up in a
    // failure message.
    const DeskSettings &s = d.settings;
    QString out = QStringLiteral("envName=[%1] settings=%2,%3,%4,%5,%6,%7 events=")
                      .arg(d.envName)
                      .arg(s.show_clock)
                      .arg(s.sort_urgent)
                      .arg(s.vibration)
                      .arg(s.lock_desk)
                      .arg(s.auto_delete)
                      .arg(s.auto_delete_delay);
    for (const EventRecord &e : d.events) {
        out += QStringLiteral("{[%1] %2 target=%3 %4 %5}")
                   .arg(e.name, e.time)
                   .arg(e.target ? QString::number(e.target->time_since_epoch().count())
                                 : QStringLiteral("none"))
                   .arg(e.mode)
                   .arg(e.running);
    }
    return out;
}

// KELVO_TESTDATA has to be defined as a string literal by the build, because it is joined to the
// "/" beside it at compile time.
QString testdata(const QString &relative)
{
    return QStringLiteral(KELVO_TESTDATA "/") + relative;
}

// A file that cannot be opened gives the same empty result as an empty file. Callers that must
// tell the two apart have to check for it, as refusesEveryJsonTestSuiteFile does.
QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A document with a member "x" whose value is `value`, which the reader ignores.
QByteArray with_ignored_value(const QByteArray &value)
{
    // The value is pasted in as raw bytes, neither quoted nor checked. So 1 gives {"version":
    // "1.0", "x": 1}, and broken JSON as the value breaks the whole file, which several tests rely
    // on.
    return R"({"version": "1.0", "x": )" + value + "}";
}

} // namespace

// Tests for writing, reading and the file access around them. Qt Test runs the private slots in
// the order of declaration, and a slot whose name ends in _data fills the table for the slot of
// the same name without it, which then runs once per row. Renaming one of a pair therefore means
// renaming both. The class has no members, so no test depends on what an earlier one left behind.
class TstTimerSetFile : public QObject {
    Q_OBJECT

private slots:
    void writesFreshDesk();
    void writesEventRecords();
    void escapesTexts_data();
    void escapesTexts();
    void writesEachSetting_data();
    void writesEachSetting();

    void refuses_data();
    void refuses();
    void refusesEveryJsonTestSuiteFile();
    void strictAboutJsonTestSuiteValues();
    void accepts_data();
    void accepts();
    void parsesTime_data();
    void parsesTime();
    void readsTargetToTheMicrosecond_data();
    void readsTargetToTheMicrosecond();

    void readsPausedCardsAndSound_data();
    void readsPausedCardsAndSound();
    void writesTheSecondsAPausedCardHolds();

    void readFileRefusesWhatIsNotARegularFile_data();
    void readFileRefusesWhatIsNotARegularFile();

    void roundTrip();
    void refusesEveryTruncation();
    void survivesDeepNestingAndLargeInput();
    void refusalsNeverQuoteTheFile_data();
    void refusalsNeverQuoteTheFile();
    void writtenSizeIsWhatTheWriterWrites_data();
    void writtenSizeIsWhatTheWriterWrites();
    void refusesToWriteMoreThanTheReaderTakes();
    void linksInSharedFolders_data();
    void linksInSharedFolders();
};

void TstTimerSetFile::writesFreshDesk()
{
    // The comparison is byte for byte, so it fixes the order of the keys, the indent of four
    // blanks and the missing line end after the last brace as well as the values. The delay of 10
    // comes from DeskSettings{}, not from the reading defaults.
    const QByteArray expected = native_line_ends(R"({
    "version": "1.0",
    "envName": "PROJECT NAME",
    "events": [],
    "settings": {
        "showClock": true,
        "sortUrgentFirst": false,
        "vibration": false,
        "locked": false,
        "autoDelete": false,
        "autoDeleteDelay": 10,
        "sound": true
    }
})");
    QCOMPARE(
        serialize(document_json(QStringLiteral("PROJECT NAME"), json::array(), DeskSettings{})),
        expected);
}

void TstTimerSetFile::writesEventRecords()
{
    json events = json::array();
    events.push_back(card_record(94251823452160,
                                 QString::fromUtf8("Tee \"grün\" a/b\\c\tX") + QChar(0x0001),
                                 "00:05:00", 1700000000000, "duration", true));
    // "7:5:" is no complete time, yet it is expected unchanged in the output: the writer does not
    // tidy the text. Bringing times into a normal form is the reader's part.
    events.push_back(
        card_record(94251823452480, QString::fromUtf8("Ærø … 日本"), "7:5:", std::nullopt));
    DeskSettings settings;
    settings.show_clock = false;
    settings.lock_desk = true;
    settings.auto_delete_delay = 120;
    // This member has no key in the expected text below, so setting it must leave no trace in the
    // file.
    settings.show_timer_mode = false;

    const QByteArray expected = native_line_ends(R"({
    "version": "1.0",
    "envName": "Küche/Büro",
    "events": [
        {
            "id": "94251823452160",
            "name": "Tee \"grün\" a/b\\c\tX\u0001",
            "time": "00:05:00",
            "target": 1700000000000,
            "fired": false,
            "deleteIn": null,
            "remaining": null,
            "expiredAt": null,
            "duration": null,
            "mode": "duration",
            "running": true
        },
        {
            "id": "94251823452480",
            "name": "Ærø … 日本",
            "time": "7:5:",
            "target": null,
            "fired": false,
            "deleteIn": null,
            "remaining": null,
            "expiredAt": null,
            "duration": null,
            "mode": "target",
            "running": false
        }
    ],
    "settings": {
        "showClock": false,
        "sortUrgentFirst": false,
        "vibration": false,
        "locked": true,
        "autoDelete": false,
        "autoDeleteDelay": 120,
        "sound": true
    }
})");
    const QByteArray written =
        serialize(document_json(QString::fromUtf8("Küche/Büro"), std::move(events), settings));
    QCOMPARE(written, expected);
    // The reader refuses a file that starts with a byte-order mark, so one written here would make
    // the desk unreadable to its own program.
    QVERIFY(!written.startsWith("\xEF\xBB\xBF"));
}

// Each row pairs a text with the exact bytes of its JSON string, quotation marks included. JSON
// demands an escape only for the quotation mark, the backslash and the characters below U+0020;
// the rows also pin down which form of escape is used.
void TstTimerSetFile::escapesTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("quotation mark") << QStringLiteral("a\"b") << QByteArray(R"("a\"b")");
    QTest::newRow("backslash") << QStringLiteral("a\\b") << QByteArray(R"("a\\b")");
    QTest::newRow("slash as itself") << QStringLiteral("a/b") << QByteArray(R"("a/b")");
    QTest::newRow("two-character escapes")
        << QStringLiteral("\b\f\n\r\t") << QByteArray(R"("\b\f\n\r\t")");
    // Built from a QChar so that the string has a length of one and holds U+0000 itself. It must
    // not be taken for the end of the text.
    QTest::newRow("U+0000") << QString(QChar(0)) << QByteArray(R"("\u0000")");
    QTest::newRow("U+001F lowercase hex") << QString(QChar(0x1f)) << QByteArray(R"("\u001f")");
    QTest::newRow("U+000B no short escape") << QString(QChar(0x0b)) << QByteArray(R"("\u000b")");
    // U+007F is a control character, but it lies above the range JSON wants escaped, so it goes
    // out as the single byte 7F.
    QTest::newRow("DEL as itself") << QString(QChar(0x7f)) << QByteArray("\"\x7f\"");
    QTest::newRow("latin letters as UTF-8")
        << QString::fromUtf8("é ß") << QByteArray("\"\xC3\xA9 \xC3\x9F\"");
    QTest::newRow("U+2028 as itself") << QString(QChar(0x2028)) << QByteArray("\"\xE2\x80\xA8\"");
    // In UTF-16 this character is the surrogate pair D83D DE00. It must come out as one sequence
    // of four bytes, not as two sequences of three bytes for the halves.
    QTest::newRow("astral character as 4 UTF-8 bytes")
        << QString::fromUtf8("\xF0\x9F\x98\x80") << QByteArray("\"\xF0\x9F\x98\x80\"");
}

void TstTimerSetFile::escapesTexts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    // A bare JSON string is serialised without a document around it, so the result is just the
    // quoted text. toStdString turns the UTF-16 text into UTF-8 and keeps an embedded U+0000.
    QCOMPARE(serialize(json(text.toStdString())), written);
}

void TstTimerSetFile::writesEachSetting_data()
{
    QTest::addColumn<DeskSettings>("settings");
    QTest::addColumn<QByteArray>("written");

    // Each later row starts again from this copy and changes one member, so a setting written
    // under the wrong key shows up as two wrong values in that row.
    const DeskSettings fresh;
    QTest::newRow("fresh desk")
        << fresh
        << QByteArray(R"({"showClock":true,"sortUrgentFirst":false,"vibration":false,)"
                      R"("locked":false,"autoDelete":false,"autoDeleteDelay":10,"sound":true})");
    DeskSettings s = fresh;
    s.show_clock = false;
    QTest::newRow("show_clock")
        << s
        << QByteArray(R"({"showClock":false,"sortUrgentFirst":false,"vibration":false,)"
                      R"("locked":false,"autoDelete":false,"autoDeleteDelay":10,"sound":true})");
    s = fresh;
    s.sort_urgent = true;
    QTest::newRow("sort_urgent")
        << s
        << QByteArray(R"({"showClock":true,"sortUrgentFirst":true,"vibration":false,)"
                      R"("locked":false,"autoDelete":false,"autoDeleteDelay":10,"sound":true})");
    s = fresh;
    s.vibration = true;
    QTest::newRow("vibration")
        << s
        << QByteArray(R"({"showClock":true,"sortUrgentFirst":false,"vibration":true,)"
                      R"("locked":false,"autoDelete":false,"autoDeleteDelay":10,"sound":true})");
    s = fresh;
    s.lock_desk = true;
    QTest::newRow("lock_desk")
        << s
        << QByteArray(R"({"showClock":true,"sortUrgentFirst":false,"vibration":false,)"
                      R"("locked":true,"autoDelete":false,"autoDeleteDelay":10,"sound":true})");
    s = fresh;
    s.auto_delete = true;
    QTest::newRow("auto_delete")
        << s
        << QByteArray(R"({"showClock":true,"sortUrgentFirst":false,"vibration":false,)"
                      R"("locked":false,"autoDelete":true,"autoDeleteDelay":10,"sound":true})");
    s = fresh;
    // Zero is a delay of its own and has to be written as 0, not dropped or replaced by the
    // default of 10.
    s.auto_delete_delay = 0;
    QTest::newRow("auto_delete_delay")
        << s
        << QByteArray(R"({"showClock":true,"sortUrgentFirst":false,"vibration":false,)"
                      R"("locked":false,"autoDelete":false,"autoDeleteDelay":0,"sound":true})");
    s = fresh;
    s.sound = false;
    QTest::newRow("sound")
        << s
        << QByteArray(R"({"showClock":true,"sortUrgentFirst":false,"vibration":false,)"
                      R"("locked":false,"autoDelete":false,"autoDeleteDelay":10,"sound":false})");
    s = fresh;
    // The expected bytes are those of the fresh desk: this member is kept out of the file, and
    // changing it must not alter the output.
    s.show_timer_mode = false;
    QTest::newRow("show_timer_mode is not written")
        << s
        << QByteArray(R"({"showClock":true,"sortUrgentFirst":false,"vibration":false,)"
                      R"("locked":false,"autoDelete":false,"autoDeleteDelay":10,"sound":true})");
}

void TstTimerSetFile::writesEachSetting()
{
    QFETCH(DeskSettings, settings);
    QFETCH(QByteArray, written);
    // dump() without an indent puts everything on one line, so no line ends of the platform come
    // into it. The text comparison still checks the order of the keys.
    QCOMPARE(QByteArray::fromStdString(settings_json(settings).dump()), written);
}

void TstTimerSetFile::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray valid = R"({"version": "1.0"})";
    // If the base file itself were refused, every row built on it would pass for the wrong reason.
    QVERIFY(read(valid)); // the rows below differ from an accepted file

    // The version must be the text "1.0" exactly. A number, another spelling such as "1.00" or a
    // blank after it is refused, so the reader compares text and does not convert.
    QTest::newRow("version is the number 1.0") << QByteArray(R"({"version": 1.0})");
    QTest::newRow("version is the number 1") << QByteArray(R"({"version": 1})");
    QTest::newRow("no version") << QByteArray(R"({"envName": "x", "events": []})");
    QTest::newRow("version null") << QByteArray(R"({"version": null})");
    QTest::newRow("version 1.00") << QByteArray(R"({"version": "1.00"})");
    QTest::newRow("version with a blank") << QByteArray(R"({"version": "1.0 "})");
    QTest::newRow("version 2.0") << QByteArray(R"({"version": "2.0"})");
    QTest::newRow("version in an array") << QByteArray(R"({"version": ["1.0"]})");
    // The last of two equal keys counts, so this file has version 2.0. The accepting table holds
    // the reverse order, which is read.
    QTest::newRow("duplicate version, last is wrong")
        << QByteArray(R"({"version": "1.0", "version": "2.0"})");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("only white space") << QByteArray(" \r\n\t ");
    // The bytes EF BB BF are the UTF-8 form of U+FEFF, which is not among the white space JSON
    // allows. They are refused at the very start and also after a blank.
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + valid;
    QTest::newRow("byte-order mark after white space") << " \xEF\xBB\xBF" + valid;
    QTest::newRow("json array") << "[" + valid + "]";
    QTest::newRow("json text") << QByteArray(R"("1.0")");
    QTest::newRow("json null") << QByteArray("null");
    QTest::newRow("text after the document") << valid + "x";
    QTest::newRow("second document after") << valid + "\n{}";
    // The length is given because a NUL in a C string literal would end the text there, and the
    // row would then test the accepted file unchanged.
    QTest::newRow("NUL byte after the document") << valid + QByteArray(1, '\0');
    QTest::newRow("NUL byte then text after the document")
        << valid + QByteArray(1, '\0') + "garbage";
    QTest::newRow("NUL byte inside a text")
        << QByteArray(R"({"version": "1.0", "envName": "a)" + QByteArray(1, '\0') + R"(b"})");
    QTest::newRow("line comment after") << valid + "\n// saved";
    QTest::newRow("block comment inside") << QByteArray(R"({/* c */ "version": "1.0"})");
    QTest::newRow("trailing comma") << QByteArray(R"({"version": "1.0",})");
    QTest::newRow("single quotes") << QByteArray(R"({'version': '1.0'})");
    QTest::newRow("unterminated") << QByteArray(R"({"version": "1.0")");
    // C3 opens a sequence of two bytes and needs a byte from 80 to BF after it; 28 is an ordinary
    // opening parenthesis.
    QTest::newRow("invalid UTF-8 in envName")
        << QByteArray("{\"version\": \"1.0\", \"envName\": \"a\xC3\x28\"}");
    // C0 AF would decode to 2F, the slash, but UTF-8 requires the shortest form, which is the
    // single byte 2F.
    QTest::newRow("overlong slash in envName")
        << QByteArray("{\"version\": \"1.0\", \"envName\": \"\xC0\xAF\"}");
    // ED A0 80 would decode to U+D800. Surrogates belong to UTF-16 only and have no valid form in
    // UTF-8.
    QTest::newRow("UTF-8 encoded surrogate")
        << QByteArray("{\"version\": \"1.0\", \"envName\": \"\xED\xA0\x80\"}");
    // F4 90 80 80 works out as 100000 + 10000 hexadecimal, which is U+110000 and so the first
    // value past the end of Unicode.
    QTest::newRow("code point above U+10FFFF")
        << QByteArray("{\"version\": \"1.0\", \"envName\": \"\xF4\x90\x80\x80\"}");
    // E2 82 is the start of a sequence of three bytes, cut off by the closing quotation mark. Keys
    // that the reader does not use must still be valid UTF-8, and so must the values in the next
    // row.
    QTest::newRow("truncated sequence in an ignored key")
        << QByteArray("{\"version\": \"1.0\", \"x\xE2\x82\": 1}");
    QTest::newRow("invalid UTF-8 in an ignored value")
        << QByteArray("{\"version\": \"1.0\", \"x\": \"\xFF\"}");
    QTest::newRow("Latin-1 byte after the document") << valid + " \xE9";
    // The raw literal passes the six characters of the escape on to the parser. D800 is the first
    // half of a pair, and without a second half it names no character.
    QTest::newRow("lone surrogate escape")
        << QByteArray(R"({"version": "1.0", "envName": "\ud800"})");
    // An ordinary literal this time, so the compiler turns \t into a real tab byte. JSON wants
    // control characters inside a text escaped.
    QTest::newRow("raw tab inside a text")
        << QByteArray("{\"version\": \"1.0\", \"envName\": \"a\tb\"}");

    // From here the JSON is sound but a member has the wrong type. A missing member gets its
    // default, yet null is not taken for missing: only a target may be null. One wrong member
    // refuses the whole file instead of being skipped.
    QTest::newRow("envName a number") << QByteArray(R"({"version": "1.0", "envName": 5})");
    QTest::newRow("envName null") << QByteArray(R"({"version": "1.0", "envName": null})");
    QTest::newRow("events an object") << QByteArray(R"({"version": "1.0", "events": {}})");
    QTest::newRow("events null") << QByteArray(R"({"version": "1.0", "events": null})");
    // The first event is acceptable and the second is not, so the reader has to check every
    // element, not just the first.
    QTest::newRow("event a number") << QByteArray(R"({"version": "1.0", "events": [{}, 1]})");
    QTest::newRow("event a text") << QByteArray(R"({"version": "1.0", "events": ["a"]})");
    QTest::newRow("event an array") << QByteArray(R"({"version": "1.0", "events": [[]]})");
    QTest::newRow("event null") << QByteArray(R"({"version": "1.0", "events": [null]})");
    QTest::newRow("name a number") << QByteArray(R"({"version": "1.0", "events": [{"name": 1}]})");
    QTest::newRow("name null") << QByteArray(R"({"version": "1.0", "events": [{"name": null}]})");
    QTest::newRow("time a number")
        << QByteArray(R"({"version": "1.0", "events": [{"time": 73000}]})");
    QTest::newRow("time an array")
        << QByteArray(R"({"version": "1.0", "events": [{"time": [7, 30, 0]}]})");
    QTest::newRow("target a text")
        << QByteArray(R"({"version": "1.0", "events": [{"target": "1700000000000"}]})");
    QTest::newRow("target a boolean")
        << QByteArray(R"({"version": "1.0", "events": [{"target": true}]})");
    QTest::newRow("target an object")
        << QByteArray(R"({"version": "1.0", "events": [{"target": {}}]})");
    QTest::newRow("settings an array") << QByteArray(R"({"version": "1.0", "settings": []})");
    QTest::newRow("settings null") << QByteArray(R"({"version": "1.0", "settings": null})");
    QTest::newRow("showClock a text")
        << QByteArray(R"({"version": "1.0", "settings": {"showClock": "true"}})");
    QTest::newRow("sortUrgentFirst a number")
        << QByteArray(R"({"version": "1.0", "settings": {"sortUrgentFirst": 1}})");
    QTest::newRow("vibration null")
        << QByteArray(R"({"version": "1.0", "settings": {"vibration": null}})");
    QTest::newRow("locked a text")
        << QByteArray(R"({"version": "1.0", "settings": {"locked": "false"}})");
    QTest::newRow("autoDelete a number")
        << QByteArray(R"({"version": "1.0", "settings": {"autoDelete": 0}})");
    QTest::newRow("autoDeleteDelay a text")
        << QByteArray(R"({"version": "1.0", "settings": {"autoDeleteDelay": "10"}})");
    QTest::newRow("autoDeleteDelay a boolean")
        << QByteArray(R"({"version": "1.0", "settings": {"autoDeleteDelay": true}})");
    QTest::newRow("autoDeleteDelay null")
        << QByteArray(R"({"version": "1.0", "settings": {"autoDeleteDelay": null}})");

    // The delay may run from 0 to 120, both included; 121 and -1 are the nearest integers outside.
    // The accepting table holds the two limits themselves.
    QTest::newRow("delay 121") << QByteArray(
        R"({"version": "1.0", "settings": {"autoDeleteDelay": 121}})");
    QTest::newRow("delay -1") << QByteArray(
        R"({"version": "1.0", "settings": {"autoDeleteDelay": -1}})");
    QTest::newRow("delay 10.5") << QByteArray(
        R"({"version": "1.0", "settings": {"autoDeleteDelay": 10.5}})");
    // Cut down to an integer this would be 120 and pass, so the fraction has to be noticed before
    // any conversion.
    QTest::newRow("delay 120.5") << QByteArray(
        R"({"version": "1.0", "settings": {"autoDeleteDelay": 120.5}})");
    // No integer type can hold this value, and converting such a double to an integer is undefined
    // in C++. The range must be checked while the number is still a double.
    QTest::newRow("delay 1e300") << QByteArray(
        R"({"version": "1.0", "settings": {"autoDeleteDelay": 1e300}})");
    // This is 2^64 - 1, which fits only an unsigned 64-bit integer and would turn into -1 as a
    // signed one.
    QTest::newRow("delay beyond int64") << QByteArray(
        R"({"version": "1.0", "settings": {"autoDeleteDelay": 18446744073709551615}})");
    QTest::newRow("delay most negative int64") << QByteArray(
        R"({"version": "1.0", "settings": {"autoDeleteDelay": -9223372036854775808}})");

    QTest::newRow("target 1e300") << QByteArray(
        R"({"version": "1.0", "events": [{"target": 1e300}]})");
    QTest::newRow("target -1e300")
        << QByteArray(R"({"version": "1.0", "events": [{"target": -1e300}]})");
    // Beyond the largest double, about 1.8e308, so the parser cannot represent it as a finite
    // number at all, unlike 1e300 above.
    QTest::newRow("target 1e999") << QByteArray(
        R"({"version": "1.0", "events": [{"target": 1e999}]})");
    // The number itself fits into 64 bits, but targets are kept to the microsecond, and
    // multiplying it by 1000 would overflow. The range check has to come before the scaling.
    QTest::newRow("target largest int64")
        << QByteArray(R"({"version": "1.0", "events": [{"target": 9223372036854775807}]})");
    // Converted to a signed integer this would become -1, a perfectly good target one millisecond
    // before the epoch. It must be refused as too large instead.
    QTest::newRow("target largest uint64")
        << QByteArray(R"({"version": "1.0", "events": [{"target": 18446744073709551615}]})");
    // Year 10000 starts at 253402300800000 ms in UTC. This value is 86400000 ms, one day, later,
    // so it lies past year 9999 in every time zone.
    QTest::newRow("target beyond year 9999")
        << QByteArray(R"({"version": "1.0", "events": [{"target": 253402387200000}]})");
    // Events that were read before the bad one are not returned: the reader gives a whole document
    // or none.
    QTest::newRow("bad target in the second event")
        << QByteArray(R"({"version": "1.0", "events": [{"target": 0}, {"target": 1e300}]})");
}

void TstTimerSetFile::refuses()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!read(bytes));
}

// Even the texts that are valid JSON are refused here, because none of them is an object with the
// version this reader asks for. This covers the suite's texts as whole files; the next test takes
// them as values.
void TstTimerSetFile::refusesEveryJsonTestSuiteFile()
{
    const QDir dir(testdata(QStringLiteral("JSONTestSuite/test_parsing")));
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // A missing or half-copied folder would give a short list or none, and the loop would then
    // pass without testing anything.
    QVERIFY2(files.size() >= 300, qPrintable(dir.path()));
    for (const QString &name : files) {
        const QByteArray bytes = file_bytes(dir.filePath(name));
        // file_bytes gives nothing for a file it cannot open, and nothing is refused as well, so
        // an unreadable file would look like a success. Only the suite's one empty file may be
        // empty.
        QVERIFY2(!bytes.isEmpty() || name == QLatin1String("n_structure_no_data.json"),
                 qPrintable(name));
        QVERIFY2(!read(bytes), qPrintable(name));
    }
}

// Each suite text as the value of an ignored member: the y_ texts are valid
// JSON and must leave the file valid, the n_ texts must still break it. This
// shows the reader is exactly as strict as JSON, also where it ignores values.
void TstTimerSetFile::strictAboutJsonTestSuiteValues()
{
    const QDir dir(testdata(QStringLiteral("JSONTestSuite/test_parsing")));
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // Names that start with neither y nor n are left out of the count. In this suite those are the
    // texts on which parsers may differ, so no answer is demanded for them; the total at the end
    // makes sure enough of the others were there.
    int checked = 0;
    for (const QString &name : files) {
        const QByteArray bytes = with_ignored_value(file_bytes(dir.filePath(name)));
        const bool accepted = read(bytes).has_value();
        if (name.startsWith(u'y')) {
            QVERIFY2(accepted, qPrintable(name));
            ++checked;
        } else if (name.startsWith(u'n')) {
            QVERIFY2(!accepted, qPrintable(name));
            ++checked;
        }
    }
    QVERIFY(checked >= 280);
}

void TstTimerSetFile::accepts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Document>("expected");

    // The defaults are spelled out and checked against file_defaults(), so a change there fails
    // here first instead of moving all expected values along with it. Note the delay of 60, where
    // a fresh desk has 10.
    const DeskSettings defaults = file_settings(true, false, false, false, false, 60);
    QCOMPARE(timer_set_file::file_defaults(), defaults);

    QTest::newRow("only a version: every default")
        << QByteArray(R"({"version": "1.0"})") << document(QString(), {}, defaults);
    QTest::newRow("empty settings and events")
        << QByteArray(R"({"version": "1.0", "envName": "A", "events": [], "settings": {}})")
        << document(QStringLiteral("A"), {}, defaults);
    QTest::newRow("partial settings keep the other defaults")
        << QByteArray(R"({"version": "1.0", "settings": {"autoDelete": true}})")
        << document(QString(), {}, file_settings(true, false, false, false, true, 60));
    // This row and the next give each of the five switches both values, so a switch that is
    // ignored and stays at its default fails one of the two.
    QTest::newRow("each setting into its own field")
        << QByteArray(R"({"version": "1.0", "settings": {"showClock": false,
           "sortUrgentFirst": true, "vibration": false, "locked": true,
           "autoDelete": false, "autoDeleteDelay": 7}})")
        << document(QString(), {}, file_settings(false, true, false, true, false, 7));
    QTest::newRow("each setting into its own field, inverted")
        << QByteArray(R"({"version": "1.0", "settings": {"showClock": true,
           "sortUrgentFirst": false, "vibration": true, "locked": false,
           "autoDelete": true, "autoDeleteDelay": 0}})")
        << document(QString(), {}, file_settings(true, false, true, false, true, 0));
    QTest::newRow("delay 120") << QByteArray(
                                      R"({"version": "1.0", "settings": {"autoDeleteDelay": 120}})")
                               << document(QString(), {},
                                           file_settings(true, false, false, false, false, 120));
    // The value decides, not the way it is written: 10.0 is a whole number and accepted, while
    // 10.5 is refused. Likewise 1.2e2 in the next row is 120, still within the range.
    QTest::newRow("integral float delay")
        << QByteArray(R"({"version": "1.0", "settings": {"autoDeleteDelay": 10.0}})")
        << document(QString(), {}, file_settings(true, false, false, false, false, 10));
    QTest::newRow("delay with an exponent")
        << QByteArray(R"({"version": "1.0", "settings": {"autoDeleteDelay": 1.2e2}})")
        << document(QString(), {}, file_settings(true, false, false, false, false, 120));

    // The id is not part of what the reader returns. "7:5:3" is expected as "07:05:03", a null
    // target as none, and an event with nothing but an id as one with an empty name, the time
    // 00:00:00 and no target.
    QTest::newRow("events in array order")
        << QByteArray(R"({"version": "1.0", "events": [
               {"id": "1", "name": "first", "time": "7:5:3", "target": 1700000000000},
               {"id": "2", "name": "second", "time": "23:59:59", "target": null},
               {"id": "3"}]})")
        << document(QString(),
                    {expected_event(QStringLiteral("first"), 7, 5, 3, at_ms(1700000000000)),
                     expected_event(QStringLiteral("second"), 23, 59, 59),
                     expected_event(QString(), 0, 0, 0)});
    // A time of the wrong type refuses the file, but a text that is no valid time only falls back
    // to 00:00:00, and the event stays.
    QTest::newRow("malformed time reads as 00:00:00")
        << QByteArray(R"({"version": "1.0", "events": [{"name": "x", "time": "24:00:00"}]})")
        << document(QString(), {expected_event(QStringLiteral("x"), 0, 0, 0)});

    // The second "settings" replaces the first as a whole and is not merged with it: "locked" is
    // true in the first and yet false in the result, and the delay is 6. The wrong types and the
    // 500 in overridden members do no harm, so values may be checked only once the last duplicate
    // is known.
    QTest::newRow("duplicate keys: last wins at every level")
        << QByteArray(R"({"version": "2.0", "version": "1.0", "envName": 5, "envName": "B",
               "events": [{"name": "a", "name": "b", "target": "x", "target": 0}],
               "settings": {"locked": "no", "locked": true,
                            "autoDeleteDelay": 500, "autoDeleteDelay": 5},
               "settings": {"autoDeleteDelay": 6}})")
        << document(QStringLiteral("B"), {expected_event(QStringLiteral("b"), 0, 0, 0, at_ms(0))},
                    file_settings(true, false, false, false, false, 6));
    // Keys the reader does not use may hold any type, even the writer's own "fired" or "deleteIn".
    // "modus" is not "mode", so the event keeps the default mode, and an array as "remaining" does
    // not pause it.
    QTest::newRow("unknown keys ignored at every level")
        << QByteArray(R"({"version": "1.0", "extra": [1, {"a": null}], "envName": "C",
               "events": [{"id": 5, "fired": "yes", "deleteIn": {}, "remaining": [],
                           "expiredAt": 1.5, "duration": "x", "modus": "duration",
                           "name": "n"}],
               "settings": {"showTimerMode": 3, "autoDeleteDelay": 9}})")
        << document(QStringLiteral("C"), {expected_event(QStringLiteral("n"), 0, 0, 0)},
                    file_settings(true, false, false, false, false, 9));
    // The version comes last here, so the reader cannot insist on seeing it before it takes in the
    // other members.
    QTest::newRow("key order does not matter")
        << QByteArray(R"({"settings": {"autoDeleteDelay": 1}, "events": [], "envName": "D",
                          "version": "1.0"})")
        << document(QStringLiteral("D"), {}, file_settings(true, false, false, false, false, 1));
    QTest::newRow("white space around the document")
        << QByteArray(" \t\r\n{\"version\":\"1.0\",\"envName\":\"E\"}\r\n\t ")
        << document(QStringLiteral("E"), {}, defaults);
    QTest::newRow("escapes and non-ASCII texts")
        << QByteArray(
               "{\"version\": \"1.0\", \"envName\": \"Caf\\u00e9 \\ud83d\\ude00 \\/ \xC3\xBC\","
               "\"events\": [{\"name\": \"a\\tb\\u0000c\"}]}")
        << document(
               QString::fromUtf8("Café \xF0\x9F\x98\x80 / ü"),
               {expected_event(QStringLiteral("a\tb") + QChar(0) + QStringLiteral("c"), 0, 0, 0)});
}

void TstTimerSetFile::accepts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Document, expected);
    const std::optional<Document> actual = read(bytes);
    QVERIFY(actual);
    // The descriptions are compared first so that a failure prints both documents. The == after it
    // has the last word, since describe() does not cover every member.
    QCOMPARE(describe(*actual), describe(expected));
    QVERIFY(*actual == expected);
}

// "remaining" is the seconds a paused card holds; other tools write their own
// kinds of value there, which must neither pause a card nor refuse the file.
void TstTimerSetFile::readsPausedCardsAndSound_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<qint64>("remaining"); // -1: not paused
    QTest::addColumn<bool>("sound");

    // Only a fragment without braces: the rows add more members to it, and the test puts the
    // object around the result. The card is running because a stopped one is never read as paused.
    const QByteArray running = R"("target": 1700000000000, "running": true)";
    QTest::newRow("a running card holding 252 s")
        << running + R"(, "remaining": 252)" << QByteArray("{}") << qint64(252) << true;
    // Zero seconds held is still a paused card, so a reader must ask whether the optional has a
    // value and not whether the number is above zero.
    QTest::newRow("zero seconds held")
        << running + R"(, "remaining": 0)" << QByteArray("{}") << qint64(0) << true;
    QTest::newRow("null: counting")
        << running + R"(, "remaining": null)" << QByteArray("{}") << qint64(-1) << true;
    // The number is valid here, but "running" is false, and that alone makes the reader drop it.
    // The two members have to be judged together.
    QTest::newRow("a stopped card is not paused")
        << QByteArray(R"("target": 1700000000000, "running": false, "remaining": 252)")
        << QByteArray("{}") << qint64(-1) << true;
    QTest::newRow("text is ignored")
        << running + R"(, "remaining": "252")" << QByteArray("{}") << qint64(-1) << true;
    // Unlike a wrong type in "name" or "target", an unusable "remaining" leaves the file readable:
    // the card simply counts as not paused.
    QTest::newRow("negative is ignored")
        << running + R"(, "remaining": -5)" << QByteArray("{}") << qint64(-1) << true;
    QTest::newRow("a fraction is ignored")
        << running + R"(, "remaining": 2.5)" << QByteArray("{}") << qint64(-1) << true;
    QTest::newRow("beyond any desk is ignored")
        << running + R"(, "remaining": 18446744073709551615)" << QByteArray("{}") << qint64(-1)
        << true;
    QTest::newRow("sound off") << running << QByteArray(R"({"sound": false})") << qint64(-1)
                               << false;
    QTest::newRow("sound on") << running << QByteArray(R"({"sound": true})") << qint64(-1) << true;
}

void TstTimerSetFile::readsPausedCardsAndSound()
{
    QFETCH(QByteArray, card);
    QFETCH(QByteArray, settings);
    QFETCH(qint64, remaining);
    QFETCH(bool, sound);
    QString error;
    const std::optional<Document> d =
        read(R"({"version": "1.0", "events": [{)" + card + R"(}], "settings": )" + settings + "}",
             &error);
    QVERIFY2(d, qPrintable(error));
    QCOMPARE(d->events.size(), std::size_t(1));
    // The -1 stands for an empty optional. It can do so because a valid number of seconds is never
    // negative.
    QCOMPARE(d->events[0].remaining.value_or(-1), remaining);
    QCOMPARE(d->settings.sound, sound);
}

void TstTimerSetFile::writesTheSecondsAPausedCardHolds()
{
    EventRecord record;
    record.name = QStringLiteral("Pasta");
    record.target = at_ms(1700000000000);
    // Needed for the way back: the reader ignores the seconds of a card that is not running, and
    // the comparison with the record would fail.
    record.running = true;
    record.remaining = 252;
    const json written = *event_json(record, 3);
    QCOMPARE(written.at("remaining").get<std::int64_t>(), std::int64_t(252));
    const std::optional<Document> d =
        read(serialize(document_json(QString(), json::array({written}), DeskSettings{})));
    QVERIFY(d);
    // Compares the whole record, so the trip through the file must neither lose the seconds nor
    // change another member. The id of 3 has no counterpart in EventRecord and plays no part.
    QCOMPARE(d->events.at(0), record);
    // Not paused, it stays null for the readers before it.
    record.remaining.reset();
    QVERIFY(event_json(record, 3)->at("remaining").is_null());
}

// The first rows show how much is forgiven in a field: blanks or tabs around the number, a sign,
// leading zeros. In the rest a single bad field resets all three values: "7:5:3x" gives 0, 0, 0
// and not 7, 5, 0.
void TstTimerSetFile::parsesTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");

    QTest::newRow("two digits each") << QStringLiteral("07:30:00") << 7 << 30 << 0;
    QTest::newRow("single digits") << QStringLiteral("7:5:3") << 7 << 5 << 3;
    QTest::newRow("blanks before fields") << QStringLiteral(" 07: 30:00") << 7 << 30 << 0;
    QTest::newRow("blanks and tabs around fields") << QStringLiteral("\t7 : 5 :3 ") << 7 << 5 << 3;
    QTest::newRow("plus sign") << QStringLiteral("+7:05:03") << 7 << 5 << 3;
    // The sign by itself is no error; -0 is 0 and so within the range, while -1 further down is
    // refused.
    QTest::newRow("minus zero") << QStringLiteral("-0:05:00") << 0 << 5 << 0;
    QTest::newRow("leading zeros") << QStringLiteral("0007:005:03") << 7 << 5 << 3;
    QTest::newRow("largest values") << QStringLiteral("23:59:59") << 23 << 59 << 59;

    QTest::newRow("two fields") << QStringLiteral("07:30") << 0 << 0 << 0;
    QTest::newRow("four fields") << QStringLiteral("07:30:00:00") << 0 << 0 << 0;
    QTest::newRow("letters") << QStringLiteral("aa:00:00") << 0 << 0 << 0;
    QTest::newRow("empty text") << QString() << 0 << 0 << 0;
    QTest::newRow("empty fields") << QStringLiteral("::") << 0 << 0 << 0;
    QTest::newRow("one empty field") << QStringLiteral("7::3") << 0 << 0 << 0;
    QTest::newRow("only blanks in a field") << QStringLiteral("7: :3") << 0 << 0 << 0;
    QTest::newRow("hour 24") << QStringLiteral("24:00:00") << 0 << 0 << 0;
    QTest::newRow("hour -1") << QStringLiteral("-1:00:00") << 0 << 0 << 0;
    QTest::newRow("minute 60") << QStringLiteral("00:60:00") << 0 << 0 << 0;
    QTest::newRow("second 60") << QStringLiteral("00:00:60") << 0 << 0 << 0;
    QTest::newRow("negative second") << QStringLiteral("10:10:-5") << 0 << 0 << 0;
    // Too large for a 64-bit integer, so the conversion must notice the overflow and not let the
    // value wrap round to something that looks like an hour.
    QTest::newRow("huge number") << QStringLiteral("99999999999999999999:00:00") << 0 << 0 << 0;
    QTest::newRow("sign alone") << QStringLiteral("+:00:00") << 0 << 0 << 0;
    QTest::newRow("two signs") << QStringLiteral("+-7:00:00") << 0 << 0 << 0;
    QTest::newRow("blank after the sign") << QStringLiteral("+ 7:00:00") << 0 << 0 << 0;
    QTest::newRow("blank inside the digits") << QStringLiteral("1 0:00:00") << 0 << 0 << 0;
    QTest::newRow("decimal point") << QStringLiteral("7.0:00:00") << 0 << 0 << 0;
    QTest::newRow("hexadecimal") << QStringLiteral("0x7:00:00") << 0 << 0 << 0;
    QTest::newRow("digit separator") << QStringLiteral("1_0:00:00") << 0 << 0 << 0;
    QTest::newRow("trailing letter") << QStringLiteral("7:5:3x") << 0 << 0 << 0;
    QTest::newRow("other separator") << QStringLiteral("7;5;3") << 0 << 0 << 0;
    // U+0000 is not a blank that may follow a field, nor does it end the text: the field counts as
    // malformed.
    QTest::newRow("NUL after a field") << QStringLiteral("7:5:3") + QChar(0) << 0 << 0 << 0;
    // Unicode classes U+0667 as a decimal digit with the value 7, and the full-width digits below
    // likewise. A digit test that follows Unicode would take them; only 0 to 9 of ASCII count
    // here.
    QTest::newRow("Arabic-Indic digit")
        << QString(QChar(0x0667)) + QStringLiteral(":00:00") << 0 << 0 << 0;
    QTest::newRow("full-width digits")
        << QString(QChar(0xFF10)) + QChar(0xFF17) + QStringLiteral(":05:03") << 0 << 0 << 0;
}

void TstTimerSetFile::parsesTime()
{
    QFETCH(QString, text);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    // No row expects -1, so a parse_time that leaves an output untouched on malformed input fails
    // the comparison instead of passing on a leftover zero.
    int h = -1, m = -1, s = -1;
    parse_time(text, h, m, s);
    QCOMPARE(h, hour);
    QCOMPARE(m, minute);
    QCOMPARE(s, second);

    // The reader takes "time" the same way.
    json record = json::object();
    // Going through the JSON library escapes U+0000 and the like correctly, so even the odd texts
    // of the table form a valid file and only the meaning of the time is tested.
    record["time"] = text.toStdString();
    json file = json::object();
    file["version"] = "1.0";
    file["events"] = json::array({record});
    const std::optional<Document> document = read(QByteArray::fromStdString(file.dump()));
    QVERIFY(document);
    QCOMPARE(document->events.size(), std::size_t(1));
    // The reader must keep the file and return the time in normal form: "7:5:3" comes back as
    // "07:05:03" and a malformed one as "00:00:00".
    QCOMPARE(document->events[0].time, QString::asprintf("%02d:%02d:%02d", hour, minute, second));
}

// The expected moment is split into whole milliseconds and a rest in microseconds, because
// from_epoch_ms takes whole milliseconds only.
void TstTimerSetFile::readsTargetToTheMicrosecond_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<qint64>("baseMs");
    QTest::addColumn<qint64>("plusUs");

    QTest::newRow("integer milliseconds")
        << QByteArray("1700000000123") << qint64(1700000000000) << qint64(123000);
    // 123.456 ms past the base are 123456 microseconds. Near 1.7e12 neighbouring doubles lie about
    // 0.00024 ms apart, a quarter of a microsecond, so the parsed number may fall just below the
    // written one. Rounding recovers the last digit where cutting off could lose it.
    QTest::newRow("fraction kept to the microsecond")
        << QByteArray("1700000000123.456") << qint64(1700000000000) << qint64(123456);
    QTest::newRow("exponent form")
        << QByteArray("1.700000000123456e12") << qint64(1700000000000) << qint64(123456);
    // A number with an exponent may arrive as a double although it has no fraction; it must still
    // give exactly 1700000000000 ms.
    QTest::newRow("integer with an exponent")
        << QByteArray("17e11") << qint64(1700000000000) << qint64(0);
    QTest::newRow("before the epoch") << QByteArray("-1500") << qint64(0) << qint64(-1500000);
    // A quarter of a millisecond before the epoch is -250 microseconds. Going through whole
    // milliseconds would lose it entirely.
    QTest::newRow("negative fraction") << QByteArray("-0.25") << qint64(0) << qint64(-250);
    QTest::newRow("zero") << QByteArray("0") << qint64(0) << qint64(0);
}

void TstTimerSetFile::readsTargetToTheMicrosecond()
{
    QFETCH(QByteArray, number);
    QFETCH(qint64, baseMs);
    QFETCH(qint64, plusUs);
    const std::optional<Document> document =
        read(R"({"version": "1.0", "events": [{"target": )" + number + "}]}");
    QVERIFY(document);
    QCOMPARE(document->events.size(), std::size_t(1));
    const std::optional<LocalDateTime> target = document->events[0].target;
    QVERIFY(target);
    const LocalDateTime expected = at_ms(baseMs) + microseconds(plusUs);
    // Comparing the plain counts makes a failure print two numbers, whose difference shows how far
    // the reader is off.
    QCOMPARE(target->time_since_epoch().count(), expected.time_since_epoch().count());
}

void TstTimerSetFile::roundTrip()
{
    json events = json::array();
    events.push_back(card_record(1, QStringLiteral("New event"), "00:05:00", std::nullopt));
    events.push_back(card_record(2, QString::fromUtf8("Ünïcødé \"q\" \\ /\n") + QChar(0x1),
                                 "07:30:00", 1700000000000));
    // A negative time that is no whole second, which must survive with its sign and its last
    // digits.
    events.push_back(card_record(3, QStringLiteral("odd ms"), "23:59:59", -123456789));
    DeskSettings settings;
    // All six values written here differ from the reading defaults, so a key that gets lost or is
    // not recognised on the way back cannot go unnoticed.
    settings.show_clock = false;
    settings.sort_urgent = true;
    settings.vibration = true;
    settings.lock_desk = true;
    settings.auto_delete = true;
    settings.auto_delete_delay = 37;
    const QString envName = QString::fromUtf8("Prøject\t«name»");

    const std::optional<Document> read_back =
        read(serialize(document_json(envName, std::move(events), settings)));
    QVERIFY(read_back);

    // Built by hand and not from the records that were written, so a mistake made alike in both
    // directions does not cancel out. The times were given in normal form, so reading leaves them
    // as they are.
    const Document expected =
        document(envName,
                 {expected_event(QStringLiteral("New event"), 0, 5, 0),
                  expected_event(QString::fromUtf8("Ünïcødé \"q\" \\ /\n") + QChar(0x1), 7, 30, 0,
                                 at_ms(1700000000000)),
                  expected_event(QStringLiteral("odd ms"), 23, 59, 59, at_ms(-123456789))},
                 file_settings(false, true, true, true, true, 37));
    QCOMPARE(describe(*read_back), describe(expected));
    QVERIFY(*read_back == expected);

    // A fresh desk comes back with its own delay, not the reading default.
    const std::optional<Document> fresh =
        read(serialize(document_json(QStringLiteral("PROJECT NAME"), json::array(), {})));
    QVERIFY(fresh);
    QCOMPARE(fresh->settings.auto_delete_delay, 10);
    QVERIFY(fresh->events.empty());
}

void TstTimerSetFile::refusesEveryTruncation()
{
    json events = json::array();
    events.push_back(card_record(1, QString::fromUtf8("Grüße"), "07:30:00", 1700000000000));
    events.push_back(card_record(2, QStringLiteral("b"), "1:2:3", std::nullopt));
    // The text ends with the closing brace and no line end. That matters for the loop: with a line
    // end after it, the longest prefix would be a complete document and be accepted.
    const QByteArray bytes = serialize(document_json(QStringLiteral("P"), events, {}));
    // The full text has to be accepted, or the refusals below would say nothing about the cuts.
    QVERIFY(read(bytes));
    // Every proper prefix ends inside the document (or inside a UTF-8
    // sequence) and so is not a whole JSON text.
    for (qsizetype n = 0; n < bytes.size(); ++n)
        QVERIFY2(!read(bytes.left(n)), qPrintable(QString::number(n)));
}

void TstTimerSetFile::survivesDeepNestingAndLargeInput()
{
    QElapsedTimer clock;
    // Started before the first input is built, so the limit at the end covers every part of this
    // test together.
    clock.start();
    // Deep enough that a parser or a destructor calling itself once per level would be likely to
    // use up the stack, which ends the whole test program and not just this test.
    constexpr qsizetype depth = 200000;
    const QByteArray open(depth, '[');
    const QByteArray close(depth, ']');

    // Deep values under ignored keys are parsed and freed without recursion.
    QVERIFY(read(with_ignored_value(open + close)));
    QVERIFY(read(R"({"version": "1.0", "events": [{"id": )" + open + close + "}]}"));
    // Two unfinished forms: brackets that are never closed, and below it just one closing bracket
    // too few. Both must end in a plain refusal, with all the open levels released.
    QVERIFY(!read(with_ignored_value(open)));
    QVERIFY(!read(with_ignored_value(open + close.left(depth - 1))));
    // The value is valid JSON, but "envName" has to be a text, so the deep array is refused for
    // its type and not for its depth.
    QVERIFY(!read(R"({"version": "1.0", "envName": )" + open + close + "}"));
    QByteArray objects;
    // The same with objects: 50000 levels, each opened by {"a": and so holding a key as well.
    // Unclosed they are refused; with a 0 in the middle and as many closing braces they are
    // accepted.
    for (int i = 0; i < depth / 4; ++i)
        objects += "{\"a\":";
    QVERIFY(!read(with_ignored_value(objects)));
    QVERIFY(read(with_ignored_value(objects + "0" + QByteArray(depth / 4, '}'))));

    // The longest project name and the most events a file may hold; one
    // more of either is refused with its reason.
    const QByteArray name(max_text_length, 'n');
    const std::optional<Document> big = read(R"({"version": "1.0", "envName": ")" + name + "\"}");
    QVERIFY(big);
    QCOMPARE(big->envName.size(), name.size());
    QString reason;
    // One more n makes 32768 characters. The exact reason is compared, so a change of the limit or
    // the wording has to be made here too.
    QVERIFY(!read(R"({"version": "1.0", "envName": ")" + name + "n\"}", &reason));
    QCOMPARE(reason, QStringLiteral("\"envName\" is longer than 32767 characters"));
    QByteArray many = R"({"version": "1.0", "events": [)";
    // The loop adds one event less than the limit, each followed by a comma, and the reader gets
    // the last one as "{}" with the closing brackets. That makes 2000 in all, and the later "{},
    // {}" makes 2001.
    for (int i = 1; i < max_events; ++i)
        many += R"({"name": "e", "time": "1:2:3", "target": 1000},)";
    const std::optional<Document> crowded = read(many + "{}]}");
    QVERIFY(crowded);
    QCOMPARE(crowded->events.size(), std::size_t(max_events));
    // Counting from zero, the last event is the empty one at max_events - 1, so this is the last
    // of those made in the loop.
    QCOMPARE(crowded->events[max_events - 2], expected_event(QStringLiteral("e"), 1, 2, 3, at_ms(1000)));
    QVERIFY(!read(many + "{}, {}]}", &reason));
    QCOMPARE(reason, QStringLiteral("the file holds more than 2000 timers, more than a desk can show"));

    // Many members in one object: key look-up must not be linear per insertion.
    QByteArray keys = R"({"version": "1.0", "settings": {)";
    // 100000 keys the reader does not know, with "locked" behind them all: it must still be found
    // after the unknown ones have been passed over.
    for (int i = 0; i < 100000; ++i)
        keys += "\"k" + QByteArray::number(i) + "\": 0, ";
    keys += R"("locked": true}})";
    const std::optional<Document> wide = read(keys);
    QVERIFY(wide);
    QVERIFY(wide->settings.lock_desk);

    // A quadratic reader would take minutes here; a linear one well under a
    // second, several times that under the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
    const qint64 budgetMs = 20000;
#else
    const qint64 budgetMs = 5000;
#endif
    // The message gives the time taken in milliseconds, which shows whether the limit was missed
    // narrowly or by far.
    QVERIFY2(clock.elapsed() < budgetMs, qPrintable(QString::number(clock.elapsed())));
}

void TstTimerSetFile::readFileRefusesWhatIsNotARegularFile_data()
{
    // The kind tells the test what to create; a text it does not know is used as the path itself,
    // as with /dev/null. The reason is the expected start of the error, and an empty one means
    // that the file must be read.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a FIFO") << "fifo" << "it is not a regular file";
    QTest::newRow("a link to a FIFO") << "link to fifo" << "it is not a regular file";
    QTest::newRow("a folder") << "folder" << "it is a folder, not a file";
    QTest::newRow("/dev/null") << "/dev/null" << "it is not a regular file";
    QTest::newRow("a link to a timer set file") << "link to file" << QString();
}

// A FIFO, a folder or a device is refused with its reason, at once: nothing
// waits for a writer to a FIFO. A link to a regular file is read through.
void TstTimerSetFile::readFileRefusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Not const, because the row with a device puts its own path here. In the other rows this name
    // is the FIFO, the folder or the link, and target is what a link points to.
    QString path = dir.filePath(QStringLiteral("desk.json"));
    const QString target = dir.filePath(QStringLiteral("target"));
    if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"link to fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        QVERIFY(QFile::link(target, path));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"link to file") {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(R"({"version": "1.0", "events": [{"name": "Tea"}]})") > 0);
        file.close();
        QVERIFY(QFile::link(target, path));
    } else {
        path = kind;
    }

    // Opening a FIFO for reading normally waits until someone opens it for writing, so the call
    // runs in a thread of its own where the test can give up on it. The path is copied, and the
    // error comes back in the pair, so the threads share no variable.
    auto reading = std::async(std::launch::async, [path] {
        QString error;
        std::optional<Document> document = read_file(path, &error);
        return std::make_pair(std::move(document), error);
    });
    // The future from std::async waits for its thread when it is destroyed. Leaving the function
    // with the reader still blocked would hang the test program, so the reader has to be released
    // before QFAIL returns.
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // A writer lets a blocked reader go, so that the test ends, and fails.
        for (const QString &fifo : {path, target}) {
            // With O_NONBLOCK, opening a FIFO that has no reader fails at once instead of waiting.
            // Where a reader does wait, opening the other end lets its open return, and closing it
            // again gives it the end of the file.
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        reading.wait();
        QFAIL("reading blocked");
    }
    const auto [document, error] = reading.get();
    if (reason.isEmpty()) {
        QVERIFY2(document, qPrintable(error));
        QCOMPARE(document->events.size(), std::size_t(1));
        QCOMPARE(document->events.front().name, QStringLiteral("Tea"));
        return;
    }
    QVERIFY(!document);
    // Only the start is compared, so the message may go on after the reason.
    QVERIFY2(error.startsWith(reason), qPrintable(error));
}

void TstTimerSetFile::refusalsNeverQuoteTheFile_data()
{
    // Files that are no timer sets, each with a secret where the parser
    // stops: the reason goes to scripts on the bus too.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a line of text") << QByteArray("hunter2 is the password\n");
    QTest::newRow("a key file") << QByteArray("token=hunter2\nuser=me\n");
    QTest::newRow("a secret as a bare word in JSON")
        << QByteArray(R"({"version": "1.0", "envName": hunter2})");
    QTest::newRow("a secret in a string that never ends")
        << QByteArray(R"({"version": "1.0", "envName": "hunter2)");
    // The exponent is far beyond what a double can hold, so the parser stops at the number itself,
    // where quoting the offending token would give the digits away.
    QTest::newRow("a secret as digits too large") << QByteArray("[1e4000123]");
}

void TstTimerSetFile::refusalsNeverQuoteTheFile()
{
    QFETCH(QByteArray, bytes);
    QString error;
    QVERIFY(!timer_set_file::read(bytes, &error));
    // An empty reason would pass the search below without saying anything to the user.
    QVERIFY(!error.isEmpty());
    // The two texts are the markers planted in the table. A new row has to use one of them, or
    // this check has nothing to find.
    QVERIFY2(!error.contains(QLatin1String("hunter2")) && !error.contains(QLatin1String("4000123")),
             qPrintable(error));
}

void TstTimerSetFile::writtenSizeIsWhatTheWriterWrites_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("Pasta");
    // Five characters, four of which need a backslash: 1 + 4 * 2 = 9 would be wrong, as b is
    // plain. The quotation marks and the backslash take two bytes each and the letters one, 3 * 2
    // + 2 = 8.
    QTest::newRow("quotes and backslashes") << QStringLiteral("\"a\\b\"");
    QTest::newRow("short escapes") << QStringLiteral("\b\f\n\r\t");
    // U+0001 has no short escape and takes six bytes, so 100 of them come to 600. Counting
    // characters would fall far short.
    QTest::newRow("control characters") << QString(100, QChar(1));
    QTest::newRow("DEL") << QString(QChar(0x7f));
    // The size is in bytes of UTF-8: ü and ß take two each, the euro sign three and the other four
    // characters one, which makes 11.
    QTest::newRow("two- and three-byte characters") << QStringLiteral("Grüße €");
    // Two UTF-16 units but four bytes in UTF-8, so the units of a pair must not be counted one by
    // one. With the blank and the five letters that is 10.
    QTest::newRow("beyond the BMP") << QStringLiteral("\U0001F35D pasta");
    // Half a pair has no UTF-8 form of its own. Whatever toStdString puts in its place,
    // written_size has to count the same.
    QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) + QLatin1Char('x');
}

void TstTimerSetFile::writtenSizeIsWhatTheWriterWrites()
{
    QFETCH(QString, text);
    const QByteArray written = timer_set_file::serialize(timer_set_file::json(text.toStdString()));
    // The quotes are the writer's own.
    QCOMPARE(timer_set_file::written_size(text), written.size() - 2);
}

void TstTimerSetFile::refusesToWriteMoreThanTheReaderTakes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("desk.json"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Something to lose: this content shows afterwards whether the refused write touched the file.
    old.write("old");
    old.close();
    QString error;
    // One byte over the limit. The size has to be checked before the file is opened for writing,
    // or the old content would be gone by the time of the refusal.
    QVERIFY(!timer_set_file::write(path, QByteArray(timer_set_file::max_file_size + 1, ' '), &error));
    QVERIFY2(error.contains(QLatin1String("64.0 MiB")), qPrintable(error));
    QCOMPARE(file_bytes(path), QByteArray("old"));
    // As much as the reader takes is written.
    QVERIFY(timer_set_file::write(path, QByteArray(timer_set_file::max_file_size, ' '), &error));
}

void TstTimerSetFile::linksInSharedFolders_data()
{
    // The kernel's rule for links in a sticky folder that all may write to
    // (protected_symlinks): only the user's own links and the folder owner's
    // are followed. The tests run as root, which can give a link to anyone.
    QTest::addColumn<bool>("sticky");
    // The owner numbers 4242 and 4243 only have to differ from the user's own; no account needs to
    // exist for them, since chown takes any number. A 0 leaves the owner as created.
    QTest::addColumn<int>("linkOwner");   // 0: the user; else a uid
    QTest::addColumn<int>("folderOwner"); // 0: the user; else a uid
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<bool>("followed");
    QTest::newRow("another user's link in /tmp") << true << 4242 << 0 << false << false;
    // Here following the link would create a file at a place chosen by the other user, so a
    // missing target must not make the check any milder.
    QTest::newRow("another user's dangling link in /tmp") << true << 4242 << 0 << true << false;
    QTest::newRow("the user's own link in /tmp") << true << 0 << 0 << false << true;
    QTest::newRow("the folder owner's link") << true << 4243 << 4243 << false << true;
    // Without the sticky bit the rule does not apply, and the same foreign link is followed.
    QTest::newRow("another user's link in a folder that is not sticky")
        << false << 4242 << 0 << false << true;
}

void TstTimerSetFile::linksInSharedFolders()
{
    QFETCH(bool, sticky);
    QFETCH(int, linkOwner);
    QFETCH(int, folderOwner);
    QFETCH(bool, dangling);
    QFETCH(bool, followed);
    // Only root may give files away. Rows that leave both owners alone still run for an ordinary
    // user.
    if (::geteuid() != 0 && (linkOwner != 0 || folderOwner != 0))
        QSKIP("giving a link to another user needs root");
    // The target lies in a folder of its own, so only the link is subject to the mode and owner of
    // the shared one.
    QTemporaryDir home;
    QTemporaryDir shared;
    QVERIFY(home.isValid() && shared.isValid());
    const QByteArray folder = QFile::encodeName(shared.path());
    // The leading 1 is the sticky bit and 777 lets everyone write, the same mode /tmp usually has.
    // QTemporaryDir starts out private to the user, so the mode has to be set explicitly.
    QCOMPARE(::chmod(folder.constData(), sticky ? 01777 : 0777), 0);
    if (folderOwner)
        QCOMPARE(::chown(folder.constData(), uid_t(folderOwner), gid_t(folderOwner)), 0);
    const QString notes = home.filePath(QStringLiteral("notes.txt"));
    if (!dangling) {
        // The inner block closes the file at its end, so the text is on disk before write() runs.
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("my notes");
    }
    const QString link = shared.filePath(QStringLiteral("kitchen.json"));
    // A symbolic link can be made without its target, which is how the dangling row comes about.
    QVERIFY(QFile::link(notes, link));
    // lchown changes the owner of the link itself. chown would follow it and change the notes
    // file, or fail where there is none.
    if (linkOwner)
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), uid_t(linkOwner), gid_t(linkOwner)), 0);

    QString error;
    const bool written = timer_set_file::write(link, "{}", &error);
    QCOMPARE(written, followed);
    if (followed) {
        // The content has to arrive in the file behind the link, so the write goes through it.
        QCOMPARE(file_bytes(notes), QByteArray("{}"));
        return;
    }
    QVERIFY2(error.contains(QLatin1String("another user")) && error.contains(shared.path()),
             qPrintable(error));
    // After a refusal nothing may have changed: a missing target is still missing, and an existing
    // one is still there with its old text.
    QCOMPARE(QFile::exists(notes), !dangling);
    if (!dangling)
        QCOMPARE(file_bytes(notes), QByteArray("my notes"));
    // Checks that the refused write did not put a regular file in the place of the link either.
    QCOMPARE(QFileInfo(link).isSymLink(), true);
}

// Runs the tests under a QCoreApplication, so no display is needed. The class is declared in this
// source file, which is why the generated moc code has to be included after it.
QTEST_GUILESS_MAIN(TstTimerSetFile)
#include "tst_timer_set_file.moc"

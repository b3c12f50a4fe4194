// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/timer_set_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace timer_set_file;

namespace {

// KELVO_TESTDATA has to be a string literal, since it is joined to "/fuzz/" at compile time.
QString fuzzdata(const QString &relative)
{
    return QStringLiteral(KELVO_TESTDATA "/fuzz/") + relative;
}

// A file that cannot be opened ends the whole program, so it can never pass for an empty input
// that the reader merely refused.
QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(path));
    return file.readAll();
}

// Every file of a folder but its README.
QStringList inputs(const QDir &dir)
{
    // Hidden files are listed as well, so a stray dot file in the seeds folder is noticed.
    // everySeedIsChecked() compares this list with a sorted one and depends on the order by name.
    QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    files.removeAll(QStringLiteral("README.md"));
    return files;
}

// What reading one seed file must give. The three lists run in parallel: entry i of each describes
// event i, so they need the same length.
struct Seed {
    const char *file;
    const char *envName;
    DeskSettings settings;
    // One entry per event: name, time as the pickers take it, target ("null" or
    // epoch milliseconds).
    QStringList names;
    QStringList times;
    // Kept as text so that "null" and fractions such as "-1.5" fit in one list; readsEverySeed()
    // turns the numbers into doubles.
    QStringList targets;
};

// The settings are given by position, so their values must follow the order in which DeskSettings
// takes them.
QList<Seed> seeds()
{
    return {
        {"fresh_desk.json", "PROJECT NAME", {true, false, false, false, false, 10}, {}, {}, {}},
        {"version_only.json", "", {true, false, false, false, false, 60}, {}, {}, {}},
        {"full_desk.json",
         "Sprint Review – Käse & Brötchen",
         {false, true, true, true, true, 120},
         {"New event", "会議 🎉", "مراجعة", ""},
         {"00:05:00", "07:30:00", "23:59:59", "00:00:00"},
         {"null", "1767250800000", "1767312000123", "-86400000"}},
        {"hand_edited.json",
         "révision\r\n\x01",
         {true, false, false, false, true, 5},
         {"tab\there \"quoted\" \\ / é😀", "last wins", "", ""},
         {"07:05:03", "00:00:00", "00:00:00", "00:00:00"},
         {"1767250800000", "-1.5", "null", "253402214399000"}},
        {"many_events.json",
         "Kitchen",
         {true, true, false, false, false, 60},
         {"Eggs", "Pasta", "Tea", "Oven", "Ψωμί", "Rice", "Bread", "Soup"},
         {"00:06:30", "00:11:00", "00:03:00", "01:00:00", "00:45:00", "00:18:00", "00:00:00",
          "00:00:00"},
         {"null", "0", "1700000000000", "1700003600000", "1000", "1700001080000", "null",
          "4102444800000"}},
    };
}

} // namespace

// Lets a test-data column hold the settings, for addColumn() and QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(DeskSettings)

// Replays what the fuzzer of the reader keeps: its seeds, valid files written
// by hand that must each be read exactly, and every input it once broke the
// reader with. A regression case whose name starts with "accepted-" or
// "refused-" must also get that answer.
class TstFuzzRegressions : public QObject {
    Q_OBJECT

private slots:
    void readsEverySeed_data();
    void readsEverySeed();
    void everySeedIsChecked();
    void replaysRegressions();
};

// Each row is named after its file, so a failure tells which seed was misread.
void TstFuzzRegressions::readsEverySeed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("envName");
    QTest::addColumn<DeskSettings>("settings");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QStringList>("targets");
    for (const Seed &seed : seeds())
        QTest::newRow(seed.file) << QString::fromUtf8(seed.file) << QString::fromUtf8(seed.envName)
                                 << seed.settings << seed.names << seed.times << seed.targets;
}

void TstFuzzRegressions::readsEverySeed()
{
    QFETCH(QString, file);
    QFETCH(QString, envName);
    QFETCH(DeskSettings, settings);
    QFETCH(QStringList, names);
    QFETCH(QStringList, times);
    QFETCH(QStringList, targets);

    const std::optional<Document> document = read(file_bytes(fuzzdata("seeds/" + file)));
    // A failed QVERIFY returns from the test, so the document is dereferenced below only when
    // there is one.
    QVERIFY(document);
    QCOMPARE(document->envName, envName);
    QVERIFY(document->settings == settings);
    // Compared before the loop, because the loop indexes the document's events by the number of
    // expected names.
    QCOMPARE(document->events.size(), std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const EventRecord &event = document->events[std::size_t(i)];
        QCOMPARE(event.name, names[i]);
        QCOMPARE(event.time, times[i]);
        if (targets[i] == u"null") {
            QVERIFY2(!event.target, qPrintable(names[i]));
        } else {
            bool number = false;
            const double ms = targets[i].toDouble(&number);
            QVERIFY(number);
            // The expected time is converted in whatever zone the test runs in, so the table can
            // hold plain epoch milliseconds and no zone has to be set.
            QVERIFY2(event.target == local_clock::from_epoch_ms(ms), qPrintable(names[i]));
        }
    }
}

// Fails both for a file without an entry in seeds() and for an entry without a file. The table
// keeps an order of its own, so its names are sorted first.
void TstFuzzRegressions::everySeedIsChecked()
{
    QStringList checked;
    for (const Seed &seed : seeds())
        checked << QString::fromUtf8(seed.file);
    checked.sort();
    QCOMPARE(inputs(QDir(fuzzdata(QStringLiteral("seeds")))), checked);
}

void TstFuzzRegressions::replaysRegressions()
{
    const QDir dir(fuzzdata(QStringLiteral("regressions")));
    // A missing folder lists as empty, and the loop below would then pass without replaying
    // anything. The README shows that the folder is there.
    QVERIFY2(QFile::exists(dir.filePath(QStringLiteral("README.md"))), qPrintable(dir.path()));
    // An input with neither prefix may be accepted or refused; it only has to be read without
    // breaking the reader.
    for (const QString &name : inputs(dir)) {
        const std::optional<Document> document = read(file_bytes(dir.filePath(name)));
        if (name.startsWith(u"accepted-"))
            QVERIFY2(document, qPrintable(name));
        else if (name.startsWith(u"refused-"))
            QVERIFY2(!document, qPrintable(name));
        if (!document)
            continue;
        // From here on the checks hold for every accepted input, however damaged: a delay from 0
        // to 120, and times of day the pickers can take.
        QVERIFY2(document->settings.auto_delete_delay >= 0 &&
                     document->settings.auto_delete_delay <= 120,
                 qPrintable(name));
        // Two digits are required in each part, from 00:00:00 to 23:59:59, so "24:00:00" and
        // "7:05:03" would both fail.
        for (const EventRecord &event : document->events)
            QVERIFY2(QRegularExpression(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"))
                         .match(event.time)
                         .hasMatch(),
                     qPrintable(name + u' ' + event.time));
    }
}

QTEST_GUILESS_MAIN(TstFuzzRegressions)
#include "tst_fuzz_regressions.moc"

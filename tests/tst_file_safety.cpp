// SPDX-License-Identifier: GPL-3.0-or-later
// Save and Open against what the file system and other programs can do: a
// full disk, a file size limit, files that are not regular files, files far
// larger than any desk, and the clock at the ends of the calendar.

#include "desk/flow_layout.h"
#include "desk/main_window.h"
#include "core/timer_set_file.h"
#include "drawer/settings_menu.h"
#include "card/timer_widget.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using local_clock::make;

Q_DECLARE_METATYPE(LocalDateTime)

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Adds `cards` named cards to the desk, about 340 bytes each in the file.
void fill_desk(MainWindow &w, int cards, const QString &prefix)
{
    for (int i = 0; i < cards; ++i) {
        w.add_timer();
        w.timers.last()->name->setText(prefix + QString::number(i) + QString(60, u'x'));
        w.timers.last()->minuteCombo->setCurrentIndex(i % 60);
    }
}

qint64 free_bytes(const QString &path)
{
    struct statvfs info {};
    if (statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

// Fills the file system under `dir` until `left` bytes are free (to its block size).
bool fill_disk(const QString &dir, qint64 left)
{
    QFile filler(dir + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    while (free_bytes(dir) > left) {
        if (filler.write(block) != block.size())
            break;
    }
    return free_bytes(dir) <= left;
}

QStringList leftovers(const QString &dir, const QString &keep)
{
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(keep);
    names.removeAll(QStringLiteral("filler"));
    return names;
}

// The local time zone for the life of the object.
class TimeZone {
public:
    explicit TimeZone(const QByteArray &zone) : old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZone()
    {
        if (old.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", old);
        tzset();
    }

private:
    QByteArray old;
};

} // namespace

class TestFileSafety : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveOnAFullDisk_data();
    void saveOnAFullDisk();
    void saveOverAFileSizeLimit_data();
    void saveOverAFileSizeLimit();
    void saveRefusesWhatIsNotARegularFile();
    void saveFollowsALinkToARegularFile();

    void openRefusesWithoutReading_data();
    void openRefusesWithoutReading();
    void openOverAFullDeskHoldsOneDesk_data();
    void openOverAFullDeskHoldsOneDesk();

    void namesComeBackWhole_data();
    void namesComeBackWhole();
    void everyWrittenTargetOpensAgain_data();
    void everyWrittenTargetOpensAgain();
    void saveRefusesATargetTheFileCannotHold();

private:
    QTemporaryDir dir;
    LocalDateTime fakeNow;
};

void TestFileSafety::initTestCase()
{
    QVERIFY(dir.isValid());
}

void TestFileSafety::init()
{
    fakeNow = make(2026, 12, 16, 8, 0, 0, 400000);
    local_clock::set_source([this] { return fakeNow; });
}

void TestFileSafety::cleanup()
{
    local_clock::set_source({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestFileSafety::saveOnAFullDisk_data()
{
    QTest::addColumn<qint64>("freeLeft");
    QTest::addColumn<int>("cards");
    QTest::addColumn<bool>("fits");
    // Under 16 KiB the save file holds the document in its buffer until it
    // commits; above, it writes as it goes and the disk fills during the write.
    QTest::newRow("0 bytes free, small document") << qint64(0) << 3 << false;
    QTest::newRow("4 KiB free, small document") << qint64(4096) << 20 << false;
    QTest::newRow("12 KiB free, small document") << qint64(12288) << 40 << false;
    QTest::newRow("document larger than the space") << qint64(24576) << 150 << false;
    QTest::newRow("room enough") << qint64(24576) << 20 << true;
}

void TestFileSafety::saveOnAFullDisk()
{
    QFETCH(qint64, freeLeft);
    QFETCH(int, cards);
    QFETCH(bool, fits);
    if (geteuid() != 0)
        QSKIP("mounting a small tmpfs needs root; the full-disk cases are not run here");
    const QString mountPoint = dir.filePath(QStringLiteral("small-disk"));
    QVERIFY(QDir().mkpath(mountPoint));
    const QByteArray where = QFile::encodeName(mountPoint);
    if (mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here (%1); the full-disk cases "
                                        "are not run")
                             .arg(qt_error_string(errno))));
    const auto unmount = qScopeGuard([&] { umount2(where.constData(), MNT_DETACH); });

    const QString path = mountPoint + QStringLiteral("/desk.json");
    MainWindow w;
    fill_desk(w, 3, QStringLiteral("old "));
    QVERIFY(w.save_timers_to(path));
    const QByteArray old = contents(path);
    QVERIFY(timer_set_file::read(old));

    QVERIFY(fill_disk(mountPoint, freeLeft));
    fill_desk(w, cards, QStringLiteral("new "));
    QString error;
    const bool saved = w.save_timers_to(path, &error);
    if (fits) {
        QVERIFY2(saved, qPrintable(error));
        const std::optional<timer_set_file::Document> again = timer_set_file::read(contents(path));
        QVERIFY(again);
        QCOMPARE(again->events.size(), std::size_t(3 + cards));
    } else {
        QVERIFY(!saved);
        QCOMPARE(error, qt_error_string(ENOSPC));
        QCOMPARE(contents(path), old);
    }
    QCOMPARE(leftovers(mountPoint, QStringLiteral("desk.json")), QStringList());
}

void TestFileSafety::saveOverAFileSizeLimit_data()
{
    QTest::addColumn<int>("cards");
    QTest::newRow("small document, written at commit") << 20;
    QTest::newRow("large document, written as it goes") << 200;
}

// A file size limit stands in for a quota: the write fails part-way, for any
// user, on any file system.
void TestFileSafety::saveOverAFileSizeLimit()
{
    QFETCH(int, cards);
    const QString path = dir.filePath(QStringLiteral("limited.json"));
    MainWindow w;
    fill_desk(w, 1, QStringLiteral("old "));
    QVERIFY(w.save_timers_to(path));
    const QByteArray old = contents(path);
    fill_desk(w, cards, QStringLiteral("new "));

    rlimit before {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = rlim_t(old.size() + 100);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);
    QString error;
    const bool saved = w.save_timers_to(path, &error);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved);
    QCOMPARE(error, qt_error_string(EFBIG));
    QCOMPARE(contents(path), old);
    QCOMPARE(leftovers(dir.path(), QStringLiteral("limited.json")).filter(QStringLiteral("limited")),
             QStringList());
}

void TestFileSafety::saveRefusesWhatIsNotARegularFile()
{
    MainWindow w;
    fill_desk(w, 1, QStringLiteral("card "));

    const QString fifo = dir.filePath(QStringLiteral("save-fifo.json"));
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QString folder = dir.filePath(QStringLiteral("save-folder.json"));
    QVERIFY(QDir().mkpath(folder));
    const QString linkToFifo = dir.filePath(QStringLiteral("save-link-to-fifo.json"));
    QVERIFY(QFile::link(fifo, linkToFifo));

    for (const QString &path : {fifo, folder, linkToFifo}) {
        QString error;
        QVERIFY2(!w.save_timers_to(path, &error), qPrintable(path));
        QVERIFY2(error.contains(QStringLiteral("not a regular file")) ||
                     error.contains(QStringLiteral("folder")),
                 qPrintable(error));
    }
    struct stat info {};
    QVERIFY(stat(QFile::encodeName(fifo).constData(), &info) == 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QFileInfo(linkToFifo).isSymLink());
}

void TestFileSafety::saveFollowsALinkToARegularFile()
{
    const QString real = dir.filePath(QStringLiteral("real.json"));
    const QString link = dir.filePath(QStringLiteral("link.json"));
    QVERIFY(put(real, "old"));
    QVERIFY(QFile::link(real, link));
    MainWindow w;
    fill_desk(w, 2, QStringLiteral("card "));
    QString error;
    QVERIFY2(w.save_timers_to(link, &error), qPrintable(error));
    QVERIFY(QFileInfo(link).isSymLink());
    const std::optional<timer_set_file::Document> saved = timer_set_file::read(contents(real));
    QVERIFY(saved);
    QCOMPARE(saved->events.size(), std::size_t(2));
}

void TestFileSafety::openRefusesWithoutReading_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a FIFO named like a timer set file") << "fifo" << "not a regular file";
    QTest::newRow("/dev/zero") << "/dev/zero" << "not a regular file";
    QTest::newRow("/dev/urandom") << "/dev/urandom" << "not a regular file";
    QTest::newRow("a folder") << "folder" << "folder";
    QTest::newRow("a 2 GB sparse file") << "sparse 2G" << "larger than 64.0 MiB";
    QTest::newRow("one byte past the limit") << "sparse limit+1" << "larger than 64.0 MiB";
    QTest::newRow("a missing file") << "missing" << qt_error_string(ENOENT);
}

void TestFileSafety::openRefusesWithoutReading()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString path = dir.filePath(QStringLiteral("open-%1.json").arg(QTest::currentDataTag()).replace(u'/', u'_'));
    if (kind == u"fifo") {
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind.startsWith(u"sparse")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(kind.endsWith(u"2G") ? qint64(2) << 30
                                                 : timer_set_file::max_file_size + 1));
    } else if (kind.startsWith(u'/')) {
        path = kind;
    }

    MainWindow w;
    w.projectName->setText(QStringLiteral("Before"));
    fill_desk(w, 2, QStringLiteral("card "));
    const QList<TimerWidget *> cards = w.timers;

    // Refused at once: a FIFO must not wait for a writer that never comes.
    auto refusal = std::async(std::launch::async, [path] {
        QString error;
        const bool read = timer_set_file::read_file(path, &error).has_value();
        return std::make_pair(read, error);
    });
    if (refusal.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Unblock the reader so the test can end, then fail.
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        refusal.wait();
        QFAIL("reading blocked");
    }
    const auto [read, error] = refusal.get();
    QVERIFY(!read);
    QVERIFY2(error.contains(reason), qPrintable(error));

    QString shown;
    QVERIFY(!w.load_timers_from(path, &shown));
    QCOMPARE(shown, error);
    QCOMPARE(w.projectName->text(), QStringLiteral("Before"));
    QCOMPARE(w.timers, cards);
}

void TestFileSafety::openOverAFullDeskHoldsOneDesk_data()
{
    QTest::addColumn<int>("oldCards");
    QTest::addColumn<int>("newCards");
    QTest::newRow("more in the file") << 4 << 5;
    QTest::newRow("as many") << 3 << 3;
    QTest::newRow("fewer in the file") << 5 << 2;
    QTest::newRow("an empty file") << 3 << 0;
    QTest::newRow("an empty desk") << 0 << 3;
}

// Opening over a desk never holds both desks: the old cards take the file's
// timers, the ones left over go before any card is made, and a card is made
// only for a timer no old card took.
void TestFileSafety::openOverAFullDeskHoldsOneDesk()
{
    QFETCH(int, oldCards);
    QFETCH(int, newCards);
    const QString path = dir.filePath(QStringLiteral("replacement.json"));
    {
        MainWindow source;
        fill_desk(source, newCards, QStringLiteral("new "));
        QVERIFY(source.save_timers_to(path));
    }
    MainWindow w;
    fill_desk(w, oldCards, QStringLiteral("old "));
    const QList<TimerWidget *> old = w.timers;
    // Sorted by urgency, the desk shows its cards the other way round.
    for (int i = 0; i < oldCards; ++i) {
        old.at(i)->set_mode(QStringLiteral("duration"));
        old.at(i)->minuteCombo->setCurrentIndex(oldCards - i);
        old.at(i)->start();
    }
    w._sort_urgent_changed(true);
    if (oldCards > 1)
        QCOMPARE(w.timerArea->itemAt(0)->widget(), old.last());
    QList<QPointer<TimerWidget>> guards(old.cbegin(), old.cend());
    // Whenever a card goes or comes, how many cards the desk holds (a card
    // that goes no longer counts itself).
    QList<qsizetype> cardsOnDesk;
    {
        QObject watching;
        const auto count = [&] { return w.timerContainer->findChildren<TimerWidget *>().size(); };
        for (TimerWidget *card : old)
            connect(card, &QObject::destroyed, &watching, [&] { cardsOnDesk << count(); });
        connect(&w, &MainWindow::card_attached, &watching, [&](TimerWidget *card) {
            cardsOnDesk << count();
            QVERIFY(!old.contains(card));
        });
        QVERIFY(w.load_timers_from(path));
    }
    QList<qsizetype> expected;
    for (int n = oldCards - 1; n >= newCards; --n)
        expected << n;
    for (int n = oldCards + 1; n <= newCards; ++n)
        expected << n;
    QCOMPARE(cardsOnDesk, expected);

    QCOMPARE(w.timers.size(), newCards);
    QCOMPARE(w.timerContainer->findChildren<TimerWidget *>().size(), newCards);
    for (int i = 0; i < oldCards; ++i)
        QCOMPARE(guards.at(i).isNull(), i >= newCards);
    for (int i = 0; i < newCards; ++i) {
        if (i < oldCards)
            QCOMPARE(w.timers.at(i), old.at(i));
        QCOMPARE(w.timers.at(i)->name->text(),
                 QStringLiteral("new ") + QString::number(i) + QString(60, u'x'));
        QCOMPARE(w.timers.at(i)->minuteCombo->currentIndex(), i);
        QCOMPARE(w.timerArea->itemAt(i)->widget(), w.timers.at(i));
    }
}

void TestFileSafety::namesComeBackWhole_data()
{
    QTest::addColumn<QString>("name");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8D\x9D"); // two UTF-16 units
    QTest::newRow("leading U+FEFF") << QString(QChar(0xFEFF)) + QStringLiteral("Pasta");
    QTest::newRow("only U+FEFF") << QString(QChar(0xFEFF));
    QTest::newRow("longest name, an emoji at its end")
        << QString(timer_set_file::max_text_length - 2, u'a') + emoji;
    QTest::newRow("longest name of emoji") << emoji.repeated(timer_set_file::max_text_length / 2);
}

// Open, then Save, gives back the same name: on a card and as the project name.
void TestFileSafety::namesComeBackWhole()
{
    QFETCH(QString, name);
    timer_set_file::EventRecord record;
    record.name = name;
    timer_set_file::json events = timer_set_file::json::array();
    events.push_back(*timer_set_file::event_json(record, 1));
    const QString first = dir.filePath(QStringLiteral("names-first.json"));
    QVERIFY(put(first, timer_set_file::serialize(
                           timer_set_file::document_json(name, std::move(events), DeskSettings{}))));

    MainWindow w;
    QString error;
    QVERIFY2(w.load_timers_from(first, &error), qPrintable(error));
    QCOMPARE(w.timers.size(), 1);
    QCOMPARE(w.timers[0]->name->text(), name);
    QCOMPARE(w.projectName->text(), name);

    const QString second = dir.filePath(QStringLiteral("names-second.json"));
    QVERIFY(w.save_timers_to(second));
    const std::optional<timer_set_file::Document> again = timer_set_file::read(contents(second));
    QVERIFY(again);
    QCOMPARE(again->envName, name);
    QCOMPARE(again->events.at(0).name, name);
    QVERIFY(contents(second).contains(("\"name\": \"" + name + "\"").toUtf8()));
}

void TestFileSafety::everyWrittenTargetOpensAgain_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<LocalDateTime>("target");
    for (const char *zone : {"UTC", "Pacific/Kiritimati", "Pacific/Pago_Pago", "Europe/Berlin"}) {
        const auto row = [zone](const char *what, LocalDateTime t) {
            QTest::addRow("%s, %s", zone, what) << QByteArray(zone) << t;
        };
        row("first second of year 1", make(1, 1, 1));
        row("second day of year 1", make(1, 1, 2, 12));
        row("third day of year 1", make(1, 1, 3));
        row("9999-12-29 noon", make(9999, 12, 29, 12));
        row("9999-12-30 00:00:05", make(9999, 12, 30, 0, 0, 5));
        row("9999-12-31 00:00:05", make(9999, 12, 31, 0, 0, 5));
        row("last second of year 9999", make(9999, 12, 31, 23, 59, 59, 999999));
        row("an ordinary day", make(2026, 12, 17, 5, 30, 0, 250000));
    }
}

// The writer and the reader agree: a target is either refused by the writer,
// with its reason, or written as a value the reader takes back to the same
// millisecond.
void TestFileSafety::everyWrittenTargetOpensAgain()
{
    QFETCH(QByteArray, zone);
    QFETCH(LocalDateTime, target);
    const TimeZone inZone(zone);

    timer_set_file::EventRecord record;
    record.name = QStringLiteral("edge");
    record.target = target;
    QString error;
    const std::optional<timer_set_file::json> written = timer_set_file::event_json(record, 1, &error);
    if (!written) {
        QVERIFY(error.contains(QStringLiteral("outside the years")));
        return;
    }
    QVERIFY((*written)["target"].is_number_integer());
    timer_set_file::json events = timer_set_file::json::array();
    events.push_back(*written);
    QString readError;
    const std::optional<timer_set_file::Document> again = timer_set_file::read(
        timer_set_file::serialize(timer_set_file::document_json({}, events, DeskSettings{})),
        &readError);
    QVERIFY2(again, qPrintable(readError));
    QCOMPARE(local_clock::to_epoch_ms(*again->events.at(0).target),
             local_clock::to_epoch_ms(target));
}

// With the clock at the end of the calendar a started card's target cannot be
// written: the save says so and leaves the old file, instead of writing null.
void TestFileSafety::saveRefusesATargetTheFileCannotHold()
{
    const TimeZone inZone("UTC");
    fakeNow = make(9999, 12, 31, 23, 59, 50);
    const QString path = dir.filePath(QStringLiteral("end-of-time.json"));
    QVERIFY(put(path, "old"));
    MainWindow w;
    w.add_timer();
    w.timers[0]->name->setText(QStringLiteral("Last"));
    w.timers[0]->minuteCombo->setCurrentIndex(5);
    w.timers[0]->set_mode(QStringLiteral("duration"));
    w.timers[0]->start();
    QVERIFY(w.timers[0]->target);
    QString error;
    QVERIFY(!w.save_timers_to(path, &error));
    QVERIFY2(error.contains(QStringLiteral("\"Last\"")) &&
                 error.contains(QStringLiteral("outside the years")),
             qPrintable(error));
    QCOMPARE(contents(path), QByteArray("old"));
}

QTEST_MAIN(TestFileSafety)
#include "tst_file_safety.moc"

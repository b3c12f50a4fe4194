// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desk_model.h"
#include "core/local_clock.h"
#include "core/timer_set_file.h"
#include "version.h"
#include "support/processes.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>

// The program itself: its command line, and the desk it keeps when the
// session ends it with a signal. Each run gets a data folder of its own.

namespace {

QByteArray desk_named(const QString &project)
{
    return QStringLiteral(R"({"version": "1.0", "envName": "%1", "events": [{"name": "Pasta"}]})")
        .arg(project)
        .toUtf8();
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void init();

    void textOnlyOptionsNeedNoDisplay_data();
    void textOnlyOptionsNeedNoDisplay();
    void wrongCommandLinesAreRefused_data();
    void wrongCommandLinesAreRefused();
    void listOfNoDeskIsEmpty_data();
    void listOfNoDeskIsEmpty();
    void wrongCommandLinesNeedNoDisplay_data();
    void wrongCommandLinesNeedNoDisplay();
    void signalKeepsTheDesk_data();
    void signalKeepsTheDesk();
    void refusedFileIsReportedAndTheKeptDeskStays();
    void fileThatIsNotARegularFileIsRefusedAndTheDeskRuns_data();
    void fileThatIsNotARegularFileIsRefusedAndTheDeskRuns();
    void fifoInPlaceOfTheLockIsNoLock();
    void bigDeskIsKeptWholeWhenTheSessionEnds_data();
    void bigDeskIsKeptWholeWhenTheSessionEnds();
    void unreadableKeptDeskIsSetAsideAtStart();
    void sessionEndIsQuickWhenTheDeskCannotBeKept();
    void scriptsWithoutBusFinishAndKeep();

private:
    // The process that holds the kept desk's lock; 0 for none.
    qint64 desk_holding_the_lock() const;
    QString keptPath() const { return kept_desk_path(data->path()); }
    // Starts the program on the test's data folder.
    void start(QProcess &program, const QStringList &arguments);
    // Waits until the program handles `sig`, then sends it and waits for the end.
    void end_with(QProcess &program, int sig);

    std::unique_ptr<QTemporaryDir> data;
};

void TestStartup::init()
{
    data = std::make_unique<QTemporaryDir>();
    QVERIFY(data->isValid());
}

void TestStartup::start(QProcess &program, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), data->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No desktop to notify: the program must not reach the user's session bus.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KELVO_PROGRAM), arguments);
    QVERIFY(program.waitForStarted());
}

qint64 TestStartup::desk_holding_the_lock() const
{
    QLockFile lock(keptPath() + QStringLiteral(".lock"));
    qint64 pid = 0;
    QString host;
    QString application;
    return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
}

void TestStartup::end_with(QProcess &program, int sig)
{
    QTRY_VERIFY_WITH_TIMEOUT(
        catches(program.processId(), sig) || program.state() == QProcess::NotRunning, 20000);
    QCOMPARE(program.state(), QProcess::Running);
    QCOMPARE(::kill(pid_t(program.processId()), sig), 0);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void TestStartup::textOnlyOptionsNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("says");
    QTest::newRow("--version") << "--version"
                               << "kelvo-timers " KELVO_VERSION;
    QTest::newRow("-v") << "-v"
                        << "kelvo-timers " KELVO_VERSION;
    QTest::newRow("--help") << "--help"
                            << "--new";
    QTest::newRow("--help names FILE") << "--help"
                                       << "FILE";
    // Not the path of the folder it was built in.
    QTest::newRow("--help names the program") << "--help"
                                              << "Usage: kelvo-timers [";
}

void TestStartup::textOnlyOptionsNeedNoDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, says);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A window system that is not there.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KELVO_PROGRAM), {option});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(out.contains(says), qPrintable(out));
}

void TestStartup::listOfNoDeskIsEmpty_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("text") << QStringList{"--list"} << QByteArray();
    QTest::newRow("JSON, which a script can read") << QStringList{"--list", "--json"}
                                                   << QByteArray("[]\n");
}

// No desk kept yet (and none running): the list is empty, not missing.
void TestStartup::listOfNoDeskIsEmpty()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    QProcess list;
    start(list, arguments);
    QVERIFY(list.waitForFinished(20000));
    QCOMPARE(list.exitStatus(), QProcess::NormalExit);
    QCOMPARE(list.exitCode(), 0);
    QCOMPARE(list.readAllStandardOutput(), out);
}

void TestStartup::wrongCommandLinesAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "bogus";
    QTest::newRow("two files") << QStringList{"a.json", "b.json"} << "FILE";
    QTest::newRow("FILE and --new") << QStringList{"a.json", "--new"} << "--new";
}

void TestStartup::wrongCommandLinesAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    put(keptPath(), desk_named(QStringLiteral("Kept")));
    QProcess program;
    start(program, arguments);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY(program.exitCode() != 0);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.contains(says), qPrintable(err));
    QCOMPARE(contents(keptPath()), desk_named(QStringLiteral("Kept")));
}

void TestStartup::wrongCommandLinesNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "Unknown option 'bogus'";
    QTest::newRow("--add without a time") << QStringList{"--add", "Tea"} << "\"Tea\" has no time";
    QTest::newRow("--add, a duration past 23:59:59")
        << QStringList{"--add", "Tea", "24h"} << "longer than the 23:59:59";
    QTest::newRow("--add, no duration") << QStringList{"--add", "Tea", "soon"} << "\"soon\"";
    QTest::newRow("--at, no time of day")
        << QStringList{"--add", "Tea", "--at", "25:00"} << "\"25:00\"";
    QTest::newRow("--json without --list") << QStringList{"--json"} << "--list";
    QTest::newRow("--list with a FILE") << QStringList{"--list", "a.json"} << "--list";
}

// Refused with status 1 and the reason before a window system is asked for,
// with a session bus or without.
void TestStartup::wrongCommandLinesNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    put(keptPath(), desk_named(QStringLiteral("Kept")));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data->path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KELVO_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.startsWith(QLatin1String("kelvo-timers: ")) && err.contains(says),
             qPrintable(err));
    QVERIFY2(!err.contains(QLatin1String("xcb")), qPrintable(err));
    QCOMPARE(contents(keptPath()), desk_named(QStringLiteral("Kept")));
}

void TestStartup::signalKeepsTheDesk_data()
{
    QTest::addColumn<int>("sig");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestStartup::signalKeepsTheDesk()
{
    QFETCH(int, sig);
    put(keptPath(), desk_named(QStringLiteral("Old")));
    const QString file = data->filePath(QStringLiteral("given.json"));
    put(file, desk_named(QStringLiteral("Given")));

    // The opened file replaces the kept desk: at the latest when the program ends.
    QProcess program;
    start(program, {file});
    end_with(program, sig);
    const std::optional<timer_set_file::Document> kept = timer_set_file::read(contents(keptPath()));
    QVERIFY2(kept, contents(keptPath()).constData());
    QCOMPARE(kept->envName, QStringLiteral("Given"));
    QCOMPARE(kept->events.size(), std::size_t(1));
    QCOMPARE(kept->events.front().name, QStringLiteral("Pasta"));

    // The next run opens it and, with no change, leaves it alone.
    const QByteArray before = contents(keptPath());
    QProcess again;
    start(again, {});
    end_with(again, SIGTERM);
    QCOMPARE(contents(keptPath()), before);
}

void TestStartup::refusedFileIsReportedAndTheKeptDeskStays()
{
    put(keptPath(), desk_named(QStringLiteral("Kept")));
    const QString file = data->filePath(QStringLiteral("broken.json"));
    put(file, "{\"version\": \"1.0\",");

    QProcess program;
    start(program, {file});
    end_with(program, SIGTERM);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.contains(QDir::toNativeSeparators(file)) &&
                 err.contains(QLatin1String("not opened: line 1, column 19: ")),
             qPrintable(err));
    QCOMPARE(contents(keptPath()), desk_named(QStringLiteral("Kept")));
}

void TestStartup::fileThatIsNotARegularFileIsRefusedAndTheDeskRuns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a FIFO") << "fifo" << "it is not a regular file";
    QTest::newRow("a folder") << "folder" << "it is a folder, not a file";
    QTest::newRow("/dev/null") << "/dev/null" << "it is not a regular file";
}

// A FILE that no one writes to (a FIFO), a folder or a device: refused with
// its reason as Open refuses it, and the desk comes up all the same, with the
// kept desk, and answers the session's signal. Nothing waits for a writer.
void TestStartup::fileThatIsNotARegularFileIsRefusedAndTheDeskRuns()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    put(keptPath(), desk_named(QStringLiteral("Kept")));
    QString file = data->filePath(QStringLiteral("given.json"));
    if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (kind == u"folder")
        QVERIFY(QDir().mkpath(file));
    else
        file = kind;

    QProcess program;
    start(program, {file});
    end_with(program, SIGTERM);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    const QString refusal =
        QStringLiteral("%1 was not opened: %2").arg(QDir::toNativeSeparators(file), reason);
    QVERIFY2(err.contains(refusal), qPrintable(err));
    QCOMPARE(contents(keptPath()), desk_named(QStringLiteral("Kept")));
}

// A FIFO where the kept desk's lock goes: the desk comes up without the
// lock, says so, and leaves the kept desk alone.
void TestStartup::fifoInPlaceOfTheLockIsNoLock()
{
    put(keptPath(), desk_named(QStringLiteral("Kept")));
    const QString lock = keptPath() + QStringLiteral(".lock");
    QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);

    QProcess program;
    start(program, {});
    end_with(program, SIGTERM);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    const QString said =
        QStringLiteral("The lock %1 could not be made").arg(QDir::toNativeSeparators(lock));
    QVERIFY2(err.contains(said), qPrintable(err));
    QCOMPARE(contents(keptPath()), desk_named(QStringLiteral("Kept")));
}

void TestStartup::unreadableKeptDeskIsSetAsideAtStart()
{
    put(keptPath(), "{\"version\": ");
    QProcess program;
    start(program, {});
    // The warning's message box is up when the signal comes.
    end_with(program, SIGTERM);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.contains(QLatin1String("set aside")), qPrintable(err));
    const QStringList aside = QDir(QFileInfo(keptPath()).absolutePath())
                                  .entryList({QStringLiteral("desk.json.unreadable-*")});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(contents(QFileInfo(keptPath()).absolutePath() + '/' + aside.first()),
             QByteArray("{\"version\": "));
    QVERIFY(!QFile::exists(keptPath()));
}

void TestStartup::sessionEndIsQuickWhenTheDeskCannotBeKept()
{
    // A file where the data folder goes: neither the lock nor the desk can be
    // made, as in a read-only folder (the tests run as root, which writes
    // where permissions forbid it).
    put(QFileInfo(keptPath()).absolutePath(), "x");
    const QString file = data->filePath(QStringLiteral("given.json"));
    put(file, desk_named(QStringLiteral("Given")));
    QProcess program;
    start(program, {file});
    QTRY_VERIFY_WITH_TIMEOUT(catches(program.processId(), SIGTERM), 20000);
    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    // No dialog waits for an answer: the session's end is not held up.
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.contains(QLatin1String("could not be made")) &&
                 err.contains(QLatin1String("will be missing")) &&
                 !err.contains(QLatin1String("tries again")),
             qPrintable(err));
    // And the next start's bar says it.
    const QByteArray places =
        contents(data->filePath(QStringLiteral("config/kelvo-timers/kelvo-timers.conf")));
    QVERIFY2(places.contains("could not be made"), places.constData());
}

void TestStartup::scriptsWithoutBusFinishAndKeep()
{
    // There is no session bus (start() sees to it): the command makes the
    // change on the kept desk, ends, and starts a desk that shows it.
    QProcess add;
    start(add, {QStringLiteral("--add"), QStringLiteral("Tea"), QStringLiteral("5m")});
    QVERIFY(add.waitForFinished(20000));
    QCOMPARE(add.exitStatus(), QProcess::NormalExit);
    QCOMPARE(add.exitCode(), 0);
    QCOMPARE(add.readAllStandardOutput(), QByteArray("1\n"));
    std::optional<timer_set_file::Document> kept = timer_set_file::read(contents(keptPath()));
    QVERIFY(kept);
    QCOMPARE(kept->events.size(), std::size_t(1));
    QCOMPARE(kept->events.front().name, QStringLiteral("Tea"));
    QVERIFY(kept->events.front().running);

    // The desk it started holds the kept desk: another command cannot reach
    // it without a bus, and says so, changing nothing.
    QTRY_VERIFY_WITH_TIMEOUT(desk_holding_the_lock() != 0, 20000);
    const qint64 desk = desk_holding_the_lock();
    auto endDesk = qScopeGuard([desk] { ::kill(pid_t(desk), SIGKILL); });
    const QByteArray before = contents(keptPath());
    QProcess second;
    start(second, {QStringLiteral("--start-all")});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 1);
    const QString err = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(err.contains(QString::number(desk)) && err.contains(QLatin1String("nothing was changed")),
             qPrintable(err));
    QCOMPARE(contents(keptPath()), before);

    // --list reads the kept desk.
    QProcess list;
    start(list, {QStringLiteral("--list")});
    QVERIFY(list.waitForFinished(20000));
    QCOMPARE(list.exitCode(), 0);
    QVERIFY(list.readAllStandardOutput().contains("Tea"));
}

void TestStartup::bigDeskIsKeptWholeWhenTheSessionEnds_data()
{
    QTest::addColumn<bool>("whileOpening");
    QTest::newRow("after opening") << false;
    QTest::newRow("while opening") << true;
}

// A desk as big as a file takes, ended by the session: the desk is written
// before the teardown, so the kept file is the whole desk that was opened,
// or (ended before the desk was up) the one kept before; never a part.
void TestStartup::bigDeskIsKeptWholeWhenTheSessionEnds()
{
    QFETCH(bool, whileOpening);
    const QByteArray old = desk_named(QStringLiteral("Old"));
    put(keptPath(), old);

    // Every timer different; a third counting a duration, a third to a
    // clock time, the rest stopped.
    DeskModel desk;
    desk.set_project_name(QStringLiteral("Big"));
    const LocalDateTime now = local_clock::now();
    for (int i = 0; i < timer_set_file::max_events; ++i) {
        Timer t;
        t.name = QStringLiteral("Timer %1").arg(i);
        t.hour = 1 + i % 20;
        t.second = i % 60;
        t.mode = i % 3 == 0 ? TimerMode::Duration : TimerMode::Target;
        const TimerId id = desk.add_timer(t);
        if (i % 3 != 2)
            desk.start(id, now);
    }
    const QByteArray given = desk.write().value();
    const QString file = data->filePath(QStringLiteral("big.json"));
    put(file, given);

    QProcess program;
    start(program, {file});
    if (whileOpening) {
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(60000));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(catches(program.processId(), SIGTERM) ||
                                     program.state() == QProcess::NotRunning,
                                 60000);
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
    const QByteArray kept = contents(keptPath());
    if (whileOpening && kept == old)
        return; // ended before its desk was up: the old one stays whole
    QCOMPARE(kept.size(), given.size());
    QVERIFY(kept == given);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

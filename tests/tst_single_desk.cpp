// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk_proxy.h"
#include "desktop/desk_service.h"
#include "support/processes.h"
#include "support/test_files.h"
#include "core/timer_set_file.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The one desk of a session, with the program itself: a second start hands
// its request to the desk that runs, a script starts a desk when none runs,
// and without a session bus the lock beside the kept desk keeps a second copy
// from writing it. Runs on a private bus; each test has a data folder of its own.

namespace {

// Both signs of a running desk hang on this name: the bus says whether it is registered and which
// process owns it.
const QString deskName = QString::fromLatin1(DeskService::service);
// No socket exists at this path, so a program given it cannot connect. Being non-empty, it also
// makes start_desk() skip its wait for the bus name.
const QByteArray noBus = "unix:path=/nonexistent";

// Builds a desk in the JSON form that timer_set_file::read() takes. Names go in verbatim, without
// escaping, so they must hold no quotes or backslashes. Every timer lasts 00:05:00, which the
// listings show as 5 * 60 = 300 seconds.
QByteArray desk_file(const QString &project, const QStringList &names)
{
    QStringList events;
    for (const QString &name : names)
        events << QStringLiteral(R"({"name": "%1", "time": "00:05:00", "mode": "duration"})")
                      .arg(name);
    // The two-argument arg() fills both places in one pass, so a "%2" inside the project name
    // would stay as it is.
    return QStringLiteral(R"({"version": "1.0", "envName": "%1", "events": [%2]})")
        .arg(project, events.join(QLatin1Char(',')))
        .toUtf8();
}

// Gives the timer names in file order. A file that does not parse gives one impossible name, so a
// comparison fails visibly instead of taking it for an empty desk.
QStringList names_in(const QByteArray &file)
{
    QStringList names;
    const std::optional<timer_set_file::Document> d = timer_set_file::read(file);
    if (!d)
        return {QStringLiteral("<unreadable>")};
    for (const timer_set_file::EventRecord &e : d->events)
        names << e.name;
    return names;
}

} // namespace

// Each test writes a kept desk, runs the real program as child processes through start_desk() and
// run(), and then checks three sides: exit status and output, the timers that the desk lists on
// the bus, and the names in the kept file. The file is checked after the desk has been told to
// end.
class TestSingleDesk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void secondStartHandsOverItsRequest_data();
    void secondStartHandsOverItsRequest();
    void secondStartSaysWhyItsRequestWasRefused_data();
    void secondStartSaysWhyItsRequestWasRefused();
    void scriptStartsTheDeskWhenNoneRuns_data();
    void scriptStartsTheDeskWhenNoneRuns();
    void listWithoutADeskPrintsTheKeptDesk();
    void twoStartsAtOnceMakeOneDesk();
    void withoutBusTheLockKeepsTheSecondCopyFromKeeping();

private:
    QString keptPath() const { return kept_desk_path(data->path()); }
    // The definitions call this parameter "address", since the name "bus" would hide the member
    // that start_desk() asks about the desk's name.
    QProcessEnvironment environment(const QByteArray &bus = {}) const;
    // Runs the program to its end; its exit status.
    int run(const QStringList &arguments, QByteArray *out = nullptr, QByteArray *err = nullptr,
            const QByteArray &bus = {});
    // Starts a desk and waits until it is up: on the bus, or catching SIGTERM without one.
    void start_desk(QProcess &desk, const QStringList &arguments = {}, const QByteArray &bus = {});
    void end(QProcess &desk);
    QList<TimerRow> listed();

    // Data home, runtime folder and working directory of every program a test starts. Replacing it
    // in init() removes the folder of the test before.
    std::unique_ptr<QTemporaryDir> data;
    std::unique_ptr<DeskProxy> proxy;
    // The test's own connection, taken from its own environment. Passing noBus changes only the
    // child's environment, so the test can still ask this bus whether a desk is there.
    QDBusConnection bus = QDBusConnection::sessionBus();
};

// A skip here skips every test. That matters because cleanup() kills whichever process owns the
// desk's name, which on a user's own session bus would be the desk in use.
void TestSingleDesk::initTestCase()
{
    if (!qEnvironmentVariableIsSet("KELVO_PRIVATE_BUS"))
        QSKIP("needs a private session bus: dbus-run-session (Debian package dbus) is missing");
    QVERIFY(bus.isConnected());
    // Must come before the first listed(): Qt D-Bus can unpack a list of TimerRow only once that
    // type is registered.
    register_desk_bus_types();
}

// Runs before each test and each data row, so no row sees the kept desk or the lock of the one
// before.
void TestSingleDesk::init()
{
    data = std::make_unique<QTemporaryDir>();
    QVERIFY(data->isValid());
    proxy = std::make_unique<DeskProxy>(deskName, QString::fromLatin1(DeskService::path), bus);
}

// Runs after a failed test too, where an early return skipped the orderly end. A desk started by a
// script is no child of the test, so its process is found through the bus.
void TestSingleDesk::cleanup()
{
    // No desk outlives its test.
    if (bus.interface()->isServiceRegistered(deskName)) {
        const uint pid = bus.interface()->servicePid(deskName);
        ::kill(pid_t(pid), SIGKILL);
        // The kill takes effect later than the call returns. Without this wait the next test could
        // still see the old desk's name and take it for a running desk.
        QTRY_VERIFY_WITH_TIMEOUT(!bus.interface()->isServiceRegistered(deskName), 10000);
    }
}

// Starts from the test's own environment, so an empty address leaves the private bus in force, and
// any other address replaces it for this one child.
QProcessEnvironment TestSingleDesk::environment(const QByteArray &address) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data->path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Private to the user, as the session's is (QTemporaryDir makes it 0700).
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), data->path());
    if (!address.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(address));
    return env;
}

// Returns the program's exit code, -1 if it did not start or finish within 30 seconds, or -2 if it
// crashed. Both negatives lie outside the range of real exit codes, so a comparison with 0 or 1
// fails. On -1, out and err keep their old contents.
int TestSingleDesk::run(const QStringList &arguments, QByteArray *out, QByteArray *err,
                        const QByteArray &address)
{
    QProcess program;
    program.setProcessEnvironment(environment(address));
    // Lets the data rows name files relatively: "given.json" is found in the test's own folder.
    program.setWorkingDirectory(data->path());
    program.start(QStringLiteral(KELVO_PROGRAM), arguments);
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return -1;
    }
    if (out)
        *out = program.readAllStandardOutput();
    if (err)
        *err = program.readAllStandardError();
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
}

// Waits in two steps, first for the bus name if there is a bus, then for the SIGTERM handler. Each
// wait also stops when the process has ended, so an early death is reported at once by the last
// check and not after 20 seconds. A failed check returns from this helper only, not from the
// calling test.
void TestSingleDesk::start_desk(QProcess &desk, const QStringList &arguments,
                                const QByteArray &address)
{
    desk.setProcessEnvironment(environment(address));
    desk.start(QStringLiteral(KELVO_PROGRAM), arguments);
    QVERIFY(desk.waitForStarted());
    if (address.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered(deskName) ||
                                     desk.state() == QProcess::NotRunning,
                                 20000);
    // Until the handler is in place, SIGTERM would simply kill the process, and end() would see a
    // crash where it expects a normal exit.
    QTRY_VERIFY_WITH_TIMEOUT(
        catches(desk.processId(), SIGTERM) || desk.state() == QProcess::NotRunning, 20000);
    QCOMPARE(desk.state(), QProcess::Running);
}

// Asks the desk to quit and waits until it has. Tests read the kept file after this call, when the
// process can no longer write to it. The desk must already catch SIGTERM, which start_desk() waits
// for.
void TestSingleDesk::end(QProcess &desk)
{
    QCOMPARE(::kill(pid_t(desk.processId()), SIGTERM), 0);
    QVERIFY(desk.waitForFinished(20000));
    QCOMPARE(desk.exitStatus(), QProcess::NormalExit);
    QCOMPARE(desk.exitCode(), 0);
}

// Blocks until the desk answers. A failed call logs its message and gives an empty list, so a test
// that must tell this from an empty desk has to check the size.
QList<TimerRow> TestSingleDesk::listed()
{
    QDBusPendingReply<QList<TimerRow>> reply = proxy->ListTimers();
    reply.waitForFinished();
    if (reply.isError())
        qWarning() << reply.error().message();
    return reply.value();
}

void TestSingleDesk::secondStartHandsOverItsRequest_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The desk's timers afterwards as "name state", and what the second start prints.
    QTest::addColumn<QStringList>("timers");
    // A regular expression, not literal text.
    QTest::addColumn<QString>("out");
    QTest::newRow("nothing: the desk is raised")
        << QStringList{} << QStringList{"Pasta stopped"} << "";
    // The file replaces the desk's timers: Pasta is gone afterwards, and Rice and Beans stand in
    // file order.
    QTest::newRow("a file") << QStringList{"given.json"}
                            << QStringList{"Rice stopped", "Beans stopped"} << "";
    // The printed 2 is the new timer's id: Pasta, the only kept timer, has id 1.
    QTest::newRow("--add NAME DURATION") << QStringList{"--add", "Tea", "4m"}
                                         << QStringList{"Pasta stopped", "Tea running"} << "^2\n$";
    QTest::newRow("--add NAME --at TIME --stopped")
        << QStringList{"--add", "Meeting", "--at", "23:30", "--stopped"}
        << QStringList{"Pasta stopped", "Meeting stopped"} << "^2\n$";
    QTest::newRow("--start-all") << QStringList{"--start-all"} << QStringList{"Pasta running"}
                                 << "";
    // Tab-separated id, name, mode, state and seconds; 300 is Pasta's 00:05:00.
    QTest::newRow("--list") << QStringList{"--list"} << QStringList{"Pasta stopped"}
                            << "^1\tPasta\tduration\tstopped\t300\n$";
    // The pattern has no end anchor, so more fields may follow "seconds".
    QTest::newRow("--list --json")
        << QStringList{"--list", "--json"} << QStringList{"Pasta stopped"}
        << R"(^\[\s*\{\s*"id": 1,\s*"mode": "duration",\s*"name": "Pasta",\s*"seconds": 300,)";
}

void TestSingleDesk::secondStartHandsOverItsRequest()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, timers);
    QFETCH(QString, out);
    // The kept desk has to be on disk before the desk starts, as that is where it gets Pasta from.
    put(keptPath(), desk_file(QStringLiteral("Kept"), {QStringLiteral("Pasta")}));
    put(data->filePath(QStringLiteral("given.json")),
        desk_file(QStringLiteral("Given"), {QStringLiteral("Rice"), QStringLiteral("Beans")}));
    QProcess desk;
    start_desk(desk);

    QByteArray printed;
    QByteArray err;
    QCOMPARE(run(arguments, &printed, &err), 0);
    QVERIFY2(err.isEmpty(), err.constData());
    QVERIFY2(QRegularExpression(out).match(QString::fromUtf8(printed)).hasMatch(),
             printed.constData());
    QStringList shown;
    for (const TimerRow &row : listed())
        shown << row.name + QLatin1Char(' ') + row.state;
    QCOMPARE(shown, timers);

    // The desk that runs keeps what it was handed; the second start wrote nothing.
    end(desk);
    // Cuts each expected "name state" at the first space, "Tea running" giving "Tea", so timer
    // names in the rows must be single words.
    QStringList kept;
    for (const QString &t : timers)
        kept << t.section(QLatin1Char(' '), 0, 0);
    QCOMPARE(names_in(contents(keptPath())), kept);
}

void TestSingleDesk::secondStartSaysWhyItsRequestWasRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A fragment that must occur in the error output, after the program's own prefix.
    QTest::addColumn<QString>("says");
    QTest::newRow("an unreadable file") << QStringList{"broken.json"} << "not opened: line 1";
    QTest::newRow("a missing file") << QStringList{"missing.json"} << "missing.json";
    QTest::newRow("--new") << QStringList{"--new"} << "--new only starts a desk";
}

void TestSingleDesk::secondStartSaysWhyItsRequestWasRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    put(keptPath(), desk_file(QStringLiteral("Kept"), {QStringLiteral("Pasta")}));
    put(data->filePath(QStringLiteral("broken.json")), "{\"version\": ");
    QProcess desk;
    start_desk(desk);
    // Whole rows are compared later, so a refused request may change neither the timers nor their
    // states.
    const QList<TimerRow> before = listed();
    // Without this check, two failed calls would give two equal empty lists, and the later
    // comparison would pass.
    QCOMPARE(before.size(), 1);

    QByteArray err;
    QCOMPARE(run(arguments, nullptr, &err), 1);
    QVERIFY2(err.startsWith("kelvo-timers: ") && err.contains(says.toUtf8()), err.constData());
    QCOMPARE(listed(), before);
    end(desk);
    QCOMPARE(names_in(contents(keptPath())), QStringList{QStringLiteral("Pasta")});
}

void TestSingleDesk::scriptStartsTheDeskWhenNoneRuns_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("timers");
    QTest::newRow("--add") << QStringList{"--add", "Tea", "90s"}
                           << QStringList{"Pasta stopped", "Tea running"};
    QTest::newRow("--start-all") << QStringList{"--start-all"} << QStringList{"Pasta running"};
}

// The script returns at once; the desk it started goes on without it.
void TestSingleDesk::scriptStartsTheDeskWhenNoneRuns()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, timers);
    put(keptPath(), desk_file(QStringLiteral("Kept"), {QStringLiteral("Pasta")}));
    // If a desk were already up, the script would hand its request over, and the start this test
    // is about would not happen.
    QVERIFY(!bus.interface()->isServiceRegistered(deskName));

    QByteArray err;
    QCOMPARE(run(arguments, nullptr, &err), 0);
    QVERIFY2(err.isEmpty(), err.constData());
    // Checked without waiting: the desk must own its name by the time the script returns.
    QVERIFY(bus.interface()->isServiceRegistered(deskName));
    QStringList shown;
    for (const TimerRow &row : listed())
        shown << row.name + QLatin1Char(' ') + row.state;
    QCOMPARE(shown, timers);

    // The test holds no QProcess for this desk, so end() cannot be used. The bus supplies the
    // process id, and the same steps are done by hand.
    const pid_t pid = pid_t(bus.interface()->servicePid(deskName).value());
    QTRY_VERIFY_WITH_TIMEOUT(catches(pid, SIGTERM), 20000);
    QCOMPARE(::kill(pid, SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!bus.interface()->isServiceRegistered(deskName), 20000);
    QStringList kept;
    for (const QString &t : timers)
        kept << t.section(QLatin1Char(' '), 0, 0);
    // The name leaving the bus does not prove that the process has finished, and there is no child
    // to wait for, so the file is polled.
    QTRY_COMPARE_WITH_TIMEOUT(names_in(contents(keptPath())), kept, 10000);
}

void TestSingleDesk::listWithoutADeskPrintsTheKeptDesk()
{
    // No kept file at all counts as an empty desk: nothing is printed and the status is 0. A
    // damaged file, tried at the end, is an error with status 1.
    QByteArray out;
    QCOMPARE(run({QStringLiteral("--list")}, &out), 0);
    QCOMPARE(out, QByteArray());

    put(keptPath(), desk_file(QStringLiteral("Kept"), {QStringLiteral("Pasta")}));
    QCOMPARE(run({QStringLiteral("--list")}, &out), 0);
    QCOMPARE(out, QByteArray("1\tPasta\tduration\tstopped\t300\n"));
    // Also without a bus; and no desk was started for it.
    QCOMPARE(run({QStringLiteral("--list")}, &out, nullptr, noBus), 0);
    QCOMPARE(out, QByteArray("1\tPasta\tduration\tstopped\t300\n"));
    QVERIFY(!bus.interface()->isServiceRegistered(deskName));

    QByteArray err;
    put(keptPath(), "{\"version\": ");
    QCOMPARE(run({QStringLiteral("--list")}, &out, &err), 1);
    QVERIFY2(err.contains("could not be read"), err.constData());
}

void TestSingleDesk::twoStartsAtOnceMakeOneDesk()
{
    put(keptPath(), desk_file(QStringLiteral("Kept"), {QStringLiteral("Pasta")}));
    QProcess first;
    QProcess second;
    // Both are started without waiting in between, so either may win. The checks below therefore
    // sort them by which one ended.
    for (QProcess *p : {&first, &second}) {
        p->setProcessEnvironment(environment());
        p->start(QStringLiteral(KELVO_PROGRAM), {});
    }
    // One hands over to the other and ends.
    QTRY_VERIFY_WITH_TIMEOUT(
        first.state() == QProcess::NotRunning || second.state() == QProcess::NotRunning, 30000);
    // Had both ended, first would be taken as the ended one, and the check for the bus name below
    // would fail.
    QProcess &ended = first.state() == QProcess::NotRunning ? first : second;
    QProcess &running = &ended == &first ? second : first;
    QCOMPARE(ended.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ended.exitCode(), 0);
    QVERIFY(bus.interface()->isServiceRegistered(deskName));
    QCOMPARE(bus.interface()->servicePid(deskName).value(), uint(running.processId()));
    // The desk that stays keeps the desk: it holds the kept desk's lock.
    QLockFile lock(keptPath() + QStringLiteral(".lock"));
    qint64 holder = 0;
    QString host;
    QString application;
    // Only reads who holds the lock and never takes it. It fails until the lock file can be read,
    // hence the retries.
    QTRY_VERIFY_WITH_TIMEOUT(lock.getLockInfo(&holder, &host, &application), 20000);
    QCOMPARE(holder, running.processId());
    // These two were not started through start_desk(), so the wait that end() relies on is made
    // here.
    QTRY_VERIFY_WITH_TIMEOUT(catches(running.processId(), SIGTERM), 20000);
    end(running);
    const QByteArray err = running.readAllStandardError();
    // This is the message a copy prints when the lock is held by another, as the next test
    // expects. The desk that won the name must not have met it.
    QVERIFY2(!err.contains("Another Kelvo Timers"), err.constData());
}

void TestSingleDesk::withoutBusTheLockKeepsTheSecondCopyFromKeeping()
{
    // Kept as bytes, so the comparisons below notice any rewriting of the file, even one with the
    // same timers.
    const QByteArray kept = desk_file(QStringLiteral("Kept"), {QStringLiteral("Pasta")});
    put(keptPath(), kept);
    QProcess first;
    start_desk(first, {}, noBus);

    // A second desk says why, in the bar too, and keeps nothing.
    QProcess second;
    // The second copy stays up although it keeps nothing: start_desk() requires it to be running,
    // and end() requires a normal exit.
    start_desk(second, {}, noBus);
    end(second);
    const QString err = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(err.contains(QLatin1String("There is no session bus")) &&
                 err.contains(QStringLiteral("Another Kelvo Timers (process %1) keeps the desk")
                                  .arg(first.processId())),
             qPrintable(err));
    // Compared after the second copy has quit, so a write on its way out would show as well.
    QCOMPARE(contents(keptPath()), kept);

    // A script cannot reach the desk that runs without a bus: it says which
    // desk, changes nothing and ends.
    QByteArray out;
    QByteArray scriptErr;
    QCOMPARE(run({QStringLiteral("--add"), QStringLiteral("Tea"), QStringLiteral("4m")}, &out,
                 &scriptErr, noBus),
             1);
    QCOMPARE(out, QByteArray());
    QVERIFY2(scriptErr.contains(
                 QStringLiteral("a desk runs already (process %1)").arg(first.processId()).toUtf8()) &&
                 scriptErr.contains("nothing was changed"),
             scriptErr.constData());
    end(first);
    QCOMPARE(contents(keptPath()), kept);

    // Once the desk is gone, the script keeps its change and ends; the desk
    // it starts shows it.
    QCOMPARE(run({QStringLiteral("--add"), QStringLiteral("Tea"), QStringLiteral("4m")}, &out,
                 &scriptErr, noBus),
             0);
    // Tea's id, after Pasta's 1.
    QCOMPARE(out, QByteArray("2\n"));
    // Read without retrying: the change must be in the file when the script returns, not only once
    // the new desk ends.
    QCOMPARE(names_in(contents(keptPath())),
             (QStringList{QStringLiteral("Pasta"), QStringLiteral("Tea")}));
    // Without a bus, the lock is where the test learns the process id of the desk that the script
    // started.
    QLockFile lock(keptPath() + QStringLiteral(".lock"));
    qint64 started = 0;
    QString host;
    QString application;
    QTRY_VERIFY_WITH_TIMEOUT(lock.getLockInfo(&started, &host, &application), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(catches(started, SIGTERM), 20000);
    QCOMPARE(::kill(pid_t(started), SIGTERM), 0);
    // Signal 0 delivers nothing and only asks whether the process exists; a result other than 0
    // ends the wait.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(started), 0) != 0, 20000);
    // Tea must survive the new desk's whole run, including whatever it writes on quitting.
    QCOMPARE(names_in(contents(keptPath())),
             (QStringList{QStringLiteral("Pasta"), QStringLiteral("Tea")}));
}

QTEST_MAIN(TestSingleDesk)
#include "tst_single_desk.moc"

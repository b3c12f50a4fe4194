// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/main_window.h"
#include "core/timer_set_file.h"
#include "card/timer_widget.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <map>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// A save that is killed at any moment must leave the file it replaces either
// as it was or completely new. The helper process save_child writes a desk of
// as many cards as a file may hold over a smaller, older desk, and this test kills the
// writer with SIGKILL at points picked by watching its temporary file grow.

namespace {

constexpr int newCards = timer_set_file::max_events;
const QString targetName = QStringLiteral("desk.json");

enum class KillAt {
    BeforeWriting, // the writer exists but has not been told to save
    TempAppears,   // as soon as the writer has its temporary file open
    TempFraction,  // once the temporary holds a share of the document
    TempComplete,  // some time after the temporary holds all of it (flush, link, rename)
    NamedTemp,     // as soon as the temporary has a name in the folder
    AfterDone,     // after the writer reported a finished save
};

struct Plan {
    KillAt at;
    double fraction = 0;
    int delayUs = 0;

    QString label() const
    {
        switch (at) {
        case KillAt::BeforeWriting:
            return QStringLiteral("before writing");
        case KillAt::TempAppears:
            return QStringLiteral("temporary appears");
        case KillAt::TempFraction:
            return QStringLiteral("temporary at %1%").arg(qRound(fraction * 100));
        case KillAt::TempComplete:
            return QStringLiteral("%1 us after temporary complete").arg(delayUs);
        case KillAt::NamedTemp:
            return QStringLiteral("temporary named in the folder");
        case KillAt::AfterDone:
            return QStringLiteral("after done");
        }
        return {};
    }
};

// What a killed save left, judged after the writer is dead.
enum class State {
    NoTemporary,       // killed before its temporary file was seen
    EmptyTemporary,    // the temporary existed and held nothing
    PartWritten,       // the temporary held part of the document
    CompleteTemporary, // the temporary held all of it, not yet in place
    NamedTemporary,    // linked into the folder under a temporary name, not yet renamed
    Replaced,          // the target holds the new document
};

const char *state_name(State s)
{
    switch (s) {
    case State::NoTemporary:
        return "no temporary seen";
    case State::EmptyTemporary:
        return "temporary empty";
    case State::PartWritten:
        return "temporary part-written";
    case State::CompleteTemporary:
        return "temporary complete";
    case State::NamedTemporary:
        return "temporary named, not renamed";
    case State::Replaced:
        return "replaced";
    }
    return "";
}

QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

ino_t inode_of(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 ? st.st_ino : 0;
}

qint64 size_of(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

// The folder's entries other than the target: temporaries of killed saves.
QStringList leftovers(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(targetName);
    return names;
}

bool has_leftover(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != ".." && name != targetName.toUtf8()) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The writer's temporary file, opened by this process through /proc so that
// its size and content can still be read after the writer is killed: an
// unnamed temporary (O_TMPFILE) is gone with its last descriptor and never
// shows in the folder. -1 while the writer has no file open in `folder`.
int open_writers_temporary(pid_t pid, const QByteArray &folder)
{
    const QByteArray fds = "/proc/" + QByteArray::number(pid) + "/fd";
    DIR *dir = ::opendir(fds.constData());
    if (!dir)
        return -1;
    int found = -1;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray link = fds + '/' + entry->d_name;
        char target[4096];
        const ssize_t n = ::readlink(link.constData(), target, sizeof target);
        if (n > 0 && QByteArray(target, n).startsWith(folder + '/')) {
            found = ::open(link.constData(), O_RDONLY | O_CLOEXEC);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

QByteArray read_fd(int fd, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(size - done), off_t(done));
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

// The kill points are points in time of another process, so the waits here
// spin on the clock instead of sleeping: they are measured in microseconds.
void spin_for(int microseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    while (std::chrono::steady_clock::now() < end) {
    }
}

} // namespace

class TstInterruptedSave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void killedSaveLeavesOldOrNewFile();

private:
    QByteArray command(const QByteArray &line, const QByteArray &answerPrefix);
    QByteArray next_line(int milliseconds = 10000);
    pid_t fork_writer(const QString &path);
    QByteArray reap(bool *done);
    QString prepare_folder(const QString &name);

    QTemporaryDir root;
    std::unique_ptr<MainWindow> oldDesk;
    QByteArray oldBytes;
    QByteArray newBytes;
    QProcess child;
};

QByteArray TstInterruptedSave::next_line(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!child.canReadLine()) {
        if (deadline.hasExpired() || !child.waitForReadyRead(int(deadline.remainingTime())))
            return {};
    }
    return child.readLine().trimmed();
}

QByteArray TstInterruptedSave::command(const QByteArray &line, const QByteArray &answerPrefix)
{
    child.write(line + '\n');
    child.waitForBytesWritten(5000);
    if (answerPrefix.isEmpty())
        return {};
    for (QByteArray answer = next_line(); !answer.isEmpty(); answer = next_line()) {
        if (answer.startsWith(answerPrefix))
            return answer.mid(answerPrefix.size());
    }
    return {};
}

pid_t TstInterruptedSave::fork_writer(const QString &path)
{
    return pid_t(command("fork " + path.toLocal8Bit(), "writer ").toLongLong());
}

// Ends the writer's round; *done tells whether it reported a finished save.
QByteArray TstInterruptedSave::reap(bool *done)
{
    child.write("reap\n");
    child.waitForBytesWritten(5000);
    *done = false;
    for (QByteArray line = next_line(); !line.isEmpty(); line = next_line()) {
        if (line == "done")
            *done = true;
        else if (line.startsWith("status "))
            return line.mid(7);
        else
            return line; // "failed ..." or anything unexpected
    }
    return "no answer";
}

// A fresh folder holding the old desk, saved by a real desk window.
QString TstInterruptedSave::prepare_folder(const QString &name)
{
    const QString folder = root.filePath(name);
    QDir().mkpath(folder);
    QString error;
    if (!oldDesk->save_timers_to(folder + '/' + targetName, &error))
        qWarning("old desk not saved: %s", qPrintable(error));
    return QFileInfo(folder).canonicalFilePath();
}

void TstInterruptedSave::initTestCase()
{
    QVERIFY(root.isValid());

    // The older desk: three real cards, another project name and settings.
    oldDesk = std::make_unique<MainWindow>();
    oldDesk->projectName->setText(QStringLiteral("Old desk"));
    oldDesk->_lock_changed(true);
    for (int i = 0; i < 3; ++i) {
        oldDesk->add_timer();
        TimerWidget *card = oldDesk->timers.back();
        card->name->setText(QStringLiteral("Old %1").arg(i));
        card->hourCombo->setCurrentIndex(i + 1);
    }
    oldDesk->timers.front()->start();

    child.setProgram(QStringLiteral(KELVO_SAVE_CHILD));
    child.setArguments({QString::number(newCards)});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
    const QList<QByteArray> ready = next_line(60000).split(' ');
    QVERIFY2(ready.size() == 3 && ready[0] == "ready", ready.join(' ').constData());

    // A save that is left to finish gives the new document.
    const QString folder = prepare_folder(QStringLiteral("reference"));
    const QString target = folder + '/' + targetName;
    oldBytes = file_bytes(target);
    const pid_t writer = fork_writer(target);
    QVERIFY(writer > 0);
    command("go", {});
    QCOMPARE(next_line(), QByteArray("done"));
    ::kill(writer, SIGKILL);
    bool done = false;
    QCOMPARE(reap(&done), QByteArray("signal 9")); // a writer waits to be killed
    newBytes = file_bytes(target);
    QCOMPARE(newBytes.size(), ready[1].toLongLong());
    QCOMPARE(QCryptographicHash::hash(newBytes, QCryptographicHash::Sha256).toHex(), ready[2]);
    QVERIFY(leftovers(folder).isEmpty());

    // Both documents are valid timer set files; every kill below must leave
    // one of them byte for byte.
    const std::optional<timer_set_file::Document> before = timer_set_file::read(oldBytes);
    QVERIFY(before);
    QCOMPARE(before->envName, QStringLiteral("Old desk"));
    QCOMPARE(before->events.size(), size_t(3));
    QVERIFY(before->settings.lock_desk);
    const std::optional<timer_set_file::Document> after = timer_set_file::read(newBytes);
    QVERIFY(after);
    QCOMPARE(after->envName, QStringLiteral("Large desk"));
    QCOMPARE(after->events.size(), size_t(newCards));
    // The last two: one written without a target (every third), one with.
    static_assert((newCards - 2) % 3 == 0 && (newCards - 1) % 3 != 0);
    const auto last = size_t(newCards - 1);
    QCOMPARE(after->events[last - 1].name, QStringLiteral("Event %1 — Größe").arg(last - 1));
    QCOMPARE(after->events[last - 1].time.left(2).toInt(), int(last - 1) % 24);
    QVERIFY(!after->events[last - 1].target);
    QCOMPARE(after->events[last].target,
             local_clock::from_epoch_ms(1'797'000'000'000 + std::int64_t(last) * 1000));
    QCOMPARE(after->settings.auto_delete_delay, 90);
}

void TstInterruptedSave::cleanupTestCase()
{
    child.closeWriteChannel();
    if (!child.waitForFinished(5000))
        child.kill();
    child.waitForFinished(5000);
}

void TstInterruptedSave::killedSaveLeavesOldOrNewFile()
{
    const qint64 total = newBytes.size();
    QList<Plan> plans;
    for (int round = 0; round < 3; ++round) {
        plans << Plan{KillAt::BeforeWriting} << Plan{KillAt::TempAppears};
        for (double share : {0.05, 0.35, 0.65, 0.95})
            plans << Plan{KillAt::TempFraction, std::min(share + 0.03 * round, 0.99)};
        for (int delay : {0, 150, 1500, 15000})
            plans << Plan{KillAt::TempComplete, 0, delay * (round + 1)};
        plans << Plan{KillAt::NamedTemp} << Plan{KillAt::AfterDone};
    }

    std::map<State, int> states;
    int leftoverFiles = 0;
    int killsWithLeftover = 0;
    QElapsedTimer clock;
    clock.start();

    auto run = [&](const Plan &plan, int trial) -> State {
        const QString folder = prepare_folder(QStringLiteral("trial%1").arg(trial));
        const QString target = folder + '/' + targetName;
        const QByteArray folderBytes = QFile::encodeName(folder);
        const ino_t oldInode = inode_of(QFile::encodeName(target));
        const QString where = plan.label() + QStringLiteral(" (trial %1)").arg(trial);

        const pid_t writer = fork_writer(target);
        if (writer <= 0) {
            QTest::qFail("no writer process", __FILE__, __LINE__);
            return State::NoTemporary;
        }
        int temp = -1;
        if (plan.at == KillAt::AfterDone) {
            command("go", {});
            const QByteArray line = next_line();
            if (line != "done")
                qWarning("writer said %s", line.constData());
        } else if (plan.at != KillAt::BeforeWriting) {
            command("go", {});
            QElapsedTimer budget;
            budget.start();
            // Also ends once the target was replaced, or after a bound; the
            // state is then judged from what the kill left all the same.
            while (budget.elapsed() < 5000 && inode_of(QFile::encodeName(target)) == oldInode) {
                if (temp < 0)
                    temp = open_writers_temporary(writer, folderBytes);
                if (plan.at == KillAt::NamedTemp) {
                    if (has_leftover(folderBytes))
                        break;
                    continue;
                }
                if (temp < 0)
                    continue;
                if (plan.at == KillAt::TempAppears)
                    break;
                const qint64 size = size_of(temp);
                if (plan.at == KillAt::TempFraction && size >= qint64(plan.fraction * total))
                    break;
                if (plan.at == KillAt::TempComplete && size == total) {
                    spin_for(plan.delayUs);
                    break;
                }
            }
        }
        ::kill(writer, SIGKILL);
        bool done = false;
        const QByteArray status = reap(&done);
        if (status != "signal 9")
            QTest::qFail(qPrintable(where + ": writer ended with " + status), __FILE__, __LINE__);

        // The target is one whole document or the other, never a mix,
        // never cut short, never empty.
        const QByteArray now = file_bytes(target);
        const bool isOld = now == oldBytes;
        const bool isNew = now == newBytes;
        if (!isOld && !isNew)
            QTest::qFail(qPrintable(where + QStringLiteral(": target holds %1 bytes that are "
                                                           "neither the old nor the new desk")
                                                .arg(now.size())),
                         __FILE__, __LINE__);
        if (done && !isNew)
            QTest::qFail(qPrintable(where + ": a finished save left the old file"), __FILE__,
                         __LINE__);

        const QStringList left = leftovers(folder);
        State state = State::NoTemporary;
        if (isNew) {
            state = State::Replaced;
        } else if (!left.isEmpty()) {
            state = State::NamedTemporary;
        } else if (temp >= 0) {
            const qint64 size = size_of(temp);
            state = size == 0 ? State::EmptyTemporary
                    : size < total ? State::PartWritten
                                   : State::CompleteTemporary;
        }
        // Whatever the temporary held is the front of the new document, which
        // shows that the watched file really was this save's temporary.
        if (temp >= 0) {
            const qint64 size = size_of(temp);
            if (read_fd(temp, size) != newBytes.left(size))
                QTest::qFail(qPrintable(where + ": the temporary is not the new document's start"),
                             __FILE__, __LINE__);
            ::close(temp);
        }
        for (const QString &name : left) {
            qInfo("%s: left behind %s, %lld bytes", qPrintable(where), qPrintable(name),
                  QFileInfo(folder + '/' + name).size());
        }
        leftoverFiles += int(left.size());
        killsWithLeftover += left.isEmpty() ? 0 : 1;

        // A save after the killed one works in the same folder and leaves
        // nothing more behind.
        QString error;
        if (!oldDesk->save_timers_to(target, &error) || file_bytes(target) != oldBytes ||
            leftovers(folder) != left)
            QTest::qFail(qPrintable(where + ": the next save failed: " + error), __FILE__,
                         __LINE__);
        QDir(folder).removeRecursively();
        return state;
    };

    int trial = 0;
    for (const Plan &plan : std::as_const(plans)) {
        const State state = run(plan, ++trial);
        if (QTest::currentTestFailed())
            return;
        ++states[state];
    }
    // The part-written temporary is the case that matters and the easiest to
    // miss on a busy machine: keep trying shares of the document until a kill
    // lands inside the write.
    for (int extra = 0; states[State::PartWritten] == 0 && extra < 40; ++extra) {
        const Plan plan{KillAt::TempFraction, 0.1 + 0.2 * (extra % 5)};
        const State state = run(plan, ++trial);
        if (QTest::currentTestFailed())
            return;
        ++states[state];
    }

    QString summary = QStringLiteral("%1 kills in %2 ms:").arg(trial).arg(clock.elapsed());
    for (const auto &[state, count] : states)
        summary += QStringLiteral(" %1 %2;").arg(state_name(state)).arg(count);
    summary += QStringLiteral(" %1 kills left %2 temporary files")
                   .arg(killsWithLeftover)
                   .arg(leftoverFiles);
    qInfo("%s", qPrintable(summary));

    QVERIFY2(states[State::PartWritten] >= 1, qPrintable(summary));
    QVERIFY2(states[State::Replaced] >= 1, qPrintable(summary));
    QVERIFY2(trial - states[State::Replaced] >= 1, qPrintable(summary));
}

QTEST_MAIN(TstInterruptedSave)
#include "tst_interrupted_save.moc"

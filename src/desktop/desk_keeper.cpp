// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desk_keeper.h"

#include "core/data_paths.h"
#include "desk/keep_warning_bar.h"
#include "core/local_clock.h"
#include "desk/main_window.h"
#include "core/timer_set_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QtDebug>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono;

namespace {

// "20261217-051100" for a local time.
QString timestamp(LocalDateTime t)
{
    // The whole days come off first, so what is left is the time since local midnight: 05:11:00
    // stays as 5 h 11 min 0 s. Fractions of a second are dropped, so two calls within one second
    // give the same text; set_aside() copes with that by numbering.
    const auto day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss time{floor<seconds>(t - day)};
    return QString::asprintf("%04d%02u%02u-%02lld%02lld%02lld", int(date.year()),
                             unsigned(date.month()), unsigned(date.day()),
                             static_cast<long long>(time.hours().count()),
                             static_cast<long long>(time.minutes().count()),
                             static_cast<long long>(time.seconds().count()));
}

} // namespace

// Starts from the desk as the window shows it now: that document counts as kept, so a desk nobody
// touches is never written. The window is held weakly, and the methods that use it test it first.
DeskKeeper::DeskKeeper(MainWindow *window, const QString &path, QObject *parent,
                       std::chrono::milliseconds delayTime)
    : QObject(parent), path(path), window(window)
{
    // Without a path there is nowhere to write, so the keeper is stuck from the start: open()
    // finds nothing and keep_now() leaves the disk alone.
    stuck = path.isEmpty();
    delay = new QTimer(this);
    delay->setSingleShot(true);
    // A coarse timer may fire up to 5 % early.
    delay->setTimerType(Qt::PreciseTimer);
    delay->setInterval(delayTime);
    connect(delay, &QTimer::timeout, this, &DeskKeeper::keep_now);

    // Every change passes the desk model, whoever makes it.
    connect(window->desk, &DeskModel::modified, this, &DeskKeeper::mark_changed);

    lastKept = window->timers_document().value_or(QByteArray());

    warningBar = new KeepWarningBar(window);
    connect(warningBar, &KeepWarningBar::retry_requested, this, &DeskKeeper::keep_now);
}

// Writes nothing: a change still waiting for the delay reaches the disk only when keep_now() is
// called before this.
DeskKeeper::~DeskKeeper() = default;

QString DeskKeeper::default_path()
{
    return data_paths::desk_file_path();
}

QString DeskKeeper::folder_fault(const QString &path)
{
    // Makes the folder if needed, then tries a real file in it, since only an actual creation
    // shows a full disk or a read-only mount. The probe removes itself when it goes out of scope.
    // The last return is for a probe that worked, when there is no fault to name.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return tr("the folder %1 could not be made").arg(QDir::toNativeSeparators(folder));
    QTemporaryFile probe(folder + QStringLiteral("/.kelvo-probe-XXXXXX"));
    if (!probe.open())
        return probe.errorString();
    return tr("the system gave no reason");
}

DeskKeeper::Opened DeskKeeper::open(QString *warning)
{
    // A missing file is an ordinary first start, not a failure, so `warning` stays untouched.
    if (stuck || !QFileInfo::exists(path) || !window)
        return Opened::None;
    QString reason;
    if (window->load_timers_from(path, &reason)) {
        // Taken from the window again rather than from the file's bytes, because keep_now()
        // compares against what the window produces.
        lastKept = window->timers_document().value_or(QByteArray());
        // Reading the desk changed the model, but not from what is kept: no
        // check after the delay, which would make the document again only
        // to find nothing to write.
        delay->stop();
        return Opened::Kept;
    }
    return set_aside(reason, warning);
}

DeskKeeper::Opened DeskKeeper::take_over(QString *warning)
{
    Opened opened = Opened::None;
    QString reason;
    // The old file is read only to learn whether it may be overwritten: one that reads is replaced
    // at the next write, one that does not is renamed first.
    if (!stuck && QFileInfo::exists(path)) {
        opened = timer_set_file::read_file(path, &reason).has_value() ? Opened::Kept
                                                                      : set_aside(reason, warning);
    }
    // An empty lastKept matches no written document, so the check started by mark_changed() writes
    // even if the desk is not touched again. When set_aside() ended in Stuck, mark_changed() only
    // notes the unkept change.
    lastKept.clear();
    mark_changed();
    return opened;
}

// `fresh` wins over `file`. A file that does not open falls back to the kept desk, so a mistyped
// name costs the user nothing. `warning` is overwritten even when there is nothing to say, so the
// caller needs no cleared string.
void DeskKeeper::open_at_start(const QString &file, bool fresh, QString *refusal, QString *warning)
{
    QString said;
    QString reason;
    if (fresh) {
        take_over(&said);
    } else if (!file.isEmpty() && window && window->open_file(file, &reason)) {
        take_over(&said);
    } else {
        if (!file.isEmpty() && refusal)
            *refusal = tr("%1 was not opened: %2").arg(QDir::toNativeSeparators(file), reason);
        // Said in the window too, where the user looks.
        if (!file.isEmpty() && window)
            window->warn_not_opened(file, reason);
        // With no kept desk `said` is empty and the start is silent; the sentence is added only
        // after a kept file failed to read.
        if (open(&said) != Opened::Kept && !said.isEmpty())
            said += QLatin1Char(' ') + tr("The desk starts empty.");
    }
    if (warning)
        *warning = said;
}

DeskKeeper::Opened DeskKeeper::set_aside(const QString &reason, QString *warning)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QString stem = path + QStringLiteral(".unreadable-") + timestamp(local_clock::now());
    // Tries "desk.json.unreadable-20261217-051100", then the same with "-2", up to "-100". A name
    // in use is passed over, so files set aside earlier survive. A failed rename ends the search
    // at once, as a folder that refuses one name will hardly take the next.
    for (int n = 1; n <= 100; ++n) {
        const QString name = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        if (QFileInfo::exists(name))
            continue;
        if (!QFile::rename(path, name))
            break;
        setAsidePath = name;
        if (warning)
            *warning = tr("The desk kept from the last run (%1) could not be read: %2. It was set "
                          "aside as %3.")
                           .arg(shown, reason, QDir::toNativeSeparators(setAsidePath));
        return Opened::SetAside;
    }
    const QString text = tr("The desk kept from the last run (%1) could not be read: %2. Nor could "
                            "it be set aside, so the desk is not kept this time.")
                             .arg(shown, reason);
    // From here keep_now() must not write, or it would replace the unreadable file that is still
    // at `path`.
    cannot_keep(text);
    if (warning)
        *warning = text;
    return Opened::Stuck;
}

void DeskKeeper::mark_changed()
{
    if (stuck) {
        unkeptChanges = true;
        return;
    }
    // A running delay is not restarted. With 200 ms, changes at 0, 50 and 150 ms are written
    // together at 200 ms; restarting would let steady changes put the write off without end.
    if (!delay->isActive())
        delay->start();
}

void DeskKeeper::cannot_keep(const QString &reason)
{
    // Nothing in the class resets `stuck`, so this holds for the keeper's life. The pending check
    // is stopped as well, and later changes are only noted in unkeptChanges for quit_warning().
    stuck = true;
    delay->stop();
    failureReason = reason;
    failureText = reason + QLatin1Char(' ') +
                  tr("The timers stay on screen, but changes made now are lost when Kelvo "
                     "Timers ends.");
    if (warningBar)
        warningBar->show_failure(failureText, false);
}

bool DeskKeeper::keep_now()
{
    // A direct call, from the bar's retry for instance, does the work of the pending check, so
    // that check is dropped.
    delay->stop();
    if (stuck || !window)
        return true;
    QString error;
    // Comes back empty when the desk cannot be put into a document, with the reason in `error`;
    // the failure path below then reports it like a failed write.
    const std::optional<QByteArray> document = window->timers_document(&error);
    // The bytes decide, not the signal: a change that was undone within the delay gives the same
    // document and costs no write.
    if (document && *document == lastKept)
        return true;
    const QString folder = QFileInfo(path).absolutePath();
    if (!document) {
        // A target the file cannot hold: the kept desk stays as it was.
    } else if (!QDir().mkpath(folder)) {
        error = tr("the folder %1 could not be made").arg(QDir::toNativeSeparators(folder));
    } else if (timer_set_file::write(path, *document, &error)) {
        // Moves on only after the write succeeded. Setting it earlier would make the next call
        // take an unwritten desk for a kept one.
        lastKept = *document;
        failing = false;
        unkeptChanges = false;
        failureReason.clear();
        failureText.clear();
        if (warningBar)
            warningBar->clear();
        emit kept();
        return true;
    }
    unkeptChanges = true;
    failureReason =
        tr("The desk could not be kept in %1: %2.").arg(QDir::toNativeSeparators(path), error);
    failureText = failureReason + QLatin1Char(' ') +
                  tr("The timers stay on screen; the next change tries again.");
    // `failing` is still false at the first of a row of failures, so only that one goes to stderr,
    // while the bar is refreshed each time. A successful write resets it, and a later failure is
    // logged anew.
    if (!failing)
        qWarning().noquote() << tr("Kelvo Timers: the desk could not be kept in %1: %2")
                                    .arg(QDir::toNativeSeparators(path), error);
    failing = true;
    if (warningBar)
        warningBar->show_failure(failureText);
    return false;
}

QString DeskKeeper::quit_warning() const
{
    // Both are needed: a desk that cannot be kept but was not changed loses nothing, so quitting
    // stays silent.
    if (failureReason.isEmpty() || !unkeptChanges)
        return {};
    return tr("%1\n\nThe changes since the desk was last kept will be missing the next time "
              "Kelvo Timers starts.")
        .arg(failureReason);
}

namespace {
const QString noteKey = QStringLiteral("lastRun/notKept");
}

void DeskKeeper::leave_note(QSettings &settings, const QString &warning)
{
    settings.setValue(noteKey, warning);
    // Written out at once, since the program is about to end and may not get to a later sync.
    settings.sync();
}

void DeskKeeper::show_note(QSettings &settings)
{
    const QString note = settings.value(noteKey).toString();
    if (note.isEmpty())
        return;
    // Removed before it is shown, so a note appears at one start at most, even when a failure of
    // this run takes its place in the bar.
    settings.remove(noteKey);
    // A failure of this run says more, and replaces it.
    if (warningBar && failureText.isEmpty())
        warningBar->show_note(tr("When Kelvo Timers last ended: %1").arg(note));
}

namespace {

// Read end, then write end. The handler writes a byte and the event loop reads it, which moves the
// quit out of signal context. -1 means that no pipe was made yet.
int signalPipe[2] = {-1, -1};
constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile std::sig_atomic_t signalled = 0;
// The orderly quit keeps the desk in a fraction of this; a program that waits
// on something else (a full event queue, a disk that does not answer) is
// ended by the system, as the session expects at logout.
constexpr unsigned quitDeadlineSeconds = 2;

// Runs in signal context, where only async-signal-safe calls such as alarm() and write() are
// allowed; no Qt code may be added here. errno is put back because the interrupted code may be
// about to read it.
extern "C" void on_termination_signal(int)
{
    const int saved = errno;
    // The alarm is set by the first signal only, so further ones cannot push the deadline back.
    // SIGALRM keeps its default action, which ends the process.
    if (!signalled) {
        signalled = 1;
        ::alarm(quitDeadlineSeconds);
    }
    const char byte = 1;
    // The result is ignored on purpose: a write fails for lack of room only when unread bytes
    // already wait to wake the loop.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void quit_on_termination_signals()
{
    // A second call changes nothing. The application object must exist before the first, as it
    // becomes the notifier's parent.
    if (signalPipe[0] >= 0)
        return;
    // Non-blocking at both ends: the handler must not hang on a full pipe, and the draining loop
    // below ends when read() finds nothing more. Close-on-exec keeps the pipe out of started
    // programs.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("Kelvo Timers: no pipe for signals; the session's end may lose the last "
                 "changes");
        return;
    }
    auto *notifier =
        new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        // A second signal while the desk is being kept ends the program.
        for (int sig : quitSignals)
            std::signal(sig, SIG_DFL);
        QCoreApplication::quit();
    });
    // Installed last, when the pipe and its notifier are ready to take the first byte.
    struct sigaction action = {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : quitSignals)
        ::sigaction(sig, &action, nullptr);
}

bool quit_by_signal()
{
    return signalled != 0;
}

void quit_deadline_done()
{
    // alarm(0) cancels the pending alarm. Without a signal none was set here, so nothing is
    // touched.
    if (signalled)
        ::alarm(0);
}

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

constexpr int keepDelayMs = 1000;

// "20261217-051100" for a local time.
QString timestamp(LocalDateTime t)
{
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

DeskKeeper::DeskKeeper(MainWindow *window, const QString &path, QObject *parent)
    : QObject(parent), path(path), window(window)
{
    stuck = path.isEmpty();
    delay = new QTimer(this);
    delay->setSingleShot(true);
    // A coarse timer may fire up to 5 % early.
    delay->setTimerType(Qt::PreciseTimer);
    delay->setInterval(keepDelayMs);
    connect(delay, &QTimer::timeout, this, &DeskKeeper::keep_now);

    // Every change passes the desk model, whoever makes it.
    connect(window->desk, &DeskModel::modified, this, &DeskKeeper::mark_changed);

    lastKept = window->timers_document().value_or(QByteArray());

    warningBar = new KeepWarningBar(window);
    connect(warningBar, &KeepWarningBar::retry_requested, this, &DeskKeeper::keep_now);
}

DeskKeeper::~DeskKeeper() = default;

QString DeskKeeper::default_path()
{
    return data_paths::desk_file_path();
}

DeskKeeper::Opened DeskKeeper::open(QString *warning)
{
    if (stuck || !QFileInfo::exists(path) || !window)
        return Opened::None;
    QString reason;
    if (window->load_timers_from(path, &reason)) {
        lastKept = window->timers_document().value_or(QByteArray());
        // Reading the desk changed the model, but not from what is kept: no
        // check a second from now, which would make the document again only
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
    if (!stuck && QFileInfo::exists(path)) {
        opened = timer_set_file::read_file(path, &reason).has_value() ? Opened::Kept
                                                                      : set_aside(reason, warning);
    }
    lastKept.clear();
    mark_changed();
    return opened;
}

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
    stuck = true;
    if (warning)
        *warning = tr("The desk kept from the last run (%1) could not be read: %2. Nor could it "
                      "be set aside, so the desk is not kept this time.")
                       .arg(shown, reason);
    return Opened::Stuck;
}

void DeskKeeper::mark_changed()
{
    if (!stuck && !delay->isActive())
        delay->start();
}

bool DeskKeeper::keep_now()
{
    delay->stop();
    if (stuck || !window)
        return true;
    QString error;
    const std::optional<QByteArray> document = window->timers_document(&error);
    if (document && *document == lastKept)
        return true;
    const QString folder = QFileInfo(path).absolutePath();
    if (!document) {
        // A target the file cannot hold: the kept desk stays as it was.
    } else if (!QDir().mkpath(folder)) {
        error = tr("the folder %1 could not be made").arg(QDir::toNativeSeparators(folder));
    } else if (timer_set_file::write(path, *document, &error)) {
        lastKept = *document;
        failing = false;
        failureText.clear();
        if (warningBar)
            warningBar->clear();
        emit kept();
        return true;
    }
    failureText = tr("The desk could not be kept in %1: %2. The timers stay on screen; the next "
                     "change tries again.")
                      .arg(QDir::toNativeSeparators(path), error);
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
    if (failureText.isEmpty())
        return {};
    return tr("%1\n\nThe changes since the desk was last kept will be missing the next time "
              "Kelvo Timers starts.")
        .arg(failureText);
}

namespace {

int signalPipe[2] = {-1, -1};
constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void on_termination_signal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void quit_on_termination_signals()
{
    if (signalPipe[0] >= 0)
        return;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("Kelvo Timers: no pipe for signals; the session's end may lose the last second "
                 "of changes");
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
    struct sigaction action = {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : quitSignals)
        ::sigaction(sig, &action, nullptr);
}

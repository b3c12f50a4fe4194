// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/alarm_sound.h"
#include "desktop/app_id.h"
#include "desktop/attention.h"
#include "desktop/background_desk.h"
#include "core/command_line.h"
#include "desktop/desk_client.h"
#include "desktop/desk_keeper.h"
#include "core/desk_requests.h"
#include "core/quick_timers.h"
#include "desktop/desk_service.h"
#include "desktop/launcher_entry.h"
#include "desk/main_window.h"
#include "desktop/notifier.h"
#include "desktop/offline_request.h"
#include "desktop/places.h"
#include "desktop/sleep_watch.h"
#include "desktop/translations.h"
#include "desktop/tray.h"
#include "core/ran_out.h"
#include "version.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLockFile>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <limits>
#include <memory>

using desk_client::print_error;

namespace {

// --list without a running desk: the kept desk as the next start would show it.
int list_kept_desk(const CommandLine::Request &request)
{
    const QString path = DeskKeeper::default_path();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        // No desk kept: an empty list, which a script reading JSON can read.
        if (request.json)
            std::fputs("[]\n", stdout);
        return 0;
    }
    QString reason;
    const std::optional<timer_set_file::Document> document =
        timer_set_file::read_file(path, &reason);
    if (!document) {
        print_error(QCoreApplication::translate("main", "the kept desk %1 could not be read: %2")
                        .arg(QDir::toNativeSeparators(path), reason));
        return 1;
    }
    DeskModel desk;
    const local_clock::Reading clock = local_clock::read();
    desk.load(*document, clock.now, QString());
    const QList<desk_requests::TimerRow> rows = desk_requests::rows(desk, clock.now, clock.instant);
    const QByteArray out =
        request.json ? desk_requests::rows_json(rows) : desk_requests::rows_text(rows).toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}

// --add, --start-all and --list: answered by the running desk, which is
// started first when none runs. Without a session bus they are made on the
// kept desk, which a desk started then shows.
int run_script(int argc, char *argv[], const CommandLine::Request &request)
{
    QCoreApplication app(argc, argv);
    const Translations translations;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (desk_client::running(bus))
        return desk_client::hand_over(bus, request, false);
    if (request.list && !request.add && !request.startAll)
        return list_kept_desk(request);
    if (bus.isConnected()) {
        QString error;
        if (!desk_client::start_desk(bus, &error)) {
            print_error(error);
            return 1;
        }
        return desk_client::hand_over(bus, request, false);
    }
    return offline_request::run(request, DeskKeeper::default_path(),
                                QCoreApplication::applicationFilePath());
}

// The lock beside the kept desk, held while this process keeps it. Null, with
// the reason in *warning, when another process keeps it or the lock cannot be made.
std::unique_ptr<QLockFile> lock_kept_desk(const QString &keptPath, QString *warning)
{
    const QString folder = QFileInfo(keptPath).absolutePath();
    QDir().mkpath(folder);
    const QString lockPath = keptPath + QStringLiteral(".lock");
    auto lock = std::make_unique<QLockFile>(lockPath);
    // A desk runs for days: only a lock whose process is gone is stale.
    lock->setStaleLockTime(0);
    // QLockFile reads a lock it finds with a blocking open, which a FIFO in
    // its place would hold forever: what is not a file is no lock.
    const QFileInfo found(lockPath);
    const bool aFile = !found.exists() || found.isFile();
    if (aFile && lock->tryLock(0))
        return lock;
    qint64 pid = 0;
    QString host;
    QString application;
    if (aFile && lock->error() == QLockFile::LockFailedError &&
        lock->getLockInfo(&pid, &host, &application))
        *warning =
            QCoreApplication::translate(
                "main", "Another Kelvo Timers (process %1) keeps the desk in %2. This one shows "
                        "the kept desk but does not keep its changes.")
                .arg(pid)
                .arg(QDir::toNativeSeparators(folder));
    else
        *warning = QCoreApplication::translate(
                       "main", "The lock %1 could not be made: %2. The desk is not kept this time.")
                       .arg(QDir::toNativeSeparators(lockPath), DeskKeeper::folder_fault(keptPath));
    return nullptr;
}

// Without the kept desk's lock (another desk keeps the desk, or no lock can
// be made: `lockWarning` says which) the kept desk is shown unless a file or
// --new says otherwise, and *keptPath is cleared so nothing keeps it; true
// then.
bool locked_out(MainWindow &window, const CommandLine::Request &request, const QLockFile *lock,
                const QString &lockWarning, QString *keptPath, QStringList *warnings)
{
    if (keptPath->isEmpty() || lock)
        return false;
    *warnings << lockWarning;
    if (request.file.isEmpty() && !request.fresh && QFileInfo::exists(*keptPath))
        window.load_timers_from(*keptPath);
    keptPath->clear();
    return true;
}

// The desk at start: the FILE given, else the kept desk (unless --new).
void open_at_start(MainWindow &window, DeskKeeper &keeper, const CommandLine::Request &request,
                   bool lockedOut, QStringList *warnings)
{
    QString refusal;
    QString warning;
    if (lockedOut) {
        QString reason;
        if (!request.file.isEmpty() && !window.open_file(request.file, &reason)) {
            refusal = QCoreApplication::translate("main", "%1 was not opened: %2")
                          .arg(QDir::toNativeSeparators(request.file), reason);
            window.warn_not_opened(request.file, reason);
        }
    } else {
        keeper.open_at_start(request.file, request.fresh, &refusal, &warning);
    }
    if (!refusal.isEmpty())
        print_error(refusal);
    if (!warning.isEmpty())
        *warnings << warning;
}

// The desk's own notes, keyed where no timer's id reaches (ids count up from 1).
constexpr quint64 missedNoteKey = std::numeric_limits<quint64>::max();
constexpr quint64 backgroundNoteKey = missedNoteKey - 1;

// The timers of the kept desk that ran out while no desk ran, in one notification.
void announce_missed(const MainWindow &window, Notifier &notifier, const QSettings &places,
                     const QString &keptPath)
{
    std::optional<Instant> written;
    if (const QDateTime t = QFileInfo(keptPath).lastModified(); t.isValid())
        written = Instant{std::chrono::milliseconds{t.toMSecsSinceEpoch()}};
    const ran_out::Text text =
        BackgroundDesk::missed_at_start(*window.desk, places, written, local_clock::read());
    if (!text.summary.isEmpty())
        notifier.notify(missedNoteKey, text.summary, text.body, {.quiet = true});
}

// Shows the window, and after it what can wait for its first picture.
void show_window(MainWindow &window, Notifier &notifier, const QStringList &warnings)
{
    // Reading the icon's image and making it the window's took a tenth of
    // the work before the first picture, and only the taskbar and the
    // window's frame show it: it comes just after that picture.
    QObject::connect(&window, &MainWindow::first_picture_shown, &window, [] {
        QApplication::setWindowIcon(QIcon(resource_path(QStringLiteral("assets/Kelvo-Timer.png"))));
    });
    window.show();
    // The answer is in before the first timer runs out: whether the server
    // rings itself, and shows the notification's actions.
    notifier.ask_capabilities();
    if (!warnings.isEmpty()) {
        const QString text = warnings.join(QLatin1Char(' '));
        print_error(text);
        QTimer::singleShot(0, &window, [&window, text] {
            window.warn(QCoreApplication::translate("main", "Kelvo Timers"), text);
        });
    }
}

// After the event loop: the desk kept, the window's place saved, what could
// not be kept said.
void finish_desk(MainWindow &window, DeskKeeper &keeper, QSettings &places)
{
    keeper.keep_now();
    if (!keeper.path.isEmpty())
        BackgroundDesk::note_run(places, local_clock::instant_now());
    Places::save(&window, places);
    if (const QString lost = keeper.quit_warning(); !lost.isEmpty()) {
        print_error(lost);
        // Said before the process ends, where someone can see it; a run
        // without a display has stderr only. When the session ends the
        // program no one answers a dialog: the next start shows it.
        const QString platform = QGuiApplication::platformName();
        if (quit_by_signal())
            DeskKeeper::leave_note(places, lost);
        else if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
            window.warn(QCoreApplication::translate("main", "Kelvo Timers"), lost);
    }
    // The desk is kept: the teardown that follows only frees memory, and is
    // quick at any size without the events no loop will deliver.
    quit_deadline_done();
    MainWindow::prepare_teardown();
}

int run_desk(int argc, char *argv[], const CommandLine::Request &request)
{
    QApplication app(argc, argv);
    const Translations translations;
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kelvo_app_id));

    // One desk in a session: a desk that runs already takes the request.
    // Else this one takes the desk's name, and only then the kept desk's lock,
    // so that of two desks started at once the one that stays keeps the desk.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (desk_client::running(bus))
        return desk_client::hand_over(bus, request, !request.scripted() && !request.background);
    // Calls reach the service only through the event loop, which runs once
    // it serves the window.
    DeskService service;
    QString busError;
    const DeskService::Claim claim = service.claim(bus, &busError);
    if (claim == DeskService::Claim::Taken)
        return desk_client::hand_over(bus, request, !request.scripted() && !request.background);
    QString keptPath = DeskKeeper::default_path();
    QString lockWarning;
    std::unique_ptr<QLockFile> lock;
    if (!keptPath.isEmpty())
        lock = lock_kept_desk(keptPath, &lockWarning);

    MainWindow window;
    service.serve(&window);

    // ~/.config/kelvo-timers/kelvo-timers.conf
    QSettings places(QStringLiteral("kelvo-timers"), QStringLiteral("kelvo-timers"));
    Places::restore(&window, places);
    window.quick->keep_in(&places);

    QStringList warnings;
    const bool lockedOut =
        locked_out(window, request, lock.get(), lockWarning, &keptPath, &warnings);
    if (claim == DeskService::Claim::NoBus && lockedOut)
        warnings.prepend(QCoreApplication::translate(
                             "main",
                             "There is no session bus (%1), so the desk that runs cannot be "
                             "reached.")
                             .arg(busError));

    Notifier notifier;
    AlarmSound sound;
    Attention attention(&window, &notifier, &sound);
    DeskKeeper keeper(&window, keptPath);
    if (lockedOut && !lockWarning.isEmpty()) {
        keeper.cannot_keep(lockWarning);
    } else if (keeper.path.isEmpty() && !lockedOut) {
        print_error(
            QCoreApplication::translate("main", "no folder to keep the desk in; it is not kept"));
        keeper.cannot_keep(QCoreApplication::translate(
            "main", "There is no folder to keep the desk in, so it is not kept."));
    }
    keeper.show_note(places);

    const bool keptDeskOpened = !lockedOut && request.file.isEmpty() && !request.fresh;
    const QString lastKept = QFileInfo(keeper.path).exists() ? keeper.path : QString();
    open_at_start(window, keeper, request, lockedOut, &warnings);
    // Closed with timers running, the window hides and the desk runs on in the tray.
    Tray tray(window.desk);
    LauncherEntry launcher;
    SleepWatch sleep;
    BackgroundDesk background(&window, &places, &tray, &launcher, &sleep);
    QObject::connect(&background, &BackgroundDesk::tell, &notifier,
                     [&notifier](const QString &summary, const QString &body) {
                         notifier.notify(backgroundNoteKey, summary, body, {.quiet = true});
                     });
    QObject::connect(&background, &BackgroundDesk::slept_through, &attention,
                     &Attention::slept_through);
    if (keptDeskOpened)
        announce_missed(window, notifier, places, lastKept);
    if (request.background) {
        QApplication::setWindowIcon(QIcon(resource_path(QStringLiteral("assets/Kelvo-Timer.png"))));
        background.start_hidden();
        notifier.ask_capabilities();
        if (!warnings.isEmpty())
            print_error(warnings.join(QLatin1Char(' ')));
    } else {
        show_window(window, notifier, warnings);
    }

    quit_on_termination_signals();
    const int code = app.exec();
    // No notification is left on screen with buttons no one answers.
    background.finish();
    notifier.withdraw_all();
    finish_desk(window, keeper, places);
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    // The kept desk goes to ~/.local/share/kelvo-timers.
    QCoreApplication::setApplicationName(QStringLiteral("kelvo-timers"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVO_VERSION));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    CommandLine commandLine;
    QString error;
    const std::optional<CommandLine::Request> request = commandLine.parse(arguments, &error);
    if (!request || request->help || request->version) {
        // The help and the reasons in the user's language: the options are
        // described again, and the line read again, once a translation can be.
        QCoreApplication app(argc, argv);
        const Translations translations;
        CommandLine translated;
        const std::optional<CommandLine::Request> again = translated.parse(arguments, &error);
        if (!again) {
            print_error(error);
            return 1;
        }
        if (again->help) {
            // Qt names the program by the path it was started from (a build
            // folder's); the help names it as the user types it.
            QString help = translated.parser.helpText();
            const QString started = QCoreApplication::arguments().value(0);
            if (!started.isEmpty() && help.contains(started))
                help.replace(help.indexOf(started), started.size(), QStringLiteral("kelvo-timers"));
            std::fputs(qPrintable(help), stdout);
            return 0;
        }
        if (again->version)
            translated.parser.showVersion();
    }

    if (request->scripted())
        return run_script(argc, argv, *request);
    return run_desk(argc, argv, *request);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/after_first_picture.h"
#include "desktop/alarm_sound.h"
#include "desktop/app_id.h"
#include "desktop/attention.h"
#include "desktop/background_desk.h"
#include "core/command_line.h"
#include "desktop/desk_client.h"
#include "desktop/desk_keeper.h"
#include "core/desk_requests.h"
#include "desktop/desk_service.h"
#include "desktop/launcher_entry.h"
#include "desk/main_window.h"
#include "desktop/notifier.h"
#include "desktop/places.h"
#include "desktop/sleep_watch.h"
#include "desktop/translations.h"
#include "desktop/tray.h"
#include "core/ran_out.h"
#include "version.h"
#include "desktop/warm_start.h"
#include "desk/window_pages.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLockFile>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

using desk_client::print_error;

namespace {

// Set by a command-line request that found no session bus and starts the
// desk in its own process (by exec, since a window needs a QApplication and
// the bus a QCoreApplication made before it).
constexpr char startDeskVariable[] = "KELVO_TIMERS_START_DESK";

// --list without a running desk: the kept desk as the next start would show it.
int list_kept_desk(const CommandLine::Request &request)
{
    const QString path = DeskKeeper::default_path();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return 0;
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
// started first when none runs. -1: this process must become the desk, by
// running *program again.
int run_script(int argc, char *argv[], const CommandLine::Request &request, QByteArray *program)
{
    QCoreApplication app(argc, argv);
    const Translations translations;
    *program = QFile::encodeName(QCoreApplication::applicationFilePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (desk_client::running(bus))
        return desk_client::hand_over(bus, request, false);
    if (request.list)
        return list_kept_desk(request);
    if (bus.isConnected()) {
        QString error;
        if (!desk_client::start_desk(bus, &error)) {
            print_error(error);
            return 1;
        }
        return desk_client::hand_over(bus, request, false);
    }
    return -1;
}

// The lock beside the kept desk, held while this process keeps it. Null, with
// the reason in *warning, when another process keeps it or the lock cannot be made.
std::unique_ptr<QLockFile> lock_kept_desk(const QString &keptPath, QString *warning)
{
    const QString folder = QFileInfo(keptPath).absolutePath();
    QDir().mkpath(folder);
    auto lock = std::make_unique<QLockFile>(keptPath + QStringLiteral(".lock"));
    // A desk runs for days: only a lock whose process is gone is stale.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock->error() == QLockFile::LockFailedError && lock->getLockInfo(&pid, &host, &application))
        *warning =
            QCoreApplication::translate(
                "main", "Another Kelvo Timers (process %1) keeps the desk in %2. This one shows "
                        "the kept desk but does not keep its changes.")
                .arg(pid)
                .arg(QDir::toNativeSeparators(folder));
    else
        *warning = QCoreApplication::translate(
                       "main", "The lock %1 could not be made. The desk is not kept this time.")
                       .arg(QDir::toNativeSeparators(keptPath + QStringLiteral(".lock")));
    return nullptr;
}

// What start-up learns from the session bus and the kept desk's lock, both
// of which it waits on.
struct Standing {
    bool deskRuns = false;
    DeskService::Claim claim = DeskService::Claim::NoBus;
    QString busError;
    // Null when another process keeps the desk, the lock cannot be made or
    // there is no kept desk; lockWarning then says why (empty for the last).
    std::unique_ptr<QLockFile> lock;
    QString lockWarning;
};

// Whether another desk runs on the session bus; if none, `service` claims the
// desk's name, and then the kept desk's lock at `keptPath` is taken: only the
// desk that won the name tries the lock, so of two desks started at once the
// one that stays keeps the desk.
Standing find_standing(DeskService &service, const QString &keptPath)
{
    Standing standing;
    QDBusConnection bus = QDBusConnection::sessionBus();
    standing.deskRuns = desk_client::running(bus);
    if (standing.deskRuns)
        return standing;
    standing.claim = service.claim(bus, &standing.busError);
    if (standing.claim != DeskService::Claim::Taken && !keptPath.isEmpty())
        standing.lock = lock_kept_desk(keptPath, &standing.lockWarning);
    return standing;
}

// Runs `work` on a second core until the thread returned is joined; at once,
// on the calling thread, where no thread can be made.
std::thread meanwhile(const std::function<void()> &work)
{
    try {
        return std::thread(work);
    } catch (const std::system_error &) {
        work();
        return {};
    }
}

// The kept desk's lock, as `standing` found it. Without it (another desk
// keeps the desk, or no lock can be made) the kept desk is shown unless a file
// or --new says otherwise, and *keptPath is cleared so nothing keeps it; true
// then.
bool locked_out(MainWindow &window, const CommandLine::Request &request, const Standing &standing,
                QString *keptPath, QStringList *warnings)
{
    if (keptPath->isEmpty() || standing.lock)
        return false;
    *warnings << standing.lockWarning;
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

// The request of a script that found no desk running, made on this one.
void run_request_here(MainWindow &window, const CommandLine::Request &request)
{
    if (request.add) {
        const local_clock::Reading clock = local_clock::read();
        desk_requests::Refusal why;
        const std::optional<Timer> t =
            request.clockTime
                ? desk_requests::clock_timer(request.name, request.seconds, request.start,
                                             clock.now, &why, clock.instant)
                : desk_requests::duration_timer(request.name, request.seconds, request.start,
                                                clock.now, &why, clock.instant);
        const TimerId id = t ? desk_requests::add(*window.desk, *t, &why) : 0;
        if (id)
            std::printf("%llu\n", static_cast<unsigned long long>(id));
        else
            print_error(why.reason);
        std::fflush(stdout);
    }
    if (request.startAll) {
        const local_clock::Reading clock = local_clock::read();
        window.desk->start_all(clock.now, clock.instant);
    }
}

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
        notifier.notify(&places, text.summary, text.body, {.quiet = true});
}

// Shows the window, and after it what can wait for its first picture.
void show_window(MainWindow &window, Notifier &notifier, const QStringList &warnings)
{
    window.show();
    // The answer is in before the first timer runs out: whether the server
    // rings itself, and shows the notification's actions.
    notifier.ask_capabilities();
    // Reading the icon's image and making it the window's took a tenth of
    // the work before the first picture, and only the taskbar and the
    // window's frame show it: it comes just after that picture.
    if (QWindow *handle = window.windowHandle()) {
        new AfterFirstPicture(handle, [] {
            QApplication::setWindowIcon(
                QIcon(resource_path(QStringLiteral("assets/Kelvo-Timer.png"))));
        });
    }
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
        // without a display has stderr only.
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
            QMessageBox::warning(nullptr, QCoreApplication::translate("main", "Kelvo Timers"),
                                 lost);
    }
    // The desk is kept: the teardown that follows only frees memory, and is
    // quick at any size without the events no loop will deliver.
    MainWindow::prepare_teardown();
}

int run_desk(int argc, char *argv[], const CommandLine::Request &request)
{
    // The heap's first pages and the font configuration, made ready on a
    // second core while Qt connects to the display.
    const QString firstDesk = !request.file.isEmpty() ? request.file
                              : request.fresh         ? QString()
                                                      : DeskKeeper::default_path();
    WarmStart warm(WarmStart::heap_for_desk(firstDesk));
    QApplication app(argc, argv);
    warm.join();
    const Translations translations;
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kelvo_app_id));
    qunsetenv(startDeskVariable);

    // Whether another desk runs, the desk's name and the kept desk's lock all
    // wait, on the bus daemon and on the disk: they are found on a second core
    // while the window is made. The window is thrown away unseen when another
    // desk runs.
    DeskService service;
    const QString keptDesk = DeskKeeper::default_path();
    Standing standing;
    std::thread finding = meanwhile([&] { standing = find_standing(service, keptDesk); });
    // The first picture waits only for the cards it shows, and not for the
    // closed drawer's contents.
    MainWindow window(MainWindow::Start::FirstPictureFirst);
    if (finding.joinable())
        finding.join();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Another desk runs, or took the name since it was found free.
    if (standing.deskRuns || standing.claim == DeskService::Claim::Taken)
        return desk_client::hand_over(bus, request, !request.scripted() && !request.background);
    service.serve(&window);

    // ~/.config/kelvo-timers/kelvo-timers.conf
    QSettings places(QStringLiteral("kelvo-timers"), QStringLiteral("kelvo-timers"));
    Places::restore(&window, places);

    QStringList warnings;
    QString keptPath = keptDesk;
    const bool lockedOut = locked_out(window, request, standing, &keptPath, &warnings);
    if (standing.claim == DeskService::Claim::NoBus && lockedOut)
        warnings.prepend(QCoreApplication::translate(
                             "main",
                             "There is no session bus (%1), so the desk that runs cannot be "
                             "reached.")
                             .arg(standing.busError));

    Notifier notifier;
    AlarmSound sound;
    Attention attention(&window, &notifier, &sound);
    DeskKeeper keeper(&window, keptPath);
    if (keeper.path.isEmpty() && !lockedOut)
        print_error(
            QCoreApplication::translate("main", "no folder to keep the desk in; it is not kept"));

    const bool keptDeskOpened = !lockedOut && request.file.isEmpty() && !request.fresh;
    const QString lastKept = QFileInfo(keeper.path).exists() ? keeper.path : QString();
    open_at_start(window, keeper, request, lockedOut, &warnings);
    // Closed with timers running, the window hides and the desk runs on in the tray.
    Tray tray(window.desk);
    LauncherEntry launcher;
    SleepWatch sleep;
    BackgroundDesk background(&window, &places, &tray, &launcher, &sleep);
    QObject::connect(&background, &BackgroundDesk::tell, &notifier,
                     [&notifier, &background](const QString &summary, const QString &body) {
                         notifier.notify(&background, summary, body, {.quiet = true});
                     });
    QObject::connect(&background, &BackgroundDesk::slept_through, &attention,
                     &Attention::slept_through);
    if (keptDeskOpened)
        announce_missed(window, notifier, places, lastKept);
    run_request_here(window, request);
    if (request.background) {
        QApplication::setWindowIcon(QIcon(resource_path(QStringLiteral("assets/Kelvo-Timer.png"))));
        background.start_hidden();
        notifier.ask_capabilities();
        if (!warnings.isEmpty())
            print_error(warnings.join(QLatin1Char(' ')));
    } else {
        show_window(window, notifier, warnings);
    }
    // The first paint's pages made ready on the second core as it paints.
    const WindowPages pages(&window);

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

    // The application objects may take arguments out of argv; exec needs them all.
    const std::vector<char *> allArguments(argv, argv + argc + 1);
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
        if (again->help)
            translated.parser.showHelp(0);
        if (again->version)
            translated.parser.showVersion();
    }

    if (request->scripted() && !qEnvironmentVariableIsSet(startDeskVariable)) {
        QByteArray program;
        const int code = run_script(argc, argv, *request, &program);
        if (code >= 0)
            return code;
        // No session bus: this process becomes the desk, with the request made.
        qputenv(startDeskVariable, "1");
        ::execv(program.constData(), allArguments.data());
        print_error(QCoreApplication::translate("main", "the desk could not be started: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return 1;
    }
    return run_desk(argc, argv, *request);
}

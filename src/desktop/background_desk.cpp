// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/background_desk.h"

#include "core/wake_schedule.h"
#include "desk/main_window.h"
#include "desktop/autostart.h"
#include "desktop/launcher_entry.h"
#include "desktop/sleep_watch.h"
#include "desktop/tray.h"
#include "drawer/settings_menu.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

using namespace std::chrono;

namespace {

const QString whenClosedKey = QStringLiteral("background/whenClosed");
const QString noticeKey = QStringLiteral("background/trayNoticeShown");
const QString lastRunKey = QStringLiteral("background/lastRun");

// A wake comes this much after the moment it is for: a timer never fires
// early, but the moment itself may fall inside a millisecond.
constexpr milliseconds wakeMargin{2};
// The shown desk's tick while a timer blinks.
constexpr int quarterTick = 250;

} // namespace

BackgroundDesk::BackgroundDesk(MainWindow *window, QSettings *settings, Tray *tray,
                               LauncherEntry *launcher, SleepWatch *sleep, QObject *parent)
    : QObject(parent), window(window), settings(settings), tray(tray), launcher(launcher)
{
    // Closing is decided here: a hidden window with a tray is no reason to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    window->installEventFilter(this);
    // A quit (Ctrl+Q, the tray, SIGTERM) closes the windows first: those
    // closes end the program, whatever runs.
    qApp->installEventFilter(this);

    wake = new QTimer(this);
    wake->setObjectName(QStringLiteral("wake"));
    wake->setSingleShot(true);
    // One wake at the zero itself, not up to 5 % of the wait early or late.
    wake->setTimerType(Qt::PreciseTimer);
    connect(wake, &QTimer::timeout, this, &BackgroundDesk::tick_hidden);

    connect(window, &MainWindow::ticked, this, &BackgroundDesk::ticked);
    // A change while hidden (a script, the tray's menu) may move the next wake.
    connect(window->desk, &DeskModel::modified, this, [this] {
        if (isHidden)
            refresh();
    });
    if (tray) {
        connect(tray, &Tray::toggle_window_requested, this, &BackgroundDesk::toggle_window);
        connect(tray, &Tray::quit_requested, this, &BackgroundDesk::quit);
    }
    if (sleep)
        connect(sleep, &SleepWatch::woke, this, &BackgroundDesk::woke);

    // The drawer's "Start with the session" is the autostart entry itself.
    SettingsMenu *drawer = window->settingsMenu;
    connect(drawer, &SettingsMenu::opened, this, [drawer] {
        const QSignalBlocker quiet(drawer->autostartCheck);
        drawer->autostartCheck->setChecked(autostart::enabled());
    });
    connect(drawer, &SettingsMenu::autostart_changed, this, &BackgroundDesk::set_autostart);
}

void BackgroundDesk::set_autostart(bool on)
{
    QString error;
    if (autostart::set_enabled(on, QCoreApplication::applicationFilePath(), &error))
        return;
    if (!window)
        return;
    const QSignalBlocker quiet(window->settingsMenu->autostartCheck);
    window->settingsMenu->autostartCheck->setChecked(autostart::enabled());
    window->warn(tr("Kelvo Timers"),
                 on ? tr("Kelvo Timers cannot start with the session: %1").arg(error)
                    : tr("Kelvo Timers still starts with the session: %1").arg(error));
}

BackgroundDesk::~BackgroundDesk() = default;

bool BackgroundDesk::keeps_running() const
{
    if (!window)
        return false;
    const QList<Timer> &timers = window->desk->timers();
    return std::any_of(timers.begin(), timers.end(), [](const Timer &t) { return t.running; });
}

void BackgroundDesk::start_hidden()
{
    hide_window();
}

void BackgroundDesk::toggle_window()
{
    if (!window)
        return;
    if (isHidden || !window->isVisible())
        show_window();
    else
        hide_window();
}

void BackgroundDesk::quit()
{
    quitting = true;
    QCoreApplication::quit();
}

void BackgroundDesk::finish()
{
    wake->stop();
    if (launcher)
        launcher->clear();
    if (tray)
        tray->hide();
}

BackgroundDesk::WhenClosed BackgroundDesk::when_closed() const
{
    const QString answer = settings ? settings->value(whenClosedKey).toString() : QString();
    if (answer == QLatin1String("keep"))
        return WhenClosed::KeepRunning;
    if (answer == QLatin1String("quit"))
        return WhenClosed::Quit;
    return WhenClosed::Ask;
}

void BackgroundDesk::set_when_closed(WhenClosed answer)
{
    if (!settings)
        return;
    if (answer == WhenClosed::Ask)
        settings->remove(whenClosedKey);
    else
        settings->setValue(whenClosedKey, answer == WhenClosed::KeepRunning
                                              ? QStringLiteral("keep")
                                              : QStringLiteral("quit"));
}

std::optional<Instant> BackgroundDesk::last_run(const QSettings &settings)
{
    bool ok = false;
    const qint64 us = settings.value(lastRunKey).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Instant{microseconds{us}};
}

void BackgroundDesk::note_run(QSettings &settings, Instant now)
{
    settings.setValue(lastRunKey, qint64(now.time_since_epoch().count()));
}

ran_out::Text BackgroundDesk::missed_at_start(const DeskModel &desk, const QSettings &settings,
                                              std::optional<Instant> keptWritten,
                                              const local_clock::Reading &clock)
{
    std::optional<Instant> since = last_run(settings);
    if (keptWritten)
        since = since ? std::max(*since, *keptWritten) : *keptWritten;
    if (!since)
        return {};
    return ran_out::while_closed(ran_out::between(desk, *since, clock.instant), clock.now);
}

bool BackgroundDesk::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::Quit)
        quitting = true;
    if (watched != window)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        switch (on_close()) {
        case OnClose::Hide:
            event->ignore();
            hide_window();
            return true;
        case OnClose::Stay:
            event->ignore();
            return true;
        case OnClose::Quit:
            break;
        }
        // The close goes on, and the program ends with it.
        quitting = true;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    case QEvent::Show:
        if (isHidden)
            show_window();
        break;
    default:
        break;
    }
    return false;
}

BackgroundDesk::OnClose BackgroundDesk::on_close()
{
    if (quitting || !keeps_running())
        return OnClose::Quit;
    if (tray && Tray::available()) {
        if (settings && !settings->value(noticeKey).toBool()) {
            settings->setValue(noticeKey, true);
            emit tell(tr("The timers go on"),
                      tr("Kelvo Timers runs on in the tray and rings when a timer runs out. To "
                         "end it, choose Quit in the tray's menu or press Ctrl+Q."));
        }
        return OnClose::Hide;
    }
    WhenClosed answer = when_closed();
    if (answer == WhenClosed::Ask) {
        bool remember = false;
        answer = ask ? ask(&remember) : ask_with_a_box(&remember);
        if (remember && answer != WhenClosed::Ask)
            set_when_closed(answer);
    }
    return answer == WhenClosed::KeepRunning ? OnClose::Hide
           : answer == WhenClosed::Quit      ? OnClose::Quit
                                             : OnClose::Stay;
}

BackgroundDesk::WhenClosed BackgroundDesk::ask_with_a_box(bool *remember)
{
    QMessageBox box(QMessageBox::Question, tr("Kelvo Timers"),
                    tr("Timers are running. Keep them running in the background?"),
                    QMessageBox::NoButton, window);
    box.setInformativeText(tr("In the background they still ring when they run out. Starting "
                              "Kelvo Timers again shows the desk."));
    QPushButton *keep = box.addButton(tr("Keep running"), QMessageBox::AcceptRole);
    QPushButton *quitButton = box.addButton(tr("Quit"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(keep);
    auto *check = new QCheckBox(tr("Remember my choice"), &box);
    box.setCheckBox(check);
    box.exec();
    *remember = check->isChecked();
    if (box.clickedButton() == keep)
        return WhenClosed::KeepRunning;
    if (box.clickedButton() == quitButton)
        return WhenClosed::Quit;
    // Cancel: the window stays as it is.
    *remember = false;
    return WhenClosed::Ask;
}

void BackgroundDesk::hide_window()
{
    if (!window)
        return;
    isHidden = true;
    // The hidden desk ticks only when something changes by the clock.
    window->timer->stop();
    window->hide();
    if (tray)
        tray->set_window_shown(false);
    tick_hidden();
}

void BackgroundDesk::show_window()
{
    if (!window)
        return;
    isHidden = false;
    wake->stop();
    nextWake.reset();
    if (tray)
        tray->set_window_shown(true);
    if (!window->timer->isActive())
        window->timer->start();
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    window->update_time_engine();
}

void BackgroundDesk::tick_hidden()
{
    if (!window)
        return;
    // The model rings and auto deletes; no card is shown to follow it.
    local_clock::zone_changed();
    const local_clock::Reading clock = local_clock::read();
    window->desk->tick(clock.now, clock.instant);
    refresh();
}

void BackgroundDesk::ticked()
{
    refresh();
    if (!isHidden && window && window->timer->isActive())
        pace(local_clock::read());
}

void BackgroundDesk::pace(const local_clock::Reading &clock)
{
    // Every figure on the desk changes with the second: one tick at the start
    // of each is enough, but for a blink, which takes four.
    int interval = quarterTick;
    if (!wake_schedule::blinking(*window->desk, clock.now, clock.instant)) {
        const microseconds intoSecond = clock.now - local_clock::current_second(clock.now);
        interval = int(ceil<milliseconds>(seconds{1} - intoSecond).count() + wakeMargin.count());
    }
    // A coarse timer may fire up to 5 % early, just before the second it waits for.
    window->timer->setTimerType(Qt::PreciseTimer);
    window->timer->start(interval);
}

void BackgroundDesk::refresh()
{
    if (!window)
        return;
    const local_clock::Reading clock = local_clock::read();
    if (tray) {
        // The tray shows while the window is hidden or a timer runs.
        const bool wanted = isHidden || keeps_running();
        if (wanted) {
            tray->update(clock.now, clock.instant);
            if (!tray->visible())
                tray->show();
        } else if (tray->visible()) {
            tray->hide();
        }
    }
    if (launcher)
        launcher->update(*window->desk, clock.instant);
    if (isHidden)
        schedule();
}

void BackgroundDesk::schedule()
{
    const Instant now = local_clock::instant_now();
    nextWake = wake_schedule::next_wake(*window->desk, now);
    if (!nextWake) {
        wake->stop();
        return;
    }
    const milliseconds wait = ceil<milliseconds>(*nextWake - now) + wakeMargin;
    wake->start(int(std::min<std::int64_t>(wait.count(), std::numeric_limits<int>::max())));
}

void BackgroundDesk::woke(Instant asleepSince)
{
    if (!window)
        return;
    const local_clock::Reading clock = local_clock::read();
    const QList<ran_out::Missed> missed =
        ran_out::between(*window->desk, asleepSince, clock.instant);
    if (!missed.isEmpty())
        emit slept_through(missed);
    // The timers did not count while the computer slept: look at the clock now.
    if (isHidden)
        tick_hidden();
    else
        window->update_time_engine();
}

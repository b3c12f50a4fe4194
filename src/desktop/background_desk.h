// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/local_clock.h"
#include "core/ran_out.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class DeskModel;
class LauncherEntry;
class MainWindow;
class QSettings;
class QTimer;
class SleepWatch;
class Tray;

// The desk while its window may be closed. Closing the window while a timer
// runs or is paused hides it and keeps the program in the tray; with no
// timer running closing quits, as Quit always does. Where no panel hosts a
// tray, closing with running timers asks whether to keep them running (an
// answer that can be remembered). While the window is hidden the desk does
// not tick four times a second: one single-shot timer wakes it at the next
// moment anything changes by the clock (wake_schedule::next_wake()). It also
// keeps the tray and the taskbar's launcher entry up to date, and looks at
// the clock the moment the computer wakes from sleep. The shown window ticks
// at the start of each second, four times a second only while a timer blinks.
class BackgroundDesk : public QObject {
    Q_OBJECT

public:
    // What closing with running timers does where there is no tray.
    enum class WhenClosed { Ask, KeepRunning, Quit };

    // `settings` keeps the remembered answer and what was said once; the tray,
    // the launcher entry and the sleep watch are the caller's to give (null:
    // none), so tests use their own buses.
    BackgroundDesk(MainWindow *window, QSettings *settings, Tray *tray, LauncherEntry *launcher,
                   SleepWatch *sleep, QObject *parent = nullptr);
    ~BackgroundDesk() override;

    // Whether a timer runs or is paused: then closing the window keeps the desk.
    bool keeps_running() const;
    // Whether the window is hidden and the desk runs on its wake schedule.
    bool hidden() const { return isHidden; }
    // The desk starts hidden (--background): the window is not shown.
    void start_hidden();
    // Shows the window, or hides it into the tray.
    void toggle_window();
    // Quits the program: nothing asks, nothing is kept hidden.
    void quit();
    // At the end of the program: the tray and the launcher entry cleared.
    void finish();

    // Writes or removes the session's autostart entry, as the drawer's switch
    // asks; a failure puts the switch back and says why.
    void set_autostart(bool on);

    // The remembered answer for closing without a tray.
    WhenClosed when_closed() const;
    void set_when_closed(WhenClosed answer);

    // Where a test stands in for the question asked without a tray: it gets
    // the remembered answer's checkbox through *remember. Null asks with a
    // message box.
    std::function<WhenClosed(bool *remember)> ask;

    // The next wake of the hidden desk, or none while it is shown or nothing
    // changes by the clock.
    std::optional<Instant> next_wake() const { return nextWake; }
    QTimer *wake = nullptr;

    // What the program keeps between runs to tell what ran out while it was
    // closed: the moment it last ran (written at quit).
    static std::optional<Instant> last_run(const QSettings &settings);
    static void note_run(QSettings &settings, Instant now);
    // What to say at start of the timers of `desk` (the kept desk, just
    // opened) that ran out while no desk ran: since the last quit, or since
    // `keptWritten` (the kept desk's last write) when that is later, as after
    // a run that ended without quitting. Empty when none did.
    static ran_out::Text missed_at_start(const DeskModel &desk, const QSettings &settings,
                                         std::optional<Instant> keptWritten,
                                         const local_clock::Reading &clock);

signals:
    // Something for the user's eyes while the window may be hidden (the
    // first hide into the tray).
    void tell(const QString &summary, const QString &body);
    // The computer woke; these timers reached zero while it slept.
    void slept_through(const QList<ran_out::Missed> &missed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What a close of the window does: the program ends, the window hides
    // with the desk running on, or (the question cancelled) it stays.
    enum class OnClose { Quit, Hide, Stay };
    OnClose on_close();
    WhenClosed ask_with_a_box(bool *remember);
    void hide_window();
    void show_window();
    // The tray and the launcher entry at the window's tick, and the next wake
    // while hidden.
    void ticked();
    // The hidden desk's tick: the model's alone, then the tray, the launcher
    // entry and the next wake.
    void tick_hidden();
    // The shown window's next tick: at the next whole second, or in a
    // quarter of a second while a timer blinks.
    void pace(const local_clock::Reading &clock);
    void refresh();
    void schedule();
    void woke(Instant asleepSince);

    QPointer<MainWindow> window;
    QSettings *settings = nullptr;
    QPointer<Tray> tray;
    QPointer<LauncherEntry> launcher;
    bool isHidden = false;
    bool quitting = false;
    std::optional<Instant> nextWake;
};

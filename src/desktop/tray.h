// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/countdown.h"
#include "core/desk_model.h"
#include "core/local_clock.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QSystemTrayIcon;

// The desk in the panel's tray while its window may be hidden: an icon that
// draws the most urgent timer as a pie in its colour (the share of its time
// left), a tooltip that lists the running timers with their time left, and a
// menu that shows the desk, pauses, resumes or lengthens the next timers, and
// quits. A click shows or hides the window. The texts and the picture are
// made without a tray, so they are tested where no panel hosts one.
class Tray : public QObject {
    Q_OBJECT

public:
    // How many timers the menu lists.
    static constexpr int menuTimers = 5;

    explicit Tray(DeskModel *desk, QObject *parent = nullptr);
    ~Tray() override;

    // Whether a panel hosts tray icons now.
    static bool available();

    // How much time a timer has at `now`, in the tray's coarse words:
    // "5 min left", "1 h 05 min left", "under a minute left", "paused, 5 min
    // left", "ran out at 10:52".
    static QString left_text(const Timer &timer, const DeskSettings &settings, LocalDateTime now,
                             Instant now_instant);
    // "Kelvo Timers", then a line per running timer, the most urgent first:
    // "Pasta: 5 min left".
    static QString tooltip_text(const DeskModel &desk, LocalDateTime now, Instant now_instant);
    // The running timers the menu lists, the next to run out first, then those
    // in overtime, then the paused ones.
    static QList<TimerId> listed(const DeskModel &desk, Instant now_instant);
    // The pie of a timer's state with `share_gone` of its time gone, `size`
    // pixels square: the share left in the counter's colour (grey while
    // paused, all green in overtime) on a dark disc.
    static QImage pie(const countdown::State &state, double share_gone, int size);

    // The icon and tooltip at `now`; changes nothing when both read as before.
    void update(LocalDateTime now, Instant now_instant);
    // Whether the menu offers to show or to hide the desk.
    void set_window_shown(bool shown);

    void show();
    void hide();
    bool visible() const;

    QSystemTrayIcon *icon = nullptr;
    QMenu *menu = nullptr;

signals:
    // A click on the icon, or the menu's Show/Hide desk.
    void toggle_window_requested();
    void quit_requested();

private:
    // The menu made afresh from the desk, just before it shows.
    void fill_menu();

    QPointer<DeskModel> desk;
    bool windowShown = true;
    // What the icon and the tooltip were made from last.
    QString iconKey;
    QString tooltip;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class DeskModel;
class QMenu;
class QPoint;
class QPushButton;
class QToolButton;
class QuickTimers;
struct QuickTimer;

// The menu of "+ Timer": the last timers started and the user's presets, each
// one click (or Enter) from running, and the presets' editor. It opens from
// the arrow beside the button, a right click on the button, or the Menu key
// while the button has the focus; a click on the button still adds a blank
// card.
class AddMenu : public QObject {
    Q_OBJECT

public:
    AddMenu(DeskModel *desk, QuickTimers *quick, QPushButton *addButton);

    // Adds the timer to the desk and starts it; false on a full desk.
    bool start(const QuickTimer &timer);
    // Fills the menu with what it offers now.
    void fill();

    QToolButton *arrow = nullptr;
    QMenu *menu = nullptr;

private:
    void open_at(const QPoint &global);
    void edit_presets();

    DeskModel *desk = nullptr;
    QuickTimers *quick = nullptr;
    QPushButton *addButton = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAbstractScrollArea;
class QWidget;

// Turns of the mouse wheel over a combo box that does not have the keyboard
// focus scroll the desk instead of changing the box, so scrolling a long desk
// never changes the timers that slide under the pointer. A box with the focus
// still takes the wheel.
class PickerWheel : public QObject {
    Q_OBJECT

public:
    explicit PickerWheel(QAbstractScrollArea *desk);

    // Watches every combo box inside `widget`; they no longer take the focus
    // from the wheel either.
    void watch(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractScrollArea *desk;
};

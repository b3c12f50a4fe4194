// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/picker_wheel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

PickerWheel::PickerWheel(QAbstractScrollArea *desk) : QObject(desk), desk(desk) {}

void PickerWheel::watch(QWidget *widget)
{
    const QList<QComboBox *> boxes = widget->findChildren<QComboBox *>();
    for (QComboBox *box : boxes) {
        // A combo box takes the focus from a wheel turn (before any filter
        // sees the turn), which would make it take the turn too.
        if ((box->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(this);
    }
}

bool PickerWheel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto *box = qobject_cast<QComboBox *>(watched);
    if (!box)
        return false;
    const QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == box || box->isAncestorOf(focus)))
        return false;
    // The scroll bar scrolls by the turn alone; where the pointer is does not matter.
    QCoreApplication::sendEvent(desk->verticalScrollBar(), event);
    return true;
}

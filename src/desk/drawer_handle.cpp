// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/drawer_handle.h"

#include <QMouseEvent>
#include <QPainter>

// Draws a small rounded grip in the middle of a strip of fixed height and turns a left press into
// a signal; opening the drawer is left to whoever is connected.
DrawerHandle::DrawerHandle(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(60);
    setCursor(Qt::PointingHandCursor);
}

void DrawerHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit open_requested();
    // QWidget's own handler ignores the press, so it also travels on to the parent.
    QWidget::mousePressEvent(event);
}

void DrawerHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#555")));
    // In a strip 400 wide the grip starts at 177.
    const int x = (width() - 46) / 2;
    const int y = (height() - 5) / 2;
    painter.drawRoundedRect(QRectF(x, y, 46, 5), 2.5, 2.5);
}

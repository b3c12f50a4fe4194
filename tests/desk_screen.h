// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What tests of partial repaints need: a desk on screen whose tick the test
// drives, running the events that are due, and reading what the screen shows
// of a widget.

#include "desk/main_window.h"

#include <QCoreApplication>
#include <QImage>
#include <QRectF>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWidget>

// Runs the events that are due, also those that running them posts (a
// relayout posts the repaint it needs).
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The part of the window's backing store under `w`: what the screen shows of
// it after the partial repaints so far (grab() would paint it afresh).
inline QImage on_screen(QWidget *w)
{
    QWidget *window = w->window();
    const QImage all = window->screen()->grabWindow(window->winId()).toImage();
    // The grab is in device pixels.
    const qreal ratio = window->devicePixelRatioF();
    const QRectF logical(w->mapTo(window, QPoint(0, 0)), w->size());
    const QRect device(QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect());
    return all.copy(device).convertToFormat(QImage::Format_RGB32);
}

// Polishes `w` and every widget inside it again and tells each its style
// changed: what Qt does for all of them when a sheet above them is replaced.
inline void repolish_all(QWidget *w)
{
    const QList<QWidget *> all = w->findChildren<QWidget *>() << w;
    for (QWidget *x : all) {
        x->style()->unpolish(x);
        x->style()->polish(x);
        QEvent change(QEvent::StyleChange);
        QCoreApplication::sendEvent(x, &change);
    }
}

// Shows `desk` at 900 x 600 with its own tick stopped; false if it was not
// exposed.
[[nodiscard]] inline bool show_still_desk(MainWindow &desk)
{
    desk.timer->stop();
    desk.resize(900, 600);
    desk.show();
    return QTest::qWaitForWindowExposed(&desk);
}

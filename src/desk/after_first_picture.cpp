// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/after_first_picture.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

// Holds one piece of work and runs it once, at whichever comes first: the event loop's turn after
// an expose event, or a timer of one second.
AfterFirstPicture::AfterFirstPicture(QWindow *window, std::function<void()> work)
    : QObject(window), work(std::move(work))
{
    window->installEventFilter(this);
    QTimer::singleShot(1000, this, &AfterFirstPicture::run);
}

bool AfterFirstPicture::eventFilter(QObject *watched, QEvent *event)
{
    // Queued, because the filter sees the event before the window has handled it.
    if (event->type() == QEvent::Expose)
        QMetaObject::invokeMethod(this, &AfterFirstPicture::run, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void AfterFirstPicture::run()
{
    // Later exposes or the timer may still call this after the work has run.
    if (!work)
        return;
    // Emptied before the call, so work that runs an event loop cannot be started twice.
    std::exchange(work, nullptr)();
    deleteLater();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWindow;

// Runs work that a window's first picture does not need once that picture is
// made: Qt paints a window as it handles the window system's first expose of
// it, and the work is queued behind that. A window that is never exposed
// (started minimized, or covered) gets it after a second all the same.
class AfterFirstPicture : public QObject {
public:
    AfterFirstPicture(QWindow *window, std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    std::function<void()> work;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QTimer;

// The short-lived bar at the bottom of the desk that offers to take back a
// change that lost something ("Pasta deleted", "3 timers restarted"). It goes away by itself after a few seconds, but not
// while the pointer rests on it; the key (Ctrl+Z) keeps working after it.
class UndoBar : public QFrame {
    Q_OBJECT

public:
    explicit UndoBar(QWidget *parent = nullptr);

    // Shows the bar with what the undo would take back, for `lifetime` once more.
    void offer(const QString &text);
    // Hides the bar and stops its countdown.
    void dismiss();

    QLabel *message = nullptr;
    QPushButton *undoButton = nullptr;
    // Hides the bar when it runs out.
    QTimer *lifetime = nullptr;

    static constexpr int lifetimeMs = 8000;

signals:
    void undo_requested();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Runs the countdown unless the bar is in use.
    void resume();
};

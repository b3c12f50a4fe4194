// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class DeskModel;
class QLabel;
class QLineEdit;

// The field on the desk where a timer is typed in one line ("pasta 9m",
// "bus at 17:30"): Enter adds it and starts it, Shift+Enter adds it stopped.
// A line it cannot read stays in the field, adds nothing, and the reason
// shows beside it (and is the field's description for a screen reader).
class QuickEntry : public QWidget {
    Q_OBJECT

public:
    QuickEntry(DeskModel *desk, QWidget *window);

    // Adds the typed timer; false, with the reason shown, when it adds none.
    bool enter(bool start);

    QLineEdit *field = nullptr;
    QLabel *reason = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show_reason(const QString &text);

    DeskModel *desk = nullptr;
};

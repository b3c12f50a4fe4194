// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_model.h"

#include <QObject>
#include <QPointer>

class QUndoStack;

// The way back: every change the desk records becomes one step of an undo
// stack, so Ctrl+Z takes back whatever made it (a click, a key, a file, the
// tick's auto delete, a script). Edits of one field in a row are one step.
class DeskHistory : public QObject {
    Q_OBJECT

public:
    explicit DeskHistory(DeskModel *model, QObject *parent = nullptr);

    // Forgets every step (the desk that start-up opens is no change to take back).
    void clear();

    QUndoStack *stack = nullptr;

    // How many steps are kept: enough for a morning's mistakes, few enough
    // that a large desk's history stays small.
    static constexpr int limit = 100;

signals:
    // A change that lost something was just made: what the undo bar offers.
    void loss_recorded(const QString &text);

private:
    QPointer<DeskModel> model;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/desk_history.h"

#include <QCoreApplication>
#include <QUndoCommand>
#include <QUndoStack>

namespace {

// One recorded change. The change is made already when it is pushed, so its
// first redo does nothing.
class DeskCommand : public QUndoCommand {
public:
    // Turns each change the model reports into a command on an undo stack, and gives it back to
    // the model's apply to undo or redo it. The model has already made the change when it reports
    // it, while pushing a command makes Qt call redo, so each command lets its first redo pass. Qt
    // then offers the new command to the one on top of the stack, which may absorb it if their ids
    // match.
    DeskCommand(DeskModel *model, DeskChange change)
        : QUndoCommand(change.text), model(model), change(std::move(change))
    {
    }

    // Qt never merges a command whose id is -1, so changes of kind 0 stay steps of their own.
    int id() const override { return change.mergeKind == 0 ? -1 : change.mergeKind; }

    bool mergeWith(const QUndoCommand *other) override
    {
        // Qt calls this only for equal ids, and the commands on this stack are all DeskCommands,
        // so the cast holds.
        const auto *next = static_cast<const DeskCommand *>(other);
        if (next->change.mergeId != change.mergeId)
            return false;
        // A group gathers its steps instead of replacing them: after three changes of one step
        // each the text counts 3 timers.
        if (change.mergeKind == DeskModel::MergeGroup) {
            change.steps.insert(change.steps.end(), next->change.steps.begin(),
                                next->change.steps.end());
            change.loses = change.loses || next->change.loses;
            change.text = QCoreApplication::translate("DeskModel", "%n timers deleted", nullptr,
                                                      int(change.steps.size()));
            setText(change.text);
            return true;
        }
        // Steps are paired by position below, so a differing number cannot merge and the newer
        // change stays separate.
        if (next->change.steps.size() != change.steps.size())
            return false;
        // The first edit's before with the last edit's after.
        for (std::size_t i = 0; i < change.steps.size(); ++i)
            change.steps[i].after = next->change.steps[i].after;
        change.nameAfter = next->change.nameAfter;
        return true;
    }

    void undo() override { model->apply(change, false); }

    void redo() override
    {
        if (std::exchange(first, false))
            return;
        model->apply(change, true);
    }

private:
    DeskModel *model;
    DeskChange change;
    bool first = true;
};

} // namespace

DeskHistory::DeskHistory(DeskModel *model, QObject *parent)
    : QObject(parent), stack(new QUndoStack(this)), model(model)
{
    // Qt accepts a limit only while the stack is empty, so it is set before any change can arrive.
    stack->setUndoLimit(limit);
    connect(model, &DeskModel::recorded, this, [this](const DeskChange &change) {
        if (!this->model)
            return;
        stack->push(new DeskCommand(this->model, change));
        // A change merged into the one before it offers the two together.
        if (change.loses)
            emit loss_recorded(stack->undoText());
    });
}

void DeskHistory::clear()
{
    stack->clear();
}

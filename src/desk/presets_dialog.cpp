// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/presets_dialog.h"

#include "core/quick_timers.h"
#include "core/timer_text.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Shows the presets held by QuickTimers as editable rows and passes each rename or removal back to
// it. The list keeps no data of its own: fill() rebuilds it from presets() at the start and on
// every presets_changed, so a row's index is also the index of its preset. An edit in place
// arrives as itemChanged, the same signal that filling the rows raises, and the filling flag tells
// the two apart.
PresetsDialog::PresetsDialog(QuickTimers *timers, QWidget *parent) : QDialog(parent), quick(timers)
{
    setObjectName(QStringLiteral("presetsDialog"));
    setWindowTitle(tr("Presets"));

    list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("presetList"));
    list->setAccessibleName(tr("Presets"));
    list->setColumnCount(2);
    list->setHeaderLabels({tr("Name"), tr("Time")});
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setStretchLastSection(false);

    renameButton = new QPushButton(tr("Rename"), this);
    removeButton = new QPushButton(tr("Remove"), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(renameButton, QDialogButtonBox::ActionRole);
    buttons->addButton(removeButton, QDialogButtonBox::ActionRole);
    // Enter in the list edits nothing and closes nothing by itself.
    renameButton->setAutoDefault(false);
    removeButton->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(renameButton, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem *item = list->currentItem())
            list->editItem(item, 0);
    });
    connect(removeButton, &QPushButton::clicked, this, &PresetsDialog::remove_current);
    connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (filling || column != 0)
            return;
        // The name is trimmed before it is passed on, so "  Tea " becomes "Tea". One of spaces
        // alone becomes empty and never reaches rename_preset; like a refused name, it is replaced
        // by the stored one when fill() rebuilds the rows.
        const QString name = item->text(0).trimmed();
        const int index = list->indexOfTopLevelItem(item);
        if (name.isEmpty() || !quick->rename_preset(index, name))
            fill();
    });
    connect(quick, &QuickTimers::presets_changed, this, &PresetsDialog::fill);
    connect(list, &QTreeWidget::currentItemChanged, this, [this] {
        renameButton->setEnabled(list->currentItem());
        removeButton->setEnabled(list->currentItem());
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(420, 300);
    fill();
}

void PresetsDialog::fill()
{
    // Read before clear() takes the rows away. With no current row the index is -1, which max
    // turns into 0.
    const int current = std::max(0, list->indexOfTopLevelItem(list->currentItem()));
    // Making a row editable raises itemChanged for it; without this flag each row being filled
    // would be handled as a rename by the user.
    filling = true;
    list->clear();
    for (const QuickTimer &t : quick->presets()) {
        auto *item = new QTreeWidgetItem(list, {t.name, timer_text::time_words(t.mode, t.seconds)});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    filling = false;
    // The selection stays at its place in the list, or moves to the new last row: with three rows
    // and the last (2) removed, min(2, 1) selects row 1.
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(std::min(current, list->topLevelItemCount() - 1)));
    // Set here as well as on currentItemChanged, so that an emptied list leaves both buttons
    // disabled.
    renameButton->setEnabled(list->currentItem());
    removeButton->setEnabled(list->currentItem());
}

void PresetsDialog::remove_current()
{
    // Does not touch the rows itself; they follow through presets_changed.
    if (QTreeWidgetItem *item = list->currentItem())
        quick->remove_preset(list->indexOfTopLevelItem(item));
}

void PresetsDialog::keyPressEvent(QKeyEvent *event)
{
    // While a name is edited in place the focus is in its editor, not the list, so Delete there
    // does not remove the preset.
    if (event->key() == Qt::Key_Delete && list->hasFocus()) {
        remove_current();
        return;
    }
    QDialog::keyPressEvent(event);
}

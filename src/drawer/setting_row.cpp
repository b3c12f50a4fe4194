// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawer/setting_row.h"

#include "drawer/switch.h"

#include <QHBoxLayout>
#include <QLabel>

// Lays out a label and a Switch in a row 22 pixels high that grows only in width. The switch is
// the label's buddy and gets the text as its accessible name just once, so changing the label
// later does not rename it.
SettingRow::SettingRow(const QString &text, bool checked, QWidget *parent) : QWidget(parent)
{
    setFixedHeight(22);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    label = new QLabel(text);
    label->setObjectName(QStringLiteral("label"));
    label->setFixedHeight(22);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    checkbox = new Switch(checked);
    checkbox->setObjectName(QStringLiteral("checkbox"));
    checkbox->setAccessibleName(text);
    label->setBuddy(checkbox);

    layout->addWidget(label);
    layout->addStretch(0);
    layout->addWidget(checkbox);
}

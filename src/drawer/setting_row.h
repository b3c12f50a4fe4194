// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class Switch;

// One line of the drawer: a label on the left, a switch flush right. The
// switch is named for screen readers by the row's text; the drawer renames
// the switches of rows whose text changes with their state.
class SettingRow : public QWidget {
    Q_OBJECT

public:
    explicit SettingRow(const QString &text, bool checked = false, QWidget *parent = nullptr);

    QLabel *label = nullptr;
    Switch *checkbox = nullptr;
};

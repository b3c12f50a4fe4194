// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QuickTimers;

// The user's presets, renamed and removed: each a row of its name (edited in
// place with F2, a double click or Rename) and its time; Delete or Remove
// takes the selected one away.
class PresetsDialog : public QDialog {
    Q_OBJECT

public:
    PresetsDialog(QuickTimers *quick, QWidget *parent = nullptr);

    QTreeWidget *list = nullptr;
    QPushButton *renameButton = nullptr;
    QPushButton *removeButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill();
    void remove_current();

    QuickTimers *quick = nullptr;
    bool filling = false;
};

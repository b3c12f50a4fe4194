// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class QComboBox;

// What a screen reader reads of a card's time picker: "Minutes" as its name
// and the number it shows as its value, which the value interface also reads
// and sets. (Qt's own combo box on Linux reads the shown item as the name,
// so a picker would be heard as "06" with nothing to say what it counts.)
class PickerAccess : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PickerAccess(QComboBox *picker);

    // For QAccessible::installFactory: the interface of a card's picker.
    static QAccessibleInterface *factory(const QString &className, QObject *object);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType t) override;
    // Its list, then its edit field.
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    QComboBox *picker() const;
};

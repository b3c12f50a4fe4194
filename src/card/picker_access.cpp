// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/picker_access.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

// Presents a card's combo box to a screen reader as a box with a value, a popup and two possible
// children. The factory takes only boxes whose direct parent is a TimerWidget; after that each
// answer is read from the box when asked, with no copy kept here. The list is child 0 and the edit
// field child 1, an order that childCount(), child() and indexOfChild() must share.
PickerAccess::PickerAccess(QComboBox *picker) : QAccessibleWidget(picker, QAccessible::ComboBox) {}

QAccessibleInterface *PickerAccess::factory(const QString &className, QObject *object)
{
    // The pickers are the combo boxes of a card; the desk has no others.
    auto *picker = qobject_cast<QComboBox *>(object);
    // The card's Picker class has no Q_OBJECT, so its meta-object still gives the name QComboBox.
    if (className != QLatin1String("QComboBox") || !picker || !picker->parent() ||
        !picker->parent()->inherits("TimerWidget"))
        return nullptr;
    return new PickerAccess(picker);
}

QComboBox *PickerAccess::picker() const
{
    return static_cast<QComboBox *>(object());
}

QAccessible::State PickerAccess::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = picker()->isEditable();
    s.expandable = true;
    const bool open = picker()->view() && picker()->view()->isVisible();
    s.expanded = open;
    s.collapsed = !open;
    return s;
}

QString PickerAccess::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return picker()->currentText();
    return QAccessibleWidget::text(t);
}

void *PickerAccess::interface_cast(QAccessible::InterfaceType t)
{
    // The cast matters: the value interface is a second base, at another address than the object's
    // start.
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

int PickerAccess::childCount() const
{
    return picker()->lineEdit() ? 2 : 1;
}

QAccessibleInterface *PickerAccess::child(int index) const
{
    // Asking for the list makes it: only a screen reader that walks the
    // picker does.
    if (index == 0)
        return QAccessible::queryAccessibleInterface(picker()->view());
    if (index == 1 && picker()->lineEdit())
        return QAccessible::queryAccessibleInterface(picker()->lineEdit());
    return nullptr;
}

// A list counts as child 0 when its grandparent is the picker, as the popup's frame lies between
// the two.
int PickerAccess::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    if (child->object() == picker()->lineEdit())
        return 1;
    // Not picker()->view(), which would make the list.
    if (qobject_cast<QAbstractItemView *>(child->object()) && child->object()->parent() &&
        child->object()->parent()->parent() == picker())
        return 0;
    return -1;
}

QStringList PickerAccess::actionNames() const
{
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void PickerAccess::doAction(const QString &actionName)
{
    if (actionName == showMenuAction() || actionName == pressAction()) {
        if (picker()->isEnabled())
            picker()->showPopup();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QVariant PickerAccess::currentValue() const
{
    // Item i shows the number i, so the index serves as the value: "06" is 6.
    return picker()->currentIndex();
}

void PickerAccess::setCurrentValue(const QVariant &value)
{
    // As the user's own choice; a locked card takes none.
    bool ok = false;
    // A value out of range is dropped, not clamped: with 60 items, 59 is taken and 60 changes
    // nothing.
    const int index = value.toInt(&ok);
    if (ok && picker()->isEnabled() && index >= 0 && index < picker()->count())
        picker()->setCurrentIndex(index);
}

QVariant PickerAccess::maximumValue() const
{
    return picker()->count() - 1;
}

QVariant PickerAccess::minimumValue() const
{
    return 0;
}

QVariant PickerAccess::minimumStepSize() const
{
    return 1;
}

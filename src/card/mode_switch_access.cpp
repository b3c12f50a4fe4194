// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/mode_switch_access.h"

#include "card/modeswitchtime.h"

ModeSwitchAccess::ModeSwitchAccess(ModeSwitchTime *modeSwitch)
    : QAccessibleWidget(modeSwitch, QAccessible::CheckBox)
{
}

QAccessibleInterface *ModeSwitchAccess::factory(const QString &className, QObject *object)
{
    auto *modeSwitch = qobject_cast<ModeSwitchTime *>(object);
    if (className != QLatin1String("ModeSwitchTime") || !modeSwitch)
        return nullptr;
    return new ModeSwitchAccess(modeSwitch);
}

ModeSwitchTime *ModeSwitchAccess::modeSwitch() const
{
    return static_cast<ModeSwitchTime *>(object());
}

QAccessible::State ModeSwitchAccess::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = modeSwitch()->isChecked();
    return s;
}

QString ModeSwitchAccess::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return modeSwitch()->shown_mode();
    if (t == QAccessible::Description) {
        // A screen reader on Linux reads no value of a check box: the word
        // goes before the description too ("Target. Locked with the desk").
        const QString more = QAccessibleWidget::text(t);
        return more.isEmpty() ? modeSwitch()->shown_mode()
                              : modeSwitch()->shown_mode() + QStringLiteral(". ") + more;
    }
    return QAccessibleWidget::text(t);
}

QStringList ModeSwitchAccess::actionNames() const
{
    return QStringList{pressAction(), toggleAction()} + QAccessibleWidget::actionNames();
}

void ModeSwitchAccess::doAction(const QString &actionName)
{
    // A locked switch is disabled: click() does nothing then.
    if (actionName == pressAction() || actionName == toggleAction())
        modeSwitch()->click();
    else
        QAccessibleWidget::doAction(actionName);
}

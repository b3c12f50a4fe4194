// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class ModeSwitchTime;

// What a screen reader reads of a card's mode switch: a check box named
// "Mode" whose value is the word the switch shows in red ("Target" or
// "Duration"), checked in "Duration", and that word again at the start of
// its description; pressing or toggling it flips it.
class ModeSwitchAccess : public QAccessibleWidget {
public:
    explicit ModeSwitchAccess(ModeSwitchTime *modeSwitch);

    // For QAccessible::installFactory: the interface of a mode switch.
    static QAccessibleInterface *factory(const QString &className, QObject *object);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    ModeSwitchTime *modeSwitch() const;
};

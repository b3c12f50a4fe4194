// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class Counter;

// What a screen reader reads of a card's counter: what it shows, in words
// ("6 minutes 35 seconds left", "35 seconds over"), worked out when it is
// asked for, not on every tick.
class CounterAccess : public QAccessibleWidget {
public:
    explicit CounterAccess(Counter *counter);

    // For QAccessible::installFactory: the interface of a counter.
    static QAccessibleInterface *factory(const QString &className, QObject *object);

    QString text(QAccessible::Text t) const override;
};

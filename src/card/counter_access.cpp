// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/counter_access.h"

#include "card/counter.h"

// Hands Qt a static-text interface for a Counter and for no other object. A request for the name
// goes to in_words(); the other kinds of text fall through to QAccessibleWidget.
CounterAccess::CounterAccess(Counter *counter) : QAccessibleWidget(counter, QAccessible::StaticText)
{
}

QAccessibleInterface *CounterAccess::factory(const QString &className, QObject *object)
{
    auto *counter = qobject_cast<Counter *>(object);
    if (className != QLatin1String("Counter") || !counter)
        return nullptr;
    return new CounterAccess(counter);
}

QString CounterAccess::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return static_cast<const Counter *>(object())->in_words();
    return QAccessibleWidget::text(t);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/card_access.h"

#include "card/timer_widget.h"

// Shows a card to screen readers as a bordered widget whose children are the child widgets that
// pass one filter. Counting, fetching by index and finding an index each run that filter afresh,
// so they agree with one another as long as the card's children stay the same between calls.
CardAccess::CardAccess(TimerWidget *card) : QAccessibleWidget(card, QAccessible::Border) {}

QAccessibleInterface *CardAccess::factory(const QString &className, QObject *object)
{
    auto *card = qobject_cast<TimerWidget *>(object);
    if (className != QLatin1String("TimerWidget") || !card)
        return nullptr;
    return new CardAccess(card);
}

QWidgetList CardAccess::read_children() const
{
    QWidgetList read;
    for (QObject *o : widget()->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        // Windows (the card's menu) are read where they open.
        if (!w || w->isWindow() || w->objectName().startsWith(QLatin1String("separator")))
            continue;
        read.append(w);
    }
    return read;
}

int CardAccess::childCount() const
{
    return int(read_children().size());
}

QAccessibleInterface *CardAccess::child(int index) const
{
    const QWidgetList read = read_children();
    if (index < 0 || index >= read.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(read.at(index));
}

int CardAccess::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    // An object that is not a widget casts to null, which the list never holds, so the answer is
    // -1.
    return int(read_children().indexOf(qobject_cast<QWidget *>(child->object())));
}

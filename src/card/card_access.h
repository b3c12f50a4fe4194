// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>
#include <QWidgetList>

class TimerWidget;

// What a screen reader reads of a card: the card by its timer's name, and
// its controls and counter inside it. The ":" between the pickers are left
// out: the pickers' names say what each number is.
class CardAccess : public QAccessibleWidget {
public:
    explicit CardAccess(TimerWidget *card);

    // For QAccessible::installFactory: the interface of a card.
    static QAccessibleInterface *factory(const QString &className, QObject *object);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    // The card's widgets that are read, in the order they were made.
    QWidgetList read_children() const;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/undo_bar.h"

#include "look/desk_look.h"
#include "look/desk_keys.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

// Offers to take back a change for a limited time: offer() shows the bar with its message and
// starts a single-shot timer, and dismiss() hides it when the timer runs out. The pointer over the
// bar stops the timer, and leaving starts it again through resume(). The bar undoes nothing
// itself; a click on the button is passed on as undo_requested.
UndoBar::UndoBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("undoBar"));
    setAccessibleName(tr("Undo"));
    setStyleSheet(desk_look::buttons() + QStringLiteral(R"(
QFrame#undoBar {
    background-color: #222;
    border: 1px solid #00aaff;
    border-radius: 8px;
}
QFrame#undoBar QLabel {
    color: white;
    background: transparent;
    border: none;
}
)"));

    message = new QLabel(this);
    message->setObjectName(QStringLiteral("undoMessage"));
    // Shown as typed: a message holding "<b>" is not read as markup.
    message->setTextFormat(Qt::PlainText);

    undoButton = new QPushButton(tr("Undo"), this);
    undoButton->setObjectName(QStringLiteral("undoButton"));
    undoButton->setAccessibleName(tr("Undo"));
    undoButton->setToolTip(desk_keys::with_key(tr("Take back what was just lost"),
                                               desk_keys::undo_delete()));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 4, 4, 4);
    layout->setSpacing(12);
    layout->addWidget(message, 1);
    layout->addWidget(undoButton);

    lifetime = new QTimer(this);
    lifetime->setObjectName(QStringLiteral("lifetime"));
    lifetime->setSingleShot(true);
    lifetime->setInterval(lifetimeMs);
    connect(lifetime, &QTimer::timeout, this, &UndoBar::dismiss);
    connect(undoButton, &QPushButton::clicked, this, &UndoBar::undo_requested);

    hide();
}

void UndoBar::offer(const QString &text)
{
    message->setText(text);
    // The bar and its button carry the message in their accessible names, set before the alert
    // below so that it is announced with the new text.
    setAccessibleName(text);
    undoButton->setAccessibleName(tr("Undo %1").arg(text));
    show();
    raise();
    // Starting a running timer begins it anew, so a second offer gets the full lifetime, not what
    // was left of the first.
    lifetime->start();
    // Said at once by a screen reader, as a notice the user did not ask for.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void UndoBar::dismiss()
{
    // A timer left running would have nothing to hide, or would cut short a later showing.
    lifetime->stop();
    hide();
}

void UndoBar::resume()
{
    // Neither a hidden bar nor one under the pointer may start counting down.
    if (!isVisible() || underMouse())
        return;
    lifetime->start();
}

void UndoBar::enterEvent(QEnterEvent *event)
{
    lifetime->stop();
    QFrame::enterEvent(event);
}

void UndoBar::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    // The whole lifetime starts over, however much had passed before the pointer came.
    resume();
}

void UndoBar::mousePressEvent(QMouseEvent *event)
{
    // The bar lies over the bottom strip; a press on it must not open the drawer.
    event->accept();
}

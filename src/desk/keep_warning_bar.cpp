// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/keep_warning_bar.h"

#include "look/desk_look.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

// A notice laid over the top of its parent, in two forms: a failure, which may offer a retry, and
// a note, which can be dismissed. Both pass through show_text, which places the bar, shows it and
// announces text that is new. The retry button only emits a signal, so whoever handles it must
// show the outcome or call clear. A parent is required, because the bar filters its events and
// takes its width from it.
KeepWarningBar::KeepWarningBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("keepWarningBar"));
    setAccessibleName(tr("The desk is not kept"));
    setStyleSheet(desk_look::buttons() + QStringLiteral(R"(
QFrame#keepWarningBar {
    background-color: #3a1a00;
    border: 1px solid #ff8800;
    border-radius: 8px;
}
QFrame#keepWarningBar QLabel {
    color: white;
    background: transparent;
    border: none;
}
)"));

    message = new QLabel(this);
    message->setObjectName(QStringLiteral("keepWarningMessage"));
    // Any markup in the text is shown as typed instead of being rendered.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    retryButton = new QPushButton(tr("Try again"), this);
    retryButton->setObjectName(QStringLiteral("keepRetryButton"));
    retryButton->setAccessibleName(tr("Try again to keep the desk"));
    retryButton->setToolTip(tr("Write the desk to its file now"));
    connect(retryButton, &QPushButton::clicked, this, &KeepWarningBar::retry_requested);

    dismissButton = new QPushButton(tr("Dismiss"), this);
    dismissButton->setObjectName(QStringLiteral("keepDismissButton"));
    dismissButton->setAccessibleName(tr("Dismiss the notice"));
    dismissButton->setToolTip(tr("Hide this notice"));
    connect(dismissButton, &QPushButton::clicked, this, &KeepWarningBar::clear);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 4, 4, 4);
    layout->setSpacing(12);
    layout->addWidget(message, 1);
    layout->addWidget(retryButton);
    layout->addWidget(dismissButton);

    // The bar follows the window's width on its own, so the window needs no
    // knowledge of it.
    parent->installEventFilter(this);
    hide();
}

void KeepWarningBar::show_failure(const QString &text, bool retry)
{
    retryButton->setVisible(retry);
    // A failure cannot be dismissed by the user; it stays until clear is called or a note replaces
    // it.
    dismissButton->hide();
    show_text(text);
}

void KeepWarningBar::show_note(const QString &text)
{
    retryButton->hide();
    dismissButton->show();
    show_text(text);
}

void KeepWarningBar::show_text(const QString &text)
{
    // Must be worked out before the text is set and the bar shown, as both would make it false.
    // The same failure shown again while the bar is up is thus not announced twice.
    const bool news = isHidden() || message->text() != text;
    message->setText(text);
    setAccessibleDescription(text);
    // Resizes are ignored while the bar is hidden, so its place is worked out anew before it
    // shows.
    place();
    show();
    // Keeps the bar above the window's other children, which it overlaps.
    raise();
    if (news) {
        // Said at once by a screen reader, as a notice the user did not ask for.
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void KeepWarningBar::clear()
{
    hide();
    message->clear();
}

bool KeepWarningBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        place();
    // The event is passed on, so the parent still handles its own resize.
    return QFrame::eventFilter(watched, event);
}

void KeepWarningBar::place()
{
    const QWidget *window = parentWidget();
    const int margin = 8;
    // A window narrower than both margins gives 0, not a negative width.
    const int w = std::max(0, window->width() - 2 * margin);
    // The height follows the message as it wraps at this width; heightForWidth gives -1 when it
    // has no answer, and then the size hint serves.
    setGeometry(margin, margin, w, heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height());
}

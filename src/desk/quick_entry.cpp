// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/quick_entry.h"

#include "core/desk_model.h"
#include "core/desk_requests.h"
#include "look/desk_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Builds a one-line field that turns typed text into a timer on the desk, with a label under it
// for the reason when a line is refused. The event filter on the field catches Enter and
// Shift+Enter and calls enter(), which has desk_requests read the text and then add the timer to
// the model. show_reason() keeps the label and the field's accessible description at the same
// text.
QuickEntry::QuickEntry(DeskModel *model, QWidget *window) : QWidget(window), desk(model)
{
    setObjectName(QStringLiteral("quickEntry"));
    field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("quickEntryField"));
    field->setClearButtonEnabled(true);
    // Room for its hint, but it gives way to the clock on a narrow desk.
    field->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    field->setMinimumWidth(96);
    const QKeySequence key = desk_keys::quick_entry();
    field->setPlaceholderText(
        tr("pasta 9m, bus at 17:30 (%1)").arg(key.toString(QKeySequence::NativeText)));
    field->setAccessibleName(tr("Type a timer"));
    field->setToolTip(desk_keys::with_key(
        tr("Type a name and a time, such as \"pasta 9m\", \"tea 3:30\" or \"bus at 17:30\"; "
           "Enter starts it, Shift+Enter adds it stopped"),
        key));
    field->setStyleSheet(QStringLiteral(R"(
QLineEdit {
    background: #1a1a1a; color: #ffffff; border: 1px solid #555555;
    border-radius: 4px; padding: 4px 6px; font-size: 13px;
}
QLineEdit:focus { border-color: #00aaff; }
)"));
    field->installEventFilter(this);

    reason = new QLabel(this);
    reason->setObjectName(QStringLiteral("quickEntryReason"));
    reason->setStyleSheet(QStringLiteral("QLabel { color: #ff9a8a; font-size: 11px; }"));
    reason->setWordWrap(true);
    reason->setMaximumWidth(320);
    reason->hide();
    // A reason is about the line as it was entered, so it goes at the first edit.
    connect(field, &QLineEdit::textEdited, this, [this] { show_reason({}); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(field);
    layout->addWidget(reason);

    // The field's key, wherever the focus is on the desk.
    auto *focus = new QAction(tr("Type a timer"), this);
    focus->setShortcut(key);
    connect(focus, &QAction::triggered, field, [this] {
        field->setFocus(Qt::ShortcutFocusReason);
        // Whatever is left in the field, such as a refused line, is replaced by the next typing.
        field->selectAll();
    });
    // The action's shortcut works through the widget it is added to; on this widget alone it would
    // not answer while the focus is elsewhere in the window.
    window->addAction(focus);
}

bool QuickEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the number pad carries KeypadModifier. Left in, it would match neither case
        // below and the key would add nothing.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
            enter(mods == Qt::NoModifier);
            // The key is used up even when the line was refused. Enter with another modifier, such
            // as Ctrl, goes on to the field as usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool QuickEntry::enter(bool start)
{
    // One reading gives both the local time and the instant, so the two describe the same moment.
    const local_clock::Reading clock = local_clock::read();
    desk_requests::Refusal refusal;
    const std::optional<Timer> t =
        desk_requests::text_timer(field->text(), start, clock.now, &refusal, clock.instant);
    // The order matters: *t is read only when the text gave a timer. Both steps write to the same
    // refusal, so the reason shown is that of the step that failed, and the text stays in the
    // field to be corrected.
    if (!t || !desk_requests::add(*desk, *t, &refusal)) {
        show_reason(refusal.reason);
        return false;
    }
    show_reason({});
    field->clear();
    return true;
}

void QuickEntry::show_reason(const QString &text)
{
    // Called on every edit, mostly with an empty text while none is shown; then there is nothing
    // to update.
    if (reason->text() == text)
        return;
    reason->setText(text);
    reason->setVisible(!text.isEmpty());
    field->setAccessibleDescription(text);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// The desk window's keyboard shortcuts, in one place for the shortcuts
// themselves and for the tooltips of the controls they stand for.
namespace desk_keys {

inline QKeySequence add_timer()
{
    return QKeySequence(Qt::CTRL | Qt::Key_N);
}
inline QKeySequence save()
{
    return QKeySequence(Qt::CTRL | Qt::Key_S);
}
inline QKeySequence open()
{
    return QKeySequence(Qt::CTRL | Qt::Key_O);
}
// Return on the main keyboard, Enter on the keypad; tooltips show the first.
inline QList<QKeySequence> start_all()
{
    return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Enter)};
}
inline QKeySequence lock()
{
    return QKeySequence(Qt::CTRL | Qt::Key_L);
}
inline QKeySequence drawer()
{
    return QKeySequence(Qt::Key_F10);
}
inline QKeySequence close_drawer()
{
    return QKeySequence(Qt::Key_Escape);
}
inline QKeySequence quit()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Q);
}
inline QKeySequence undo_delete()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Z);
}

// "Save the timers (Ctrl+S)": a tooltip that names its key as the platform writes it.
inline QString with_key(const QString &text, const QKeySequence &key)
{
    return QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText));
}

} // namespace desk_keys

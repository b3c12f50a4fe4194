// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QKeySequence>
#include <QList>
#include <QString>

// The desk window's keyboard shortcuts, in one place for the shortcuts
// themselves and for the tooltips of the controls they stand for.
namespace desk_keys {

// The platform's key for a standard command, or ours where it has none.
inline QKeySequence standard_or(QKeySequence::StandardKey key, const QKeySequence &ours)
{
    const QKeySequence standard(key);
    return standard.isEmpty() ? ours : standard;
}

inline QKeySequence add_timer()
{
    return standard_or(QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N));
}
// The field where a timer is typed in one line.
inline QKeySequence quick_entry()
{
    return QKeySequence(Qt::CTRL | Qt::Key_T);
}
inline QKeySequence save()
{
    return standard_or(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
}
inline QKeySequence open()
{
    return standard_or(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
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
    return standard_or(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
}
// The platform's keys for undo and redo, Ctrl+Z first (Ctrl+Shift+Z for redo
// where the platform has no key of its own for it).
inline QList<QKeySequence> undo()
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Undo);
    if (keys.isEmpty())
        keys.append(QKeySequence(Qt::CTRL | Qt::Key_Z));
    return keys;
}
inline QList<QKeySequence> redo()
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence shiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    keys.removeAll(shiftZ);
    keys.prepend(shiftZ);
    return keys;
}
inline QKeySequence undo_delete()
{
    return undo().value(0);
}

// "Save the timers (Ctrl+S)": a tooltip that names its key as the platform writes it.
inline QString with_key(const QString &text, const QKeySequence &key)
{
    return QCoreApplication::translate("desk_keys", "%1 (%2)")
        .arg(text, key.toString(QKeySequence::NativeText));
}

} // namespace desk_keys

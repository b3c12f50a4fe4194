// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Starting the desk with the session: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/io.github.kelvo.Timers.desktop, that starts the
// program with --background (into the tray, the window hidden). The session
// reads the entry at login; the program only writes and removes it.
namespace autostart {

// Where the entry lies; empty when there is no configuration folder.
QString entry_path();
// Whether the entry is there.
bool enabled();
// The entry's text for `program` (a path; quoted, as a desktop entry's Exec
// key wants it, when it holds spaces or quotes).
QByteArray entry(const QString &program);
// Writes the entry for `program`, or removes it. False, with the reason in
// *error, when the file could not be written or removed.
bool set_enabled(bool on, const QString &program, QString *error = nullptr);

} // namespace autostart

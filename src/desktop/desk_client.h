// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/command_line.h"

#include <QDBusConnection>
#include <QString>

// The command line's side of the session's one desk: asks the desk that runs
// for what the command line asked, and starts one when none runs.
namespace desk_client {

// Whether a desk holds the name on `bus`.
bool running(const QDBusConnection &bus);

// Asks the running desk for `request`, brought to the front when `activate`.
// Prints what it answers (an id, the list) on standard output and a refusal
// on standard error; returns the program's exit status.
int hand_over(const QDBusConnection &bus, const CommandLine::Request &request, bool activate);

// Starts a desk of its own, detached from this process and its output, and
// waits until it is on the bus. False, with the reason, when it did not come.
bool start_desk(const QDBusConnection &bus, QString *error);

// "kelvo-timers: <text>" on standard error.
void print_error(const QString &text);

} // namespace desk_client

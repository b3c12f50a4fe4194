// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/command_line.h"

#include <QString>

// A script's request (--add, --start-all, --list) where there is no session
// bus, so no running desk can be asked: it is made on the kept desk itself,
// under the kept desk's lock, and written before the command ends; then a
// desk is started that shows it and keeps it from there. A desk that runs
// already (it holds the lock) cannot be reached, and the command says so
// and changes nothing.
namespace offline_request {

// Makes `request` on the kept desk at `keptPath`, printing what the desk
// would answer (an id, the list) on standard output and a refusal on
// standard error. Starts `desk` (a program, empty for none) once the change
// is kept. Returns the program's exit status: 0 when what was asked is kept.
int run(const CommandLine::Request &request, const QString &keptPath, const QString &desk);

} // namespace offline_request

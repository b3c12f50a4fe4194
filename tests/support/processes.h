// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's own processes in tests of start-up and of the one desk.

#include <QByteArray>
#include <QFile>
#include <QString>

// Whether the process catches `sig` yet, by its line "SigCgt:" in /proc: the
// program handles the session's signals once its desk is up.
inline bool catches(qint64 pid, int sig)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
    }
    return false;
}

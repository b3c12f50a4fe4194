// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_requests.h"

#include <QDBusArgument>
#include <QList>
#include <QMetaType>

// A TimerRow on the bus is the struct (tsssx).
using desk_requests::TimerRow;

inline QDBusArgument &operator<<(QDBusArgument &argument, const TimerRow &row)
{
    argument.beginStructure();
    argument << qulonglong(row.id) << row.name << row.mode << row.state << qlonglong(row.seconds);
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, TimerRow &row)
{
    qulonglong id = 0;
    qlonglong seconds = 0;
    argument.beginStructure();
    argument >> id >> row.name >> row.mode >> row.state >> seconds;
    argument.endStructure();
    row.id = id;
    row.seconds = seconds;
    return argument;
}

Q_DECLARE_METATYPE(TimerRow)

// Makes TimerRow and its list known to QtDBus; before the first call or export.
void register_desk_bus_types();

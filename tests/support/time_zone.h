// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Running a test in a zone of its choosing, whatever the machine's.

#include "core/local_clock.h"

#include <QByteArray>
#include <QtGlobal>

// Sets TZ to `zone` ("Europe/Berlin", ":Asia/Kolkata", a POSIX rule) and lets
// the local clock notice it, as its tick would.
inline void use_zone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    local_clock::zone_changed();
}

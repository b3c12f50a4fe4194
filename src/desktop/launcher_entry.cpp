// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/launcher_entry.h"

#include "core/desk_model.h"
#include "core/wake_schedule.h"
#include "desktop/app_id.h"

#include <QDBusMessage>

using namespace std::chrono;

// Broadcasts the desk's state to taskbars as a signal, and only when it changed. update() works
// out the properties from the timers, compares them with the ones sent last and hands them to
// send(), which remembers them; clear() sends the empty set by the same way. This constructor only
// picks the session bus for the other one.
LauncherEntry::LauncherEntry(QObject *parent) : LauncherEntry(QDBusConnection::sessionBus(), parent)
{
}

LauncherEntry::LauncherEntry(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), bus(bus)
{
}

QString LauncherEntry::app_uri()
{
    return QStringLiteral("application://%1.desktop").arg(QLatin1String(kelvo_app_id));
}

LauncherEntry::Properties LauncherEntry::properties_at(const DeskModel &desk, Instant now)
{
    Properties p;
    for (const Timer &t : desk.timers()) {
        const std::optional<Instant> zero = wake_schedule::zero_instant(t);
        // Left out of the count and the urgent flag, though most_urgent() below still gets the
        // whole desk.
        if (!zero)
            continue;
        ++p.count;
        // The window includes the moment of zero and excludes its end, so the flag drops exactly
        // urgent_seconds after zero.
        if (*zero <= now && now < *zero + seconds{wake_schedule::urgent_seconds})
            p.urgent = true;
    }
    if (const Timer *urgent = wake_schedule::most_urgent(desk, now)) {
        p.progressVisible = true;
        p.progress = wake_schedule::share_gone(*urgent, now);
    }
    return p;
}

QVariantMap LauncherEntry::dictionary(const Properties &p)
{
    // All five keys go out each time, so a value that went back to false or 0 is told too. The
    // cast matters because QtDBus marshals qint64 but not long, which std::int64_t may be.
    return {
        {QStringLiteral("count"), qint64(p.count)},
        {QStringLiteral("count-visible"), p.count > 0},
        {QStringLiteral("progress"), p.progress},
        {QStringLiteral("progress-visible"), p.progressVisible},
        {QStringLiteral("urgent"), p.urgent},
    };
}

void LauncherEntry::update(const DeskModel &desk, Instant now)
{
    const Properties p = properties_at(desk, now);
    // Nothing to take off a launcher that was never told anything.
    if (p == last && (sentOnce || p == Properties{}))
        return;
    send(p);
}

void LauncherEntry::clear()
{
    // A second call sends nothing, as the first left `last` at its defaults.
    if (sentOnce && last != Properties{})
        send({});
}

void LauncherEntry::send(const Properties &properties)
{
    // Stored before the connection is checked, so sent() gives these values even without a bus.
    last = properties;
    sentOnce = true;
    if (!bus.isConnected())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(QString(path), QString(interface), QStringLiteral("Update"));
    signal << app_uri() << dictionary(properties);
    bus.send(signal);
}

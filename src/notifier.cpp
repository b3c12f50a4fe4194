// SPDX-License-Identifier: GPL-3.0-or-later
#include "notifier.h"

#include "app_id.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <QtDebug>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

// Starts on a named connection that is never opened here; sessionBus makes the first notify() swap
// in the real one, so constructing a Notifier touches no bus.
Notifier::Notifier(QObject *parent)
    : QObject(parent), bus(QStringLiteral("kelvo-notifier-unconnected")), sessionBus(true)
{
}

Notifier::Notifier(const QDBusConnection &bus, QObject *parent) : QObject(parent), bus(bus) {}

Notifier::~Notifier() = default;

// The key serves only as a map key and is never dereferenced.
void Notifier::notify(const QObject *key, const QString &summary, const QString &body)
{
    // Comes before the connection check, so the old notification goes even when the new one cannot
    // be sent, and a key has at most one entry.
    withdraw(key);
    if (sessionBus) {
        // Cleared whatever the outcome: the session bus is fetched once, and later calls only test
        // that connection again.
        sessionBus = false;
        bus = QDBusConnection::sessionBus();
    }
    if (!bus.isConnected()) {
        warn_once(bus.lastError().isValid() ? bus.lastError().message()
                                            : tr("there is no session bus"));
        return;
    }

    QDBusMessage call =
        QDBusMessage::createMethodCall(service, objectPath, interface, QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed")},
        {QStringLiteral("category"), QStringLiteral("x-kelvo.timer.elapsed")},
        {QStringLiteral("desktop-entry"), QString::fromLatin1(kelvo_app_id)},
    };
    // The D-Bus signature follows the C++ types, hence the explicit uint and int. 0 replaces no
    // earlier notification, and -1 leaves the display time to the service.
    call << QStringLiteral("Kelvo Timers") << uint(0) << QString::fromLatin1(kelvo_app_id)
         << summary << body << QStringList() << hints << int(-1);

    // Shared by the map and the reply handler, so the handler can still read withdrawn after
    // withdraw() has erased the map's entry.
    auto entry = std::make_shared<Shown>();
    shown[key] = entry;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, key, entry](QDBusPendingCallWatcher *watcher) {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isError()) {
                    const auto it = shown.find(key);
                    // The key may hold a newer entry by now: if notify() runs twice and the first
                    // call then fails, the second call's entry must stay.
                    if (it != shown.end() && it->second == entry)
                        shown.erase(it);
                    warn_once(reply.error().message());
                    return;
                }
                entry->id = reply.value();
                // Withdrawn while the call was on its way.
                if (entry->withdrawn)
                    close(entry->id);
            });
}

void Notifier::withdraw(const QObject *key)
{
    const auto it = shown.find(key);
    if (it == shown.end())
        return;
    // Copied before the erase, which may drop the last other reference.
    const std::shared_ptr<Shown> entry = it->second;
    shown.erase(it);
    // An id of 0 means no reply yet; the flag then has the reply handler close the notification
    // once its id is known.
    if (entry->id != 0)
        close(entry->id);
    else
        entry->withdrawn = true;
}

void Notifier::close(uint id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath, interface,
                                                       QStringLiteral("CloseNotification"));
    call << id;
    // A notification the user dismissed already is no longer there; the
    // service's error for it says nothing the desk needs.
    bus.asyncCall(call);
}

void Notifier::warn_once(const QString &reason)
{
    // One flag covers both a missing bus and a failed call, so whichever comes first is the one
    // reported.
    if (warned)
        return;
    warned = true;
    qWarning().noquote() << tr("Kelvo Timers: no desktop notification service answers (%1); "
                               "timers that run out show no notification.")
                                .arg(reason);
}

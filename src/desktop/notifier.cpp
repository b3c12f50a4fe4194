// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/notifier.h"

#include "desktop/app_id.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>
#include <QtDebug>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage call_to(const QString &destination, const QString &method)
{
    return QDBusMessage::createMethodCall(destination, objectPath, interface, method);
}

// The call failed because no server holds the service.
bool no_server(const QDBusError &error)
{
    return error.type() == QDBusError::ServiceUnknown ||
           error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}
} // namespace

Notifier::Notifier(QObject *parent)
    : QObject(parent), bus(QStringLiteral("kelvo-notifier-unconnected")), sessionBus(true)
{
}

Notifier::Notifier(const QDBusConnection &bus, QObject *parent) : QObject(parent), bus(bus) {}

Notifier::~Notifier() = default;

bool Notifier::connect_bus()
{
    if (sessionBus) {
        sessionBus = false;
        bus = QDBusConnection::sessionBus();
    }
    if (!bus.isConnected())
        return false;
    if (busReady)
        return true;
    busReady = true;
    serverWatcher =
        new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(serverWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                server_changed(newOwner);
            });
    // From any sender: key_of() matches the sender against the server that
    // gave the id, which also covers a server that took over a moment ago.
    bus.connect(QString(), objectPath, interface, QStringLiteral("ActionInvoked"), this,
                SLOT(server_action_invoked(uint, QString, QDBusMessage)));
    bus.connect(QString(), objectPath, interface, QStringLiteral("NotificationClosed"), this,
                SLOT(server_notification_closed(uint, uint, QDBusMessage)));
    return true;
}

void Notifier::notify(quint64 key, const QString &summary, const QString &body)
{
    notify(key, summary, body, NotifyOptions{});
}

void Notifier::notify(quint64 key, const QString &summary, const QString &body,
                      const NotifyOptions &options)
{
    withdraw(key);
    if (!connect_bus()) {
        warn_once(bus.lastError().isValid() ? bus.lastError().message()
                                            : tr("there is no session bus"));
        return;
    }
    auto entry = std::make_shared<Shown>();
    entry->summary = summary;
    entry->body = body;
    entry->options = options;
    shown[key] = entry;
    if (capabilitiesKnown) {
        send(key, entry);
    } else {
        waiting.emplace_back(key, entry);
        ask_capabilities();
    }
}

void Notifier::send(quint64 key, const std::shared_ptr<Shown> &entry)
{
    QStringList actions;
    if (entry->options.actions && server_shows_actions()) {
        actions << showAction << tr("Show") << restartAction << tr("Restart") << plusMinuteAction
                << tr("+1 minute");
    }
    QVariantMap hints{
        {QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed")},
        {QStringLiteral("category"), QStringLiteral("x-kelvo.timer.elapsed")},
        {QStringLiteral("desktop-entry"), QString::fromLatin1(kelvo_app_id)},
    };
    if (entry->options.quiet) {
        hints.remove(QStringLiteral("sound-name"));
        hints.insert(QStringLiteral("category"), QStringLiteral("x-kelvo.note"));
    }
    // A byte on the bus, as the notification protocol has it.
    if (entry->options.critical)
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));

    QDBusMessage call = call_to(service, QStringLiteral("Notify"));
    call << tr("Kelvo Timers") << uint(0) << QString::fromLatin1(kelvo_app_id) << entry->summary
         << entry->body << actions << hints << int(-1);

    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, key, entry](QDBusPendingCallWatcher *watcher) {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isError()) {
                    warn_once(reply.error().message());
                    const auto it = shown.find(key);
                    if (it == shown.end() || it->second != entry)
                        return;
                    // No server now (a desktop restarting its shell): the
                    // one that comes next shows it, unless it is withdrawn
                    // meanwhile (the timer was touched).
                    if (no_server(reply.error()))
                        waiting.emplace_back(key, entry);
                    else
                        shown.erase(it);
                    return;
                }
                entry->id = reply.value();
                entry->server = reply.reply().service();
                // Withdrawn while the call was on its way.
                if (entry->withdrawn)
                    close(*entry);
            });
}

void Notifier::withdraw(quint64 key)
{
    const auto it = shown.find(key);
    if (it == shown.end())
        return;
    const std::shared_ptr<Shown> entry = it->second;
    shown.erase(it);
    std::erase_if(waiting, [&entry](const auto &held) { return held.second == entry; });
    if (entry->id != 0)
        close(*entry);
    else
        entry->withdrawn = true;
}

void Notifier::ask_capabilities()
{
    if (capabilitiesKnown || capabilitiesAsked)
        return;
    if (!connect_bus()) {
        warn_once(bus.lastError().isValid() ? bus.lastError().message()
                                            : tr("there is no session bus"));
        learn({});
        return;
    }
    capabilitiesAsked = true;
    const int generation = serverGeneration;
    auto *watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(call_to(service, QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher *watcher) {
                watcher->deleteLater();
                // The server changed meanwhile, and the new one was asked.
                if (generation != serverGeneration)
                    return;
                capabilitiesAsked = false;
                const QDBusPendingReply<QStringList> reply = *watcher;
                if (reply.isError()) {
                    warn_once(reply.error().message());
                    learn({});
                } else {
                    learn(reply.value());
                }
            });
}

void Notifier::learn(const QStringList &answer)
{
    capabilities = answer;
    capabilitiesKnown = true;
    // Sent even when the answer was an error: a server that turns up later
    // makes itself known through the watcher.
    const auto held = std::exchange(waiting, {});
    for (const auto &[key, entry] : held) {
        if (!entry->withdrawn)
            send(key, entry);
    }
    emit capabilities_learnt();
}

bool Notifier::server_plays_sounds() const
{
    return capabilities.contains(QLatin1String("sound"));
}

bool Notifier::server_shows_actions() const
{
    return capabilities.contains(QLatin1String("actions"));
}

void Notifier::server_changed(const QString &newOwner)
{
    // A new server counts its ids from 1 again: an id of the old one must
    // neither close nor name one of the new one's notifications. Those the new
    // one gave already (its name was taken before the change reached us) stay.
    for (auto it = shown.begin(); it != shown.end();) {
        if (it->second->id != 0 && it->second->server != newOwner)
            it = shown.erase(it);
        else
            ++it;
    }
    ++serverGeneration;
    capabilitiesKnown = false;
    capabilitiesAsked = false;
    if (!newOwner.isEmpty() || !waiting.empty())
        ask_capabilities();
}

quint64 Notifier::key_of(uint id, const QString &server, bool forget)
{
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (it->second->id == id && it->second->server == server) {
            quint64 key = it->first;
            if (forget)
                shown.erase(it);
            return key;
        }
    }
    return 0;
}

void Notifier::server_action_invoked(uint id, const QString &action, const QDBusMessage &message)
{
    if (quint64 key = key_of(id, message.service(), false))
        emit action_invoked(key, action);
}

void Notifier::server_notification_closed(uint id, uint, const QDBusMessage &message)
{
    if (quint64 key = key_of(id, message.service(), true))
        emit closed(key);
}

void Notifier::close(const Shown &entry)
{
    // To the server that gave the id, by its unique name: should it have gone,
    // the call fails instead of reaching whichever server has the service now.
    QDBusMessage call = call_to(entry.server, QStringLiteral("CloseNotification"));
    call << entry.id;
    // A notification the user dismissed already is no longer there; the
    // service's error for it says nothing the desk needs.
    bus.asyncCall(call);
}

void Notifier::warn_once(const QString &reason)
{
    if (warned)
        return;
    warned = true;
    qWarning().noquote() << tr("Kelvo Timers: no desktop notification service answers (%1); "
                               "timers that run out show no notification.")
                                .arg(reason);
}

void Notifier::withdraw_all()
{
    for (auto &[key, entry] : shown) {
        if (entry->id == 0) {
            entry->withdrawn = true;
            continue;
        }
        QDBusMessage call = call_to(entry->server, QStringLiteral("CloseNotification"));
        call << entry->id;
        bus.call(call, QDBus::BlockWithGui, 1000);
    }
    shown.clear();
    waiting.clear();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>
#include <unordered_map>

// Tells the desktop that a timer ran out, through the freedesktop
// notification service (org.freedesktop.Notifications) on the session bus.
// Every call is asynchronous, so a slow or missing service never holds up the
// desk; when none answers, one warning goes to stderr for the whole run and
// the desk goes on without notifications.
class Notifier : public QObject {
    Q_OBJECT

public:
    // On the session bus, connected when the first notification is sent.
    explicit Notifier(QObject *parent = nullptr);
    // On another connection than the session bus (tests).
    explicit Notifier(const QDBusConnection &bus, QObject *parent = nullptr);
    ~Notifier() override;

    // Shows one notification for `key` (a card), withdrawing the one shown
    // for it before.
    void notify(const QObject *key, const QString &summary, const QString &body);
    // Withdraws the notification shown for `key`, also one whose call has not
    // been answered yet; nothing when there is none.
    void withdraw(const QObject *key);

private:
    // One notification: its id once the service has answered, and whether it
    // was withdrawn before that.
    struct Shown {
        uint id = 0;
        bool withdrawn = false;
    };

    void close(uint id);
    void warn_once(const QString &reason);

    QDBusConnection bus;
    bool sessionBus = false;
    std::unordered_map<const QObject *, std::shared_ptr<Shown>> shown;
    bool warned = false;
};

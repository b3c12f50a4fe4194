// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class QDBusMessage;
class QDBusServiceWatcher;

// How a notification asks for the user: what notify() takes besides its text.
struct NotifyOptions {
    // Urgency critical: the notification stays until the user dismisses it.
    bool critical = false;
    // Offers the actions of a timer that ran out (show it, restart it, one
    // more minute), where the server shows actions.
    bool actions = false;
    // A note rather than an alarm (what the desk did while its window was
    // closed): no alarm sound, not filed as a timer that ran out.
    bool quiet = false;
};

// Tells the desktop that a timer ran out, through the freedesktop
// notification service (org.freedesktop.Notifications) on the session bus.
// Every call is asynchronous, so a slow or missing service never holds up the
// desk; when none answers, one warning goes to stderr for the whole run and
// the desk goes on. A notification that found no server is held, and sent
// when a server takes the service (a desktop restarting its shell), unless it
// was withdrawn meanwhile. The ids it keeps are those of the
// server that gave them: a server that replaces another starts its own count,
// so they are forgotten when the service changes hands.
class Notifier : public QObject {
    Q_OBJECT

public:
    // The keys of the actions, as action_invoked() reports them. The default
    // action is what a click on the notification itself does.
    static constexpr QLatin1String showAction{"default"};
    static constexpr QLatin1String restartAction{"restart"};
    static constexpr QLatin1String plusMinuteAction{"plus-minute"};

    // On the session bus, connected when the first notification is sent.
    explicit Notifier(QObject *parent = nullptr);
    // On another connection than the session bus (tests).
    explicit Notifier(const QDBusConnection &bus, QObject *parent = nullptr);
    ~Notifier() override;

    // Shows one notification for `key` (a timer's id, not 0), withdrawing the one shown
    // for it before.
    void notify(quint64 key, const QString &summary, const QString &body);
    void notify(quint64 key, const QString &summary, const QString &body,
                const NotifyOptions &options);
    // Withdraws the notification shown for `key`, also one whose call has not
    // been answered yet; nothing when there is none.
    void withdraw(quint64 key);

    // Withdraws every notification shown and waits (a second at most each)
    // until the server has taken it back: at quit, so that none is left on
    // screen with buttons that no one answers.
    void withdraw_all();

    // Asks the server what it can do, unless its answer is known or on its
    // way; capabilities_learnt() follows. notify() asks by itself, and holds
    // the first notification until the answer is in; asking early (once the
    // window shows) has the answer ready when the first timer runs out.
    void ask_capabilities();
    // Whether the current server has answered what it can do.
    bool capabilities_known() const { return capabilitiesKnown; }
    // What the server said last: it plays the sound named in a notification,
    // it shows actions. False when no server answered.
    bool server_plays_sounds() const;
    bool server_shows_actions() const;

signals:
    // The user chose `action` (one of the *Action keys) on the notification
    // shown for `key`.
    void action_invoked(quint64 key, const QString &action);
    // The notification shown for `key` was dismissed or closed by the server;
    // not sent for one that withdraw() took back.
    void closed(quint64 key);
    // The server answered what it can do, or there is none to ask.
    void capabilities_learnt();

private slots:
    // QDBusConnection::connect() takes a slot by its signature only.
    void server_action_invoked(uint id, const QString &action, const QDBusMessage &message);
    void server_notification_closed(uint id, uint reason, const QDBusMessage &message);

private:
    // One notification: what it says until it is sent, its id and the unique
    // bus name of the server that gave it, and whether it was withdrawn before
    // the server answered.
    struct Shown {
        QString summary;
        QString body;
        NotifyOptions options;
        uint id = 0;
        QString server;
        bool withdrawn = false;
    };

    bool connect_bus();
    void send(quint64 key, const std::shared_ptr<Shown> &entry);
    void learn(const QStringList &answer);
    void server_changed(const QString &newOwner);
    // The key whose notification `server` showed with `id`, taken out of the
    // notifications kept when `forget`.
    quint64 key_of(uint id, const QString &server, bool forget);
    void close(const Shown &entry);
    void warn_once(const QString &reason);

    QDBusConnection bus;
    bool sessionBus = false;
    bool busReady = false;
    QDBusServiceWatcher *serverWatcher = nullptr;
    std::unordered_map<quint64, std::shared_ptr<Shown>> shown;
    // Notifications held until the server says whether it shows actions, or
    // until a server comes.
    std::vector<std::pair<quint64, std::shared_ptr<Shown>>> waiting;
    QStringList capabilities;
    bool capabilitiesKnown = false;
    bool capabilitiesAsked = false;
    // Counts the servers seen, so an answer from one that has gone is ignored.
    int serverGeneration = 0;
    bool warned = false;
};

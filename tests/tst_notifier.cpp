// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/app_id.h"
#include "desktop/attention.h"
#include "desk/main_window.h"
#include "desktop/notifier.h"
#include "drawer/settings_menu.h"
#include "card/timer_widget.h"

#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using local_clock::make;
using namespace std::chrono;

// The time-up notifications, checked against a notification server of the
// test's own on a private session bus (ctest runs this test under
// dbus-run-session).

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString servicePath = QStringLiteral("/org/freedesktop/Notifications");

// Counts the warnings the code under test prints.
QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void count_warnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.contains(QLatin1String("notification")))
        warnings << text;
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

// Answers Notify with ids 1, 2, 3... and records every call. While `slow`,
// Notify is answered only when the test calls answer_held(). It serves on the
// connection named `connection`, and can send the signals a server sends when
// the user touches a notification.
class NotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString app;
        uint replaces;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };

    explicit NotificationServer(const QString &connection = QStringLiteral("server"),
                                const QStringList &capabilities = defaultCapabilities)
        : connection(connection), capabilities(capabilities)
    {
    }

    static inline const QStringList defaultCapabilities{QStringLiteral("body"),
                                                        QStringLiteral("sound")};

    QString connection;
    QStringList capabilities;
    int capabilityCalls = 0;
    QList<Call> notified;
    QList<uint> closed;
    uint nextId = 1;
    bool slow = false;
    QList<QDBusMessage> held;

    void answer_held()
    {
        for (const QDBusMessage &call : std::as_const(held))
            QDBusConnection(connection).send(call.createReply(nextId++));
        held.clear();
    }

    // Connects, and takes the service from whoever has it.
    bool start()
    {
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection);
        return bus.isConnected() &&
               bus.registerObject(servicePath, this, QDBusConnection::ExportAllSlots) &&
               bus.registerService(serviceName);
    }
    // Leaves the bus, as a server that ends does.
    void end() { QDBusConnection::disconnectFromBus(connection); }

    // ActionInvoked(id, key) or NotificationClosed(id, reason).
    void send_signal(const QString &name, uint id, const QVariant &second) const
    {
        QDBusMessage signal = QDBusMessage::createSignal(servicePath, serviceName, name);
        signal << id << second;
        QDBusConnection(connection).send(signal);
    }

public slots:
    uint Notify(const QString &app_name, uint replaces_id, const QString &app_icon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expire_timeout)
    {
        notified.append(
            {app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout});
        if (slow) {
            setDelayedReply(true);
            held.append(message());
            return 0;
        }
        return nextId++;
    }
    void CloseNotification(uint id) { closed.append(id); }
    QStringList GetCapabilities()
    {
        ++capabilityCalls;
        return capabilities;
    }
};

class TestNotifier : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void notificationSaysWhichTimer_data();
    void notificationSaysWhichTimer();
    void oneNotificationPerCountdown();
    void withdrawnWhenTheCardLeaves_data();
    void withdrawnWhenTheCardLeaves();
    void withdrawnBeforeTheServiceAnswered();
    void withoutServiceTheDeskGoesOnAndWarnsOnce();
    void withoutBusTheDeskGoesOnAndWarnsOnce();
    void notificationAsksAsTold_data();
    void notificationAsksAsTold();
    void capabilitiesAskedOnceFirstNotificationWaits();
    void touchesComeBackForTheirCard();
    void actionsReachTheTimer_data();
    void actionsReachTheTimer();
    void idsFollowTheirServer();
    void quitWithdrawsEveryNotification();
    void quietNotesRingNoAlarm();

private:
    bool on_private_bus() const;
    // Makes the server's own calls and the client's replies arrive.
    void settle();
    TimerWidget *running_card(MainWindow &w, const QString &name, const QString &mode, int minutes);

    NotificationServer *server = nullptr;
    LocalDateTime fakeNow;
    QTemporaryDir dir;
};

bool TestNotifier::on_private_bus() const
{
    return qEnvironmentVariableIsSet("KELVO_PRIVATE_BUS") && server;
}

void TestNotifier::initTestCase()
{
    previousHandler = qInstallMessageHandler(count_warnings);
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    QVERIFY(dir.isValid());
    // Only on a bus of the test's own: the user's desktop has a notification
    // server of its own, which these tests must neither replace nor talk to.
    if (!qEnvironmentVariableIsSet("KELVO_PRIVATE_BUS"))
        return;
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server"));
    QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));
    server = new NotificationServer;
    QVERIFY(bus.registerObject(servicePath, server, QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(serviceName));
}

void TestNotifier::cleanupTestCase()
{
    delete server;
    qInstallMessageHandler(previousHandler);
}

void TestNotifier::init()
{
    if (!qEnvironmentVariableIsSet("KELVO_PRIVATE_BUS") &&
        QTest::currentTestFunction() != QLatin1String("withoutBusTheDeskGoesOnAndWarnsOnce"))
        QSKIP("needs a private session bus: dbus-run-session (Debian package dbus) is missing");
    fakeNow = make(2026, 12, 16, 8, 0, 0, 400000);
    local_clock::set_source([this] { return fakeNow; });
    warnings.clear();
    if (server) {
        server->notified.clear();
        server->closed.clear();
        server->slow = false;
        server->nextId = 1;
        server->capabilities = NotificationServer::defaultCapabilities;
        server->capabilityCalls = 0;
    }
}

void TestNotifier::cleanup()
{
    local_clock::set_source({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestNotifier::settle()
{
    // A call to the bus daemon is answered after everything sent before it
    // on the same connection; what arrives is handled as events here. A
    // reply may make the client call again (a withdrawal that waited for its
    // id), hence the rounds.
    for (int round = 0; round < 3; ++round) {
        for (const QDBusConnection &bus :
             {QDBusConnection::sessionBus(), QDBusConnection(QStringLiteral("server")),
              QDBusConnection(QStringLiteral("server-b")),
              QDBusConnection(QStringLiteral("bystander"))}) {
            if (!bus.isConnected())
                continue;
            bus.interface()->isServiceRegistered(serviceName);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
}

TimerWidget *TestNotifier::running_card(MainWindow &w, const QString &name, const QString &mode,
                                        int minutes)
{
    w.add_timer();
    TimerWidget *card = w.timers.last();
    card->name->setText(name);
    card->minuteCombo->setCurrentIndex(minutes);
    card->set_mode(mode);
    card->start();
    return card;
}

void TestNotifier::notificationSaysWhichTimer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");

    // Started at 08:00:00.4: a duration counts from 08:00:01, a target is
    // the next 00:05:00 on the clock, tomorrow's.
    // Names come isolated (U+2068 ... U+2069), so no direction of theirs
    // turns the text around them.
    QTest::newRow("duration card") << "Pasta"
                                   << "duration"
                                   << "\u2068Pasta\u2069"
                                   << "Time is up after 00:05:00.";
    QTest::newRow("target card") << "Night shift"
                                 << "target"
                                 << "\u2068Night shift\u2069"
                                 << "Time is up: it is 00:05:00.";
    QTest::newRow("name on two lines") << "Night\nshift"
                                       << "target"
                                       << "\u2068Night shift\u2069"
                                       << "Time is up: it is 00:05:00.";
    QTest::newRow("unnamed card") << ""
                                  << "duration"
                                  << "Timer"
                                  << "Time is up after 00:05:00.";
    QTest::newRow("name of blanks") << "   "
                                    << "duration"
                                    << "Timer"
                                    << "Time is up after 00:05:00.";
}

void TestNotifier::notificationSaysWhichTimer()
{
    QFETCH(QString, name);
    QFETCH(QString, mode);
    QFETCH(QString, summary);
    QFETCH(QString, body);

    MainWindow w;
    Notifier notifier;
    Attention attention(&w, &notifier);
    TimerWidget *card = running_card(w, name, mode, 5);
    fakeNow = local_clock::current_second(*card->target) + milliseconds{300};
    w.update_time_engine();
    QTRY_COMPARE(server->notified.size(), 1);

    const NotificationServer::Call &call = server->notified.first();
    QCOMPARE(call.app, QStringLiteral("Kelvo Timers"));
    QCOMPARE(call.replaces, 0u);
    QCOMPARE(call.icon, QString::fromLatin1(kelvo_app_id)); // the installed icon's name
    QCOMPARE(call.summary, summary);
    QCOMPARE(call.body, body);
    QVERIFY(call.actions.isEmpty()); // the server shows none
    // It stays until the user dismisses it.
    QCOMPARE(call.hints.value(QStringLiteral("urgency")).value<uchar>(), uchar(2));
    QCOMPARE(call.hints.value(QStringLiteral("sound-name")).toString(),
             QStringLiteral("alarm-clock-elapsed"));
    QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(),
             QString::fromLatin1(kelvo_app_id));
    QVERIFY(call.hints.value(QStringLiteral("category")).toString().startsWith("x-kelvo."));
    QCOMPARE(call.timeout, -1);
    QVERIFY(warnings.isEmpty());
}

void TestNotifier::oneNotificationPerCountdown()
{
    MainWindow w;
    Notifier notifier;
    Attention attention(&w, &notifier);
    TimerWidget *card = running_card(w, QStringLiteral("Tea"), QStringLiteral("duration"), 3);
    const LocalDateTime end = local_clock::current_second(*card->target);

    // Before, at and well past the zero second, several ticks a second.
    for (int ms = -3000; ms <= 20000; ms += 250) {
        fakeNow = end + milliseconds{ms};
        w.update_time_engine();
    }
    settle();
    QCOMPARE(server->notified.size(), 1);
    QVERIFY(server->closed.isEmpty());

    // A restart withdraws it; the new countdown gets one of its own.
    card->start();
    settle();
    QCOMPARE(server->closed, QList<uint>{1});
    // This time a late tick (a machine woken from sleep) skips the zero second.
    fakeNow = local_clock::current_second(*card->target) - seconds{5};
    w.update_time_engine();
    fakeNow += seconds{40};
    w.update_time_engine();
    w.update_time_engine();
    settle();
    QCOMPARE(server->notified.size(), 2);

    // A timer never started never notifies, however long the desk waits.
    w.add_timer();
    w.timers.last()->minuteCombo->setCurrentIndex(1);
    fakeNow += minutes{5};
    w.update_time_engine();
    settle();
    QCOMPARE(server->notified.size(), 2);
}

void TestNotifier::withdrawnWhenTheCardLeaves_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("withdrawn");
    QTest::newRow("delete button") << "delete" << true;
    // Auto delete takes it the moment it ends, unseen: the notification is
    // all the user has of it.
    QTest::newRow("auto delete keeps it") << "auto delete" << false;
    QTest::newRow("opening a file") << "open" << true;
    // The card stays on the desk, holding the file's second timer.
    QTest::newRow("opening a file, the card taking another timer") << "open, reused" << true;
}

void TestNotifier::withdrawnWhenTheCardLeaves()
{
    QFETCH(QString, how);
    QFETCH(bool, withdrawn);

    MainWindow w;
    Notifier notifier;
    Attention attention(&w, &notifier);
    running_card(w, QStringLiteral("Other"), QStringLiteral("duration"), 9);
    TimerWidget *card = running_card(w, QStringLiteral("Pasta"), QStringLiteral("duration"), 1);
    fakeNow = local_clock::current_second(*card->target) + milliseconds{100};
    w.update_time_engine();
    QTRY_COMPARE(server->notified.size(), 1);

    if (how == QLatin1String("delete")) {
        card->deleteButton->click();
    } else if (how == QLatin1String("auto delete")) {
        w.settingsMenu->autoDeleteCheck->setChecked(true);
        w.settingsMenu->autoDeleteSlider->setValue(5);
        fakeNow += seconds{5};
        w.update_time_engine();
        QVERIFY(!w.timers.contains(card));
    } else {
        const QString path = dir.filePath(QStringLiteral("other.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (how == QLatin1String("open"))
            file.write(R"({"version": "1.0", "events": [{"name": "New"}]})");
        else
            file.write(R"({"version": "1.0", "events": [{"name": "New"}, {"name": "Newer"}]})");
        file.close();
        QVERIFY(w.load_timers_from(path));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (withdrawn)
        QTRY_COMPARE(server->closed, QList<uint>{1});
    settle();
    QCOMPARE(server->closed, withdrawn ? QList<uint>{1} : QList<uint>{});
    // The card that stays has not run out: nothing more was shown.
    QCOMPARE(server->notified.size(), 1);
}

void TestNotifier::withdrawnBeforeTheServiceAnswered()
{
    MainWindow w;
    Notifier notifier;
    Attention attention(&w, &notifier);
    server->slow = true;
    TimerWidget *card = running_card(w, QStringLiteral("Slow"), QStringLiteral("duration"), 1);
    fakeNow = local_clock::current_second(*card->target) + milliseconds{100};
    w.update_time_engine();
    QTRY_COMPARE(server->held.size(), 1);

    // Restarted while the service has not answered: the id comes later, and
    // the notification is withdrawn as soon as it is known.
    card->start();
    settle();
    QVERIFY(server->closed.isEmpty());
    const uint id = server->nextId;
    server->answer_held();
    QTRY_COMPARE(server->closed, QList<uint>{id});
    QVERIFY(warnings.isEmpty());
}

void TestNotifier::withoutServiceTheDeskGoesOnAndWarnsOnce()
{
    QDBusConnection bus(QStringLiteral("server"));
    QVERIFY(bus.unregisterService(serviceName));
    auto restore = qScopeGuard([&] { QVERIFY(bus.registerService(serviceName)); });

    MainWindow w;
    Notifier notifier;
    Attention attention(&w, &notifier);
    TimerWidget *first = running_card(w, QStringLiteral("One"), QStringLiteral("duration"), 1);
    TimerWidget *second = running_card(w, QStringLiteral("Two"), QStringLiteral("duration"), 2);
    fakeNow = local_clock::current_second(*first->target) + milliseconds{100};
    w.update_time_engine();
    QTRY_COMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QLatin1String("no desktop notification service")),
             qPrintable(warnings.first()));
    fakeNow = local_clock::current_second(*second->target) + milliseconds{100};
    w.update_time_engine();
    settle();
    QCOMPARE(warnings.size(), 1);
    QVERIFY(server->notified.isEmpty());
    // The desk went on: both cards count overtime.
    fakeNow += seconds{3};
    w.update_time_engine();
    QCOMPARE(second->counter->text(), QStringLiteral("+3 OVERTIME"));
    QCOMPARE(first->counter->text(), QStringLiteral("+63 OVERTIME"));
    // Withdrawing what never was shown sends nothing.
    first->start();
    settle();
    QVERIFY(server->closed.isEmpty());

    // A service that turns up later (a shell restarting) shows at once what
    // is still due: the second timer, untouched in overtime, but not the
    // first, restarted meanwhile. It is used from then on.
    restore.dismiss();
    QVERIFY(bus.registerService(serviceName));
    QTRY_COMPARE(server->notified.size(), 1);
    QCOMPARE(server->notified.first().summary, QStringLiteral("\u2068Two\u2069"));
    fakeNow = local_clock::current_second(*first->target) + milliseconds{100};
    w.update_time_engine();
    QTRY_COMPARE(server->notified.size(), 2);
    QCOMPARE(server->notified.last().summary, QStringLiteral("\u2068One\u2069"));
    settle();
    QCOMPARE(server->notified.size(), 2);
    QCOMPARE(warnings.size(), 1);
}

void TestNotifier::withoutBusTheDeskGoesOnAndWarnsOnce()
{
    Notifier notifier(QDBusConnection(QStringLiteral("no such connection")));
    const quint64 card = 1;
    const quint64 other = 3;
    notifier.notify(card, QStringLiteral("One"), QStringLiteral("Time is up."));
    notifier.notify(other, QStringLiteral("Two"), QStringLiteral("Time is up."));
    notifier.withdraw(card);
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.first().contains(QLatin1String("no desktop notification service")));

    // Nothing to ask: the answer is that no server plays sounds or shows actions.
    QSignalSpy learnt(&notifier, &Notifier::capabilities_learnt);
    notifier.ask_capabilities();
    QCOMPARE(learnt.size(), 1);
    QVERIFY(notifier.capabilities_known());
    QVERIFY(!notifier.server_plays_sounds());
    QVERIFY(!notifier.server_shows_actions());
    QCOMPARE(warnings.size(), 1);
}

namespace {
const QStringList timerActions{"default", "Show", "restart", "Restart", "plus-minute", "+1 minute"};
}

void TestNotifier::notificationAsksAsTold_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<bool>("critical");
    QTest::addColumn<bool>("actions");
    QTest::addColumn<QStringList>("sentActions");

    const QStringList all{"body", "sound", "actions"};
    QTest::newRow("plain, as a card's time up is sent") << all << false << false << QStringList();
    QTest::newRow("critical with actions") << all << true << true << timerActions;
    QTest::newRow("actions, server without actions")
        << QStringList{"body", "sound"} << true << true << QStringList();
    QTest::newRow("actions alone") << QStringList{"actions"} << false << true << timerActions;
}

void TestNotifier::notificationAsksAsTold()
{
    QFETCH(QStringList, capabilities);
    QFETCH(bool, critical);
    QFETCH(bool, actions);
    QFETCH(QStringList, sentActions);

    server->capabilities = capabilities;
    Notifier notifier;
    const quint64 card = 1;
    // The first notification of the run: it waits for the capabilities.
    notifier.notify(card, QStringLiteral("Tea"), QStringLiteral("Time is up."),
                    NotifyOptions{critical, actions});
    QTRY_COMPARE(server->notified.size(), 1);

    const NotificationServer::Call &call = server->notified.first();
    QCOMPARE(call.summary, QStringLiteral("Tea"));
    QCOMPARE(call.actions, sentActions);
    const QVariant urgency = call.hints.value(QStringLiteral("urgency"));
    if (critical) {
        // A byte on the bus, 2 for critical; an int would be refused by some servers.
        QCOMPARE(urgency.metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(urgency.value<uchar>(), uchar(2));
    } else {
        QVERIFY(!urgency.isValid());
    }
    QCOMPARE(call.hints.value(QStringLiteral("sound-name")).toString(),
             QStringLiteral("alarm-clock-elapsed"));
    QCOMPARE(notifier.server_shows_actions(), capabilities.contains("actions"));
    QCOMPARE(notifier.server_plays_sounds(), capabilities.contains("sound"));
    QVERIFY(warnings.isEmpty());
}

void TestNotifier::capabilitiesAskedOnceFirstNotificationWaits()
{
    Notifier notifier;
    QSignalSpy learnt(&notifier, &Notifier::capabilities_learnt);
    const quint64 one = 2;
    const quint64 two = 4;
    QVERIFY(!notifier.capabilities_known());

    // All before the answer: the first server round trip is still on its way.
    notifier.notify(one, QStringLiteral("One"), QString());
    notifier.notify(two, QStringLiteral("Two"), QString());
    notifier.withdraw(one);
    notifier.notify(two, QStringLiteral("Two again"), QString());
    notifier.ask_capabilities();
    QTRY_COMPARE(learnt.size(), 1);
    settle();
    QCOMPARE(server->capabilityCalls, 1);
    // What was withdrawn or replaced while waiting never reached the server.
    QCOMPARE(server->notified.size(), 1);
    QCOMPARE(server->notified.first().summary, QStringLiteral("Two again"));
    QVERIFY(server->closed.isEmpty());
    QVERIFY(notifier.capabilities_known());
    QVERIFY(notifier.server_plays_sounds());
    QVERIFY(!notifier.server_shows_actions());

    // Known from then on.
    notifier.ask_capabilities();
    notifier.notify(one, QStringLiteral("One"), QString());
    QTRY_COMPARE(server->notified.size(), 2);
    settle();
    QCOMPARE(server->capabilityCalls, 1);
    QCOMPARE(learnt.size(), 1);
}

void TestNotifier::actionsReachTheTimer_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("autoDeleted");
    QTest::addColumn<QString>("change"); // what the desk records; empty: nothing
    QTest::newRow("restart") << "restart" << false << "Pasta restarted";
    QTest::newRow("+1 minute") << "plus-minute" << false << "Pasta +1 minute";
    QTest::newRow("show") << "default" << false << "";
    QTest::newRow("restart of a card auto delete took") << "restart" << true << "";
    QTest::newRow("show after auto delete") << "default" << true << "";
}

// From the server's signal to the desk: the notification of a card that ran
// out offers its actions, and each one acts on that card's timer.
void TestNotifier::actionsReachTheTimer()
{
    QFETCH(QString, action);
    QFETCH(bool, autoDeleted);
    QFETCH(QString, change);
    server->capabilities << QStringLiteral("actions");
    MainWindow w;
    Notifier notifier;
    Attention attention(&w, &notifier);
    TimerWidget *card = running_card(w, QStringLiteral("Pasta"), QStringLiteral("duration"), 1);
    const TimerId id = card->timer_id();
    if (autoDeleted) {
        w.settingsMenu->autoDeleteCheck->setChecked(true);
        w.settingsMenu->autoDeleteSlider->setValue(0);
    }
    // Auto delete with no delay takes it in the tick that finds it ended.
    fakeNow = local_clock::current_second(*card->target) + milliseconds{autoDeleted ? 1100 : 100};
    w.update_time_engine();
    QTRY_COMPARE(server->notified.size(), 1);
    QCOMPARE(server->notified.first().actions, timerActions);
    QCOMPARE(bool(w.desk->timer(id)), !autoDeleted);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QStringList changes;
    connect(w.desk, &DeskModel::recorded, this,
            [&changes](const DeskChange &c) { changes << c.text; });
    server->send_signal(QStringLiteral("ActionInvoked"), 1, action);
    if (!change.isEmpty())
        QTRY_COMPARE(changes, QStringList{change});
    settle();
    QCOMPARE(changes, change.isEmpty() ? QStringList{} : QStringList{change});
    if (action == QLatin1String("default"))
        QTRY_VERIFY(w.isVisible());
}

void TestNotifier::touchesComeBackForTheirCard()
{
    server->capabilities << QStringLiteral("actions");
    Notifier notifier;
    QSignalSpy invoked(&notifier, &Notifier::action_invoked);
    QSignalSpy closed(&notifier, &Notifier::closed);
    const quint64 one = 2;
    const quint64 two = 4;
    notifier.notify(one, QStringLiteral("One"), QString(), NotifyOptions{true, true});
    notifier.notify(two, QStringLiteral("Two"), QString(), NotifyOptions{true, true});
    QTRY_COMPARE(server->notified.size(), 2);
    settle();

    // Another program on the bus sending the same signal is not the server.
    QDBusConnection bystander =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("bystander"));
    auto leave =
        qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("bystander")); });
    QDBusMessage fake =
        QDBusMessage::createSignal(servicePath, serviceName, QStringLiteral("ActionInvoked"));
    fake << uint(1) << QStringLiteral("restart");
    QVERIFY(bystander.send(fake));
    server->send_signal(QStringLiteral("ActionInvoked"), 7, QStringLiteral("restart"));
    server->send_signal(QStringLiteral("ActionInvoked"), 2, QStringLiteral("plus-minute"));
    QTRY_COMPARE(invoked.size(), 1);
    settle();
    QCOMPARE(invoked.size(), 1);
    QCOMPARE(invoked.first().at(0).value<quint64>(), two);
    QCOMPARE(invoked.first().at(1).toString(), QStringLiteral("plus-minute"));
    QVERIFY(closed.isEmpty());

    // Dismissed by the user (reason 2): reported once and forgotten, so a
    // later withdrawal sends nothing.
    server->send_signal(QStringLiteral("NotificationClosed"), 1, uint(2));
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(closed.first().at(0).value<quint64>(), one);
    notifier.withdraw(one);
    // An action leaves the notification in place until the server closes it.
    notifier.withdraw(two);
    QTRY_COMPARE(server->closed, QList<uint>{2});
    // The server confirms the withdrawal (reason 3): that is no news.
    server->send_signal(QStringLiteral("NotificationClosed"), 2, uint(3));
    settle();
    QCOMPARE(server->closed, QList<uint>{2});
    QCOMPARE(closed.size(), 1);
    QCOMPARE(invoked.size(), 1);
}

void TestNotifier::idsFollowTheirServer()
{
    // The test's usual server becomes server A; B takes over after it ends.
    QDBusConnection a(QStringLiteral("server"));
    Notifier notifier;
    QSignalSpy learnt(&notifier, &Notifier::capabilities_learnt);
    QSignalSpy invoked(&notifier, &Notifier::action_invoked);
    const quint64 one = 2;
    const quint64 two = 4;
    notifier.notify(one, QStringLiteral("One"), QString(), NotifyOptions{true, true});
    QTRY_COMPARE(server->notified.size(), 1);
    settle();
    QCOMPARE(learnt.size(), 1);
    QVERIFY(notifier.server_plays_sounds());

    QVERIFY(a.unregisterService(serviceName));
    auto restore = qScopeGuard([&] { QVERIFY(a.registerService(serviceName)); });
    NotificationServer b(QStringLiteral("server-b"),
                         {QStringLiteral("body"), QStringLiteral("actions")});
    auto endB = qScopeGuard([&] { b.end(); });
    QVERIFY(b.start());

    // The new server is asked what it can do without a notification to send.
    QTRY_COMPARE(learnt.size(), 2);
    QCOMPARE(b.capabilityCalls, 1);
    QVERIFY(!notifier.server_plays_sounds());
    QVERIFY(notifier.server_shows_actions());

    // B counts from 1 again: its first notification has the id of A's.
    notifier.notify(two, QStringLiteral("Two"), QString(), NotifyOptions{true, true});
    QTRY_COMPARE(b.notified.size(), 1);
    QCOMPARE(b.notified.first().actions, timerActions);
    settle();

    // Touches of B's notification 1 are card two's.
    b.send_signal(QStringLiteral("ActionInvoked"), 1, QStringLiteral("restart"));
    QTRY_COMPARE(invoked.size(), 1);
    QCOMPARE(invoked.first().at(0).value<quint64>(), two);

    // Withdrawing card one closes neither B's notification nor, through a
    // stale id, anything of A's.
    notifier.withdraw(one);
    notifier.withdraw(two);
    QTRY_COMPARE(b.closed, QList<uint>{1});
    settle();
    QCOMPARE(b.closed, QList<uint>{1});
    QVERIFY(server->closed.isEmpty());
    QVERIFY(warnings.isEmpty());
}

void TestNotifier::quitWithdrawsEveryNotification()
{
    Notifier notifier;
    notifier.notify(1, QStringLiteral("One"), QString());
    notifier.notify(2, QStringLiteral("Two"), QString());
    notifier.notify(3, QStringLiteral("Three"), QString());
    QTRY_COMPARE(server->notified.size(), 3);
    settle();
    notifier.withdraw(2);
    settle();
    QCOMPARE(server->closed, QList<uint>{2});

    // At quit: every notification still on screen goes, before the call returns.
    notifier.withdraw_all();
    QList<uint> closed = server->closed;
    std::sort(closed.begin(), closed.end());
    QCOMPARE(closed, (QList<uint>{1, 2, 3}));
    notifier.withdraw_all();
    settle();
    QCOMPARE(server->closed.size(), 3);
    QVERIFY(warnings.isEmpty());
}

void TestNotifier::quietNotesRingNoAlarm()
{
    Notifier notifier;
    notifier.notify(1, QStringLiteral("The timers go on"), QString(), {.quiet = true});
    QTRY_COMPARE(server->notified.size(), 1);
    const QVariantMap hints = server->notified.first().hints;
    QVERIFY(!hints.contains(QStringLiteral("sound-name")));
    QVERIFY(!hints.contains(QStringLiteral("urgency")));
    QCOMPARE(hints.value(QStringLiteral("category")).toString(), QStringLiteral("x-kelvo.note"));
}

QTEST_MAIN(TestNotifier)
#include "tst_notifier.moc"

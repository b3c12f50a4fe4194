// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/local_clock.h"
#include "desktop/sleep_watch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QtTest>

using namespace std::chrono;

// The computer's sleep as logind announces it, from a stand-in for logind on
// a private session bus (ctest runs this test under dbus-run-session).

namespace {

Instant clockNow;

} // namespace

class TestSleepWatch : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        clockNow = sys_days{2026y / December / 18} + hours{10};
        local_clock::set_instant_source([] { return clockNow; });
    }
    void cleanup() { local_clock::set_instant_source({}); }

    void sleep_and_wake();
    void without_a_bus();

private:
    // Sends PrepareForSleep(start) as logind does, from the stand-in's connection.
    static void prepare_for_sleep(QDBusConnection &login1, bool start)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << start;
        QVERIFY(login1.send(signal));
    }
};

void TestSleepWatch::sleep_and_wake()
{
    if (!qEnvironmentVariableIsSet("KELVO_PRIVATE_BUS"))
        QSKIP("needs the private session bus that ctest starts");
    QDBusConnection login1 =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("login1"));
    QVERIFY(login1.registerService(QString(SleepWatch::service)));

    SleepWatch watch(QDBusConnection::sessionBus());
    QVERIFY(watch.watching());
    QSignalSpy going(&watch, &SleepWatch::going_to_sleep);
    QSignalSpy woke(&watch, &SleepWatch::woke);

    prepare_for_sleep(login1, true);
    QTRY_COMPARE_WITH_TIMEOUT(going.size(), 1, 2000);
    const Instant slept = clockNow;
    clockNow += hours{2};
    prepare_for_sleep(login1, false);
    QTRY_COMPARE_WITH_TIMEOUT(woke.size(), 1, 2000);
    QCOMPARE(woke.at(0).at(0).value<Instant>(), slept);
    QCOMPARE(going.size(), 1);

    // Someone else's PrepareForSleep is not logind's.
    QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
    prepare_for_sleep(other, true);
    prepare_for_sleep(login1, false);
    QTRY_COMPARE_WITH_TIMEOUT(woke.size(), 2, 2000);
    QCOMPARE(going.size(), 1);
    // A wake with no sleep seen counts from the wake itself.
    QCOMPARE(woke.at(1).at(0).value<Instant>(), clockNow);
}

void TestSleepWatch::without_a_bus()
{
    const QDBusConnection none = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/kelvo-test-bus"), QStringLiteral("none"));
    SleepWatch watch(none);
    QVERIFY(!watch.watching());
}

QTEST_GUILESS_MAIN(TestSleepWatch)
#include "tst_sleep_watch.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desk_model.h"
#include "core/local_clock.h"
#include "desktop/launcher_entry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QtTest>

using namespace std::chrono;

// The taskbar's launcher entry, heard on a private session bus (ctest runs
// this test under dbus-run-session) as a dock hears it.

namespace {

const Instant t0 = sys_days{2026y / December / 18} + hours{10} + milliseconds{500};

Instant after_ms(qint64 ms)
{
    return t0 + milliseconds{ms};
}

TimerId add_started(DeskModel &desk, std::int64_t seconds)
{
    Timer t;
    t.mode = TimerMode::Duration;
    t.minute = int(seconds / 60);
    t.second = int(seconds % 60);
    const TimerId id = desk.add_timer(t);
    desk.start(id, *local_clock::to_local(t0), t0);
    return id;
}

} // namespace

// Listens for Update as a dock does.
class Dock : public QObject {
    Q_OBJECT

public:
    struct Heard {
        QString uri;
        QVariantMap properties;
    };
    QList<Heard> heard;

public slots:
    void update(const QString &uri, const QVariantMap &properties)
    {
        heard.append({uri, properties});
    }
};

class TestLauncherEntry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        local_clock::zone_changed();
    }
    void properties_data();
    void properties();
    void signal_on_the_bus();
};

void TestLauncherEntry::properties_data()
{
    QTest::addColumn<qint64>("nowMs");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<double>("progress");
    QTest::addColumn<bool>("urgent");

    // A 240 s timer (zero at 240.5 s, pie steps of 10 s), a 600 s one and a
    // paused one, which is not counted.
    QTest::newRow("at the start nothing is gone") << 1000LL << 2LL << 0.0 << false;
    QTest::newRow("half of the most urgent gone") << 120500LL << 2LL << 0.5 << false;
    QTest::newRow("urgent in the zero second") << 240600LL << 2LL << 1.0 << true;
    QTest::newRow("urgent for the first minute of overtime") << 300000LL << 2LL << 1.0 << true;
    // 375 s of the 600 s one gone (rounded to its steps of 25 s), after the
    // first timer's minute of overtime ended.
    QTest::newRow("no longer urgent after a minute") << 375500LL << 2LL << 0.625 << false;
}

void TestLauncherEntry::properties()
{
    QFETCH(qint64, nowMs);
    QFETCH(qint64, count);
    QFETCH(double, progress);
    QFETCH(bool, urgent);

    DeskModel desk;
    add_started(desk, 240);
    add_started(desk, 600);
    const TimerId held = add_started(desk, 30);
    desk.pause(held, *local_clock::to_local(after_ms(2000)), after_ms(2000));
    desk.add_timer();

    const LauncherEntry::Properties p = LauncherEntry::properties_at(desk, after_ms(nowMs));
    QCOMPARE(p.count, count);
    QVERIFY(p.progressVisible);
    QCOMPARE(p.progress, progress);
    QCOMPARE(p.urgent, urgent);

    DeskModel stopped;
    stopped.add_timer();
    QCOMPARE(LauncherEntry::properties_at(stopped, after_ms(nowMs)), LauncherEntry::Properties{});
}

void TestLauncherEntry::signal_on_the_bus()
{
    if (!qEnvironmentVariableIsSet("KELVO_PRIVATE_BUS"))
        QSKIP("needs the private session bus that ctest starts");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.isConnected());
    // The dock listens on a connection of its own, as another process would.
    QDBusConnection dockBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("dock"));
    Dock dock;
    QVERIFY(dockBus.connect(QString(), QString(LauncherEntry::path),
                            QString(LauncherEntry::interface), QStringLiteral("Update"), &dock,
                            SLOT(update(QString, QVariantMap))));

    DeskModel desk;
    LauncherEntry entry(bus);
    // Nothing runs: the launcher hears nothing.
    entry.update(desk, t0);
    add_started(desk, 240);
    entry.update(desk, after_ms(1000));
    QTRY_COMPARE_WITH_TIMEOUT(dock.heard.size(), 1, 2000);
    QCOMPARE(dock.heard[0].uri, QStringLiteral("application://io.github.kelvo.Timers.desktop"));
    QCOMPARE(dock.heard[0].properties.value(QStringLiteral("count")).toLongLong(), 1);
    QCOMPARE(dock.heard[0].properties.value(QStringLiteral("count-visible")).toBool(), true);
    QCOMPARE(dock.heard[0].properties.value(QStringLiteral("progress")).toDouble(), 0.0);
    QCOMPARE(dock.heard[0].properties.value(QStringLiteral("progress-visible")).toBool(), true);
    QCOMPARE(dock.heard[0].properties.value(QStringLiteral("urgent")).toBool(), false);

    // Within the same pie step nothing changes, so nothing is sent.
    entry.update(desk, after_ms(5000));
    entry.update(desk, after_ms(241000));
    entry.clear();
    QTRY_COMPARE_WITH_TIMEOUT(dock.heard.size(), 3, 2000);
    QCOMPARE(dock.heard[1].properties.value(QStringLiteral("urgent")).toBool(), true);
    QCOMPARE(dock.heard[1].properties.value(QStringLiteral("progress")).toDouble(), 1.0);
    const QVariantMap cleared = dock.heard[2].properties;
    QCOMPARE(cleared.value(QStringLiteral("count")).toLongLong(), 0);
    QCOMPARE(cleared.value(QStringLiteral("count-visible")).toBool(), false);
    QCOMPARE(cleared.value(QStringLiteral("progress-visible")).toBool(), false);
    QCOMPARE(cleared.value(QStringLiteral("urgent")).toBool(), false);

    // A clear after a clear says nothing more.
    entry.clear();
    entry.update(desk, after_ms(241000));
    QTRY_COMPARE_WITH_TIMEOUT(dock.heard.size(), 4, 2000);
    QTest::qWait(50);
    QCOMPARE(dock.heard.size(), 4);
}

QTEST_GUILESS_MAIN(TestLauncherEntry)
#include "tst_launcher_entry.moc"

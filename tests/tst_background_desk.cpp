// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/wake_schedule.h"
#include "desk/main_window.h"
#include "desktop/attention.h"
#include "desktop/background_desk.h"
#include "desktop/launcher_entry.h"
#include "desktop/notifier.h"
#include "desktop/sleep_watch.h"
#include "desktop/tray.h"
#include "drawer/settings_menu.h"
#include "drawer/switch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace std::chrono;

// The desk with its window closed: what closing does, the hidden desk's
// single wake, and the tick at the computer's wake (from a stand-in for
// logind on the private session bus that ctest starts for this test).

Q_DECLARE_METATYPE(QList<ran_out::Missed>)

namespace {

Instant clockNow;

} // namespace

// A notification server that notes the bodies it is given.
class Notifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList bodies;

public slots:
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    uint Notify(const QString &, uint, const QString &, const QString &, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        bodies << body;
        return uint(bodies.size());
    }
    void CloseNotification(uint) {}
};

class TestBackgroundDesk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        local_clock::zone_changed();
        qRegisterMetaType<QList<ran_out::Missed>>();
    }
    void init();
    void cleanup();

    void closing_with_a_running_timer_keeps_the_desk();
    void closing_without_a_tray_data();
    void closing_without_a_tray();
    void quit_ends_the_program_with_timers_running();
    void shown_desk_ticks_with_the_second();
    void hidden_desk_follows_changes();
    void wakes_with_the_computer();
    void drawer_switch_writes_the_autostart_entry();
    void last_run_is_kept();
    void next_start_tells_what_ran_out();

private:
    // A duration of `seconds` on the window's desk, started now.
    TimerId start_timer(std::int64_t seconds);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<MainWindow> window;
};

void TestBackgroundDesk::init()
{
    clockNow = sys_days{2026y / December / 18} + hours{10} + milliseconds{500};
    local_clock::set_instant_source([] { return clockNow; });
    dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir->filePath(QStringLiteral("config"))));
    settings = std::make_unique<QSettings>(dir->filePath(QStringLiteral("kelvo-timers.conf")),
                                           QSettings::IniFormat);
    window = std::make_unique<MainWindow>();
}

void TestBackgroundDesk::cleanup()
{
    window.reset();
    settings.reset();
    local_clock::set_instant_source({});
}

TimerId TestBackgroundDesk::start_timer(std::int64_t seconds)
{
    Timer t;
    t.name = QStringLiteral("Pasta");
    t.mode = TimerMode::Duration;
    t.minute = int(seconds / 60);
    t.second = int(seconds % 60);
    const TimerId id = window->desk->add_timer(t);
    const local_clock::Reading clock = local_clock::read();
    window->desk->start(id, clock.now, clock.instant);
    return id;
}

void TestBackgroundDesk::closing_with_a_running_timer_keeps_the_desk()
{
    BackgroundDesk background(window.get(), settings.get(), nullptr, nullptr, nullptr);
    int asked = 0;
    background.ask = [&asked](bool *remember) {
        ++asked;
        *remember = false;
        return BackgroundDesk::WhenClosed::KeepRunning;
    };
    const TimerId id = start_timer(300);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->timer->isActive());

    QVERIFY(!window->close());
    QCOMPARE(asked, 1);
    QVERIFY(!window->isVisible());
    QVERIFY(background.hidden());
    // No quarter-second tick while hidden: one wake, at the next change.
    QVERIFY(!window->timer->isActive());
    QVERIFY(background.wake->isActive());
    const std::optional<Instant> wake = background.next_wake();
    QVERIFY(wake);
    const Instant zero = *wake_schedule::zero_instant(*window->desk->timer(id));
    QVERIFY(*wake > clockNow && *wake <= zero);
    QVERIFY(background.wake->remainingTime() >=
            duration_cast<milliseconds>(*wake - clockNow).count());

    // The desk wakes at the zero and the timer rings with the window hidden:
    // the model ticks, the hidden cards are not drawn.
    QSignalSpy rang(window->desk, &DeskModel::time_up);
    QSignalSpy drawn(window.get(), &MainWindow::ticked);
    clockNow = zero + milliseconds{3};
    QMetaObject::invokeMethod(background.wake, "timeout");
    QCOMPARE(rang.size(), 1);
    QCOMPARE(rang.at(0).at(0).value<TimerId>(), id);
    QCOMPARE(drawn.size(), 0);
    QVERIFY(!window->isVisible());
    // The next wake is the end of the first minute of overtime.
    QCOMPARE(background.next_wake(), std::optional<Instant>(zero + seconds{60}));

    // Shown again, the window ticks as before.
    background.toggle_window();
    QVERIFY(window->isVisible());
    QVERIFY(window->timer->isActive());
    QVERIFY(!background.wake->isActive());
    QVERIFY(!background.hidden());
}

void TestBackgroundDesk::closing_without_a_tray_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("remembered"); // BackgroundDesk::WhenClosed
    QTest::addColumn<int>("answer");     // the question's, -1 when it is not asked
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("kept");   // the window hidden, the program on
    QTest::addColumn<bool>("closed"); // the window closed, the program ending

    using W = BackgroundDesk::WhenClosed;
    QTest::newRow("nothing runs: closing quits without a question")
        << false << int(W::Ask) << -1 << false << false << true;
    QTest::newRow("asked, kept running")
        << true << int(W::Ask) << int(W::KeepRunning) << false << true << false;
    QTest::newRow("asked, quit") << true << int(W::Ask) << int(W::Quit) << true << false << true;
    QTest::newRow("asked, cancelled: the window stays")
        << true << int(W::Ask) << int(W::Ask) << true << false << false;
    QTest::newRow("kept running as remembered")
        << true << int(W::KeepRunning) << -1 << false << true << false;
    QTest::newRow("quit as remembered") << true << int(W::Quit) << -1 << false << false << true;
}

void TestBackgroundDesk::closing_without_a_tray()
{
    QFETCH(bool, running);
    QFETCH(int, remembered);
    QFETCH(int, answer);
    QFETCH(bool, remember);
    QFETCH(bool, kept);
    QFETCH(bool, closed);

    BackgroundDesk background(window.get(), settings.get(), nullptr, nullptr, nullptr);
    background.set_when_closed(BackgroundDesk::WhenClosed(remembered));
    int asked = 0;
    background.ask = [&](bool *rememberIt) {
        ++asked;
        *rememberIt = remember;
        return BackgroundDesk::WhenClosed(answer);
    };
    if (running)
        start_timer(300);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QCOMPARE(window->close(), closed);
    QCOMPARE(asked, answer < 0 ? 0 : 1);
    QCOMPARE(background.hidden(), kept);
    QCOMPARE(window->isVisible(), !kept && !closed);
    // A remembered answer is not asked again, and a cancel is never remembered.
    const BackgroundDesk::WhenClosed now = background.when_closed();
    if (answer >= 0)
        QCOMPARE(int(now), remember && answer != int(BackgroundDesk::WhenClosed::Ask)
                               ? answer
                               : int(BackgroundDesk::WhenClosed::Ask));
    else
        QCOMPARE(int(now), remembered);
}

void TestBackgroundDesk::quit_ends_the_program_with_timers_running()
{
    BackgroundDesk background(window.get(), settings.get(), nullptr, nullptr, nullptr);
    int asked = 0;
    background.ask = [&asked](bool *) {
        ++asked;
        return BackgroundDesk::WhenClosed::KeepRunning;
    };
    start_timer(300);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Qt closes the windows on quit: that close neither asks nor hides.
    QTimer::singleShot(0, window.get(), [] { QCoreApplication::quit(); });
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    stuck.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(asked, 0);
    QVERIFY(!background.hidden());
    QVERIFY(!window->isVisible());
}

void TestBackgroundDesk::shown_desk_ticks_with_the_second()
{
    BackgroundDesk background(window.get(), settings.get(), nullptr, nullptr, nullptr);
    window->show();
    // At 10:00:00.500 the next tick is at the next whole second, just after it.
    window->update_time_engine();
    QCOMPARE(window->timer->interval(), 502);
    QCOMPARE(window->timer->timerType(), Qt::PreciseTimer);
    const TimerId id = start_timer(5);
    const Instant zero = *wake_schedule::zero_instant(*window->desk->timer(id));
    clockNow = zero + milliseconds{100};
    window->update_time_engine();
    // The zero second blinks: four ticks a second.
    QCOMPARE(window->timer->interval(), 250);
    clockNow = zero + milliseconds{1300};
    window->update_time_engine();
    QCOMPARE(window->timer->interval(), 702);
}

void TestBackgroundDesk::hidden_desk_follows_changes()
{
    QDBusConnection none = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/kelvo-test-bus"), QStringLiteral("none"));
    Tray tray(window->desk);
    LauncherEntry launcher(none);
    BackgroundDesk background(window.get(), settings.get(), &tray, &launcher, nullptr);
    background.start_hidden();
    QVERIFY(!window->isVisible());
    QVERIFY(!window->timer->isActive());
    // Nothing runs: nothing wakes the desk.
    QVERIFY(!background.wake->isActive());
    QVERIFY(tray.visible());
    QCOMPARE(tray.menu->actions().first()->text(), QStringLiteral("Show desk"));

    // A timer started by a script (or the tray) wakes the desk when it changes.
    const TimerId id = start_timer(120);
    QVERIFY(background.wake->isActive());
    QCOMPARE(launcher.sent().count, 1);
    QVERIFY(tray.icon->toolTip().contains(QStringLiteral("Pasta: 2 min left")));
    const local_clock::Reading clock = local_clock::read();
    window->desk->pause(id, clock.now, clock.instant);
    QVERIFY(!background.wake->isActive());
    QCOMPARE(launcher.sent().count, 0);

    // The tray's click shows the desk.
    emit tray.icon->activated(QSystemTrayIcon::Trigger);
    QVERIFY(window->isVisible());
    QVERIFY(window->timer->isActive());
    background.finish();
    QVERIFY(!tray.visible());
    QCOMPARE(launcher.sent(), LauncherEntry::Properties{});
}

void TestBackgroundDesk::wakes_with_the_computer()
{
    if (!qEnvironmentVariableIsSet("KELVO_PRIVATE_BUS"))
        QSKIP("needs the private session bus that ctest starts");
    QDBusConnection login1 =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("login1"));
    QVERIFY(login1.registerService(QString(SleepWatch::service)));
    QDBusConnection server =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server"));
    Notifications notifications;
    QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                  &notifications, QDBusConnection::ExportAllSlots));
    QVERIFY(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
    SleepWatch sleep(QDBusConnection::sessionBus());
    Notifier notifier;
    Attention attention(window.get(), &notifier);
    BackgroundDesk background(window.get(), settings.get(), nullptr, nullptr, &sleep);
    connect(&background, &BackgroundDesk::slept_through, &attention, &Attention::slept_through);
    background.start_hidden();
    const TimerId id = start_timer(600);
    start_timer(7200);
    QSignalSpy slept(&background, &BackgroundDesk::slept_through);
    QSignalSpy rang(window->desk, &DeskModel::time_up);

    const auto prepare_for_sleep = [&login1](bool start) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << start;
        login1.send(signal);
    };
    prepare_for_sleep(true);
    QTest::qWait(20);
    const Instant asleep = clockNow;
    // An hour asleep: the monotonic clock of the desk's wake did not count it.
    clockNow += hours{1};
    prepare_for_sleep(false);
    QTRY_COMPARE_WITH_TIMEOUT(slept.size(), 1, 2000);
    // The tick came at once, and the timer that ran out in the sleep rang,
    // not the other.
    QCOMPARE(rang.size(), 1);
    QCOMPARE(rang.at(0).at(0).value<TimerId>(), id);
    const auto missed = slept.at(0).at(0).value<QList<ran_out::Missed>>();
    QCOMPARE(missed.size(), 1);
    QCOMPARE(missed[0].id, id);
    QVERIFY(missed[0].at > asleep && missed[0].at <= clockNow);
    // The wake that follows is the other timer's next change, not the old one.
    QVERIFY(background.next_wake() > clockNow);
    // Its notification says that it ran out in the sleep.
    QTRY_COMPARE_WITH_TIMEOUT(notifications.bodies,
                              QStringList{"Pasta ran out at 10:10, while the computer was asleep"},
                              2000);
}

void TestBackgroundDesk::drawer_switch_writes_the_autostart_entry()
{
    BackgroundDesk background(window.get(), settings.get(), nullptr, nullptr, nullptr);
    const QString entry =
        dir->filePath(QStringLiteral("config/autostart/io.github.kelvo.Timers.desktop"));
    SettingsMenu *drawer = window->settingsMenu;
    window->show();
    drawer->open_drawer();
    QVERIFY(!drawer->autostartCheck->isChecked());

    drawer->autostartCheck->click();
    QVERIFY(QFile::exists(entry));
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains(" --background\n"));
    file.close();
    drawer->autostartCheck->click();
    QVERIFY(!QFile::exists(entry));

    // The switch shows the entry as it is when the drawer opens.
    QVERIFY(QDir().mkpath(QFileInfo(entry).absolutePath()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    drawer->close_drawer();
    drawer->open_drawer();
    QVERIFY(drawer->autostartCheck->isChecked());

    // A folder that cannot be written: the switch goes back, and the user is told.
    QVERIFY(QFile::remove(entry));
    QVERIFY(QDir().rmdir(QFileInfo(entry).absolutePath()));
    QFile blocker(QFileInfo(entry).absolutePath());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    drawer->autostartCheck->setChecked(false);
    QString warned;
    QTimer::singleShot(0, this, [&warned] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            warned = box->text();
            box->close();
        }
    });
    drawer->autostartCheck->click();
    QVERIFY(!drawer->autostartCheck->isChecked());
    QVERIFY2(warned.contains(QStringLiteral("cannot start with the session")), qPrintable(warned));
}

void TestBackgroundDesk::last_run_is_kept()
{
    QVERIFY(!BackgroundDesk::last_run(*settings));
    BackgroundDesk::note_run(*settings, clockNow);
    settings->sync();
    const QSettings again(settings->fileName(), QSettings::IniFormat);
    QCOMPARE(BackgroundDesk::last_run(again), std::optional<Instant>(clockNow));
}

void TestBackgroundDesk::next_start_tells_what_ran_out()
{
    // The desk as the next start opens it, an hour after it was kept.
    const Instant quit = clockNow;
    start_timer(600);  // ran out 10 minutes after the quit
    start_timer(1200); // ... and 20 minutes after
    start_timer(7200); // still counting
    const TimerId before = start_timer(3);
    window->desk->rename(before, QStringLiteral("Tea")); // ran out before the quit: heard then
    clockNow = quit + hours{1};
    const local_clock::Reading clock = local_clock::read();

    QVERIFY(BackgroundDesk::missed_at_start(*window->desk, *settings, std::nullopt, clock)
                .summary.isEmpty());
    BackgroundDesk::note_run(*settings, quit + seconds{5});
    ran_out::Text text =
        BackgroundDesk::missed_at_start(*window->desk, *settings, std::nullopt, clock);
    QCOMPARE(text.summary, QStringLiteral("2 timers ran out while Kelvo Timers was closed"));
    QCOMPARE(text.body, QStringLiteral("Pasta at 10:10 and Pasta at 10:20"));

    // The kept desk written after the last quit (a run that was killed):
    // from that write on.
    text = BackgroundDesk::missed_at_start(*window->desk, *settings, quit + minutes{15}, clock);
    QCOMPARE(text.summary, QStringLiteral("Pasta ran out at 10:20 while Kelvo Timers was closed"));
}

QTEST_MAIN(TestBackgroundDesk)
#include "tst_background_desk.moc"

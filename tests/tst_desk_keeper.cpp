// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desk_keeper.h"
#include "desk/keep_warning_bar.h"
#include "desk/main_window.h"
#include "core/timer_set_file.h"
#include "drawer/settings_menu.h"
#include "card/timer_widget.h"
#include "support/test_files.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

using local_clock::make;
using namespace std::chrono;

// The desk kept between runs in the user's data folder.

namespace {

// Filled by count_warnings() and emptied by init() before each test, so a test reads only the
// failed-keep warnings logged during its own run.
QStringList warnings;
// Null until initTestCase() stores the handler that was in force; cleanupTestCase() puts that one
// back.
QtMessageHandler previousHandler = nullptr;

// Counts and passes on: each message still reaches the handler that was there before, so
// installing this one hides nothing from the log.
void count_warnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Both conditions matter. An unrelated Qt warning must not disturb the count of exactly one
    // that failedKeepWarnsOnceAndTriesAgain() checks.
    if (type == QtWarningMsg && text.contains(QLatin1String("could not be kept")))
        warnings << text;
    if (previousHandler)
        previousHandler(type, context, text);
}

// A small readable desk with one timer, as bytes for a file. The project name is pasted into the
// JSON without escaping, so it must not hold quotes or backslashes.
QByteArray desk_named(const QString &project)
{
    return QStringLiteral(R"({"version": "1.0", "envName": "%1",
        "events": [{"name": "Pasta", "time": "00:05:00"}]})")
        .arg(project)
        .toUtf8();
}

} // namespace

// Tests how a DeskKeeper writes a MainWindow's timers and settings to desk.json, reads them back,
// and reports a desk it cannot read or write. A typical test builds a window and then a keeper on
// it, changes the desk, and either lets the delay timer run out in the event loop or calls
// keep_now() to force the check. The desk as it stands when the keeper is built or has opened a
// file is the baseline, and only a difference from it is written. The tests share one temporary
// folder and a fake clock, and init() resets both.
class TestDeskKeeper : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void dataFolderIsTheProgramsOwn();
    void changeIsKeptOnceAfterADelay();
    void checkThatFindsNoChangeWritesNothing();
    void cardLeavingByItselfIsAChange();
    void fileOpenedOverTheDeskIsAChange_data();
    void fileOpenedOverTheDeskIsAChange();
    void quitKeepsWhatTheDelayHasNotYet();
    void changesByCodeAloneAreKept_data();
    void changesByCodeAloneAreKept();
    void restartGivesBackTheDesk();
    void unreadableKeptDeskIsSetAside_data();
    void unreadableKeptDeskIsSetAside();
    void keptDeskThatCannotBeSetAsideIsLeftAlone();
    void startingDesk_data();
    void startingDesk();
    void failedKeepWarnsOnceAndTriesAgain();
    void failedKeepIsShownUntilAWriteSucceeds_data();
    void failedKeepIsShownUntilAWriteSucceeds();
    void deskThatCannotBeKeptSaysSoAllRun();
    void quitWarningNobodySawIsShownAtNextStart();
    void delayIsTheKeepersToSet();

private:
    // The data folder is deleted by init(), so it is there only once a test or the keeper has made
    // it.
    QString keptPath() const { return dir.filePath(QStringLiteral("data/desk.json")); }

    // What the program takes for the present time. The source set in init() reads this member at
    // each call, so a test moves time on just by adding to it.
    LocalDateTime fakeNow;
    QTemporaryDir dir;
};

void TestDeskKeeper::initTestCase()
{
    // Must come before anything asks for a standard path: from here on those paths lead to Qt's
    // test folders instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    previousHandler = qInstallMessageHandler(count_warnings);
    // A failure here stops the whole run, since Qt Test skips the test functions when
    // initTestCase() fails.
    QVERIFY(dir.isValid());
}

void TestDeskKeeper::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
}

void TestDeskKeeper::init()
{
    // This moment shows up in file names: a desk set aside under this clock gets the suffix
    // 20261216-080000, which two tests below spell out.
    fakeNow = make(2026, 12, 16, 8, 0, 0, 400000);
    local_clock::set_source([this] { return fakeNow; });
    warnings.clear();
    // Only the data folder goes. Files that tests put beside it, such as other.json and
    // given.json, stay until the temporary folder itself is removed.
    QDir(dir.filePath(QStringLiteral("data"))).removeRecursively();
}

void TestDeskKeeper::cleanup()
{
    // Drops the lambda from init(), which holds a pointer to this object.
    local_clock::set_source({});
    // Objects given to deleteLater() are freed only when this event is delivered. Sending it here
    // keeps a removed card from lingering into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestDeskKeeper::dataFolderIsTheProgramsOwn()
{
    const QString before = QCoreApplication::applicationName();
    // The path is built from the application name, so the test sets the name for one call. It is
    // restored before the checks because a failing QVERIFY2 returns at once and would leave later
    // tests with the wrong name.
    QCoreApplication::setApplicationName(QStringLiteral("kelvo-timers"));
    const QString path = DeskKeeper::default_path();
    QCoreApplication::setApplicationName(before);
    QVERIFY2(path.endsWith(QLatin1String("/kelvo-timers/desk.json")), qPrintable(path));
    // Test mode: never the user's own folder.
    QVERIFY2(path.contains(QLatin1String("qttest")), qPrintable(path));
}

// Sends real mouse and key events to a shown window and counts the kept signal, which stands for
// one write of the file.
void TestDeskKeeper::changeIsKeptOnceAfterADelay()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    DeskKeeper keeper(&w, keptPath());
    QSignalSpy kept(&keeper, &DeskKeeper::kept);
    // The delay in milliseconds when the constructor is given none; delayIsTheKeepersToSet()
    // passes its own.
    QCOMPARE(keeper.delay->interval(), 200);
    QVERIFY(keeper.delay->isSingleShot());

    // A burst of changes by hand: nothing is written at once, and the
    // check that follows the first change covers them all.
    QTest::mouseClick(w.addButton, Qt::LeftButton);
    QVERIFY(keeper.delay->isActive());
    QVERIFY(!QFile::exists(keeper.path));
    QTest::mouseClick(w.addButton, Qt::LeftButton);
    // The keys are added to the default name, giving "New event soup". With the two clicks that
    // makes seven inputs, and still a single write is expected.
    QTest::keyClicks(w.timers.first()->name, QStringLiteral(" soup"));
    QCOMPARE(kept.count(), 0);
    // QTRY_COMPARE runs the event loop while it waits, which is what lets the delay timer fire.
    // The plain comparison before it shows that nothing was written earlier.
    QTRY_COMPARE(kept.count(), 1);
    QCOMPARE(contents(keeper.path), *w.timers_document());
    QVERIFY(contents(keeper.path).contains("\"New event soup\""));
    // Writing the desk must not count as a change itself, or the keeper would start its own delay
    // over and over.
    QVERIFY(!keeper.delay->isActive());

    // The next change waits its own delay again.
    QTest::keyClicks(w.projectName, QStringLiteral("!"));
    QVERIFY(keeper.delay->isActive());
    QCOMPARE(kept.count(), 1);
    QTRY_COMPARE(kept.count(), 2);
    QVERIFY(contents(keeper.path).contains("\"envName\": \"PROJECT NAME!\""));
}

void TestDeskKeeper::checkThatFindsNoChangeWritesNothing()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    put(keptPath(), desk_named(QStringLiteral("Kept")));
    DeskKeeper keeper(&w, keptPath());
    QCOMPARE(keeper.open(), DeskKeeper::Opened::Kept);
    // Opening it is no change to keep: no check is pending.
    QVERIFY(!keeper.delay->isActive());
    QSignalSpy kept(&keeper, &DeskKeeper::kept);
    // Nor is a click that changes nothing: the check a change signal starts
    // finds nothing to write.
    QTest::mouseClick(w.settingsButton, Qt::LeftButton);
    QTest::mouseClick(w.settingsButton, Qt::LeftButton);
    // Starts the delay with no real difference behind it, so the check that follows has to compare
    // the desk with what is kept and find them equal.
    keeper.mark_changed();
    QVERIFY(keeper.delay->isActive());
    QTRY_VERIFY(!keeper.delay->isActive());
    // True here means that nothing is left to keep, not that something was written: the signal
    // count stays at zero.
    QVERIFY(keeper.keep_now());
    QCOMPARE(kept.count(), 0);
    QCOMPARE(contents(keptPath()), desk_named(QStringLiteral("Kept")));
}

// A timer that has run out is removed by the clock tick, with no input from the user. The cards
// and settings are prepared before the keeper exists, so that the removal is the only change it
// can see.
void TestDeskKeeper::cardLeavingByItselfIsAChange()
{
    MainWindow w;
    w.add_timer();
    w.add_timer();
    w.timers.first()->set_mode(QStringLiteral("duration"));
    w.timers.first()->start(); // 00:00:00, at 08:00:01
    w._auto_delete_changed(true);
    w._auto_delete_delay_changed(0);
    DeskKeeper keeper(&w, keptPath());
    QSignalSpy kept(&keeper, &DeskKeeper::kept);
    QVERIFY(keeper.keep_now());
    QCOMPARE(kept.count(), 0); // the desk as it was when the keeper came is its start

    // The started timer ends at 08:00:01 and the clock now stands past 08:00:02. With a delete
    // delay of 0, the next tick removes it and leaves one of the two cards.
    fakeNow += seconds{2};
    w.update_time_engine();
    QCOMPARE(w.timers.size(), 1);
    // Frees the removed card before the keeper's check runs, so the check works on the desk
    // without it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(keeper.delay->isActive());
    QTRY_COMPARE(kept.count(), 1);
    // Read back through the program's own reader, so the count comes from the file and not from
    // the window.
    const std::optional<timer_set_file::Document> document =
        timer_set_file::read(contents(keptPath()));
    QVERIFY(document);
    QCOMPARE(document->events.size(), std::size_t(1));
}

void TestDeskKeeper::fileOpenedOverTheDeskIsAChange_data()
{
    QTest::addColumn<int>("onDesk");
    QTest::addColumn<int>("inFile");
    // The desk's cards take the file's timers, with none made or removed.
    QTest::newRow("as many timers") << 2 << 2;
    // One card has to go: two on the desk, one in the file.
    QTest::newRow("fewer timers") << 2 << 1;
    // One card has to be made: one on the desk, two in the file.
    QTest::newRow("more timers") << 1 << 2;
}

// Opened by code, not by input: the change reaches the keeper all the same.
void TestDeskKeeper::fileOpenedOverTheDeskIsAChange()
{
    QFETCH(int, onDesk);
    QFETCH(int, inFile);
    const QString path = dir.filePath(QStringLiteral("other.json"));
    {
        // A second window writes the file, so it has the layout the program itself saves. It is
        // gone before the window under test is built.
        MainWindow source;
        for (int i = 0; i < inFile; ++i) {
            source.add_timer();
            source.timers.last()->name->setText(QStringLiteral("Opened %1").arg(i));
        }
        QVERIFY(source.save_timers_to(path));
    }
    MainWindow w;
    for (int i = 0; i < onDesk; ++i)
        w.add_timer();
    DeskKeeper keeper(&w, keptPath());
    QSignalSpy kept(&keeper, &DeskKeeper::kept);
    // The cards added above belong to the baseline, so nothing is written yet and the one write
    // counted later can only come from opening the file.
    QVERIFY(keeper.keep_now());
    QCOMPARE(kept.count(), 0);

    QVERIFY(w.load_timers_from(path));
    QVERIFY(keeper.delay->isActive());
    QTRY_COMPARE(kept.count(), 1);
    QCOMPARE(contents(keptPath()), *w.timers_document());
    // Every row has at least one timer in the file, so "Opened 0" is there whichever row runs.
    QVERIFY(contents(keptPath()).contains("\"Opened 0\""));
}

void TestDeskKeeper::quitKeepsWhatTheDelayHasNotYet()
{
    MainWindow w;
    DeskKeeper keeper(&w, keptPath());
    QSignalSpy kept(&keeper, &DeskKeeper::kept);
    // A change made by code alone, with no input behind it, is kept as one
    // made by hand: within the delay, or at quit when that comes first.
    w.projectName->setText(QStringLiteral("Last second"));
    QVERIFY(keeper.delay->isActive());
    // No event loop has run since the text was set, so the delay cannot have fired: this call does
    // the writing. The second call below finds the same desk and leaves the count at 1.
    QVERIFY(keeper.keep_now());
    QCOMPARE(kept.count(), 1);
    QCOMPARE(contents(keptPath()), *w.timers_document());
    QVERIFY(keeper.keep_now());
    QCOMPARE(kept.count(), 1);
}

void TestDeskKeeper::changesByCodeAloneAreKept_data()
{
    // The number picks the case in the switch of the test function.
    QTest::addColumn<int>("change");
    QTest::newRow("a timer added by the model") << 0;
    QTest::newRow("a timer started by the model") << 1;
    QTest::newRow("a setting changed by the model") << 2;
    QTest::newRow("auto delete in the tick") << 3;
}

void TestDeskKeeper::changesByCodeAloneAreKept()
{
    QFETCH(int, change);
    MainWindow w;
    // With the window's own timer stopped, a tick happens only where case 3 calls
    // update_time_engine(), so no other tick can add a change.
    w.timer->stop();
    // Added before the keeper is built, so this timer is part of the baseline and cases 1 and 3
    // have one to start.
    const TimerId id = w.desk->add_timer();
    DeskKeeper keeper(&w, keptPath());
    QVERIFY(keeper.keep_now());
    DeskSettings s = w.desk->settings();
    switch (change) {
    case 0:
        w.desk->add_timer();
        break;
    case 1:
        w.desk->start(id, local_clock::now());
        break;
    case 2:
        s.lock_desk = true;
        w.desk->set_settings(s);
        break;
    case 3:
        s.auto_delete = true;
        s.auto_delete_delay = 0;
        w.desk->set_settings(s);
        // Writes the new settings now, and the call after the start writes the running timer. What
        // is left for the delay is only the removal made by the tick.
        QVERIFY(keeper.keep_now());
        w.desk->set_mode(id, TimerMode::Duration, local_clock::now());
        // Started five seconds ago with no time set, the timer is already over, and with a delay
        // of 0 the first tick deletes it.
        w.desk->start(id, local_clock::now() - std::chrono::seconds(5));
        QVERIFY(keeper.keep_now());
        w.update_time_engine();
        QVERIFY(w.timers.isEmpty());
        break;
    }
    // Created after the switch so that the writes case 3 makes while preparing are not counted.
    QSignalSpy kept(&keeper, &DeskKeeper::kept);
    QVERIFY(keeper.delay->isActive());
    // Shows that the change is still waiting; otherwise the comparison below could pass without
    // the delay having done anything.
    QVERIFY(contents(keptPath()) != *w.timers_document());
    QTRY_COMPARE_WITH_TIMEOUT(contents(keptPath()), *w.timers_document(), 1500);
    QCOMPARE(kept.count(), 1);
}

// Two runs of the program in one test. The first window and keeper are destroyed at the end of the
// inner block, so the second pair can know the desk only from the file.
void TestDeskKeeper::restartGivesBackTheDesk()
{
    {
        MainWindow w;
        DeskKeeper keeper(&w, keptPath());
        w.projectName->setText(QStringLiteral("Kitchen"));
        w.add_timer();
        w.add_timer();
        w.timers[0]->name->setText(QStringLiteral("Pasta"));
        // The list of minutes starts at 00, so index 9 is the entry "09" that is read back below;
        // the seconds work the same way with 40.
        w.timers[0]->minuteCombo->setCurrentIndex(9);
        // Only the first timer is started. After the restart it must have a target and the second
        // must not, which shows that the running state is kept for each timer.
        w.timers[0]->start();
        w.timers[1]->name->setText(QStringLiteral("Tea"));
        w.timers[1]->secondCombo->setCurrentIndex(40);
        w.settingsMenu->showClockCheck->setChecked(false);
        w.settingsMenu->sortUrgentCheck->setChecked(true);
        w.settingsMenu->lockCheck->setChecked(true);
        w.settingsMenu->autoDeleteCheck->setChecked(true);
        w.settingsMenu->autoDeleteSlider->setValue(30);
        QVERIFY(keeper.keep_now());
    }

    MainWindow w;
    DeskKeeper keeper(&w, keptPath());
    QCOMPARE(keeper.open(), DeskKeeper::Opened::Kept);
    QCOMPARE(w.projectName->text(), QStringLiteral("Kitchen"));
    QCOMPARE(w.timers.size(), 2);
    QCOMPARE(w.timers[0]->name->text(), QStringLiteral("Pasta"));
    QCOMPARE(w.timers[0]->minuteCombo->currentText(), QStringLiteral("09"));
    QVERIFY(w.timers[0]->target);
    QCOMPARE(w.timers[1]->name->text(), QStringLiteral("Tea"));
    QCOMPARE(w.timers[1]->secondCombo->currentText(), QStringLiteral("40"));
    QVERIFY(!w.timers[1]->target);
    // This window is never shown, so isVisible() would be false for every widget in it. isHidden()
    // tells whether this one was hidden on purpose.
    QVERIFY(w.clock->isHidden());
    QVERIFY(w.settings.sort_urgent);
    // The lock has reached the cards made from the file, not just the stored setting.
    QVERIFY(w.timers[1]->name->isReadOnly());
    QCOMPARE(w.settings.auto_delete_delay, 30);
    // The drawer shows the desk it came back with.
    QVERIFY(!w.settingsMenu->showClockCheck->isChecked());
    QVERIFY(w.settingsMenu->sortUrgentCheck->isChecked());
    QVERIFY(w.settingsMenu->lockCheck->isChecked());
    QVERIFY(w.settingsMenu->autoDeleteCheck->isChecked());
    QCOMPARE(w.settingsMenu->autoDeleteSlider->value(), 30);
}

void TestDeskKeeper::unreadableKeptDeskIsSetAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    // The first 40 bytes end in the indentation after the line with "Half", before "events"
    // begins, so the outer brace is never closed.
    QTest::newRow("cut short") << desk_named(QStringLiteral("Half")).left(40);
    QTest::newRow("another version") << QByteArray(R"({"version": "2.0"})");
    // The desk after the three leading bytes is a good one; the mark alone makes the reader refuse
    // it.
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + desk_named(QStringLiteral("B"));
}

void TestDeskKeeper::unreadableKeptDeskIsSetAside()
{
    QFETCH(QByteArray, bytes);
    put(keptPath(), bytes);
    // One set aside in the same second already.
    const QString first = keptPath() + QStringLiteral(".unreadable-20261216-080000");
    // Takes the first name the keeper would use, which forces it on to the next one, ending in
    // "-2".
    put(first, "earlier");

    MainWindow w;
    DeskKeeper keeper(&w, keptPath());
    QString warning;
    QCOMPARE(keeper.open(&warning), DeskKeeper::Opened::SetAside);
    QCOMPARE(keeper.setAsidePath, first + QStringLiteral("-2"));
    // The bytes are moved as they are, so the user can still rescue something from them.
    QCOMPARE(contents(keeper.setAsidePath), bytes);
    QCOMPARE(contents(first), QByteArray("earlier"));
    QVERIFY(!QFile::exists(keptPath()));
    QVERIFY2(warning.contains(QDir::toNativeSeparators(keptPath())) &&
                 warning.contains(QDir::toNativeSeparators(keeper.setAsidePath)),
             qPrintable(warning));
    // The reader's own reason, so the user knows what is wrong with the file.
    QString reason;
    // Runs the same reader on the same bytes to get its reason, so the test need not repeat the
    // wording for each row.
    QVERIFY(!timer_set_file::read(bytes, &reason));
    QVERIFY2(!reason.isEmpty() && warning.contains(reason), qPrintable(warning));
    QVERIFY(w.timers.isEmpty());
    QCOMPARE(w.projectName->text(), QStringLiteral("PROJECT NAME"));

    // The desk is kept afresh from the next change on.
    w.add_timer();
    QVERIFY(keeper.keep_now());
    QCOMPARE(contents(keptPath()), *w.timers_document());
    QCOMPARE(contents(keeper.setAsidePath), bytes);
}

void TestDeskKeeper::keptDeskThatCannotBeSetAsideIsLeftAlone()
{
    put(keptPath(), "not a desk");
    // Every name it could be set aside under is taken.
    const QString stem = keptPath() + QStringLiteral(".unreadable-20261216-080000");
    put(stem, "taken");
    // With the plain name this takes 100 names: the stem itself and "-2" to "-100".
    for (int n = 2; n <= 100; ++n)
        put(stem + QStringLiteral("-%1").arg(n), "taken");

    MainWindow w;
    DeskKeeper keeper(&w, keptPath());
    QString warning;
    QCOMPARE(keeper.open(&warning), DeskKeeper::Opened::Stuck);
    QVERIFY(!warning.isEmpty());
    // Nothing overwrites it this run.
    w.add_timer();
    // True although the new timer is not in the file: a keeper that is stuck has given up writing,
    // so callers must not read the result as proof of a write.
    QVERIFY(keeper.keep_now());
    QVERIFY(!keeper.delay->isActive());
    QCOMPARE(contents(keptPath()), QByteArray("not a desk"));
}

void TestDeskKeeper::startingDesk_data()
{
    QTest::addColumn<QByteArray>("kept"); // empty: none
    QTest::addColumn<QByteArray>("file"); // empty: no FILE
    QTest::addColumn<bool>("fresh");      // --new
    QTest::addColumn<QString>("project"); // on the window after start
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("keptProject"); // in desk.json after quitting

    const QByteArray kept = desk_named(QStringLiteral("Kept"));
    const QByteArray file = desk_named(QStringLiteral("Given"));
    // The version is a number here, while the reader wants the text "1.0". It serves both as a
    // refused FILE and as an unreadable kept desk.
    const QByteArray bad = "{\"version\": 1.0}";
    // An untouched default desk is not written at quit, so no desk.json appears.
    QTest::newRow("nothing kept") << QByteArray() << QByteArray() << false << "PROJECT NAME"
                                  << false << false << QString();
    QTest::newRow("kept desk") << kept << QByteArray() << false << "Kept" << false << false
                               << "Kept";
    QTest::newRow("FILE instead") << kept << file << false << "Given" << false << false << "Given";
    QTest::newRow("FILE refused: the kept desk")
        << kept << bad << false << "Kept" << true << false << "Kept";
    QTest::newRow("FILE refused, nothing kept")
        << QByteArray() << bad << false << "PROJECT NAME" << true << false << QString();
    // Unlike the row with nothing kept, the empty desk is written here: it differs from the kept
    // one and has to replace it.
    QTest::newRow("--new") << kept << QByteArray() << true << "PROJECT NAME" << false << false
                           << "PROJECT NAME";
    QTest::newRow("kept desk unreadable")
        << bad << QByteArray() << false << "PROJECT NAME" << false << true << QString();
    QTest::newRow("FILE over an unreadable kept desk")
        << bad << file << false << "Given" << false << true << "Given";
    // The same bytes as two rows above, but --new asks for a fresh desk, so it is written at quit;
    // a plain start leaves no desk.json.
    QTest::newRow("--new over an unreadable kept desk")
        << bad << QByteArray() << true << "PROJECT NAME" << false << true << "PROJECT NAME";
}

void TestDeskKeeper::startingDesk()
{
    QFETCH(QByteArray, kept);
    QFETCH(QByteArray, file);
    QFETCH(bool, fresh);
    QFETCH(QString, project);
    QFETCH(bool, refused);
    QFETCH(bool, warned);
    QFETCH(QString, keptProject);

    if (!kept.isEmpty())
        put(keptPath(), kept);
    const QString filePath = dir.filePath(QStringLiteral("given.json"));
    put(filePath, file);

    MainWindow w;
    DeskKeeper keeper(&w, keptPath());
    QString refusal;
    QString warning;
    // The file is written even for rows without FILE, but its path is handed over only when there
    // are bytes to read. An empty path means none was given.
    keeper.open_at_start(file.isEmpty() ? QString() : filePath, fresh, &refusal, &warning);
    QCOMPARE(w.projectName->text(), project);
    QCOMPARE(!refusal.isEmpty(), refused);
    if (refused)
        QVERIFY2(refusal.contains(QDir::toNativeSeparators(filePath)) &&
                     refusal.contains(QStringLiteral("\"version\" must be the text \"1.0\"")),
                 qPrintable(refusal));
    // The refusal is shown in the window as Open shows it, once the event
    // loop runs, without holding anything up.
    QCoreApplication::processEvents();
    const QList<QMessageBox *> notices =
        w.findChildren<QMessageBox *>(QStringLiteral("notOpenedNotice"));
    QCOMPARE(notices.size(), refused ? 1 : 0);
    if (refused) {
        const QMessageBox *notice = notices.constFirst();
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->windowModality(), Qt::WindowModal);
        QCOMPARE(notice->windowTitle(), QStringLiteral("Open Kelvo-Timers"));
        QCOMPARE(notice->text(), QStringLiteral("The timers could not be opened from %1:\n%2")
                                     .arg(QDir::toNativeSeparators(filePath),
                                          QStringLiteral("\"version\" must be the text \"1.0\"")));
    }
    QCOMPARE(!warning.isEmpty(), warned);
    if (warned) {
        QVERIFY(QFile::exists(keeper.setAsidePath));
        QCOMPARE(contents(keeper.setAsidePath), kept);
    }

    // Stands for quitting. For rows with no expected project it must succeed without making a
    // file.
    QVERIFY(keeper.keep_now());
    if (keptProject.isEmpty()) {
        QVERIFY(!QFile::exists(keptPath()));
    } else {
        const std::optional<timer_set_file::Document> document =
            timer_set_file::read(contents(keptPath()));
        QVERIFY(document);
        QCOMPARE(document->envName, keptProject);
    }
    QCOMPARE(contents(filePath), file); // a given file is only read
}

void TestDeskKeeper::failedKeepWarnsOnceAndTriesAgain()
{
    // The data folder cannot be made while a plain file holds its name.
    const QString folder = dir.filePath(QStringLiteral("data"));
    put(dir.filePath(QStringLiteral("blocker")), "x");
    // The rename needs the name to be free, which init() saw to by removing the folder.
    QVERIFY(QFile::rename(dir.filePath(QStringLiteral("blocker")), folder));

    MainWindow w;
    DeskKeeper keeper(&w, keptPath());
    QSignalSpy kept(&keeper, &DeskKeeper::kept);
    w.add_timer();
    QVERIFY(!keeper.keep_now());
    // A further change before the second try, so that both calls have something to write and both
    // fail; the warning is still logged once.
    w.add_timer();
    QVERIFY(!keeper.keep_now());
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QDir::toNativeSeparators(keptPath())),
             qPrintable(warnings.first()));

    // Once the folder can be made, the next change is kept.
    QVERIFY(QFile::remove(folder));
    w.add_timer();
    QVERIFY(keeper.delay->isActive());
    // This write comes from the delay and not from keep_now(), so an earlier failure has not
    // stopped changes from starting it.
    QTRY_COMPARE(kept.count(), 1);
    QCOMPARE(contents(keptPath()), *w.timers_document());
    QCOMPARE(warnings.size(), 1);
}

void TestDeskKeeper::failedKeepIsShownUntilAWriteSucceeds_data()
{
    // What stands where the desk goes. The tests run as root, which ignores
    // permissions, so a read-only folder is stood in for by what no one can
    // write over.
    QTest::addColumn<QString>("obstacle"); // "folder", "fifo" or "file"
    QTest::addColumn<QString>("reason");

    QTest::newRow("a folder where desk.json goes") << "folder" << "it is a folder, not a file";
    QTest::newRow("a FIFO where desk.json goes") << "fifo" << "not a regular file";
    QTest::newRow("a file where the data folder goes") << "file" << "could not be made";
}

void TestDeskKeeper::failedKeepIsShownUntilAWriteSucceeds()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);

    const QString folder = dir.filePath(QStringLiteral("data"));
    // What has to be removed to put things right: desk.json itself in two rows, the data folder's
    // name in the third.
    QString blocker = keptPath();
    if (obstacle == QLatin1String("folder")) {
        // Makes desk.json itself a folder, along with the data folder above it.
        QVERIFY(QDir().mkpath(keptPath()));
    } else if (obstacle == QLatin1String("fifo")) {
        QVERIFY(QDir().mkpath(folder));
        // mkfifo() is a plain system call, so it takes the name in the file system's encoding; it
        // returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(keptPath()).constData(), 0600), 0);
    } else {
        put(folder, "x");
        blocker = folder;
    }

    MainWindow w;
    DeskKeeper keeper(&w, keptPath());
    KeepWarningBar *bar = keeper.warningBar;
    QVERIFY(bar);
    // The bar exists from the start and is only hidden, so its visibility is the state to check.
    QVERIFY(bar->isHidden());
    QVERIFY(keeper.quit_warning().isEmpty());

    w.add_timer();
    QVERIFY(!keeper.keep_now());
    QVERIFY(!bar->isHidden());
    const QString shown = bar->message->text();
    QVERIFY2(shown.contains(QDir::toNativeSeparators(keptPath())) && shown.contains(reason),
             qPrintable(shown));
    // The bar and failure() must give the same text, while quit_warning() has wording of its own.
    QCOMPARE(keeper.failure(), shown);
    QVERIFY(shown.contains(QLatin1String("the next change tries again")));
    QVERIFY(!bar->retryButton->isHidden());
    // Said again at quit while the last write failed, without the promise
    // of a next try that quitting breaks.
    const QString atQuit = keeper.quit_warning();
    QVERIFY2(atQuit.contains(QDir::toNativeSeparators(keptPath())) && atQuit.contains(reason),
             qPrintable(atQuit));
    QVERIFY2(!atQuit.contains(QLatin1String("tries again")), qPrintable(atQuit));
    QVERIFY2(atQuit.contains(QLatin1String("will be missing")), qPrintable(atQuit));

    // Put right, "Try again" keeps the desk and the bar goes.
    if (obstacle == QLatin1String("folder"))
        QVERIFY(QDir(blocker).removeRecursively());
    else
        QVERIFY(QFile::remove(blocker));
    QSignalSpy kept(&keeper, &DeskKeeper::kept);
    bar->retryButton->click();
    // Compared without waiting: the click writes at once instead of starting the delay.
    QCOMPARE(kept.count(), 1);
    QVERIFY(bar->isHidden());
    QVERIFY(keeper.failure().isEmpty());
    QVERIFY(keeper.quit_warning().isEmpty());
    QCOMPARE(contents(keptPath()), *w.timers_document());
}

void TestDeskKeeper::deskThatCannotBeKeptSaysSoAllRun()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // As start-up finds it when the lock cannot be made (a read-only data
    // folder): nothing is kept, and the bar says why for the whole run.
    DeskKeeper keeper(&w, QString());
    const QString reason = QStringLiteral("The lock /data/desk.json.lock could not be made: "
                                          "Read-only file system. The desk is not kept this time.");
    keeper.cannot_keep(reason);
    KeepWarningBar *bar = keeper.warningBar;
    QVERIFY(bar->isVisible());
    QVERIFY2(bar->message->text().startsWith(reason), qPrintable(bar->message->text()));
    QVERIFY(bar->message->text().contains(QLatin1String("lost when Kelvo Timers ends")));
    // Trying again cannot help.
    QVERIFY(bar->retryButton->isHidden());
    // Nothing changed yet: nothing to lose at quit.
    QVERIFY(keeper.quit_warning().isEmpty());

    w.add_timer();
    // A change starts no delay, since the check could not write anything.
    QVERIFY(!keeper.delay->isActive());
    keeper.keep_now();
    QVERIFY(bar->isVisible());
    QVERIFY2(keeper.quit_warning().contains(reason), qPrintable(keeper.quit_warning()));
}

void TestDeskKeeper::quitWarningNobodySawIsShownAtNextStart()
{
    // Lies beside the data folder and is passed to both keepers below, so the note can travel from
    // one run to the next.
    QSettings settings(dir.filePath(QStringLiteral("places.conf")), QSettings::IniFormat);
    // Left without any keeper, as a run that has ended would leave it.
    DeskKeeper::leave_note(settings, QStringLiteral("The desk could not be kept in /x: full."));
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DeskKeeper keeper(&w, keptPath());
        keeper.show_note(settings);
        KeepWarningBar *bar = keeper.warningBar;
        QVERIFY(bar->isVisible());
        QVERIFY2(bar->message->text().contains(QLatin1String("could not be kept in /x: full")),
                 qPrintable(bar->message->text()));
        // The failure belongs to an earlier run, so there is nothing to try again; the user can
        // only put the message away.
        QVERIFY(bar->retryButton->isHidden());
        QVERIFY(!bar->dismissButton->isHidden());
        bar->dismissButton->click();
        QVERIFY(bar->isHidden());
    }
    // Said once.
    MainWindow w;
    DeskKeeper keeper(&w, keptPath());
    keeper.show_note(settings);
    // The second keeper reads the same settings and finds no note left.
    QVERIFY(keeper.warningBar->isHidden());
}

void TestDeskKeeper::delayIsTheKeepersToSet()
{
    MainWindow w;
    // Even at 0 ms the timer fires only from the event loop, so the three changes below are made
    // before the first check and the count is still 0 after them.
    DeskKeeper keeper(&w, keptPath(), nullptr, 0ms);
    QSignalSpy kept(&keeper, &DeskKeeper::kept);
    // A burst made before the event loop runs is one write.
    w.add_timer();
    w.add_timer();
    w.desk->set_project_name(QStringLiteral("Burst"));
    QCOMPARE(kept.count(), 0);
    QTRY_COMPARE(kept.count(), 1);
    // Gives a surplus second write the chance to happen before the count is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(kept.count(), 1);
    QCOMPARE(contents(keptPath()), *w.timers_document());
}

// Runs the private slots in the order they are declared, with init() and cleanup() around each
// test. The class has Q_OBJECT in a .cpp file, so the moc output must be included after it.
QTEST_MAIN(TestDeskKeeper)
#include "tst_desk_keeper.moc"

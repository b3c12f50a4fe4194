// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/flow_layout.h"
#include "desk/main_window.h"
#include "card/modeswitchtime.h"
#include "drawer/settings_menu.h"
#include "card/timer_widget.h"
#include "support/pickers.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <cstdlib>
#include <ctime>

using local_clock::make;
using namespace std::chrono;

namespace {

// Joins the texts the three pickers show, as "07:05:03" for a time given as "7:5:3". It reads what
// the user sees, not the card's target, so a stopped card and a running one are compared the same
// way.
QString picker_text(const TimerWidget *card)
{
    return card->hourCombo->currentText() + ':' + card->minuteCombo->currentText() + ':' +
           card->secondCombo->currentText();
}

// Reads the cards in the order the layout holds them. That order can differ from w.timers, which
// stays in creation order when urgent sorting moves the cards on screen, so tests compare the two
// to tell whether a sort took place.
QList<QWidget *> screen_order(const MainWindow &w)
{
    QList<QWidget *> order;
    for (int i = 0; i < w.timerArea->count(); ++i)
        order << w.timerArea->itemAt(i)->widget();
    return order;
}

// Everything of the desk that opening a file may change.
struct DeskState {
    QString project;
    // Pointers, so a card that was replaced by another with equal contents still counts as a
    // change.
    QList<TimerWidget *> cards;
    QStringList cardTexts;
    DeskSettings settings;
    QList<bool> switches;
    int slider;
    QString delayLabel;
    bool clockShown;

    // Takes its values from the widgets as well as from w.settings, so a refused file that moved a
    // switch but not the setting behind it, or the reverse, would show. The clock is asked with
    // isHidden() because these windows are not shown, and isVisible() would be false for a child
    // of such a window.
    explicit DeskState(const MainWindow &w)
        : project(w.projectName->text()), cards(w.timers), settings(w.settings),
          slider(w.settingsMenu->autoDeleteSlider->value()),
          delayLabel(w.settingsMenu->autoDeleteDelayLabel->text()), clockShown(!w.clock->isHidden())
    {
        // One text per card: name, pickers, counter and target joined by '|'. A card without a
        // target gives -1, so gaining or losing one changes the text.
        for (const TimerWidget *card : w.timers)
            cardTexts << card->name->text() + '|' + picker_text(card) + '|' +
                             card->counter->text() + '|' +
                             QString::number(card->target ? card->target->time_since_epoch().count() : -1);
        const SettingsMenu *m = w.settingsMenu;
        switches = {m->showClockCheck->isChecked(), m->showTimerModeCheck->isChecked(),
                    m->sortUrgentCheck->isChecked(), m->vibrationCheck->isChecked(),
                    m->lockCheck->isChecked(), m->autoDeleteCheck->isChecked()};
    }
    // Compares member by member, so a new field joins the check as soon as the constructor fills
    // it. Layout order is not among the members; the test for refused files compares that on its
    // own.
    bool operator==(const DeskState &) const = default;
};

// QCOMPARE finds this overload through the namespace of DeskState and prints its text on a
// mismatch. QTest::toString allocates the returned array and QCOMPARE frees it. Settings, switches
// and slider are not printed, so if they alone differ both sides read the same.
char *toString(const DeskState &s)
{
    return QTest::toString(s.project + " / " + s.cardTexts.join(", "));
}

} // namespace

// Qt Test runs initTestCase() once, then each test between init() and cleanup(). A slot ending in
// _data fills the table for the slot of the same name, which then runs once per row, with init()
// and cleanup() around each row. Tests build their own MainWindow, while the temporary folder and
// the file counter are shared by the whole run.
class TestDeskFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshDeskIsWrittenExactly();
    void cardsAreWrittenExactly();
    void roundTripGivesBackTheDesk();
    void runningAndOvertimeCardsComeBackRunning();
    void fileOrderIsCreationOrder();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void timeText_data();
    void timeText();
    void targetKeepsItsMilliseconds();
    void fileWithoutSettings();
    void showClockFollowsTheFile();
    void fileSettingsReachEveryCard_data();
    void fileSettingsReachEveryCard();
    void drawerSwitchesShowTheOpenedDesk_data();
    void drawerSwitchesShowTheOpenedDesk();
    void autoDeleteMovesTheDrawerSwitch_data();
    void autoDeleteMovesTheDrawerSwitch();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void saveReplacesAnExistingFileWhole();
    void dialogsSaveOpenAndReportFailure();

private:
    QString write(const QByteArray &bytes);
    QByteArray read(const QString &path);

    // The time the desk sees. The clock source reads this member at each call, so a test moves
    // time on by assigning to it, then calls update_time_engine() to have the counters follow.
    LocalDateTime fakeNow;
    // Lives as long as the test object and removes its contents with it. Files from earlier tests
    // are still there when later ones run, so fixed file names must differ between tests.
    QTemporaryDir dir;
    // Counts the files made by write(), so that each gets a name of its own: file1.json,
    // file2.json and so on.
    int files = 0;
};

// Fixes the time zone before a window or a time is made, since saved targets are UTC milliseconds
// while pickers hold local time. In December Berlin is one hour ahead of UTC, so 09:30 on a picker
// is 08:30 UTC in the file. tzset() makes the C library take up the new TZ value.
void TestDeskFile::initTestCase()
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    QVERIFY(dir.isValid());
}

void TestDeskFile::init()
{
    // 08:00:00.4 on a winter morning; the last argument is in microseconds. The fraction is there
    // on purpose for the counters: 09:00 is then 59 minutes 59.6 seconds away and shows as
    // 00:59:59.
    fakeNow = make(2026, 12, 16, 8, 0, 0, 400000);
    local_clock::set_source([this] { return fakeNow; });
}

void TestDeskFile::cleanup()
{
    // Replaces the source set in init(), whose lambda holds a pointer to this object.
    local_clock::set_source({});
    // Carries out pending deleteLater() calls now. No event loop runs between tests to do it, and
    // widgets left waiting would otherwise reach into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns the path even when the file could not be opened; the load that follows then fails on a
// missing file. The QFile closes on return, so the bytes are on disk before the caller opens the
// path.
QString TestDeskFile::write(const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("file%1.json").arg(++files));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// A file that cannot be opened gives a marker text instead of an empty array, so a comparison
// tells a missing file from an empty one.
QByteArray TestDeskFile::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void TestDeskFile::freshDeskIsWrittenExactly()
{
    MainWindow w;
    const QString path = dir.filePath(QStringLiteral("fresh.json"));
    QVERIFY(w.save_timers_to(path));
    // Compared byte for byte, which fixes the indent of four spaces, the missing newline at the
    // end and the order of the keys. That order is not alphabetical, whereas a QJsonObject would
    // write its keys sorted. The delay of a fresh desk is 10 here, unlike the 60 a file without
    // that key stands for.
    QCOMPARE(read(path), QByteArray("{\n"
                                    "    \"version\": \"1.0\",\n"
                                    "    \"envName\": \"PROJECT NAME\",\n"
                                    "    \"events\": [],\n"
                                    "    \"settings\": {\n"
                                    "        \"showClock\": true,\n"
                                    "        \"sortUrgentFirst\": false,\n"
                                    "        \"vibration\": false,\n"
                                    "        \"locked\": false,\n"
                                    "        \"autoDelete\": false,\n"
                                    "        \"autoDeleteDelay\": 10,\n"
                                    "        \"sound\": true\n"
                                    "    }\n"
                                    "}"));
}

void TestDeskFile::cardsAreWrittenExactly()
{
    MainWindow w;
    w.projectName->setText(QStringLiteral("Küche / Bühne"));
    w.add_timer();
    w.add_timer();
    TimerWidget *started = w.timers[0];
    TimerWidget *fresh = w.timers[1];
    // One name with what a JSON text must treat specially: quotes, backslash, tab and the control
    // character 1 come out escaped, while the slash and the non-ASCII letters are written as they
    // are, in UTF-8.
    started->name->setText(QStringLiteral("Zoë \"Ärger\" C:\\temp a/b\tx") + QChar(1));
    set_pickers(started, 9, 30, 0);
    started->start(); // 09:30 today in Berlin: 08:30 UTC
    // Set but not started: the file keeps the picker time 00:05:00 with a null target and
    // "running" false.
    set_pickers(fresh, 0, 5, 0);
    // Calls the desk's own slots instead of moving the drawer's widgets. The vibration switch is
    // disabled, so a user's flip could not bring this value about.
    w._auto_delete_delay_changed(42);
    w._vibration_changed(true);

    const QString path = dir.filePath(QStringLiteral("cards.json"));
    QVERIFY(w.save_timers_to(path));
    // The literal is split after \xbc because a hex escape takes in all hex digits that follow,
    // and the c of "che" is one. The h after the second \xbc is not, so that text stays whole. The
    // ids come from the cards' serials, not from fixed numbers.
    const QByteArray expected =
        "{\n"
        "    \"version\": \"1.0\",\n"
        "    \"envName\": \"K\xc3\xbc" "che / B\xc3\xbchne\",\n"
        "    \"events\": [\n"
        "        {\n"
        "            \"id\": \"" + QByteArray::number(quint64(started->serial)) + "\",\n"
        "            \"name\": \"Zo\xc3\xab \\\"\xc3\x84rger\\\" C:\\\\temp a/b\\tx\\u0001\",\n"
        "            \"time\": \"09:30:00\",\n"
        "            \"target\": 1797409800000,\n"
        "            \"fired\": false,\n"
        "            \"deleteIn\": null,\n"
        "            \"remaining\": null,\n"
        "            \"expiredAt\": null,\n"
        "            \"duration\": null,\n"
        "            \"mode\": \"target\",\n"
        "            \"running\": true\n"
        "        },\n"
        "        {\n"
        "            \"id\": \"" + QByteArray::number(quint64(fresh->serial)) + "\",\n"
        "            \"name\": \"New event\",\n"
        "            \"time\": \"00:05:00\",\n"
        "            \"target\": null,\n"
        "            \"fired\": false,\n"
        "            \"deleteIn\": null,\n"
        "            \"remaining\": null,\n"
        "            \"expiredAt\": null,\n"
        "            \"duration\": null,\n"
        "            \"mode\": \"target\",\n"
        "            \"running\": false\n"
        "        }\n"
        "    ],\n"
        "    \"settings\": {\n"
        "        \"showClock\": true,\n"
        "        \"sortUrgentFirst\": false,\n"
        "        \"vibration\": true,\n"
        "        \"locked\": false,\n"
        "        \"autoDelete\": false,\n"
        "        \"autoDeleteDelay\": 42,\n"
        "        \"sound\": true\n"
        "    }\n"
        "}";
    QCOMPARE(read(path), expected);
    // The id in the file is the serial, so two cards sharing one would be written with the same
    // id.
    QVERIFY(started->serial != fresh->serial);
}

// Three kinds of cards go through the file: a started one, one with an empty name and untouched
// pickers, and one whose pickers are set but which was not started. The opening desk already has
// one card, so the load must both reuse a card and make two new ones.
void TestDeskFile::roundTripGivesBackTheDesk()
{
    MainWindow source;
    source.projectName->setText(QStringLiteral("Bühne 3"));
    for (int i = 0; i < 3; ++i)
        source.add_timer();
    source.timers[0]->name->setText(QStringLiteral("Soup"));
    set_pickers(source.timers[0], 7, 45, 30);
    source.timers[0]->start();
    source.timers[1]->name->setText(QString());
    set_pickers(source.timers[2], 23, 59, 59);
    const QString path = dir.filePath(QStringLiteral("roundtrip.json"));
    QVERIFY(source.save_timers_to(path));

    MainWindow target;
    target.add_timer();
    // Remembers the card that was there before the load. Should it be destroyed, the QPointer
    // turns null and the comparison with the desk's first card fails, instead of matching a stale
    // address.
    QPointer<TimerWidget> old = target.timers.first();
    QVERIFY(target.load_timers_from(path));
    QCOMPARE(target.projectName->text(), QStringLiteral("Bühne 3"));
    QCOMPARE(target.timers.size(), 3);
    // The desk's card took the file's first timer.
    QCOMPARE(target.timers.first(), old.data());
    for (int i = 0; i < 3; ++i) {
        const TimerWidget *a = source.timers[i];
        const TimerWidget *b = target.timers[i];
        QCOMPARE(b->name->text(), a->name->text());
        QCOMPARE(picker_text(b), picker_text(a));
        QCOMPARE(b->target, a->target);
    }
    // 07:45:30 has already passed at 08:00 on the 16th, so starting the card aimed it at the 17th.
    // The loaded card keeps that day because it comes from the saved target; the picker time has
    // no date.
    QCOMPARE(target.timers[0]->target, make(2026, 12, 17, 7, 45, 30));
    QCOMPARE(screen_order(target), QList<QWidget *>(target.timers.begin(), target.timers.end()));
}

// Saves one card past its end and one still counting, opens them on a second desk, then moves time
// on for both desks. The loaded cards have to keep step with the originals, not start afresh at
// the time of loading.
void TestDeskFile::runningAndOvertimeCardsComeBackRunning()
{
    MainWindow source;
    source.add_timer();
    source.add_timer();
    TimerWidget *overtime = source.timers[0];
    TimerWidget *counting = source.timers[1];
    overtime->set_mode(QStringLiteral("duration"));
    set_pickers(overtime, 0, 0, 5);
    counting->set_mode(QStringLiteral("duration"));
    set_pickers(counting, 1, 0, 0);
    source.start_all_timers();
    // Twenty seconds past eight. The 5 second timer was started at 08:00:00.4 and counts to the
    // whole second 08:00:06, not to 08:00:05.4, so it is 14 seconds over; the hour-long one still
    // counts down.
    fakeNow = make(2026, 12, 16, 8, 0, 20, 0);
    source.update_time_engine();
    QCOMPARE(overtime->counter->text(), QStringLiteral("+14 OVERTIME"));
    QVERIFY(overtime->modeSwitch->isHidden());
    const QString path = dir.filePath(QStringLiteral("running.json"));
    QVERIFY(source.save_timers_to(path));

    MainWindow target;
    QVERIFY(target.load_timers_from(path));
    QCOMPARE(target.timers.size(), 2);
    // Both count on in their mode toward the moment they counted to.
    for (const TimerWidget *card : std::as_const(target.timers)) {
        QVERIFY(card->running);
        QCOMPARE(card->mode, QStringLiteral("duration"));
        QCOMPARE(card->modeSwitch->mode, QStringLiteral("duration"));
    }
    // The target is the moment from the first start. Starting the 5 seconds again on loading, at
    // 08:00:20, would put it later and lose the overtime.
    QCOMPARE(target.timers[0]->target, make(2026, 12, 16, 8, 0, 6));
    // The counter is right before update_time_engine() has been called on this desk, so loading
    // itself brings it up to date.
    QCOMPARE(target.timers[0]->counter->text(), QStringLiteral("+14 OVERTIME"));
    QCOMPARE(target.timers[1]->counter->text(), counting->counter->text());
    // From 08:00:06 to 08:00:31 is 25 seconds. Both desks read the same fake clock, so after one
    // update each they must agree.
    fakeNow = make(2026, 12, 16, 8, 0, 31, 0);
    source.update_time_engine();
    target.update_time_engine();
    QCOMPARE(target.timers[0]->counter->text(), QStringLiteral("+25 OVERTIME"));
    QVERIFY(target.timers[0]->modeSwitch->isHidden());
    QCOMPARE(target.timers[1]->counter->text(), counting->counter->text());
}

// The three cards get 12:00, 11:00 and 10:00, so the last one made is the most urgent and urgent
// sorting puts it first on screen. The file must still list them as 0, 1, 2, and the desk that
// opens it takes over the sort setting while leaving the cards in that order.
void TestDeskFile::fileOrderIsCreationOrder()
{
    MainWindow source;
    for (int i = 0; i < 3; ++i) {
        source.add_timer();
        source.timers[i]->name->setText(QString::number(i));
        set_pickers(source.timers[i], 12 - i, 0, 0);
        source.timers[i]->start();
    }
    source._sort_urgent_changed(true);
    QCOMPARE(screen_order(source).first(), source.timers[2]);
    const QString path = dir.filePath(QStringLiteral("sorted.json"));
    QVERIFY(source.save_timers_to(path));

    MainWindow target;
    QVERIFY(target.load_timers_from(path));
    QVERIFY(target.settings.sort_urgent);
    QStringList names;
    for (const TimerWidget *card : std::as_const(target.timers))
        names << card->name->text();
    QCOMPARE(names, (QStringList{"0", "1", "2"}));
    // Not re-sorted on opening.
    QCOMPARE(screen_order(target), QList<QWidget *>(target.timers.begin(), target.timers.end()));
}

// Each row is a file that must be turned down as a whole, with a part of the reason the user gets.
// Wrong types are refused here, unlike a "time" that is a text but no valid time, which loads as
// 00:00:00.
void TestDeskFile::refusedFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // What the reason must say: where and what is wrong.
    QTest::addColumn<QString>("reason");
    // The smallest valid content, 16 characters long, or 18 with its braces. Rows that put
    // something wrong behind it can thus count on the column: a second document starts at column
    // 19, and text after a blank at column 20.
    const QByteArray ok = R"("version": "1.0")";
    QTest::newRow("version is the number 1.0")
        << QByteArray(R"({"version": 1.0})") << R"("version" must be the text "1.0")";
    QTest::newRow("no version") << QByteArray(R"({"envName": "x", "events": []})")
                                << R"(not a timer set file: "version" is missing)";
    QTest::newRow("version 1.1") << QByteArray(R"({"version": "1.1"})")
                                 << R"("version" must be the text "1.0")";
    QTest::newRow("empty file") << QByteArray() << "line 1, column 1: ";
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF{" + ok + "}" << "byte-order mark";
    QTest::newRow("a JSON array") << "[{" + ok + "}]" << "not a JSON object";
    QTest::newRow("text after the document") << "{" + ok + "} x" << "line 1, column 20: ";
    QTest::newRow("a second document") << "{" + ok + "}{" + ok + "}" << "line 1, column 19: ";
    QTest::newRow("invalid UTF-8") << "{" + ok + ",\n \"envName\": \"\xff\"}"
                                   << "line 2, column 14: ";
    QTest::newRow("a comment") << "{" + ok + "} // saved" << "line 1, column 20: ";
    QTest::newRow("envName not a text") << "{" + ok + ", \"envName\": 5}"
                                        << R"("envName" must be a text)";
    QTest::newRow("events not an array") << "{" + ok + ", \"events\": {}}"
                                         << R"("events" must be an array)";
    QTest::newRow("event not an object") << "{" + ok + ", \"events\": [1]}"
                                         << "timer 1: each timer must be a JSON object";
    QTest::newRow("name not a text") << "{" + ok + ", \"events\": [{\"name\": null}]}"
                                     << R"(timer 1: "name" must be a text)";
    QTest::newRow("time not a text") << "{" + ok + ", \"events\": [{\"time\": 73000}]}"
                                     << R"(timer 1: "time" must be a text)";
    QTest::newRow("target a text") << "{" + ok + ", \"events\": [{\"target\": \"1\"}]}"
                                   << R"(timer 1: "target" must be a number of milliseconds)";
    QTest::newRow("target 1e300") << "{" + ok + ", \"events\": [{\"target\": 1e300}]}"
                                  << R"(timer 1: "target" lies outside the years 1 to 9999)";
    QTest::newRow("settings not an object") << "{" + ok + ", \"settings\": []}"
                                            << R"("settings" must be a JSON object)";
    QTest::newRow("showClock not a boolean") << "{" + ok + ", \"settings\": {\"showClock\": 0}}"
                                             << R"("showClock" must be true or false)";
    QTest::newRow("locked not a boolean") << "{" + ok + ", \"settings\": {\"locked\": \"true\"}}"
                                          << R"("locked" must be true or false)";
    // One past the upper end of the range, as -1 below is one before the lower end; 0 and 120 are
    // the ends still allowed.
    QTest::newRow("delay 121") << "{" + ok + ", \"settings\": {\"autoDeleteDelay\": 121}}"
                               << R"("autoDeleteDelay" must be a whole number from 0 to 120)";
    QTest::newRow("delay -1") << "{" + ok + ", \"settings\": {\"autoDeleteDelay\": -1}}"
                              << R"("autoDeleteDelay" must be a whole number from 0 to 120)";
    QTest::newRow("delay not whole") << "{" + ok + ", \"settings\": {\"autoDeleteDelay\": 10.5}}"
                                     << R"("autoDeleteDelay" must be a whole number from 0 to 120)";
    // The first event is valid and would rename the first card. It must not take effect either, so
    // the whole file has to be checked before the desk is touched.
    QTest::newRow("bad second event after a good one")
        << "{" + ok + ", \"events\": [{\"name\": \"a\"}, {\"name\": 1}]}"
        << R"(timer 2: "name" must be a text)";
    // 32768 characters, one more than allowed. QLineEdit holds 32767 by default and would cut the
    // rest off without a word.
    QTest::newRow("a name longer than a text field holds")
        << "{" + ok + ", \"events\": [{\"name\": \"" + QByteArray(32768, 'n') + "\"}]}"
        << R"(timer 1: "name" is longer than 32767 characters)";
    QTest::newRow("a project name longer than a text field holds")
        << "{" + ok + ", \"envName\": \"" + QByteArray(32768, 'n') + "\"}"
        << R"("envName" is longer than 32767 characters)";
    // 2000 repeated objects and the closing one make 2001, one over the limit.
    QTest::newRow("more timers than a desk shows")
        << "{" + ok + ", \"events\": [" + QByteArray("{},").repeated(2000) + "{}]}"
        << "more than 2000 timers";
    QTest::newRow("100,000 empty timers")
        << "{" + ok + ", \"events\": [" + QByteArray("{},").repeated(99999) + "{}]}"
        << "more than 2000 timers";
    // The 1,000,001 zeros sit under a key that the desk does not use, so the limit has to count
    // values in all of the document and not just those that are read into timers.
    QTest::newRow("more values than any desk holds")
        << "{" + ok + ", \"x\": [" + QByteArray("0,").repeated(1'000'000) + "0]}"
        << "more than 1000000 JSON values";
}

void TestDeskFile::refusedFilesChangeNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    MainWindow w;
    // The desk is moved away from its defaults first: a project name, a running card, lock and
    // auto delete on, delay 33 and the clock hidden. On a fresh desk, a refused file that reset a
    // setting to its default would go unnoticed.
    w.projectName->setText(QStringLiteral("Before"));
    w.add_timer();
    w.add_timer();
    set_pickers(w.timers[0], 1, 2, 3);
    w.timers[0]->start();
    w.settingsMenu->lockCheck->setChecked(true);
    w.settingsMenu->autoDeleteCheck->setChecked(true);
    w.settingsMenu->autoDeleteSlider->setValue(33);
    w.settingsMenu->showClockCheck->setChecked(false);
    const DeskState before(w);

    QString error;
    QVERIFY(!w.load_timers_from(write(bytes), &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // A card that the failed load had marked with deleteLater() would be destroyed here, before
    // the desk is compared, and not go unseen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(DeskState(w), before);
    QCOMPARE(screen_order(w), QList<QWidget *>(w.timers.begin(), w.timers.end()));
}

// A valid time may have single digits, blanks around its fields or a plus sign. If one field is
// wrong the whole time falls back to 00:00:00: "00:60:00" does not become 01:00:00, and "07::00"
// does not keep its hour. The file as such is still accepted.
void TestDeskFile::timeText_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("pickers");
    QTest::newRow("single digits") << "7:5:3" << "07:05:03";
    QTest::newRow("blanks around fields") << " 07: 30:00" << "07:30:00";
    QTest::newRow("blanks after fields") << "07 :30 :00 " << "07:30:00";
    QTest::newRow("plus sign") << "+7:05:03" << "07:05:03";
    QTest::newRow("last of the day") << "23:59:59" << "23:59:59";
    QTest::newRow("two fields") << "07:30" << "00:00:00";
    QTest::newRow("four fields") << "07:30:00:00" << "00:00:00";
    QTest::newRow("letters") << "aa:00:00" << "00:00:00";
    QTest::newRow("empty") << "" << "00:00:00";
    QTest::newRow("hour 24") << "24:00:00" << "00:00:00";
    QTest::newRow("negative hour") << "-1:00:00" << "00:00:00";
    QTest::newRow("minute 60") << "00:60:00" << "00:00:00";
    QTest::newRow("second 60") << "00:00:60" << "00:00:00";
    QTest::newRow("fraction") << "07:30:00.5" << "00:00:00";
    QTest::newRow("empty field") << "07::00" << "00:00:00";
}

void TestDeskFile::timeText()
{
    QFETCH(QString, time);
    QFETCH(QString, pickers);
    // The time goes into the JSON text as it is, without escaping, so rows must not hold quotes or
    // backslashes.
    const QByteArray file = R"({"version": "1.0", "events": [{"name": "t", "time": ")" +
                            time.toUtf8() + R"("}]})";
    MainWindow w;
    QVERIFY(w.load_timers_from(write(file)));
    QCOMPARE(w.timers.size(), 1);
    const TimerWidget *card = w.timers.first();
    QCOMPARE(picker_text(card), pickers);
    const QStringList parts = pickers.split(':');
    // Item n of a picker stands at index n. Checking the index as well as the text shows that a
    // real item is chosen.
    QCOMPARE(card->hourCombo->currentIndex(), parts[0].toInt());
    QCOMPARE(card->minuteCombo->currentIndex(), parts[1].toInt());
    QCOMPARE(card->secondCombo->currentIndex(), parts[2].toInt());
    // The file has no "target", so the card has none, and its counter shows dashes whatever the
    // pickers say.
    QVERIFY(!card->target);
    QCOMPARE(card->counter->text(), QStringLiteral("--:--:--"));
}

void TestDeskFile::targetKeepsItsMilliseconds()
{
    MainWindow w;
    // Cards a and b differ by half a millisecond. A double holds 1797409800123.5 exactly, so the
    // fraction comes from the file unharmed. Card c has a null target and card d has none at all;
    // both must mean the same.
    QVERIFY(w.load_timers_from(write(R"({"version": "1.0", "events": [
        {"name": "a", "time": "09:00:00", "target": 1797409800123},
        {"name": "b", "time": "09:00:00", "target": 1797409800123.5},
        {"name": "c", "time": "09:00:00", "target": null},
        {"name": "d", "time": "09:00:00"}]})")));
    QCOMPARE(w.timers.size(), 4);
    QCOMPARE(w.timers[0]->target, make(2026, 12, 16, 9, 30, 0, 123000));
    // The half millisecond is kept as 500 microseconds while the desk is open. It is dropped on
    // saving, as the count further down shows.
    QCOMPARE(w.timers[1]->target, make(2026, 12, 16, 9, 30, 0, 123500));
    QVERIFY(!w.timers[2]->target);
    QVERIFY(!w.timers[3]->target);
    // Stopped preview from 08:00:00.4 to 09:00, fraction dropped.
    QCOMPARE(w.timers[0]->counter->text(), QStringLiteral("00:59:59"));
    QCOMPARE(w.timers[2]->counter->text(), QStringLiteral("--:--:--"));

    const QString path = dir.filePath(QStringLiteral("ms.json"));
    QVERIFY(w.save_timers_to(path));
    const QByteArray saved = read(path);
    // Cards a and b both end up with the whole number. The comma in the searched text matters: a
    // saved "1797409800123.5," would not match it.
    QCOMPARE(saved.count("\"target\": 1797409800123,"), 2);
    QCOMPARE(saved.count("\"target\": null,"), 2);
}

// Shows what stands in for missing keys. These values differ from those of a fresh desk: the delay
// becomes 60 and not 10, and the project and the card get empty names, not "PROJECT NAME" and "New
// event".
void TestDeskFile::fileWithoutSettings()
{
    MainWindow w;
    // Clock, lock and auto delete are turned away from the values expected after the load, so a
    // missing key that merely left the setting alone would fail the test.
    w.settingsMenu->showClockCheck->setChecked(false);
    w.settingsMenu->lockCheck->setChecked(true);
    w.settingsMenu->autoDeleteCheck->setChecked(true);
    QSignalSpy delays(w.settingsMenu, &SettingsMenu::auto_delete_delay_changed);
    QVERIFY(w.load_timers_from(write(R"({"version": "1.0", "events": [{}]})")));
    QVERIFY(!w.clock->isHidden());
    QVERIFY(!w.settings.lock_desk);
    QVERIFY(!w.settings.auto_delete);
    QVERIFY(!w.settingsMenu->autoDeleteCheck->isChecked());
    QCOMPARE(w.settings.auto_delete_delay, 60);
    QCOMPARE(w.settingsMenu->autoDeleteSlider->value(), 60);
    QCOMPARE(w.settingsMenu->autoDeleteDelayLabel->text(), QStringLiteral("60s"));
    // Moving the slider to 60 is reported once; a load that passed through another value on the
    // way would count more.
    QCOMPARE(delays.count(), 1);
    QCOMPARE(w.projectName->text(), QString());
    QCOMPARE(w.timers.size(), 1);
    const TimerWidget *card = w.timers.first();
    QVERIFY(!card->name->isReadOnly());
    QCOMPARE(card->name->text(), QString());
    QCOMPARE(picker_text(card), QStringLiteral("00:00:00"));
    QCOMPARE(card->auto_delete_delay, 60);
    QVERIFY(!card->auto_delete);

    // No "events" leaves the desk empty.
    QVERIFY(w.load_timers_from(write(R"({"version": "1.0"})")));
    // The card from the first load must leave both the list and the layout, otherwise an empty
    // desk would still show it.
    QVERIFY(w.timers.isEmpty());
    QCOMPARE(w.timerArea->count(), 0);
}

void TestDeskFile::showClockFollowsTheFile()
{
    MainWindow w;
    QVERIFY(w.load_timers_from(write(R"({"version": "1.0", "settings": {"showClock": false}})")));
    QVERIFY(w.clock->isHidden());
    QVERIFY(!w.settings.show_clock);
    QVERIFY(!w.settingsMenu->showClockCheck->isChecked());
    // The row names what the next flip does, not the present state, so it offers to show the clock
    // while the clock is hidden.
    QCOMPARE(w.settingsMenu->showClockRow->label->text(), QStringLiteral("Show Clock"));
    // One flip shows it again.
    w.settingsMenu->showClockCheck->setChecked(true);
    QVERIFY(!w.clock->isHidden());
    QVERIFY(w.settings.show_clock);
}

void TestDeskFile::fileSettingsReachEveryCard_data()
{
    QTest::addColumn<int>("cardsBefore"); // on the desk, each taking a timer of the file
    QTest::addColumn<bool>("deskLocked");
    QTest::addColumn<bool>("fileLocked");
    // The file has two timers. With 0, 1 and 2 cards before, the load makes two new cards, reuses
    // one and makes one, or reuses both, so the settings are checked on either kind.
    QTest::newRow("new cards, a locked file") << 0 << false << true;
    QTest::newRow("the desk's card, a locked file") << 1 << false << true;
    QTest::newRow("the desk's cards, locked, an unlocked file") << 2 << true << false;
}

// The file's lock and auto delete reach its cards, new or the desk's own,
// and the desk keeps its own setting for the mode switch.
void TestDeskFile::fileSettingsReachEveryCard()
{
    QFETCH(int, cardsBefore);
    QFETCH(bool, deskLocked);
    QFETCH(bool, fileLocked);
    MainWindow w;
    // Timer files carry no such setting. Turning it away from what the desk starts with shows that
    // loading leaves it as it is and that new cards follow it too.
    w._show_timer_mode_changed(false);
    for (int i = 0; i < cardsBefore; ++i)
        w.add_timer();
    if (deskLocked)
        w.settingsMenu->lockCheck->setChecked(true);
    QCOMPARE(w.timers.size(), cardsBefore);
    // Watches only from here on, so the user's own lock above is not counted.
    QSignalSpy locks(w.settingsMenu, &SettingsMenu::lock_changed);
    QVERIFY(w.load_timers_from(write(
        QStringLiteral(R"({"version": "1.0", "events": [{}, {}], "settings": {"locked": %1, )"
                       R"("autoDelete": true, "autoDeleteDelay": 7}})")
            .arg(fileLocked ? "true" : "false")
            .toUtf8())));
    QCOMPARE(w.timers.size(), 2);
    for (const TimerWidget *card : std::as_const(w.timers)) {
        QCOMPARE(card->name->isReadOnly(), fileLocked);
        QCOMPARE(card->startButton->isEnabled(), !fileLocked);
        QVERIFY(card->modeSwitch->isHidden()); // the desk's own setting, not the file's
        QVERIFY(card->auto_delete);
        QCOMPARE(card->auto_delete_delay, 7);
    }
    QCOMPARE(w.settingsMenu->lockCheck->isChecked(), fileLocked);
    QCOMPARE(w.settingsMenu->lockRow->label->text(),
             fileLocked ? QStringLiteral("Unlock desk") : QStringLiteral("Lock desk"));
    QCOMPARE(locks.count(), 0); // so no "LOCK DESK =" line either
    // The lock also holds for cards added after the load, since the desk keeps it as its own
    // setting.
    w.add_timer();
    QCOMPARE(w.timers.last()->name->isReadOnly(), fileLocked);
}

// Each row gives a switch's state before opening, the file's settings, and the state and row text
// expected after. Clock, lock and timer mode rows name the next action and so change their text,
// while the others keep the same one.
void TestDeskFile::drawerSwitchesShowTheOpenedDesk_data()
{
    QTest::addColumn<QString>("check");    // the drawer switch's object name
    QTest::addColumn<bool>("before");      // as the user left it
    QTest::addColumn<QString>("settings"); // the file's settings object
    QTest::addColumn<bool>("after");
    QTest::addColumn<QString>("label");    // of its row, after opening

    QTest::newRow("clock hidden") << "showClockCheck" << true << R"({"showClock": false})" << false
                                  << "Show Clock";
    QTest::newRow("clock shown") << "showClockCheck" << false << R"({"showClock": true})" << true
                                 << "Hide Clock";
    QTest::newRow("sort on") << "sortUrgentCheck" << false << R"({"sortUrgentFirst": true})"
                             << true << "Sort urgent timer first";
    QTest::newRow("sort off") << "sortUrgentCheck" << true << R"({"sortUrgentFirst": false})"
                              << false << "Sort urgent timer first";
    QTest::newRow("locked") << "lockCheck" << false << R"({"locked": true})" << true
                            << "Unlock desk";
    QTest::newRow("unlocked by default") << "lockCheck" << true << "{}" << false << "Lock desk";
    QTest::newRow("vibration on") << "vibrationCheck" << false << R"({"vibration": true})"
                                  << true << "Vibration (smartphone only)";
    QTest::newRow("auto delete on") << "autoDeleteCheck" << false << R"({"autoDelete": true})"
                                    << true << "Auto delete expired timer";
    // Files do not carry it: the switch keeps the desk's own value.
    QTest::newRow("timer mode stays hidden") << "showTimerModeCheck" << false
                                             << R"({"showClock": true})" << false
                                             << "Show Timer Mode";
    QTest::newRow("timer mode stays shown") << "showTimerModeCheck" << true
                                            << R"({"showClock": true})" << true
                                            << "Hide Timer Mode";
}

void TestDeskFile::drawerSwitchesShowTheOpenedDesk()
{
    QFETCH(QString, check);
    QFETCH(bool, before);
    QFETCH(QString, settings);
    QFETCH(bool, after);
    QFETCH(QString, label);

    MainWindow w;
    // Found by object name, because the table can hold a text but not a pointer to a widget of a
    // window that does not exist yet.
    Switch *toggle = w.settingsMenu->findChild<Switch *>(check);
    QVERIFY(toggle);
    // The user's flip, through the desk as usual (the vibration switch is
    // disabled, so only a file could have turned it on).
    if (toggle->isEnabled())
        toggle->setChecked(before);
    SettingsMenu *m = w.settingsMenu;
    // Auto delete has no spy in this list, because loading does report that one;
    // autoDeleteMovesTheDrawerSwitch() covers it. The spies start after the user's flip and see
    // just what the load sends.
    QSignalSpy reports[] = {
        QSignalSpy(m, &SettingsMenu::show_clock_changed),
        QSignalSpy(m, &SettingsMenu::show_timer_mode_changed),
        QSignalSpy(m, &SettingsMenu::sort_urgent_changed),
        QSignalSpy(m, &SettingsMenu::vibration_changed),
        QSignalSpy(m, &SettingsMenu::lock_changed),
    };
    // Two cards whose targets a sort would swap.
    QVERIFY(w.load_timers_from(write(QStringLiteral(R"({"version": "1.0", "events": [
        {"name": "late", "target": 1797500000000}, {"name": "early", "target": 1797400000000}],
        "settings": %1})")
                                         .arg(settings)
                                         .toUtf8())));
    QCOMPARE(toggle->isChecked(), after);
    auto *row = qobject_cast<SettingRow *>(toggle->parentWidget());
    QVERIFY(row);
    QCOMPARE(row->label->text(), label);
    // Nothing was reported for them: the desk holds the file's values already.
    for (const QSignalSpy &spy : reports)
        QCOMPARE(spy.count(), 0);
    // "late" stays ahead of "early" even in the row that turns sorting on: opening sets the switch
    // without carrying out a sort.
    QCOMPARE(screen_order(w), (QList<QWidget *>{w.timers[0], w.timers[1]}));
    // The switch and the desk agree, so the next flip turns the setting over.
    const DeskSettings opened = w.settings;
    if (toggle->isEnabled()) {
        // If the desk held the opposite of what the switch shows, this flip would bring the
        // setting to the value it already has and the two states would compare equal.
        toggle->setChecked(!after);
        QVERIFY(!(w.settings == opened));
    }
}

void TestDeskFile::autoDeleteMovesTheDrawerSwitch_data()
{
    QTest::addColumn<bool>("switchOn");
    QTest::newRow("switch off before") << false;
    QTest::newRow("switch already on") << true;
}

// Unlike the other switches, this one reports its change while a file is opened, but only if it
// really moves: once from off to on, and not at all when it was on already. In both cases the
// delay container must be showing and the card must have the file's values.
void TestDeskFile::autoDeleteMovesTheDrawerSwitch()
{
    QFETCH(bool, switchOn);
    MainWindow w;
    w.settingsMenu->autoDeleteCheck->setChecked(switchOn);
    QSignalSpy changes(w.settingsMenu, &SettingsMenu::auto_delete_changed);
    QVERIFY(w.load_timers_from(write(
        R"({"version": "1.0", "events": [{}], "settings": {"autoDelete": true, "autoDeleteDelay": 5}})")));
    QCOMPARE(changes.count(), switchOn ? 0 : 1);
    QVERIFY(w.settingsMenu->autoDeleteCheck->isChecked());
    // Asked relative to the menu, since the window is not shown and isVisible() would be false.
    QVERIFY(w.settingsMenu->autoDeleteDelayContainer->isVisibleTo(w.settingsMenu));
    QVERIFY(w.timers.first()->auto_delete);
    QCOMPARE(w.timers.first()->auto_delete_delay, 5);
}

void TestDeskFile::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("existing");
    // Root may write anywhere, so these fail for every user: the parent is a
    // file, or the temporary file beside a long name would exceed NAME_MAX.
    QTest::newRow("folder does not exist") << QStringLiteral("missing/desk.json") << false;
    QTest::newRow("folder is a file") << QStringLiteral("plain.txt/desk.json") << false;
    QTest::newRow("no room to write beside an existing file")
        << QString(250, QLatin1Char('a')) << true;
}

void TestDeskFile::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, path);
    QFETCH(bool, existing);
    const QString full = dir.filePath(path);
    {
        // This file plays the part of the folder in "plain.txt/desk.json". The block closes it
        // before the save is tried.
        QFile plain(dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    if (existing) {
        QFile old(full);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    MainWindow w;
    QString error;
    QVERIFY(!w.save_timers_to(full, &error));
    QVERIFY(!error.isEmpty());
    // An existing file must keep its old content to the byte; where there was none, no
    // half-written one may appear.
    if (existing)
        QCOMPARE(read(full), QByteArray("old content"));
    else
        QVERIFY(!QFile::exists(full));
    // Looks for leftovers of a broken-off save, hidden ones included, by a ".json." inside the
    // name. Files made by the other tests end in ".json" and do not match.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".json.").size(), 0);
}

void TestDeskFile::saveReplacesAnExistingFileWhole()
{
    const QString path = dir.filePath(QStringLiteral("replace.json"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Longer than the new file, so writing over it without cutting it off would leave some x
        // behind. A fresh desk's file has no x of its own, which makes the last check below
        // conclusive.
        old.write(QByteArray(5000, 'x'));
    }
    MainWindow w;
    QVERIFY(w.save_timers_to(path));
    const QByteArray saved = read(path);
    QVERIFY(saved.startsWith("{\n"));
    QVERIFY(saved.endsWith("}"));
    QVERIFY(!saved.contains('x'));
}

// Drives the real dialogs. Emitting save_requested or open_requested does not return until the
// dialog is closed, so the answer has to be queued before each emit; it then runs inside the
// dialog's own event loop. The steps build on each other: dialog.json from the first save is
// opened again later.
void TestDeskFile::dialogsSaveOpenAndReportFailure()
{
    MainWindow w;
    w.projectName->setText(QStringLiteral("Dialog"));
    const QString path = dir.filePath(QStringLiteral("dialog.json"));
    QString caption, filter, message;

    // Answers the next modal dialog the way a user would.
    auto answer = [&](const QString &file) {
        // The inner lambda copies file, because the reference passed to answer() may be gone when
        // the timer fires. Caption and filter are captured by reference and outlive it as locals
        // of the test.
        QTimer::singleShot(0, &w, [&, file] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                caption = dialog->windowTitle();
                filter = dialog->nameFilters().join(';');
                // An empty name stands for the user pressing Cancel.
                if (file.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(file);
                    // accept() is protected in QFileDialog but public in QDialog, hence the cast.
                    // The call is virtual, so the file dialog's own version still runs, with its
                    // question about replacing an existing file.
                    static_cast<QDialog *>(dialog)->accept();
                }
            }
        });
    };
    answer(path);
    emit w.settingsMenu->save_requested();
    QCOMPARE(caption, QStringLiteral("Save Kelvo-Timers"));
    QCOMPARE(filter, QStringLiteral("Kelvo-Timers JSON (*.json)"));
    QVERIFY(read(path).contains("\"envName\": \"Dialog\""));
    // A name without a suffix gets ".json", one with a suffix keeps it.
    answer(dir.filePath(QStringLiteral("plain")));
    emit w.settingsMenu->save_requested();
    QVERIFY(read(dir.filePath(QStringLiteral("plain.json"))).contains("\"envName\": \"Dialog\""));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("plain"))));
    answer(dir.filePath(QStringLiteral("other.desk")));
    emit w.settingsMenu->save_requested();
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("other.desk"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("other.desk.json"))));

    // Set apart from the saved name, so the desk shows whether a load took place: "Changed" stays
    // after cancelling and becomes "Dialog" once the file is opened.
    w.projectName->setText(QStringLiteral("Changed"));
    answer(QString()); // cancelled: nothing changes
    emit w.settingsMenu->open_requested();
    QCOMPARE(caption, QStringLiteral("Open Kelvo-Timers"));
    QCOMPARE(w.projectName->text(), QStringLiteral("Changed"));
    answer(path);
    emit w.settingsMenu->open_requested();
    QCOMPARE(w.projectName->text(), QStringLiteral("Dialog"));

    // A failed save is reported in a warning that names the file. The file
    // exists, so the dialog first asks whether to replace it; the name is too
    // long for a temporary beside it.
    const QString bad = dir.filePath(QString(250, QLatin1Char('d')) + QStringLiteral(".json"));
    {
        // The name has 250 letters and ".json", 255 bytes in all. That is just the longest name
        // Linux file systems commonly take, so this file can be made but one with a longer name
        // beside it cannot.
        QFile old(bad);
        QVERIFY(old.open(QIODevice::WriteOnly));
    }
    answer(bad);
    QTimer poll;
    // Runs every 10 ms, also inside the event loops of the dialogs, and deals with one message box
    // at a time. A box with a Yes button is the question about replacing the file and gets a yes.
    // Any other is taken as the warning: its text is kept and the box closed. While the file
    // dialog itself is in front, the cast gives null and nothing happens.
    connect(&poll, &QTimer::timeout, &w, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
            yes->click();
        } else {
            message = box->text();
            box->accept();
        }
    });
    poll.start(10);
    QString reason;
    // Saves directly first, to learn the reason without a dialog. The warning shown for the same
    // path must then contain that very text.
    QVERIFY(!w.save_timers_to(bad, &reason));
    QVERIFY(!reason.isEmpty());
    emit w.settingsMenu->save_requested();
    QVERIFY2(message.contains(QDir::toNativeSeparators(bad)), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));

    // A refused file is named in a warning with the reason, and the desk stays.
    message.clear();
    const QString refused = write(R"({"version": "1.0", "events": {}})");
    answer(refused);
    emit w.settingsMenu->open_requested();
    // Stopped once the warning has been answered; no further boxes are expected.
    poll.stop();
    QVERIFY2(message.contains(QDir::toNativeSeparators(refused)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("\"events\" must be an array")), qPrintable(message));
    QCOMPARE(w.projectName->text(), QStringLiteral("Dialog"));
}

// Makes the application object that widgets need and runs the test class. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestDeskFile)
#include "tst_desk_file.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk_proxy.h"
#include "desktop/desk_service.h"
#include "core/local_clock.h"
#include "desk/main_window.h"
#include "support/test_files.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <thread>

#include "desk/desk_history.h"

using namespace std::chrono;

// The desk on a private session bus, called from a connection of its own as a
// script calls it: each method, each signal, and the refusals.

namespace {

// The data rows give only the last part of an error's name; this goes in front of it.
const QString error_prefix = QStringLiteral("io.github.kelvo.Timers.Error.");

// Waits for a reply; the desk answers from this thread's event loop.
template <typename Reply> bool finished(Reply &reply)
{
    // An answer that is already in needs no waiting, so replies may be checked in any order and
    // more than once.
    if (reply.isFinished())
        return true;
    // The watcher shares its state with the reply it is made from, so once it has finished the
    // caller's reply holds the result too.
    QDBusPendingCallWatcher watcher(reply);
    QSignalSpy spy(&watcher, &QDBusPendingCallWatcher::finished);
    // Runs the event loop for up to 10 seconds and returns false if nothing came. Blocking on the
    // reply itself would stop the desk, which answers on this thread.
    return spy.wait(10000);
}

} // namespace

namespace desk_requests {
// Lets QCOMPARE print a row in words when two lists differ. QTest takes over the returned string
// and frees it.
char *toString(const TimerRow &row)
{
    return QTest::toString(desk_requests::rows_text({row}));
}
} // namespace desk_requests

class TestDeskService : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addedTimersAreChangesOfTheDesk();
    void typedTimersAreAddedAsTyped();
    void listShowsTheDeskInItsOrder();
    void startStartAllAndRemove();
    void pauseResumeAndAMinuteMore();
    void openReplacesTheDeskAndAnnouncesIt();
    void activateShowsTheWindow();
    void wrongCallsAreRefusedAndChangeNothing_data();
    void wrongCallsAreRefusedAndChangeNothing();
    void reachingZeroIsAnnounced();
    void aSecondDeskDoesNotTakeTheName();
    void claimedOnAnotherThreadBeforeItsWindowItServesItOnceMade();
    void callerBeyondItsBudgetIsRefusedOthersAreServed();
    void listCutsLongNames();
    void openNeverQuotesTheFile();

private:
    std::unique_ptr<MainWindow> window;
    // The caller's side, which reaches the desk over the bus. Not to be confused with
    // window->desk, the model itself, which the tests read to see what a call really did.
    std::unique_ptr<DeskProxy> desk;
    // Read by the clock source at each call, so adding to it moves the desk's time on without
    // waiting.
    LocalDateTime fakeNow;
    // Shared by the tests of one run and removed with this object; the files in it need names of
    // their own.
    QTemporaryDir dir;
};

void TestDeskService::initTestCase()
{
    // Skipping here skips all the tests, so the desk's name is never claimed on the user's own
    // session bus.
    if (!qEnvironmentVariableIsSet("KELVO_PRIVATE_BUS"))
        QSKIP("needs a private session bus: dbus-run-session (Debian package dbus) is missing");
    QVERIFY(dir.isValid());
}

void TestDeskService::init()
{
    // Set 0.4 seconds past a whole second on purpose: a countdown starts on the next one,
    // 08:00:01, and the figures below follow from that.
    fakeNow = local_clock::make(2026, 12, 16, 8, 0, 0, 400000);
    local_clock::set_source([this] { return fakeNow; });
    window = std::make_unique<MainWindow>();
    // A child of the window, deleted with it; callerBeyondItsBudgetIsRefusedOthersAreServed()
    // finds it again through that parent.
    auto *service = new DeskService(window.get());
    QString error;
    QCOMPARE(service->claim(QDBusConnection::sessionBus(), &error), DeskService::Claim::Owned);
    // A second connection to the same bus, so that calls, answers and signals pass through the bus
    // as they do for another program.
    const QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    QVERIFY(client.isConnected());
    desk = std::make_unique<DeskProxy>(QString::fromLatin1(DeskService::service),
                                       QString::fromLatin1(DeskService::path), client);
}

void TestDeskService::cleanup()
{
    // The proxy goes first, while the desk it speaks to still exists. The service then leaves the
    // bus before the window is destroyed.
    desk.reset();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The session connection outlives the test, so the next init() could not claim the name if it
    // were kept.
    bus.unregisterService(QString::fromLatin1(DeskService::service));
    bus.unregisterObject(QString::fromLatin1(DeskService::path));
    window.reset();
    local_clock::set_source({});
}

void TestDeskService::addedTimersAreChangesOfTheDesk()
{
    QSignalSpy added(desk.get(), &DeskProxy::TimerAdded);
    QSignalSpy removed(desk.get(), &DeskProxy::TimerRemoved);
    // Listens to the model directly, not over the bus, to count how many changes the calls made.
    QSignalSpy modified(window->desk, &DeskModel::modified);

    QDBusPendingReply<qulonglong> tea = desk->AddDuration(QStringLiteral("Tea"), 240, true);
    QVERIFY(finished(tea));
    QVERIFY2(!tea.isError(), qPrintable(tea.error().message()));
    QDBusPendingReply<qulonglong> meeting =
        desk->AddClockTime(QStringLiteral("Meeting"), QStringLiteral("09:30"), false);
    QVERIFY(finished(meeting));
    QVERIFY2(!meeting.isError(), qPrintable(meeting.error().message()));

    const Timer *t = window->desk->timer(tea.value());
    QVERIFY(t);
    QCOMPARE(t->name, QStringLiteral("Tea"));
    QCOMPARE(t->mode, TimerMode::Duration);
    QVERIFY(t->running);
    // 600 ms on it is 08:00:01, the second on which the countdown begins, so all 240 are still
    // left.
    QCOMPARE(t->state_at(window->desk->settings(), fakeNow + milliseconds(600)).seconds_left, 240);
    const Timer *m = window->desk->timer(meeting.value());
    QVERIFY(m);
    QCOMPARE(m->mode, TimerMode::Target);
    QVERIFY(!m->running);
    QCOMPARE(m->time_text(), QStringLiteral("09:30:00"));
    // A card for each, as for "+ Timer".
    QVERIFY(window->card_of(tea.value()));
    QVERIFY(window->card_of(meeting.value()));
    // One change for each added timer: a call must not be split into several, as for adding and
    // then starting.
    QCOMPARE(modified.size(), 2);

    // Signals come over the bus on their own, apart from the answers, so they are waited for.
    QTRY_COMPARE_WITH_TIMEOUT(added.size(), 2, 5000);
    QCOMPARE(added[0], (QVariantList{tea.value(), QStringLiteral("Tea")}));
    QCOMPARE(added[1], (QVariantList{meeting.value(), QStringLiteral("Meeting")}));

    // Each is one step back, and taking it back is announced too.
    QCOMPARE(window->history->stack->count(), 2);
    // Takes back the latest step, the meeting; the tea stays.
    window->history->stack->undo();
    QVERIFY(!window->desk->timer(meeting.value()));
    QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 5000);
    QCOMPARE(removed[0], QVariantList{meeting.value()});
    window->history->stack->redo();
    QTRY_COMPARE_WITH_TIMEOUT(added.size(), 3, 5000);
    // Redo brings the timer back under its old id, so an id that a script has kept is valid again.
    QCOMPARE(added[2], (QVariantList{meeting.value(), QStringLiteral("Meeting")}));
}

void TestDeskService::typedTimersAreAddedAsTyped()
{
    // Both calls are sent before either is answered. The bus keeps the order of one sender, so the
    // steps are added in this order.
    QDBusPendingReply<qulonglong> pasta = desk->AddFromText(QStringLiteral("pasta 9m"), true);
    // The time may stand before the name or after it. Here it is a time of day, which makes a
    // target and not a duration.
    QDBusPendingReply<qulonglong> bus = desk->AddFromText(QStringLiteral("17:30 bus"), false);
    QVERIFY(finished(pasta) && finished(bus));
    QVERIFY2(!pasta.isError(), qPrintable(pasta.error().message()));
    QVERIFY2(!bus.isError(), qPrintable(bus.error().message()));
    const Timer *p = window->desk->timer(pasta.value());
    QVERIFY(p);
    QCOMPARE(p->name, QStringLiteral("Pasta"));
    QCOMPARE(p->mode, TimerMode::Duration);
    QVERIFY(p->running);
    QCOMPARE(p->state_at(window->desk->settings(), fakeNow + milliseconds(600)).seconds_left, 540);
    const Timer *b = window->desk->timer(bus.value());
    QVERIFY(b);
    QCOMPARE(b->name, QStringLiteral("Bus"));
    QCOMPARE(b->mode, TimerMode::Target);
    QCOMPARE(b->time_text(), QStringLiteral("17:30:00"));
    QVERIFY(!b->running);
    // Each typed timer is a single step back, its name, time and start together.
    QCOMPARE(window->history->stack->count(), 2);
}

void TestDeskService::listShowsTheDeskInItsOrder()
{
    QDBusPendingReply<QList<TimerRow>> empty = desk->ListTimers();
    QVERIFY(finished(empty));
    QVERIFY2(!empty.isError(), qPrintable(empty.error().message()));
    // An empty desk is a valid answer with no rows, not an error.
    QVERIFY(empty.value().isEmpty());

    window->add_timer();
    // The card was added as by a click, which returns no id, so it is taken from the end of the
    // screen order.
    const TimerId clicked = window->desk->screen_order().constLast();
    QDBusPendingReply<qulonglong> eggs = desk->AddDuration(QStringLiteral("Eggs"), 60, true);
    QVERIFY(finished(eggs));
    // The clock now reads 08:01:10, past the end of the one minute timer.
    fakeNow += seconds(70);

    QDBusPendingReply<QList<TimerRow>> list = desk->ListTimers();
    QVERIFY(finished(list));
    QVERIFY2(!list.isError(), qPrintable(list.error().message()));
    // The untouched card counts to midnight: 16 hours from 08:00:00, less 70 seconds. The eggs
    // began at 08:00:01 and ended at 08:01:01, so at 08:01:10 they are 9 seconds over, given as a
    // negative number.
    const QList<TimerRow> expected{
        {clicked, QStringLiteral("New event"), QStringLiteral("target"), QStringLiteral("stopped"),
         16 * 3600 - 70},
        {eggs.value(), QStringLiteral("Eggs"), QStringLiteral("duration"),
         QStringLiteral("overtime"), -9},
    };
    QCOMPARE(list.value(), expected);
}

void TestDeskService::startStartAllAndRemove()
{
    QDBusPendingReply<qulonglong> a = desk->AddDuration(QStringLiteral("A"), 60, false);
    QDBusPendingReply<qulonglong> b = desk->AddDuration(QStringLiteral("B"), 120, false);
    QVERIFY(finished(a) && finished(b));
    QSignalSpy removed(desk.get(), &DeskProxy::TimerRemoved);

    QDBusPendingReply<> start = desk->StartTimer(a.value());
    QVERIFY(finished(start));
    QVERIFY2(!start.isError(), qPrintable(start.error().message()));
    QVERIFY(window->desk->timer(a.value())->running);
    // Starting one timer must leave the other as it was; StartAll below then has exactly this one
    // left to start.
    QVERIFY(!window->desk->timer(b.value())->running);

    QDBusPendingReply<> all = desk->StartAll();
    QVERIFY(finished(all));
    QVERIFY(!all.isError());
    QVERIFY(window->desk->timer(b.value())->running);

    QDBusPendingReply<> remove = desk->RemoveTimer(a.value());
    QVERIFY(finished(remove));
    QVERIFY(!remove.isError());
    QVERIFY(!window->desk->timer(a.value()));
    // The card has to go with the timer, though the removal came over the bus and not from the
    // card's own button.
    QVERIFY(!window->card_of(a.value()));
    QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 5000);
    QCOMPARE(removed[0], QVariantList{a.value()});
    // Two additions, one start, one start of all and one removal make five steps.
    QCOMPARE(window->history->stack->count(), 5);
}

void TestDeskService::pauseResumeAndAMinuteMore()
{
    QDBusPendingReply<qulonglong> tea = desk->AddDuration(QStringLiteral("Tea"), 300, true);
    QVERIFY(finished(tea));
    const TimerId id = tea.value();
    // Looks the timer up by id each time, so no pointer is held across calls that change the desk.
    const auto left = [&] {
        return window->desk->timer(id)->state_at(window->desk->settings(), fakeNow).seconds_left;
    };
    fakeNow += seconds(60);
    // Begun at 08:00:01 and read at 08:01:00, the timer has run 59 seconds, so 300 - 59 = 241 are
    // left.
    const std::int64_t atPause = left();

    QDBusPendingReply<> pause = desk->PauseTimer(id);
    QVERIFY(finished(pause));
    QVERIFY2(!pause.isError(), qPrintable(pause.error().message()));
    QVERIFY(window->desk->timer(id)->paused());
    // A paused timer holds its seconds however long it waits.
    fakeNow += seconds(600);
    // Ten minutes would have taken a running timer of 241 seconds far past zero.
    QCOMPARE(left(), atPause);

    QDBusPendingReply<> minute = desk->AddMinute(id);
    QVERIFY(finished(minute));
    QVERIFY2(!minute.isError(), qPrintable(minute.error().message()));
    // The minute goes to the held seconds, 241 + 60 = 301, without the timer being resumed.
    QCOMPARE(left(), atPause + 60);

    QDBusPendingReply<> resume = desk->ResumeTimer(id);
    QVERIFY(finished(resume));
    QVERIFY2(!resume.isError(), qPrintable(resume.error().message()));
    QVERIFY(!window->desk->timer(id)->paused());
    fakeNow += seconds(10);
    // The countdown goes on from the held value, 301 - 10 = 291; the ten minutes spent paused are
    // not counted.
    QCOMPARE(left(), atPause + 60 - 10);
    // The addition, the pause, the minute and the resuming are one step each.
    QCOMPARE(window->history->stack->count(), 4);

    // Each is a change the window shows and Undo takes back.
    window->history->stack->undo();
    // Undo took back the resuming only, so the timer is paused again.
    QVERIFY(window->desk->timer(id)->paused());
}

void TestDeskService::openReplacesTheDeskAndAnnouncesIt()
{
    QDBusPendingReply<qulonglong> old = desk->AddDuration(QStringLiteral("Old"), 60, false);
    QVERIFY(finished(old));
    const QString file = dir.filePath(QStringLiteral("kitchen.json"));
    // The ids are strings in the file and numbers on the bus; the signals below have to carry 40
    // and 41.
    put(file, R"({"version": "1.0", "envName": "Kitchen",
                  "events": [{"id": "40", "name": "Pasta"}, {"id": "41", "name": "Rice"}]})");
    // The spies are made only now, so the signal for the old timer's own addition is not among
    // those counted.
    QSignalSpy added(desk.get(), &DeskProxy::TimerAdded);
    QSignalSpy removed(desk.get(), &DeskProxy::TimerRemoved);

    QDBusPendingReply<> open = desk->Open(file);
    QVERIFY(finished(open));
    QVERIFY2(!open.isError(), qPrintable(open.error().message()));
    QCOMPARE(window->desk->project_name(), QStringLiteral("Kitchen"));
    QTRY_COMPARE_WITH_TIMEOUT(added.size(), 2, 5000);
    QCOMPARE(added[0], (QVariantList{qulonglong(40), QStringLiteral("Pasta")}));
    QCOMPARE(added[1], (QVariantList{qulonglong(41), QStringLiteral("Rice")}));
    // Checked without waiting: the removal must have been announced by the time the second new
    // timer was.
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed[0], QVariantList{old.value()});
}

void TestDeskService::activateShowsTheWindow()
{
    // Starts from the harder case, a minimised window, which has to be restored and not only
    // shown.
    window->showMinimized();
    QDBusPendingReply<> activate = desk->Activate();
    QVERIFY(finished(activate));
    QVERIFY(!activate.isError());
    QVERIFY(window->isVisible());
    QVERIFY(!window->isMinimized());
}

// The number picks a case in the switch of the test below. The other columns hold the end of the
// error's name and a piece of text that its message must contain.
void TestDeskService::wrongCallsAreRefusedAndChangeNothing_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("says");
    QTest::newRow("negative duration") << 0 << "InvalidDuration"
                                       << "-1 seconds";
    // 86400 is 24 * 3600, one second more than 23:59:59 allows, so this is the smallest duration
    // that is too long.
    QTest::newRow("duration past 23:59:59") << 1 << "InvalidDuration"
                                            << "86400 seconds";
    // One character more than timer_set_file::max_text_length, which is therefore 32767.
    QTest::newRow("name too long") << 2 << "InvalidName"
                                   << "32768 characters";
    QTest::newRow("clock time 24:00") << 3 << "InvalidTime"
                                      << "\"24:00\"";
    // A text that AddFromText could take as a time is still refused where a time of day is asked
    // for.
    QTest::newRow("clock time as a duration") << 4 << "InvalidTime"
                                              << "\"5m\"";
    QTest::newRow("start of an unknown id") << 5 << "UnknownTimer"
                                            << "999";
    QTest::newRow("removal of an unknown id") << 6 << "UnknownTimer"
                                              << "999";
    QTest::newRow("unreadable file") << 7 << "FileNotOpened"
                                     << "line 1";
    QTest::newRow("missing file") << 8 << "FileNotOpened"
                                  << "missing.json";
    QTest::newRow("relative path") << 9 << "FileNotOpened"
                                   << "absolute";
    // The switch has no case 10; its default branch adds one timer to a desk already holding
    // timer_set_file::max_events.
    QTest::newRow("full desk") << 10 << "DeskFull"
                               << "2000";
    QTest::newRow("pause of an unknown id") << 11 << "UnknownTimer"
                                            << "999";
    QTest::newRow("pause of a stopped timer") << 12 << "NotRunning"
                                              << "not running";
    QTest::newRow("resume of a counting timer") << 13 << "NotPaused"
                                                << "not paused";
    QTest::newRow("+1 minute of a stopped timer") << 14 << "NotRunning"
                                                  << "not running";
    QTest::newRow("typed text with no time") << 15 << "InvalidText"
                                             << "\"pasta\" has no time";
    QTest::newRow("typed time past 23:59:59") << 16 << "InvalidText"
                                              << "23:59:59";
}

void TestDeskService::wrongCallsAreRefusedAndChangeNothing()
{
    QFETCH(int, call);
    QFETCH(QString, error);
    QFETCH(QString, says);
    // One counting timer and one stopped one, so that pause, resume and the extra minute can each
    // be asked of a timer in the wrong state.
    QDBusPendingReply<qulonglong> pasta = desk->AddDuration(QStringLiteral("Pasta"), 300, true);
    QDBusPendingReply<qulonglong> rice = desk->AddDuration(QStringLiteral("Rice"), 300, false);
    QVERIFY(finished(pasta) && finished(rice));
    // Loading replaces the desk, so Pasta and Rice are gone in this row. The events are left at
    // their defaults, as only their number matters.
    if (call == 10) {
        timer_set_file::Document full;
        full.events.resize(timer_set_file::max_events);
        window->desk->load(full, fakeNow, QStringLiteral("Full"));
    }
    const QString broken = dir.filePath(QStringLiteral("broken.json"));
    put(broken, "{\"version\": ");
    // Desk, history and spy are recorded after the preparations, so any later difference comes
    // from the refused call.
    const QByteArray before = window->desk->write().value();
    const int steps = window->history->stack->count();
    QSignalSpy modified(window->desk, &DeskModel::modified);

    const QString name(timer_set_file::max_text_length + 1, QLatin1Char('x'));
    // The branches return replies of different types, so the lambda names their common base as its
    // result. The error can then be read the same way for all of them.
    QDBusPendingCall reply = [&]() -> QDBusPendingCall {
        switch (call) {
        case 0:
            return desk->AddDuration(QStringLiteral("Tea"), -1, true);
        case 1:
            return desk->AddDuration(QStringLiteral("Tea"), 86400, true);
        case 2:
            return desk->AddDuration(name, 60, true);
        case 3:
            return desk->AddClockTime(QStringLiteral("Tea"), QStringLiteral("24:00"), true);
        case 4:
            return desk->AddClockTime(QStringLiteral("Tea"), QStringLiteral("5m"), true);
        case 5:
            return desk->StartTimer(999);
        case 6:
            return desk->RemoveTimer(999);
        case 7:
            return desk->Open(broken);
        case 8:
            return desk->Open(dir.filePath(QStringLiteral("missing.json")));
        case 9:
            // The bare name of a file that does exist in the test's directory: it is refused for
            // being relative, before the question of its contents.
            return desk->Open(QStringLiteral("broken.json"));
        case 11:
            return desk->PauseTimer(999);
        case 12:
            // Rice was added without being started, so it can be neither paused nor, in case 14,
            // given a minute.
            return desk->PauseTimer(rice.value());
        case 13:
            return desk->ResumeTimer(pasta.value());
        case 14:
            return desk->AddMinute(rice.value());
        case 15:
            return desk->AddFromText(QStringLiteral("pasta"), true);
        case 16:
            // 24 hours is 86400 seconds, the same limit as in case 1 but reached through typed
            // text, and reported as InvalidText.
            return desk->AddFromText(QStringLiteral("trip 24h"), true);
        default:
            return desk->AddDuration(QStringLiteral("One more"), 60, true);
        }
    }();
    QVERIFY(finished(reply));
    QVERIFY(reply.isError());
    QCOMPARE(reply.error().name(), error_prefix + error);
    QVERIFY2(reply.error().message().contains(says), qPrintable(reply.error().message()));
    QCOMPARE(modified.size(), 0);
    QCOMPARE(window->history->stack->count(), steps);
    // Comparing the written desk byte for byte also catches a change that sent no signal and left
    // no step in the history.
    QCOMPARE(window->desk->write().value(), before);
}

void TestDeskService::reachingZeroIsAnnounced()
{
    QDBusPendingReply<qulonglong> eggs = desk->AddDuration(QStringLiteral("Eggs"), 2, true);
    QVERIFY(finished(eggs));
    QSignalSpy zero(desk.get(), &DeskProxy::TimerReachedZero);
    // Called by hand in place of the window's timer, so each step of the countdown is seen at a
    // known time.
    window->update_time_engine();
    fakeNow += seconds(1);
    window->update_time_engine();
    // Gives the event loop one turn, so that a signal sent too early could show itself before the
    // count is checked.
    QTest::qWait(0);
    QCOMPARE(zero.size(), 0);
    // Added at 08:00:00.4, two seconds long and begun at 08:00:01, the timer ends at 08:00:03. The
    // clock went from 08:00:01 to 08:00:03 with this line.
    fakeNow += seconds(2);
    window->update_time_engine();
    QTRY_COMPARE_WITH_TIMEOUT(zero.size(), 1, 5000);
    QCOMPARE(zero[0], (QVariantList{eggs.value(), QStringLiteral("Eggs")}));
    // Once per countdown.
    fakeNow += seconds(1);
    window->update_time_engine();
    // Serves as a fence: the bus keeps the order of one sender, so a second signal would have
    // arrived before this answer. The count below needs no waiting time.
    QDBusPendingReply<QList<TimerRow>> list = desk->ListTimers();
    QVERIFY(finished(list));
    QCOMPARE(zero.size(), 1);
}

void TestDeskService::aSecondDeskDoesNotTakeTheName()
{
    const QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
    MainWindow second;
    auto *service = new DeskService(&second);
    // The name still belongs to the service made in init(), so a second claim is answered with
    // Taken and does not queue or replace it.
    QCOMPARE(service->claim(other), DeskService::Claim::Taken);
    // A claim that fails must not leave its object on the connection, where it could be called
    // without the name.
    QVERIFY(other.objectRegisteredAt(QString::fromLatin1(DeskService::path)) == nullptr);
    // No connection was opened under this name, so the object is not connected and stands for a
    // session without a bus.
    const QDBusConnection none(QStringLiteral("no such connection"));
    QString error;
    QCOMPARE(service->claim(none, &error), DeskService::Claim::NoBus);
    // NoBus comes with a reason in words, so the caller has something to report.
    QVERIFY(!error.isEmpty());
}

// The program's start: the name is claimed on a second core while the window
// is made, and the window served once it is.
void TestDeskService::claimedOnAnotherThreadBeforeItsWindowItServesItOnceMade()
{
    // Gives up what init() claimed, or the claim below would find the name taken. The window from
    // init() lives on, but no longer serves the bus.
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.unregisterService(QString::fromLatin1(DeskService::service)));
    bus.unregisterObject(QString::fromLatin1(DeskService::path));

    // Made without a window: the name can be claimed first and the desk handed over later with
    // serve().
    DeskService early;
    // Starts at a value the test does not expect, so a claim that never ran cannot pass for a
    // success.
    DeskService::Claim claim = DeskService::Claim::NoBus;
    QString error;
    // The thread writes to these locals by reference; they may be read only after join(), which
    // also keeps them alive until it has finished.
    std::thread claiming([&] { claim = early.claim(bus, &error); });
    claiming.join();
    QCOMPARE(claim, DeskService::Claim::Owned);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    MainWindow made;
    Timer before;
    before.name = QStringLiteral("Before");
    const TimerId beforeId = made.desk->add_timer(before);
    // Called after the first timer was added, so that timer counts as already there and is listed
    // but not announced.
    early.serve(&made);

    QSignalSpy added(desk.get(), &DeskProxy::TimerAdded);
    QDBusPendingReply<qulonglong> tea = desk->AddDuration(QStringLiteral("Tea"), 240, true);
    QVERIFY(finished(tea));
    QVERIFY2(!tea.isError(), qPrintable(tea.error().message()));
    QVERIFY(made.desk->timer(tea.value()));
    // The desk from init() still exists and must not receive the call; only the one handed to
    // serve() does.
    QVERIFY(!window->desk->timer(tea.value()));
    // Only the timer that joined since: the one before was on the desk served.
    QTRY_COMPARE(added.size(), 1);
    QCOMPARE(added[0], (QVariantList{tea.value(), QStringLiteral("Tea")}));

    QDBusPendingReply<QList<TimerRow>> list = desk->ListTimers();
    QVERIFY(finished(list));
    QCOMPARE(list.value().size(), 2);
    QCOMPARE(list.value().at(0).id, beforeId);
    QCOMPARE(list.value().at(1).id, tea.value());
}


void TestDeskService::callerBeyondItsBudgetIsRefusedOthersAreServed()
{
    auto *service = window->findChild<DeskService *>();
    QVERIFY(service);
    // Five calls at once and then one more per 1000 seconds: nothing worth counting is refilled
    // while the test runs, so the result does not depend on its speed.
    CallLimiter::Budget budget;
    budget.calls_per_second = 0.001;
    budget.call_burst = 5;
    service->limiter.set_budget(budget);

    // A flood of calls sent at once, answers read only later.
    QList<QDBusPendingReply<QList<TimerRow>>> replies;
    // All eight are sent before any answer is read, so they reach the desk as a burst from one
    // caller.
    for (int i = 0; i < 8; ++i)
        replies.append(desk->ListTimers());
    int served = 0;
    int refused = 0;
    for (auto &reply : replies) {
        // A refused call is still answered, with an error, and does not leave the caller waiting
        // for its timeout.
        QVERIFY(finished(reply));
        if (!reply.isError()) {
            ++served;
            continue;
        }
        ++refused;
        QCOMPARE(reply.error().name(),
                 QStringLiteral("io.github.kelvo.Timers.Error.LimitsExceeded"));
        QVERIFY2(reply.error().message().contains(QLatin1String("more of the desk than it gives one caller")),
                 qPrintable(reply.error().message()));
    }
    // The burst covers the first 5 of the 8 calls; the other 3 are refused.
    QCOMPARE(served, 5);
    QCOMPARE(refused, 3);
    // A refused change changes nothing.
    QDBusPendingReply<qulonglong> add = desk->AddDuration(QStringLiteral("Tea"), 60, true);
    QVERIFY(finished(add));
    // The budget is shared by the methods: spent on listing, it leaves nothing for adding.
    QVERIFY(add.isError());
    QCOMPARE(window->desk->size(), 0);

    // Another caller is served as ever.
    const QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("bystander"));
    // Callers are told apart by their connection, so a new one starts with a budget of its own.
    DeskProxy bystander(QString::fromLatin1(DeskService::service),
                        QString::fromLatin1(DeskService::path), other);
    QDBusPendingReply<qulonglong> added = bystander.AddDuration(QStringLiteral("Tea"), 60, true);
    QVERIFY(finished(added));
    QVERIFY2(!added.isError(), qPrintable(added.error().message()));
    QCOMPARE(window->desk->size(), 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("bystander"));
}

void TestDeskService::listCutsLongNames()
{
    // The euro sign takes three bytes in UTF-8, so a cut that counted bytes would come out at
    // another length than the one checked below.
    const QString longest(timer_set_file::max_text_length, QChar(0x20AC));
    QDBusPendingReply<qulonglong> added = desk->AddDuration(longest, 60, false);
    // The two names on either side of the limit: one character over it is cut, exactly at it is
    // kept whole.
    QDBusPendingReply<qulonglong> cut =
        desk->AddDuration(QString(DeskService::max_listed_name + 1, QLatin1Char('x')), 60, false);
    QDBusPendingReply<qulonglong> kept =
        desk->AddDuration(QString(DeskService::max_listed_name, QLatin1Char('y')), 60, false);
    QVERIFY(finished(added) && finished(cut) && finished(kept));
    QDBusPendingReply<QList<TimerRow>> list = desk->ListTimers();
    QVERIFY(finished(list));
    QVERIFY(!list.isError());
    const QList<TimerRow> rows = list.value();
    QCOMPARE(rows.size(), 3);
    // The mark at the end counts towards the limit, so a cut name keeps one character less than
    // max_listed_name and adds the ellipsis, U+2026.
    QCOMPARE(rows[0].name.size(), DeskService::max_listed_name);
    QVERIFY(rows[0].name.endsWith(QChar(0x2026)));
    QVERIFY(rows[0].name.startsWith(QString(10, QChar(0x20AC))));
    QCOMPARE(rows[1].name.size(), DeskService::max_listed_name);
    QVERIFY(rows[1].name.endsWith(QChar(0x2026)));
    QCOMPARE(rows[2].name, QString(DeskService::max_listed_name, QLatin1Char('y')));
    // The desk keeps the whole name.
    QCOMPARE(window->desk->timer(added.value())->name, longest);
}

void TestDeskService::openNeverQuotesTheFile()
{
    const QString path = dir.filePath(QStringLiteral("secret.txt"));
    // Plain text and no JSON, so reading fails at its first line and the message has a reason to
    // describe that place.
    put(path, "token=hunter2-sesame\n");
    QDBusPendingReply<> reply = desk->Open(path);
    QVERIFY(finished(reply));
    QVERIFY(reply.isError());
    const QString message = reply.error().message();
    // The caller is told which file and where in it the reading stopped, which is enough to find
    // the spot.
    QVERIFY2(message.contains(path) && message.contains(QLatin1String("line 1, column")),
             qPrintable(message));
    // A parser's message often repeats the text it stumbled on. Sent back over the bus, that would
    // show a caller parts of a file it only named.
    QVERIFY2(!message.contains(QLatin1String("hunter2")) && !message.contains(QLatin1String("token")),
             qPrintable(message));
}

QTEST_MAIN(TestDeskService)
#include "tst_desk_service.moc"

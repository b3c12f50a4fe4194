// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desk_requests.h"
#include "core/local_clock.h"
#include "desk/main_window.h"
#include "desktop/desk_service.h"
#include "desktop/krunner_runner.h"
#include "desktop/search_provider.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QtTest>

using namespace std::chrono;

// The desk in the desktop's searches, on a private session bus: GNOME Shell's
// search provider and KRunner's runner called from a connection of their own,
// with the calls and the types the shells send.

class TestDeskSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void shellOffersToStartATypedTimerAndStartsIt();
    void shellFindsATimerByNameWithPauseAndAMinuteMore();
    void shellOffersNothingForOtherWords_data();
    void shellOffersNothingForOtherWords();
    void runnerStartsATypedTimer();
    void runnerGivesATimerItsActions();

private:
    // Sends one method call to the desk as a shell would and returns the raw answer, which may be
    // an error message; callers check the type where it matters.
    QDBusMessage call(const char *path, const char *interface, const char *method,
                      const QVariantList &arguments);
    QStringList shell_results(const QStringList &terms);
    QList<QVariantMap> shell_metas(const QStringList &ids);

    std::unique_ptr<MainWindow> window;
    // The desk's present time. The tests move it forward by hand, and the clock source reads it
    // anew at each call.
    LocalDateTime fakeNow;
};

void TestDeskSearch::initTestCase()
{
    // A skip here skips the whole class, so no name is claimed and no timer added on the session
    // bus the user works on.
    if (!qEnvironmentVariableIsSet("KELVO_PRIVATE_BUS"))
        QSKIP("needs a private session bus: dbus-run-session (Debian package dbus) is missing");
}

void TestDeskSearch::init()
{
    fakeNow = local_clock::make(2026, 12, 16, 8, 0, 0, 400000);
    // Captures the object, not the value: after "fakeNow += seconds(16)" the desk sees the new
    // time at once.
    local_clock::set_source([this] { return fakeNow; });
    window = std::make_unique<MainWindow>();
    // The service becomes a child of the window, which deletes it, so cleanup() has no pointer to
    // release.
    auto *service = new DeskService(window.get());
    QCOMPARE(service->claim(QDBusConnection::sessionBus()), DeskService::Claim::Owned);
}

void TestDeskSearch::cleanup()
{
    // This connection lasts as long as the process. Name and paths are given back by hand, or the
    // next init() could not claim them afresh.
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(QString::fromLatin1(DeskService::service));
    for (const char *path : {DeskService::path, SearchProvider::path, KRunnerRunner::path})
        bus.unregisterObject(QString::fromLatin1(path));
    // Destroyed after its objects have left the bus, and before the clock source that reads
    // fakeNow is taken away.
    window.reset();
    local_clock::set_source({});
}

QDBusMessage TestDeskSearch::call(const char *path, const char *interface, const char *method,
                                  const QVariantList &arguments)
{
    // Another connection, as the shell is another process; the desk answers
    // from this thread's event loop while the call waits in it.
    QDBusConnection shell =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("shell"));
    // The service name is the same for the desk, the search provider and the runner; path and
    // interface pick which one answers.
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(DeskService::service), QString::fromLatin1(path),
        QString::fromLatin1(interface), QString::fromLatin1(method));
    message.setArguments(arguments);
    // BlockWithGui keeps the event loop running while it waits. With a plain block the desk,
    // living on this same thread, could never answer and the call would end in its 10 second
    // timeout.
    return shell.call(message, QDBus::BlockWithGui, 10000);
}

QStringList TestDeskSearch::shell_results(const QStringList &terms)
{
    const QDBusReply<QStringList> reply = call(
        SearchProvider::path, "org.gnome.Shell.SearchProvider2", "GetInitialResultSet", {terms});
    // An error is logged and then comes back as an empty list, so the log tells a failed call from
    // a search with no results.
    if (!reply.isValid())
        qWarning() << reply.error().message();
    return reply.value();
}

QList<QVariantMap> TestDeskSearch::shell_metas(const QStringList &ids)
{
    const QDBusMessage reply =
        call(SearchProvider::path, "org.gnome.Shell.SearchProvider2", "GetResultMetas", {ids});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning() << reply.errorMessage();
        return {};
    }
    QList<QVariantMap> metas;
    // The list of maps arrives still packed, as a QDBusArgument, and has to be unpacked with the
    // operator below. A message without arguments gives an empty variant here.
    const QDBusArgument argument = reply.arguments().value(0).value<QDBusArgument>();
    argument >> metas;
    return metas;
}

void TestDeskSearch::shellOffersToStartATypedTimerAndStartsIt()
{
    // The shell sends the typed line split at its spaces: the keyword first, then the name, then
    // the time.
    const QStringList terms{QStringLiteral("timer"), QStringLiteral("pasta"), QStringLiteral("9m")};
    const QStringList ids = shell_results(terms);
    QCOMPARE(ids.size(), 1);
    const QList<QVariantMap> metas = shell_metas(ids);
    QCOMPARE(metas.size(), 1);
    // The shell matches each description to its result by this id, so it has to come back
    // unchanged.
    QCOMPARE(metas[0].value(QStringLiteral("id")).toString(), ids[0]);
    QCOMPARE(metas[0].value(QStringLiteral("name")).toString(),
             QStringLiteral("Start Pasta, 9 minutes"));
    QCOMPARE(metas[0].value(QStringLiteral("gicon")).toString(),
             QStringLiteral("io.github.kelvo.Timers"));
    // The Shell narrows as the user types on.
    const QDBusReply<QStringList> narrowed =
        call(SearchProvider::path, "org.gnome.Shell.SearchProvider2", "GetSubsearchResultSet",
             {ids, QStringList{QStringLiteral("timer"), QStringLiteral("pasta"),
                               QStringLiteral("10m")}});
    QVERIFY(narrowed.isValid());
    QCOMPARE(shell_metas(narrowed.value()).value(0).value(QStringLiteral("name")).toString(),
             QStringLiteral("Start Pasta, 10 minutes"));

    // Activates the first search's id after the narrower one was made: 9 minutes must start, not
    // 10. The time stamp is 0u because the method takes an unsigned number.
    const QDBusMessage done = call(SearchProvider::path, "org.gnome.Shell.SearchProvider2",
                                   "ActivateResult", {ids[0], terms, 0u});
    QCOMPARE(done.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(window->desk->size(), 1);
    const Timer pasta = window->desk->timers().constFirst();
    QCOMPARE(pasta.name, QStringLiteral("Pasta"));
    QVERIFY(pasta.running);
    // Added at 08:00:00.4, the countdown begins on the next whole second. 600 ms later it is
    // 08:00:01 and the full 9 * 60 = 540 seconds are left.
    QCOMPARE(pasta.state_at(window->desk->settings(), fakeNow + milliseconds(600)).seconds_left,
             540);
}

void TestDeskSearch::shellFindsATimerByNameWithPauseAndAMinuteMore()
{
    const auto add = [this](const QString &text, bool start) {
        // text_timer() gives a result that is empty when the text cannot be read; dereferencing it
        // relies on these texts being valid. The C locale keeps the reading the same on any
        // machine.
        window->desk->add_timer(
            *desk_requests::text_timer(text, start, fakeNow, nullptr, {}, QLocale::c()));
    };
    add(QStringLiteral("pasta 9m"), true);
    add(QStringLiteral("pasta sauce 20m"), false);
    add(QStringLiteral("tea 3m"), true);
    // The timers stand in the order they were added, so the first is "Pasta" and the second "Pasta
    // sauce".
    const TimerId pasta = window->desk->timers()[0].id;
    const TimerId sauce = window->desk->timers()[1].id;
    // The clock now reads 08:00:16, which is 15 seconds after the countdown began at 08:00:01.
    fakeNow += seconds(16);

    const QString p = QString::number(pasta);
    const QString s = QString::number(sauce);
    // Capitals do not matter and the start of a word is enough. The running timer offers three
    // results, the stopped one only its card, as it can be neither paused nor lengthened.
    QCOMPARE(shell_results({QStringLiteral("PAS")}),
             (QStringList{"show:" + p, "pause:" + p, "minute:" + p, "show:" + s}));
    // Each term has to match: "pasta" fits both timers, "sauce" only the second.
    QCOMPARE(shell_results({QStringLiteral("pasta"), QStringLiteral("sauce")}),
             QStringList{"show:" + s});
    const QList<QVariantMap> metas = shell_metas({"show:" + p, "pause:" + p, "minute:" + p});
    QCOMPARE(metas.size(), 3);
    QCOMPARE(metas[0].value(QStringLiteral("name")).toString(), QStringLiteral("Pasta"));
    // 540 - 15 = 525 seconds, which is 8 minutes 45.
    QCOMPARE(metas[0].value(QStringLiteral("description")).toString(),
             QStringLiteral("00:08:45 left"));
    QCOMPARE(metas[1].value(QStringLiteral("name")).toString(), QStringLiteral("Pause Pasta"));
    QCOMPARE(metas[2].value(QStringLiteral("name")).toString(), QStringLiteral("Pasta: +1 minute"));

    // The id alone says what to do and to which timer: the action stands before the colon, the
    // timer's id after it.
    call(SearchProvider::path, "org.gnome.Shell.SearchProvider2", "ActivateResult",
         {"pause:" + p, QStringList{QStringLiteral("pas")}, 0u});
    QVERIFY(window->desk->timer(pasta)->paused());
    // Paused, it offers no pause, and says so.
    QCOMPARE(shell_results({QStringLiteral("pasta")}).count("pause:" + p), 0);
    QCOMPARE(shell_metas({"show:" + p}).value(0).value(QStringLiteral("description")).toString(),
             QStringLiteral("Paused, 00:08:45 left"));
    call(SearchProvider::path, "org.gnome.Shell.SearchProvider2", "ActivateResult",
         {"minute:" + p, QStringList{QStringLiteral("pas")}, 0u});
    // The minute is added to the seconds held by the pause, 525 + 60 = 585, and the timer stays
    // paused.
    QCOMPARE(*window->desk->timer(pasta)->paused_seconds_left, 585);

    // A timer gone since the search: nothing is shown or run for it.
    window->desk->remove_timer(sauce);
    QVERIFY(shell_metas({"show:" + s}).isEmpty());
    // The size is taken after the removal, so the check below fails if an outdated id brings a
    // timer back.
    const qsizetype before = window->desk->size();
    call(SearchProvider::path, "org.gnome.Shell.SearchProvider2", "ActivateResult",
         {"minute:" + s, QStringList{}, 0u});
    QCOMPARE(window->desk->size(), before);
}

void TestDeskSearch::shellOffersNothingForOtherWords_data()
{
    QTest::addColumn<QStringList>("terms");
    QTest::newRow("nothing typed") << QStringList{};
    QTest::newRow("a name on no timer") << QStringList{"firefox"};
    QTest::newRow("one letter") << QStringList{"p"};
    // The same words are a valid timer elsewhere; in a search they may just as well mean something
    // else, so the keyword decides.
    QTest::newRow("a timer without the keyword is no start") << QStringList{"pasta", "9m"};
    QTest::newRow("the keyword and no time") << QStringList{"timer", "pasta"};
    // 25 hours is past the longest duration, 23:59:59, so there is nothing to offer.
    QTest::newRow("the keyword and too long") << QStringList{"timer", "trip", "25h"};
}

void TestDeskSearch::shellOffersNothingForOtherWords()
{
    QFETCH(QStringList, terms);
    // The desk is not empty: no result must come from the words, not from a lack of timers to
    // find.
    window->desk->add_timer(*desk_requests::text_timer(QStringLiteral("eggs 6m"), true, fakeNow));
    QCOMPARE(shell_results(terms), QStringList());
}

void TestDeskSearch::runnerStartsATypedTimer()
{
    const QDBusMessage reply =
        call(KRunnerRunner::path, "org.kde.krunner1", "Match", {QStringLiteral("timer tea 3:30")});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // A list of structures: three strings, a whole number, a floating-point number and a map of
    // properties. KRunner expects exactly this layout, so a changed field type in RunnerMatch
    // breaks it.
    QCOMPARE(reply.signature(), QStringLiteral("a(sssida{sv})"));
    QList<RunnerMatch> matches;
    reply.arguments().value(0).value<QDBusArgument>() >> matches;
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches[0].text, QStringLiteral("Start Tea, 3 minutes 30 seconds"));
    QCOMPARE(matches[0].type, int(KRunnerRunner::ExactMatch));

    // An empty action id asks for the match's main action, here to start the typed timer.
    call(KRunnerRunner::path, "org.kde.krunner1", "Run", {matches[0].id, QString()});
    QCOMPARE(window->desk->size(), 1);
    QVERIFY(window->desk->timers().constFirst().running);
    QCOMPARE(window->desk->timers().constFirst().name, QStringLiteral("Tea"));
}

void TestDeskSearch::runnerGivesATimerItsActions()
{
    const QDBusMessage actionsReply = call(KRunnerRunner::path, "org.kde.krunner1", "Actions", {});
    QCOMPARE(actionsReply.signature(), QStringLiteral("a(sss)"));
    QList<RunnerAction> actions;
    actionsReply.arguments().value(0).value<QDBusArgument>() >> actions;
    // The order matters below: the first action pauses, the second adds a minute.
    QCOMPARE(actions.size(), 2);

    window->desk->add_timer(*desk_requests::text_timer(QStringLiteral("eggs 6m"), true, fakeNow));
    const TimerId eggs = window->desk->timers().constFirst().id;
    const QDBusMessage reply =
        call(KRunnerRunner::path, "org.kde.krunner1", "Match", {QStringLiteral("eggs")});
    QList<RunnerMatch> matches;
    reply.arguments().value(0).value<QDBusArgument>() >> matches;
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches[0].text, QStringLiteral("Eggs"));
    // No whole second has passed since the timer was added, so the full six minutes are shown.
    QCOMPARE(matches[0].properties.value(QStringLiteral("subtext")).toString(),
             QStringLiteral("00:06:00 left"));
    // A match names its actions by the ids that Actions returned; an id not in that list would
    // have no title or icon in KRunner.
    QCOMPARE(matches[0].properties.value(QStringLiteral("actions")).toStringList(),
             (QStringList{actions[0].id, actions[1].id}));

    // 360 + 60 = 420 seconds, read 600 ms later at the whole second on which the countdown begins.
    call(KRunnerRunner::path, "org.kde.krunner1", "Run", {matches[0].id, actions[1].id});
    QCOMPARE(window->desk->timer(eggs)
                 ->state_at(window->desk->settings(), fakeNow + milliseconds(600))
                 .seconds_left,
             420);
    call(KRunnerRunner::path, "org.kde.krunner1", "Run", {matches[0].id, actions[0].id});
    QVERIFY(window->desk->timer(eggs)->paused());
}

QTEST_MAIN(TestDeskSearch)
#include "tst_desk_search.moc"

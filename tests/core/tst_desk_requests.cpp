// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/command_line.h"
#include "core/desk_model.h"
#include "core/desk_requests.h"
#include "core/local_clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace std::chrono;
namespace dr = desk_requests;

// What scripts and the command line ask of a desk, without widgets: the
// texts of durations and clock times, the checks before a change, and the list.

namespace {

// The current time handed to most requests, 10:00:00 and 400 ms. The part of a second matters: a
// countdown starts with the next whole second, 10:00:01, so a test that reads the rows 600 ms
// later sees round numbers.
const LocalDateTime morning = local_clock::make(2024, 5, 1, 10, 0, 0, 400'000);

} // namespace

// Test data columns are stored as QVariant, so a type that Qt does not register itself has to be
// declared before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(std::optional<std::int64_t>)

class TestDeskRequests : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slot with the _data suffix first and then calls its partner once for each
    // row. Renaming one of a pair without the other leaves the test without its columns.
    void durations_data();
    void durations();
    void clockTimes_data();
    void clockTimes();
    void addedTimerCountsFromNow_data();
    void addedTimerCountsFromNow();
    void refusedRequestsLeaveTheDesk_data();
    void refusedRequestsLeaveTheDesk();
    void listShowsEachState();
    void listTextKeepsOneTimerALine();
    void commandLines_data();
    void commandLines();
    void deskTooLargeForItsFileIsRefused();
};

// Fills the table for durations(): a text and the seconds it stands for, or an empty optional
// where parse_duration has to refuse.
void TestDeskRequests::durations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<std::int64_t>>("seconds");
    using S = std::optional<std::int64_t>;
    QTest::newRow("seconds") << "90s" << S(90);
    QTest::newRow("minutes") << "4m" << S(240);
    QTest::newRow("hours and minutes") << "1h30m" << S(5400);
    QTest::newRow("hours and seconds") << "2h5s" << S(7205);
    QTest::newRow("all three, capitals") << "1H2M3S" << S(3723);
    // With unit letters a part may exceed 59, so 90m is 90 * 60 = 5400. The clock form is
    // stricter: 00:60:00 further down is refused.
    QTest::newRow("more minutes than an hour") << "90m" << S(5400);
    QTest::newRow("clock form") << "01:30:00" << S(5400);
    QTest::newRow("clock form, one-digit hour") << "1:02:03" << S(3723);
    QTest::newRow("zero") << "0s" << S(0);
    // Clock form and units meet at the same upper limit: 23 * 3600 + 59 * 60 + 59 = 86399. One
    // second more, as in 24h, is refused rather than cut down to the limit.
    QTest::newRow("longest a card holds") << "23:59:59" << S(dr::max_seconds);
    QTest::newRow("longest in units") << "23h59m59s" << S(dr::max_seconds);
    QTest::newRow("one second too long") << "24h" << S();
    QTest::newRow("one second too long, clock form") << "24:00:00" << S();
    // 999999999 * 3600 is about 3.6 * 10^12, more than 32 bits hold. A product that wrapped round
    // could land inside the valid range and be accepted.
    QTest::newRow("far too long does not overflow") << "999999999h" << S();
    QTest::newRow("ten digits") << "1234567890s" << S();
    QTest::newRow("no unit") << "90" << S();
    QTest::newRow("units out of order") << "30m1h" << S();
    QTest::newRow("unit twice") << "1m1m" << S();
    QTest::newRow("negative") << "-5s" << S();
    QTest::newRow("empty") << "" << S();
    QTest::newRow("unit alone") << "m" << S();
    QTest::newRow("blank inside") << "1h 30m" << S();
    // Two parts are no duration, although parse_clock_time takes 7:30 as a time of day. The clock
    // form of a duration needs its seconds.
    QTest::newRow("minutes and seconds, clock form") << "1:30" << S();
    QTest::newRow("sixty minutes, clock form") << "00:60:00" << S();
    QTest::newRow("fraction") << "1.5m" << S();
}

void TestDeskRequests::durations()
{
    QFETCH(QString, text);
    QFETCH(std::optional<std::int64_t>, seconds);
    QString error;
    QCOMPARE(dr::parse_duration(text, &error), seconds);
    // A refusal says what was given and why.
    QCOMPARE(error.isEmpty(), seconds.has_value());
    // The refusal must quote the text exactly as given, between double quotes. For the empty row
    // this looks for a bare pair of quotes.
    if (!seconds)
        QVERIFY2(error.contains(QLatin1Char('"') + text + QLatin1Char('"')), qPrintable(error));
}

// Fills the table for clockTimes(). Seconds count from midnight, so 07:30 is 7 * 3600 + 30 * 60 =
// 27000, and the last valid value is again max_seconds.
void TestDeskRequests::clockTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<std::int64_t>>("seconds");
    using S = std::optional<std::int64_t>;
    QTest::newRow("HH:MM") << "07:30" << S(7 * 3600 + 30 * 60);
    QTest::newRow("one-digit hour") << "7:30" << S(7 * 3600 + 30 * 60);
    QTest::newRow("HH:MM:SS") << "23:59:59" << S(dr::max_seconds);
    // Midnight is a valid result of 0, which is why a refusal is an empty optional and not a zero.
    // It is written 00:00; 24:00 is refused.
    QTest::newRow("midnight") << "00:00" << S(0);
    QTest::newRow("hour 24") << "24:00" << S();
    QTest::newRow("minute 60") << "12:60" << S();
    QTest::newRow("second 60") << "12:00:60" << S();
    QTest::newRow("one-digit minute") << "12:5" << S();
    QTest::newRow("hour alone") << "12" << S();
    QTest::newRow("am/pm") << "7:30pm" << S();
    // Blanks are not trimmed, so a caller that takes typed text has to strip them before parsing.
    QTest::newRow("blank around") << " 07:30" << S();
    QTest::newRow("empty") << "" << S();
}

void TestDeskRequests::clockTimes()
{
    QFETCH(QString, text);
    QFETCH(std::optional<std::int64_t>, seconds);
    QString error;
    QCOMPARE(dr::parse_clock_time(text, &error), seconds);
    QCOMPARE(error.isEmpty(), seconds.has_value());
}

// Rows for timers made at 10:00:00.4 and listed at 10:00:01. The seconds column is a length when
// clock is false and a time of day when it is true; left is what the list must show.
void TestDeskRequests::addedTimerCountsFromNow_data()
{
    QTest::addColumn<bool>("clock");
    QTest::addColumn<std::int64_t>("seconds");
    QTest::addColumn<bool>("start");
    QTest::addColumn<QString>("state");
    QTest::addColumn<std::int64_t>("left");
    // The countdown starts with the next whole second, as the card's ▶ does.
    QTest::newRow("duration, started")
        << false << std::int64_t(240) << true << "running" << std::int64_t(240);
    QTest::newRow("duration, stopped")
        << false << std::int64_t(240) << false << "stopped" << std::int64_t(240);
    // From 10:00:01 to 11:00:00 there are 3599 seconds. A clock time aims at a fixed moment, so it
    // loses the second that a duration, counting only from 10:00:01, still has.
    QTest::newRow("clock time, started")
        << true << std::int64_t(11 * 3600) << true << "running" << std::int64_t(3599);
    // 9:00 is already past at 10:00, so the target is 9:00 on the next day: 23 hours from
    // 10:00:00, less the one second gone by when the list is read.
    QTest::newRow("clock time passed today counts to tomorrow")
        << true << std::int64_t(9 * 3600) << true << "running" << std::int64_t(23 * 3600 - 1);
    // The list is read at the very second the countdown begins, so exactly 0 is left and the state
    // still reads running. listShowsEachState covers a count below zero, which reads overtime.
    QTest::newRow("zero duration is in overtime at once")
        << false << std::int64_t(0) << true << "running" << std::int64_t(0);
}

void TestDeskRequests::addedTimerCountsFromNow()
{
    QFETCH(bool, clock);
    QFETCH(std::int64_t, seconds);
    QFETCH(bool, start);
    QFETCH(QString, state);
    QFETCH(std::int64_t, left);
    DeskModel desk;
    int changes = 0;
    // Connected before the add, so that each recorded step is counted. Adding and starting as two
    // steps would give 2 and take two undos.
    connect(&desk, &DeskModel::recorded, &desk, [&changes] { ++changes; });
    // clock_timer and duration_timer only check the values and build a Timer, already started if
    // asked. The desk is not involved until dr::add puts the result on it.
    const std::optional<Timer> t =
        clock ? dr::clock_timer(QStringLiteral("Tea"), seconds, start, morning)
              : dr::duration_timer(QStringLiteral("Tea"), seconds, start, morning);
    QVERIFY(t);
    const TimerId id = dr::add(desk, *t);
    QVERIFY(id != 0);
    // One change to undo, even for a timer added and started.
    QCOMPARE(changes, 1);
    QCOMPARE(desk.timer(id)->mode, clock ? TimerMode::Target : TimerMode::Duration);
    // The picker value has to come back as it was given in both modes, as a length or as a time of
    // day, whether or not the timer is running.
    QCOMPARE(desk.timer(id)->picker_seconds(), seconds);
    // 10:00:00.4 plus 600 ms is 10:00:01.0, the whole second on which the new countdown begins.
    const QList<dr::TimerRow> rows = dr::rows(desk, morning + milliseconds(600));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].id, id);
    QCOMPARE(rows[0].state, state);
    QCOMPARE(rows[0].seconds, left);
}

// The request column is the case number in the switch of refusedRequestsLeaveTheDesk(), so the two
// must be changed together. The says column is a piece of the reason that tells apart refusals
// sharing one fault, such as the three kinds of NotRunning.
void TestDeskRequests::refusedRequestsLeaveTheDesk_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("says");
    QTest::newRow("negative duration") << 0 << int(dr::Fault::InvalidDuration) << "-1";
    QTest::newRow("duration past 23:59:59") << 1 << int(dr::Fault::InvalidDuration) << "86400";
    QTest::newRow("name longer than a file takes") << 2 << int(dr::Fault::InvalidName) << "32768";
    QTest::newRow("clock time past midnight") << 3 << int(dr::Fault::InvalidTime) << "86400";
    QTest::newRow("start of an unknown id") << 4 << int(dr::Fault::UnknownTimer) << "77";
    QTest::newRow("removal of an unknown id") << 5 << int(dr::Fault::UnknownTimer) << "77";
    QTest::newRow("removal of no timer (id 0)") << 6 << int(dr::Fault::UnknownTimer) << "0";
    QTest::newRow("a full desk") << 7 << int(dr::Fault::DeskFull) << "2000";
    QTest::newRow("pause of a stopped timer") << 8 << int(dr::Fault::NotRunning) << "not running";
    QTest::newRow("pause of a paused timer") << 9 << int(dr::Fault::NotRunning) << "paused already";
    QTest::newRow("pause in overtime") << 10 << int(dr::Fault::NotRunning) << "is up";
    QTest::newRow("resume of a counting timer") << 11 << int(dr::Fault::NotPaused) << "not paused";
    QTest::newRow("resume of a stopped timer") << 12 << int(dr::Fault::NotPaused) << "not paused";
    QTest::newRow("+1 minute of a stopped timer")
        << 13 << int(dr::Fault::NotRunning) << "not running";
    QTest::newRow("pause of an unknown id") << 14 << int(dr::Fault::UnknownTimer) << "77";
    QTest::newRow("+1 minute of an unknown id") << 15 << int(dr::Fault::UnknownTimer) << "77";
}

// Sets up a desk with one timer in each state, makes one request that must fail, and checks the
// fault, the reason and that the desk is as it was.
void TestDeskRequests::refusedRequestsLeaveTheDesk()
{
    QFETCH(int, request);
    QFETCH(int, fault);
    QFETCH(QString, says);
    DeskModel desk;
    Timer pasta;
    pasta.name = QStringLiteral("Pasta");
    const TimerId stopped = desk.add_timer(pasta);
    // Started a minute before morning with 300 seconds, so it is still counting when the request
    // arrives. That makes it the timer to resume without a pause.
    const TimerId counting =
        dr::add(desk, *dr::duration_timer(QStringLiteral("Rice"), 300, true, morning - minutes(1)));
    const TimerId paused =
        dr::add(desk, *dr::duration_timer(QStringLiteral("Tea"), 300, true, morning - minutes(1)));
    QVERIFY(desk.pause(paused, morning - seconds(30)));
    // 60 seconds started two minutes before morning, so its time has been up for about a minute.
    // It still runs in overtime, and a pause must be refused for that reason.
    const TimerId over =
        dr::add(desk, *dr::duration_timer(QStringLiteral("Eggs"), 60, true, morning - minutes(2)));
    // Only this row needs the desk at its limit. It is filled before the snapshot and the signal
    // counter, so the filling itself does not count as a change.
    if (request == 7) {
        while (!desk.full())
            desk.add_timer({});
    }
    // Taken after the whole setup, including the pause, since the comparison at the end is byte
    // for byte.
    const QByteArray before = desk.write().value();
    int changes = 0;
    connect(&desk, &DeskModel::modified, &desk, [&changes] { ++changes; });

    dr::Refusal why;
    const QString longName(timer_set_file::max_text_length + 1, QLatin1Char('x'));
    bool done = false;
    // Cases 0 to 3 fail while a timer is being built, so no desk is passed. The others reach the
    // desk with an id or a finished timer. Each turns its result into done, which is true only if
    // the request was accepted.
    switch (request) {
    case 0:
        done = dr::duration_timer({}, -1, true, morning, &why).has_value();
        break;
    case 1:
        done = dr::duration_timer({}, 86400, true, morning, &why).has_value();
        break;
    case 2:
        done = dr::duration_timer(longName, 60, true, morning, &why).has_value();
        break;
    case 3:
        done = dr::clock_timer({}, 86400, true, morning, &why).has_value();
        break;
    case 4:
        done = dr::start(desk, 77, morning, &why);
        break;
    case 5:
        done = dr::remove(desk, 77, &why);
        break;
    case 6:
        done = dr::remove(desk, 0, &why);
        break;
    case 7:
        // The timer itself is valid, so the dereference holds and the refusal can only come from
        // add. The inner call gets no pointer to why, which leaves the reason to add alone.
        done = dr::add(desk, *dr::duration_timer({}, 60, true, morning), &why) != 0;
        break;
    case 8:
        done = dr::pause(desk, stopped, morning, &why);
        break;
    case 9:
        done = dr::pause(desk, paused, morning, &why);
        break;
    case 10:
        done = dr::pause(desk, over, morning, &why);
        break;
    case 11:
        done = dr::resume(desk, counting, morning, &why);
        break;
    case 12:
        done = dr::resume(desk, stopped, morning, &why);
        break;
    case 13:
        done = dr::add_minute(desk, stopped, morning, &why);
        break;
    case 14:
        done = dr::pause(desk, 77, morning, &why);
        break;
    case 15:
        done = dr::add_minute(desk, 77, morning, &why);
        break;
    }
    QVERIFY(!done);
    QCOMPARE(int(why.fault), fault);
    QVERIFY2(why.reason.contains(says), qPrintable(why.reason));
    QVERIFY(dr::error_name(why.fault).startsWith(QLatin1String("io.github.kelvo.Timers.Error.")));
    // Two checks, because each misses something: the count finds a modified signal sent without a
    // real change, and the bytes find a change made without a signal.
    QCOMPARE(changes, 0);
    QCOMPARE(desk.write().value(), before);
}

// One timer in each of the four states, read at 10:00:01. The expected rows also fix the order,
// which is that of adding, and the sign, which is negative in overtime.
void TestDeskRequests::listShowsEachState()
{
    DeskModel desk;
    const TimerId running = dr::add(
        desk, *dr::duration_timer(QStringLiteral("Pasta"), 300, true, morning - minutes(3)));
    const TimerId over =
        dr::add(desk, *dr::duration_timer(QStringLiteral("Eggs"), 60, true, morning - minutes(2)));
    const TimerId stopped =
        dr::add(desk, *dr::clock_timer(QStringLiteral("Meeting"), 11 * 3600, false, morning));
    const TimerId paused =
        dr::add(desk, *dr::duration_timer(QStringLiteral("Tea"), 240, true, morning - minutes(1)));
    desk.pause(paused, morning - seconds(30));
    const LocalDateTime now = morning + milliseconds(600);
    // Pasta counts from 09:57:01, so 180 of 300 are gone and 120 are left. Eggs counts from
    // 09:58:01: 60 - 120 = -60. Meeting is stopped, yet its count still follows the clock to
    // 11:00. Tea counts from 09:59:01 and was paused at 09:59:30.4, after 29 whole seconds, which
    // leaves 211.
    const QList<dr::TimerRow> expected{
        {running, QStringLiteral("Pasta"), QStringLiteral("duration"), QStringLiteral("running"),
         120},
        {over, QStringLiteral("Eggs"), QStringLiteral("duration"), QStringLiteral("overtime"), -60},
        {stopped, QStringLiteral("Meeting"), QStringLiteral("target"), QStringLiteral("stopped"),
         3599},
        {paused, QStringLiteral("Tea"), QStringLiteral("duration"), QStringLiteral("paused"), 211},
    };
    QCOMPARE(dr::rows(desk, now), expected);

    const QJsonArray json = QJsonDocument::fromJson(dr::rows_json(expected)).array();
    QCOMPARE(json.size(), 4);
    // Comparing whole objects makes an extra or missing key fail as well. The order of keys plays
    // no part. The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(json[1].toObject(), (QJsonObject{{"id", qint64(over)},
                                              {"name", "Eggs"},
                                              {"mode", "duration"},
                                              {"state", "overtime"},
                                              {"seconds", -60}}));
}

// The text form is one line per timer with tabs between five fields, so a name must not bring in
// tabs or line breaks of its own.
void TestDeskRequests::listTextKeepsOneTimerALine()
{
    const QList<dr::TimerRow> rows{
        {3, QStringLiteral("Tea\tfor\ntwo %2"), QStringLiteral("duration"),
         QStringLiteral("running"), 42},
        {9, QString(), QStringLiteral("target"), QStringLiteral("stopped"), 0},
    };
    // Tab and newline in the name each become a blank. The %2 must come through untouched, which
    // chained QString::arg calls would not ensure. An empty name leaves two tabs side by side, so
    // the later fields keep their places.
    QCOMPARE(dr::rows_text(rows), QStringLiteral("3\tTea for two %2\tduration\trunning\t42\n"
                                                 "9\t\ttarget\tstopped\t0\n"));
}

// Pairs of arguments and the short text that commandLines() builds from the parsed request. The
// words come in a fixed order, whatever the order of the options.
void TestDeskRequests::commandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The request as text, or the refusal's words after "!".
    QTest::addColumn<QString>("request");
    QTest::newRow("nothing") << QStringList{} << "desk";
    QTest::newRow("a file") << QStringList{"a.json"} << "desk file=a.json";
    QTest::newRow("add a duration") << QStringList{"--add", "Tea", "4m"} << "add Tea 240 start";
    // A bare argument is a duration when --add is present and a file otherwise, so its place
    // before or after the option must not matter.
    QTest::newRow("add, DURATION first")
        << QStringList{"4m", "--add", "Tea"} << "add Tea 240 start";
    // 14:30 is 14 * 3600 + 30 * 60 = 52200. The word "at" marks these seconds as a time of day;
    // "start" is absent because of --stopped.
    QTest::newRow("add a clock time, stopped")
        << QStringList{"--add", "Meeting", "--at", "14:30", "--stopped"} << "add Meeting 52200 at";
    QTest::newRow("add to a new desk")
        << QStringList{"--new", "--add", "Tea", "1h"} << "desk fresh add Tea 3600 start";
    QTest::newRow("start all") << QStringList{"--start-all"} << "start-all";
    QTest::newRow("list") << QStringList{"--list"} << "list";
    QTest::newRow("list as JSON") << QStringList{"--list", "--json"} << "list json";
    QTest::newRow("in the background") << QStringList{"--background"} << "desk background";
    QTest::newRow("a new desk in the background")
        << QStringList{"--new", "--background"} << "desk fresh background";
    QTest::newRow("list in the background")
        << QStringList{"--list", "--background"} << "!--list";
    // The value offscreen must go with -platform. Taken as a bare argument it would be read as a
    // file name.
    QTest::newRow("Qt's own options are left to Qt")
        << QStringList{"-platform", "offscreen", "-style=fusion", "-reverse"} << "desk";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "!Unknown option 'bogus'";
    // With no separate duration, the one value of --add is split into name and time, and the name
    // gets a capital first letter. 9 * 60 = 540.
    QTest::newRow("add typed as one line")
        << QStringList{"--add", "pasta 9m"} << "add Pasta 540 start";
    QTest::newRow("add typed, a clock time, stopped")
        << QStringList{"--add", "bus at 17:30", "--stopped"} << "add Bus 63000 at";
    QTest::newRow("add typed, the time first")
        << QStringList{"--add", "17:30 bus"} << "add Bus 63000 at start";
    QTest::newRow("add without a time") << QStringList{"--add", "Tea"} << "!\"Tea\" has no time";
    QTest::newRow("add typed, too long") << QStringList{"--add", "trip 25h"} << "!23:59:59";
    QTest::newRow("add without a name") << QStringList{"--add"} << "!Missing value after '--add'";
    QTest::newRow("add, bad duration") << QStringList{"--add", "Tea", "4x"} << "!\"4x\"";
    QTest::newRow("add, too long") << QStringList{"--add", "Tea", "25:00:00"} << "!23:59:59";
    QTest::newRow("add, bad clock time")
        << QStringList{"--add", "Tea", "--at", "25:00"} << "!\"25:00\"";
    QTest::newRow("add, a duration and a clock time")
        << QStringList{"--add", "Tea", "4m", "--at", "12:00"} << "!not both";
    QTest::newRow("add twice") << QStringList{"--add", "A", "--add", "B", "4m"} << "!once";
    QTest::newRow("add, name too long")
        << QStringList{"--add", QString(timer_set_file::max_text_length + 1, 'x'), "4m"}
        << "!32768";
    QTest::newRow("--at alone") << QStringList{"--at", "12:00"} << "!--at";
    QTest::newRow("--json alone") << QStringList{"--json"} << "!--json";
    QTest::newRow("list with add") << QStringList{"--list", "--add", "Tea", "4m"} << "!--list";
    QTest::newRow("two files") << QStringList{"a.json", "b.json"} << "!FILE";
    QTest::newRow("a file and --new") << QStringList{"a.json", "--new"} << "!--new";
    QTest::newRow("a file and --start-all") << QStringList{"a.json", "--start-all"} << "!FILE";
}

void TestDeskRequests::commandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, request);
    CommandLine commandLine;
    QString error;
    // The first entry stands for the program name, as in argv, and is not parsed as an argument.
    const std::optional<CommandLine::Request> r =
        commandLine.parse(QStringList{QStringLiteral("kelvo-timers")} + arguments, &error);
    // A row with "!" expects no request at all, and the text after the mark somewhere in the
    // error. The return keeps the code below from reading an empty optional.
    if (request.startsWith(QLatin1Char('!'))) {
        QVERIFY2(!r, "taken");
        QVERIFY2(error.contains(request.mid(1)), qPrintable(error));
        return;
    }
    QVERIFY2(r, qPrintable(error));
    QStringList got;
    // && binds tighter than ||, so "desk" is put first when the request is not scripted, or when
    // it adds to a new desk. A plain --add or --list goes without it.
    if (!r->scripted() || r->add && r->fresh)
        got << QStringLiteral("desk");
    if (!r->file.isEmpty())
        got << QStringLiteral("file=") + r->file;
    if (r->fresh)
        got << QStringLiteral("fresh");
    // A clock time gives "at" here and gets its "start" in the step below, so a started one ends
    // in "at start" and a stopped one in "at". A duration that starts gets "start" right away.
    if (r->add)
        got << QStringLiteral("add") << r->name << QString::number(r->seconds)
            << (r->clockTime ? QStringLiteral("at")
                : r->start   ? QStringLiteral("start")
                             : "");
    if (r->add && r->clockTime && r->start)
        got << QStringLiteral("start");
    if (r->startAll)
        got << QStringLiteral("start-all");
    if (r->list)
        got << QStringLiteral("list");
    if (r->json)
        got << QStringLiteral("json");
    if (r->background)
        got << QStringLiteral("background");
    QCOMPARE(got.join(QLatin1Char(' ')), request);
}

// Checks the limit by size, which applies apart from the limit by number: about 340 timers are far
// below the 2000 of a full desk, yet one more with a long name would make a file the reader
// refuses.
void TestDeskRequests::deskTooLargeForItsFileIsRefused()
{
    // Names of control characters, as long as a name may be: six bytes each
    // in the file, so about 340 of them fill the 64 MiB that the reader takes.
    const QString name(timer_set_file::max_text_length - 1, QChar(1));
    const qint64 perTimer = timer_set_file::written_size(name) + timer_set_file::record_overhead;
    timer_set_file::Document document;
    // The division rounds down, so the records fit, but the space left over is smaller than
    // perTimer and a further name of this length cannot fit.
    document.events.resize(std::size_t(timer_set_file::max_file_size / perTimer));
    for (timer_set_file::EventRecord &record : document.events)
        record.name = name;
    const LocalDateTime now = local_clock::make(2026, 12, 16, 8, 0, 0);
    DeskModel desk;
    // The desk is filled by loading a document, not by hundreds of adds, so the add below is the
    // first one to meet the size check.
    desk.load(document, now, QString());
    const qsizetype before = desk.size();

    dr::Refusal why;
    Timer t;
    t.name = name;
    QCOMPARE(dr::add(desk, t, &why), TimerId(0));
    QCOMPARE(why.fault, dr::Fault::DeskFull);
    // DeskFull is also the fault for too many timers, so the reason has to show that it was the
    // size that decided.
    QVERIFY2(why.reason.contains(QLatin1String("64 MiB")), qPrintable(why.reason));
    QCOMPARE(desk.size(), before);

    // A short name still fits, and the desk that is written reads back.
    t.name = QStringLiteral("Tea");
    // The check weighs the timer being added, so a desk that refused a long name can still take a
    // short one in the space left over.
    QVERIFY(dr::add(desk, t, &why) != 0);
    const std::optional<QByteArray> bytes = desk.write();
    QVERIFY(bytes);
    // The estimate used when adding must never fall below what is really written. Otherwise a desk
    // accepted here could be saved to a file that cannot be opened again.
    QVERIFY(bytes->size() <= timer_set_file::max_file_size);
    QString error;
    QVERIFY2(timer_set_file::read(*bytes, &error), qPrintable(error));
}

// Runs on a QCoreApplication without a GUI, so the test needs no display.
QTEST_GUILESS_MAIN(TestDeskRequests)
#include "tst_desk_requests.moc"

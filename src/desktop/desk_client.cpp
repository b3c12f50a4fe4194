// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desk_client.h"

#include "desk_proxy.h"
#include "desktop/desk_service.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cstdio>

namespace desk_client {

namespace {

// A reply's error as the user reads it: the desk's reason, else the bus's.
template <typename Reply> bool failed(Reply &reply)
{
    // Blocks until the answer or an error is there, so the calls in hand_over() run strictly one
    // after another.
    reply.waitForFinished();
    if (!reply.isError())
        return false;
    print_error(reply.error().message());
    return true;
}

void print_out(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Flushed at once, so a new timer's id is already out if a later step fails.
    std::fflush(stdout);
}

} // namespace

void print_error(const QString &text)
{
    std::fprintf(stderr, "kelvo-timers: %s\n", qPrintable(text));
}

bool running(const QDBusConnection &bus)
{
    // Without a connection there may be no interface object to ask, so both are checked first; a
    // missing bus counts as no running desk.
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(QString::fromLatin1(DeskService::service));
}

// Carries out the request's parts in a fixed order and returns 0, or 1 at the first failure. Parts
// done before that failure are not undone.
int hand_over(const QDBusConnection &bus, const CommandLine::Request &request, bool activate)
{
    register_desk_bus_types();
    DeskProxy desk(QString::fromLatin1(DeskService::service),
                   QString::fromLatin1(DeskService::path), bus);
    if (request.fresh) {
        print_error(QCoreApplication::translate(
            "desk_client", "a desk is running already; --new only starts a desk"));
        return 1;
    }
    if (activate) {
        auto reply = desk.Activate();
        if (failed(reply))
            return 1;
    }
    if (!request.file.isEmpty()) {
        // A relative path is resolved here, since the running desk may have another working
        // directory.
        auto reply = desk.Open(QFileInfo(request.file).absoluteFilePath());
        if (failed(reply))
            return 1;
    }
    if (request.add) {
        QDBusPendingReply<qulonglong> reply;
        // Clock times travel as text: 47130 seconds become "13:05:30".
        if (request.clockTime)
            reply = desk.AddClockTime(
                request.name,
                QString::asprintf("%02d:%02d:%02d", int(request.seconds / 3600),
                                  int(request.seconds / 60 % 60), int(request.seconds % 60)),
                request.start);
        else
            reply = desk.AddDuration(request.name, request.seconds, request.start);
        if (failed(reply))
            return 1;
        print_out(QByteArray::number(reply.value()) + '\n');
    }
    // Comes after the add, so the desk already holds the new timer when it is told to start all.
    if (request.startAll) {
        auto reply = desk.StartAll();
        if (failed(reply))
            return 1;
    }
    // Listed last, so the rows reflect what was opened, added and started above.
    if (request.list) {
        QDBusPendingReply<QList<TimerRow>> reply = desk.ListTimers();
        if (failed(reply))
            return 1;
        print_out(request.json ? desk_requests::rows_json(reply.value())
                               : desk_requests::rows_text(reply.value()).toUtf8());
    }
    return 0;
}

bool start_desk(const QDBusConnection &bus, QString *error)
{
    // Watching begins before the process starts, so a quick registration is not missed.
    QDBusServiceWatcher watcher(QString::fromLatin1(DeskService::service), bus,
                                QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    // A desk that cannot start says so within this; it only opens its kept desk.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);

    // Its output is not ours: a script reading ours would wait for the desk to end.
    QProcess desk;
    desk.setProgram(QCoreApplication::applicationFilePath());
    desk.setStandardOutputFile(QProcess::nullDevice());
    desk.setStandardErrorFile(QProcess::nullDevice());
    // Detached, so the desk lives on after this process ends. Success only means that the process
    // was launched, not that it is on the bus yet.
    if (!desk.startDetached()) {
        if (error)
            *error = QCoreApplication::translate("desk_client", "the desk could not be started: %1")
                         .arg(desk.errorString());
        return false;
    }
    // The desk may have registered already, and then there is nothing to wait for.
    if (!running(bus))
        loop.exec();
    // The loop ends on registration or on the timeout alike, so the bus is asked again to tell
    // which it was.
    if (running(bus))
        return true;
    if (error)
        *error = QCoreApplication::translate(
            "desk_client", "the desk that was started did not come on the session bus");
    return false;
}

} // namespace desk_client

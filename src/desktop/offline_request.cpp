// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/offline_request.h"

#include "core/desk_model.h"
#include "core/desk_requests.h"
#include "core/local_clock.h"
#include "core/timer_set_file.h"
#include "desktop/desk_client.h"
#include "desktop/desk_keeper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

#include <cstdio>

namespace offline_request {

namespace {

// Carries out a command-line request directly on the kept desk's file. run() takes the lock, loads
// the starting document into a model, applies the additions and starts, writes the file, and only
// then prints and starts a desk. The order matters: a failure up to the write returns 1 before the
// file is replaced, and the lock is held from before the read until after the write, so that no
// other holder's change is lost between them.
QString tr(const char *text)
{
    return QCoreApplication::translate("offline_request", text);
}

// Flushed at once, because stdout is buffered when a script reads it through a pipe.
void print_out(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// The document the request starts from: the FILE given, an empty desk for
// --new, else the kept desk; none for a new desk.
bool starting_document(const CommandLine::Request &request, const QString &keptPath,
                       std::optional<timer_set_file::Document> *document)
{
    // A given file wins over both --new and the kept desk. When neither branch reads anything,
    // `read` stays empty, which is a new desk and not a failure; on false the error has been
    // printed already.
    QString reason;
    std::optional<timer_set_file::Document> read;
    if (!request.file.isEmpty()) {
        read = timer_set_file::read_file(request.file, &reason);
        if (!read) {
            desk_client::print_error(tr("%1 was not opened: %2; nothing was changed")
                                         .arg(QDir::toNativeSeparators(request.file), reason));
            return false;
        }
    } else if (!request.fresh && QFileInfo::exists(keptPath)) {
        read = timer_set_file::read_file(keptPath, &reason);
        if (!read) {
            desk_client::print_error(
                tr("the kept desk %1 could not be read: %2; nothing was changed (the desk sets "
                   "it aside when it starts)")
                    .arg(QDir::toNativeSeparators(keptPath), reason));
            return false;
        }
    }
    *document = std::move(read);
    return true;
}

} // namespace

int run(const CommandLine::Request &request, const QString &keptPath, const QString &desk)
{
    if (keptPath.isEmpty()) {
        desk_client::print_error(
            tr("there is no session bus, and no folder to keep the desk in; nothing was changed"));
        return 1;
    }
    // The lock file lies beside the kept desk, so the folder has to exist before the lock is
    // tried. If it cannot be made, the lock fails and the message below gives the reason.
    QDir().mkpath(QFileInfo(keptPath).absolutePath());
    QLockFile lock(keptPath + QStringLiteral(".lock"));
    // Age alone never makes the lock stale: a desk may hold it for days, while QLockFile's default
    // would doubt it after 30 seconds.
    lock.setStaleLockTime(0);
    // Another command like this one holds it for a moment only.
    if (!lock.tryLock(2000)) {
        qint64 pid = 0;
        QString host;
        QString application;
        // LockFailedError means that another process holds the lock, and its process number is
        // read from the lock file. Other errors, such as a folder that cannot be written, take the
        // second message.
        if (lock.error() == QLockFile::LockFailedError &&
            lock.getLockInfo(&pid, &host, &application))
            desk_client::print_error(
                tr("a desk runs already (process %1), and without a session bus it cannot be "
                   "reached; nothing was changed")
                    .arg(pid));
        else
            desk_client::print_error(tr("the lock %1 could not be made: %2; nothing was changed")
                                         .arg(QDir::toNativeSeparators(lock.fileName()),
                                              DeskKeeper::folder_fault(keptPath)));
        return 1;
    }

    std::optional<timer_set_file::Document> document;
    if (!starting_document(request, keptPath, &document))
        return 1;
    DeskModel model;
    // One reading serves the loading, the new timer and start_all(), so they all agree on the
    // moment.
    local_clock::Reading clock = local_clock::read();
    if (document)
        model.load(*document, clock.now, QString());

    TimerId id = 0;
    if (request.add) {
        desk_requests::Refusal why;
        const std::optional<Timer> t =
            request.clockTime
                ? desk_requests::clock_timer(request.name, request.seconds, request.start,
                                             clock.now, &why, clock.instant)
                : desk_requests::duration_timer(request.name, request.seconds, request.start,
                                                clock.now, &why, clock.instant);
        // Id 0 stands for a refusal, whether the timer could not be made or the model did not take
        // it; `why` is passed to both steps and holds the reason to print.
        id = t ? desk_requests::add(model, *t, &why) : 0;
        if (!id) {
            desk_client::print_error(why.reason);
            return 1;
        }
    }
    // Comes after the addition, so the model it works on already holds the new timer.
    if (request.startAll)
        model.start_all(clock.now, clock.instant);

    // --list alone skips the write. A file or --new alone does write, and so replaces the kept
    // desk.
    if (request.add || request.startAll || !request.file.isEmpty() || request.fresh) {
        QString error;
        const std::optional<QByteArray> bytes = model.write(&error);
        if (!bytes || !timer_set_file::write(keptPath, *bytes, &error)) {
            desk_client::print_error(tr("the desk could not be kept in %1: %2; nothing was changed")
                                         .arg(QDir::toNativeSeparators(keptPath), error));
            return 1;
        }
    }
    // Printed only once the write succeeded, so a script never gets the id of a timer that was not
    // kept.
    if (id)
        print_out(QByteArray::number(qulonglong(id)) + '\n');
    if (request.list) {
        // Read again so that the rows show the time after the write, not the time before it.
        clock = local_clock::read();
        const QList<desk_requests::TimerRow> rows =
            desk_requests::rows(model, clock.now, clock.instant);
        print_out(request.json ? desk_requests::rows_json(rows)
                               : desk_requests::rows_text(rows).toUtf8());
    }
    // Released before the desk is started, since that desk needs the same lock for itself.
    lock.unlock();

    // A desk that shows what was asked, as one does when the bus is there;
    // --list alone only reads.
    if ((request.add || request.startAll) && !desk.isEmpty()) {
        QProcess process;
        process.setProgram(desk);
        // The desk outlives this command; with the inherited output it would hold a script's pipe
        // open, and the script would wait for its end.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // Failing here still returns 0, because the change is already in the file.
        if (!process.startDetached())
            desk_client::print_error(tr("the change is kept, but no desk could be started to "
                                        "show it: %1")
                                         .arg(process.errorString()));
    }
    return 0;
}

} // namespace offline_request

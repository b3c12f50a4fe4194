// SPDX-License-Identifier: GPL-3.0-or-later
// Helper process for tst_interrupted_save: saves a large desk over an existing
// file through the program's own save path, in a writer process that the test
// can kill at any moment of the save.
//
//   save_child <cards>
//
// It builds the document once and prints "ready <size> <sha256>". Then it
// takes commands on stdin, one per line:
//
//   fork <path>  starts a writer process and prints "writer <pid>"; the writer
//                waits for "go", saves to <path>, prints "done" (or
//                "failed <reason>") and then waits to be killed
//   go           lets the writer save
//   reap         waits for the writer to end and prints "status signal <n>" or
//                "status exit <n>"
//
// Building ten thousand records takes far longer than writing them, so the
// document is built once and every writer is a fork that only saves.

#include "core/timer_set_file.h"
#include "card/timer_widget.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QString>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Set in a writer once it may save; see write() below.
bool paceWrites = false;

} // namespace

// The save writes the whole document with one write(), which the kernel copies
// within a millisecond or so; on a busy machine the test may not get to look
// at the temporary during it at all, and would never see it part-written. In
// a writer this stands in for the C library's write(), which the save reaches
// through Qt: a large write goes out as a slice of 64 KiB with a short pause
// after it, and Qt writes on after the short count, as it must for any file.
// The temporary so stays part-written long enough to be seen and killed so;
// what is written, and in what order, does not change.
extern "C" ssize_t write(int fd, const void *data, size_t size)
{
    constexpr size_t slice = 64 * 1024;
    const bool paced = paceWrites && size > slice;
    const ssize_t written = ::syscall(SYS_write, fd, data, paced ? slice : size);
    if (paced && written > 0) {
        const timespec pause{0, 200'000};
        ::nanosleep(&pause, nullptr);
    }
    return written;
}

namespace {

QByteArray build_document(int cards)
{
    // One real card goes through every record: filled the way opening a file
    // fills a card, then written the way saving writes it. Only "id" would
    // differ between separate cards, so each record gets an id of its own.
    TimerWidget card;
    timer_set_file::json events = timer_set_file::json::array();
    const std::int64_t firstTarget = 1'797'000'000'000; // December 2026
    for (int i = 0; i < cards; ++i) {
        timer_set_file::EventRecord record;
        record.name = QStringLiteral("Event %1 — Größe").arg(i);
        record.time = QString::asprintf("%02d:%02d:%02d", i % 24, (i * 7) % 60, (i * 13) % 60);
        if (i % 3 != 0)
            record.target = local_clock::from_epoch_ms(firstTarget + std::int64_t(i) * 1000);
        card.from_event_data(record);
        timer_set_file::json event = card.to_event_data();
        event["id"] = std::to_string(card.serial + std::uint64_t(i));
        events.push_back(std::move(event));
    }
    DeskSettings settings;
    settings.show_clock = false;
    settings.sort_urgent = true;
    settings.auto_delete = true;
    settings.auto_delete_delay = 90;
    return timer_set_file::serialize(
        timer_set_file::document_json(QStringLiteral("Large desk"), std::move(events), settings));
}

void say(const char *text)
{
    // Raw writes: the writer shares stdout with this process and must not
    // repeat what was still buffered when it was forked.
    const std::size_t length = std::strlen(text);
    if (::write(STDOUT_FILENO, text, length) != ssize_t(length))
        std::_Exit(3);
}

[[noreturn]] void run_writer(const QString &path, const QByteArray &bytes, int goPipe)
{
    // A writer must not outlive its parent when the test goes away early.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    char go = 0;
    if (::read(goPipe, &go, 1) != 1)
        std::_Exit(1);
    paceWrites = true;
    QString error;
    if (timer_set_file::write(path, bytes, &error))
        say("done\n");
    else
        say(("failed " + error.toStdString() + "\n").c_str());
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_child <cards>\n");
        return 2;
    }
    QByteArray bytes;
    {
        // The cards need the application object; the writers do not, and
        // forking without its threads around is safer.
        QApplication app(argc, argv);
        bytes = build_document(std::atoi(argv[1]));
    }
    const std::string ready =
        "ready " + std::to_string(bytes.size()) + " " +
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString() + "\n";
    say(ready.c_str());

    pid_t writer = -1;
    int goPipe = -1;
    char line[4096];
    while (std::fgets(line, sizeof line, stdin)) {
        line[std::strcspn(line, "\n")] = '\0';
        if (std::strncmp(line, "fork ", 5) == 0 && writer < 0) {
            int pipeEnds[2];
            if (::pipe(pipeEnds) != 0)
                return 4;
            const pid_t pid = ::fork();
            if (pid < 0)
                return 4;
            if (pid == 0) {
                ::close(pipeEnds[1]);
                run_writer(QString::fromLocal8Bit(line + 5), bytes, pipeEnds[0]);
            }
            ::close(pipeEnds[0]);
            goPipe = pipeEnds[1];
            writer = pid;
            say(("writer " + std::to_string(pid) + "\n").c_str());
        } else if (std::strcmp(line, "go") == 0 && goPipe >= 0) {
            if (::write(goPipe, "g", 1) != 1)
                return 4;
            ::close(goPipe);
            goPipe = -1;
        } else if (std::strcmp(line, "reap") == 0 && writer > 0) {
            if (goPipe >= 0) {
                ::close(goPipe);
                goPipe = -1;
            }
            int status = 0;
            if (::waitpid(writer, &status, 0) != writer)
                return 4;
            writer = -1;
            const std::string how = WIFSIGNALED(status)
                                        ? "signal " + std::to_string(WTERMSIG(status))
                                        : "exit " + std::to_string(WEXITSTATUS(status));
            say(("status " + how + "\n").c_str());
        } else {
            say("unknown command\n");
        }
    }
    if (writer > 0) {
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
    }
    return 0;
}

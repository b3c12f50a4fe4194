// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

class KeepWarningBar;
class MainWindow;
class QSettings;
class QTimer;

// Keeps the desk between runs as a timer set file in the user's data folder:
// opens it at start, and writes it through the atomic save when it changed
// (a burst of changes is one write, at most `delay` after its first change)
// and when the program quits. A kept file that no
// longer reads is set aside beside it, never deleted or overwritten.
class DeskKeeper : public QObject {
    Q_OBJECT

public:
    enum class Opened {
        Kept,     // the kept desk is on the window
        None,     // there was no kept desk
        SetAside, // it did not read and was renamed to setAsidePath
        Stuck,    // it did not read and could not be renamed: nothing is kept this run
    };

    // How long a change waits for the changes that follow it, so that a
    // burst is one write: a change is on disk a quarter of a second after
    // it was made, at most.
    static constexpr std::chrono::milliseconds default_delay{200};

    DeskKeeper(MainWindow *window, const QString &path, QObject *parent = nullptr,
               std::chrono::milliseconds delay = default_delay);
    ~DeskKeeper() override;

    // desk.json in the program's data folder; empty when there is none.
    static QString default_path();
    // Why no file can be made beside `path` (its folder cannot be made, is
    // read-only, is full...), in the system's words.
    static QString folder_fault(const QString &path);

    // Opens the kept desk on the window; `warning` (when given) says what went
    // wrong for SetAside and Stuck.
    Opened open(QString *warning = nullptr);
    // The desk on the window replaces the kept one (a file given at start, or
    // a new desk), at the next write. A kept file that would not read is set
    // aside first, as open() does, with the same outcome and warning.
    Opened take_over(QString *warning = nullptr);

    // The desk that start-up opens: `file` instead of the kept desk when it
    // is given and reads, an empty desk when `fresh`, else the kept desk.
    // `refusal` gets why the file was not opened (the window shows it too,
    // as Open does), `warning` what the user must hear about the kept desk
    // (empty when all went well).
    void open_at_start(const QString &file, bool fresh, QString *refusal, QString *warning);

    // Notes that the desk may have changed; the check follows after the delay.
    void mark_changed();
    // Writes the desk if it differs from what was kept last. False when a
    // write failed: the window's warning bar says why until a write succeeds
    // again (and stderr once); the next change tries again.
    bool keep_now();

    // The desk cannot be kept this run at all (another process keeps it, its
    // lock or folder cannot be made): `reason` stays in the warning bar for
    // the whole run, and quit_warning() says it once the desk has changed.
    void cannot_keep(const QString &reason);

    // What the warning bar says while the desk is not kept, with the path and
    // the reason; empty when the desk is kept.
    const QString &failure() const { return failureText; }
    // What to say when the program ends with changes that are not in the
    // kept desk. Empty when all is kept.
    QString quit_warning() const;

    // A quit warning that nobody saw (the session ended the program) is left
    // in `settings`, and the next start shows it in the bar.
    static void leave_note(QSettings &settings, const QString &warning);
    void show_note(QSettings &settings);

    const QString path;
    QString setAsidePath;
    // The pending check after a change.
    QTimer *delay = nullptr;
    // On the window; shown while writes fail.
    QPointer<KeepWarningBar> warningBar;

signals:
    // The file now holds the desk.
    void kept();

private:
    // `reason` says why the kept file did not read.
    Opened set_aside(const QString &reason, QString *warning);

    QPointer<MainWindow> window;
    QByteArray lastKept;
    bool stuck = false;
    bool failing = false;
    // The desk changed since it was last kept, or since the start when it
    // cannot be kept.
    bool unkeptChanges = false;
    // "The desk could not be kept in PATH: REASON." and the bar's full text.
    QString failureReason;
    QString failureText;
};

// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit of the event loop,
// so what follows exec() (the last keep of the desk) still runs when the
// session ends the program. A second such signal ends it at once, and so
// does the system two seconds after the first, whatever the program waits on.
void quit_on_termination_signals();
// Whether the event loop ended on such a signal: no one is there to answer a
// dialog.
bool quit_by_signal();
// The desk is kept and nothing waits any more: what follows the quit only
// frees memory, which the deadline set by a signal need not cut short.
void quit_deadline_done();

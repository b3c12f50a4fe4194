// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class KeepWarningBar;
class MainWindow;
class QTimer;

// Keeps the desk between runs as a timer set file in the user's data folder:
// opens it at start, and writes it through the atomic save when it changed
// (at most once a second) and when the program quits. A kept file that no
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

    DeskKeeper(MainWindow *window, const QString &path, QObject *parent = nullptr);
    ~DeskKeeper() override;

    // desk.json in the program's data folder; empty when there is none.
    static QString default_path();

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

    // Notes that the desk may have changed; the check follows within a second.
    void mark_changed();
    // Writes the desk if it differs from what was kept last. False when a
    // write failed: the window's warning bar says why until a write succeeds
    // again (and stderr once); the next change tries again.
    bool keep_now();

    // Why the last write failed, in words for the user with the path; empty
    // when the desk is kept.
    const QString &failure() const { return failureText; }
    // What to say when the program ends with the last write failed: the
    // changes of this run are not in the kept desk. Empty when all is kept.
    QString quit_warning() const;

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
    QString failureText;
};

// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit of the event loop,
// so what follows exec() (the last keep of the desk) still runs when the
// session ends the program. A second such signal ends it at once.
void quit_on_termination_signals();

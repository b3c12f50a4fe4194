// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/desk_bus_types.h"
#include "core/desk_model.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class MainWindow;

// The desk on the session bus: the interface io.github.kelvo.Timers.Desk
// (dist/io.github.kelvo.Timers.Desk.xml) at /io/github/kelvo/Timers, and the
// bus name that makes it the one desk of the session. Its methods are what
// the generated adaptor calls; each turns into desk_requests on the window's
// model, and a refused call answers with a D-Bus error that says why.
class DeskService : public QObject, protected QDBusContext {
    Q_OBJECT

public:
    static constexpr const char *service = "io.github.kelvo.Timers";
    static constexpr const char *path = "/io/github/kelvo/Timers";

    // Serves `window`'s desk, as the window's child.
    explicit DeskService(MainWindow *window);
    // Serves no desk until serve(): it can be exported and claim the name
    // while the window is being made. Calls reach it only through the event
    // loop, which runs once the window is served.
    DeskService();
    void serve(MainWindow *window);

    enum class Claim { Owned, Taken, NoBus };
    // Exports the desk on `bus` and takes the name. Taken: another desk has
    // it (nothing stays exported). NoBus: `bus` is not connected; *error says why.
    Claim claim(QDBusConnection bus, QString *error = nullptr);

    // The interface's methods.
    qulonglong AddDuration(const QString &name, qlonglong seconds, bool start);
    qulonglong AddClockTime(const QString &name, const QString &time, bool start);
    QList<TimerRow> ListTimers();
    void StartTimer(qulonglong id);
    void StartAll();
    void PauseTimer(qulonglong id);
    void ResumeTimer(qulonglong id);
    void AddMinute(qulonglong id);
    void RemoveTimer(qulonglong id);
    void Open(const QString &path);
    void Activate();

signals:
    void TimerAdded(qulonglong id, const QString &name);
    void TimerRemoved(qulonglong id);
    void TimerReachedZero(qulonglong id, const QString &name);

private:
    void refuse(const desk_requests::Refusal &refusal);
    // One of the requests on a timer that happen at the present moment
    // (pause, resume, a minute more), refused with its reason.
    using TimerRequest = bool (*)(DeskModel &, TimerId, LocalDateTime, desk_requests::Refusal *,
                                  std::optional<Instant>);
    void on_timer_now(qulonglong id, TimerRequest request);
    // Announces the timers that joined or left since the last call.
    void follow_desk();

    QPointer<MainWindow> window;
    QSet<TimerId> known;
};

// Shows a window and brings it to the front, from its minimized state too.
void bring_to_front(QWidget *window);

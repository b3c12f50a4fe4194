// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desk_service.h"

#include "desk_adaptor.h"
#include "core/local_clock.h"
#include "desk/main_window.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QFileInfo>

#include <algorithm>

using desk_requests::Fault;
using desk_requests::Refusal;

// Qt D-Bus can carry a custom type only once it is registered, and the list needs its own entry
// besides the row.
void register_desk_bus_types()
{
    qDBusRegisterMetaType<TimerRow>();
    qDBusRegisterMetaType<QList<TimerRow>>();
}

void bring_to_front(QWidget *window)
{
    // Clears only the minimized bit, so a maximized window comes back maximized. show() precedes
    // the rest because a hidden window can be neither raised nor activated.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

// Builds the unserved service first, then attaches it; the window owns it from here on.
DeskService::DeskService(MainWindow *window) : DeskService()
{
    setParent(window);
    serve(window);
}

DeskService::DeskService()
{
    register_desk_bus_types();
    // Owned by this object as its child. registerObject() in claim() exports the adaptors of an
    // object by default, so the adaptor must exist before that call.
    new DeskAdaptor(this);
}

// To be called once, before any method that uses the desk, as those do not test `window`. The
// timers present now go into `known` first, so follow_desk() does not announce them as new.
void DeskService::serve(MainWindow *served)
{
    window = served;
    for (const Timer &t : window->desk->timers())
        known.insert(t.id);
    // Whoever changes the desk (a click, a file, an undo, a call) is heard here.
    connect(window->desk, &DeskModel::timer_added, this, &DeskService::follow_desk);
    connect(window->desk, &DeskModel::timer_removed, this, &DeskService::follow_desk);
    connect(window->desk, &DeskModel::replaced, this, &DeskService::follow_desk);
    // The signal brings only an id, so the name is looked up; a timer or window already gone is
    // passed over in silence.
    connect(window->desk, &DeskModel::time_up, this, [this](TimerId id) {
        if (const Timer *t = window ? window->desk->timer(id) : nullptr)
            emit TimerReachedZero(t->id, t->name);
    });
}

DeskService::Claim DeskService::claim(QDBusConnection bus, QString *error)
{
    if (!bus.isConnected()) {
        if (error)
            *error = bus.lastError().isValid() ? bus.lastError().message()
                                               : tr("there is no session bus");
        return Claim::NoBus;
    }
    // Exported before the name is taken, so a call that comes with the name finds it.
    bus.registerObject(QString::fromLatin1(path), this);
    if (bus.registerService(QString::fromLatin1(service)))
        return Claim::Owned;
    // Undoes the export, so this process does not answer at the path while another desk owns the
    // name.
    bus.unregisterObject(QString::fromLatin1(path));
    if (error)
        *error = bus.lastError().message();
    return Claim::Taken;
}

void DeskService::refuse(const Refusal &refusal)
{
    // The methods are also called directly, by DeskSearch for one, and then there is no message to
    // reply to. Such a caller learns of a refusal only from a returned 0, where the method returns
    // an id.
    if (calledFromDBus())
        sendErrorReply(desk_requests::error_name(refusal.fault), refusal.reason);
}

qulonglong DeskService::AddDuration(const QString &name, qlonglong seconds, bool start)
{
    Refusal refusal;
    // One reading serves the whole request, so the local time and the instant belong to the same
    // moment. The methods below do the same.
    const local_clock::Reading clock = local_clock::read();
    const std::optional<Timer> t =
        desk_requests::duration_timer(name, seconds, start, clock.now, &refusal, clock.instant);
    // 0 stands for no timer, whether the values or the desk refused it; `refusal` then holds the
    // reason from the step that failed.
    const TimerId id = t ? desk_requests::add(*window->desk, *t, &refusal) : 0;
    if (!id)
        refuse(refusal);
    return id;
}

qulonglong DeskService::AddClockTime(const QString &name, const QString &time, bool start)
{
    // The fault is set beforehand because parse_clock_time() is given only the text to fill in. If
    // the time parses, the later steps get the whole refusal and can replace both parts.
    Refusal refusal{Fault::InvalidTime, {}};
    const std::optional<std::int64_t> secondOfDay =
        desk_requests::parse_clock_time(time, &refusal.reason);
    std::optional<Timer> t;
    const local_clock::Reading clock = local_clock::read();
    if (secondOfDay)
        t = desk_requests::clock_timer(name, *secondOfDay, start, clock.now, &refusal,
                                       clock.instant);
    const TimerId id = t ? desk_requests::add(*window->desk, *t, &refusal) : 0;
    if (!id)
        refuse(refusal);
    return id;
}

QList<TimerRow> DeskService::ListTimers()
{
    const local_clock::Reading clock = local_clock::read();
    return desk_requests::rows(*window->desk, clock.now, clock.instant);
}

void DeskService::StartTimer(qulonglong id)
{
    Refusal refusal;
    const local_clock::Reading clock = local_clock::read();
    if (!desk_requests::start(*window->desk, id, clock.now, &refusal, clock.instant))
        refuse(refusal);
}

void DeskService::StartAll()
{
    const local_clock::Reading clock = local_clock::read();
    window->desk->start_all(clock.now, clock.instant);
}

// Shared by the requests with the TimerRequest signature, so the clock reading and the refusal are
// handled in one place. A new request of that kind needs only its function passed here.
void DeskService::on_timer_now(qulonglong id, TimerRequest request)
{
    Refusal refusal;
    const local_clock::Reading clock = local_clock::read();
    if (!request(*window->desk, id, clock.now, &refusal, clock.instant))
        refuse(refusal);
}

void DeskService::PauseTimer(qulonglong id)
{
    on_timer_now(id, &desk_requests::pause);
}

void DeskService::ResumeTimer(qulonglong id)
{
    on_timer_now(id, &desk_requests::resume);
}

void DeskService::AddMinute(qulonglong id)
{
    on_timer_now(id, &desk_requests::add_minute);
}

void DeskService::RemoveTimer(qulonglong id)
{
    Refusal refusal;
    if (!desk_requests::remove(*window->desk, id, &refusal))
        refuse(refusal);
}

void DeskService::Open(const QString &path)
{
    // The caller's working folder is not the desk's.
    if (QFileInfo(path).isRelative()) {
        // Refused rather than resolved: "pasta.json" would be looked up in the desk's own working
        // folder and could open a different file.
        refuse({Fault::FileNotOpened, tr("%1 is not an absolute path").arg(path)});
        return;
    }
    QString reason;
    if (!window->open_file(path, &reason))
        refuse({Fault::FileNotOpened, tr("%1 was not opened: %2").arg(path, reason)});
}

void DeskService::Activate()
{
    bring_to_front(window);
}

// Compares the ids now on the desk with those of the last call, so one slot serves adding,
// removing and replacing. With 3, 5, 9 known and 5, 10 present, it announces 3 and 9 as removed,
// then 10 as added. A timer whose id stays is not announced.
void DeskService::follow_desk()
{
    QSet<TimerId> now;
    QList<TimerId> gone;
    for (const Timer &t : window->desk->timers())
        now.insert(t.id);
    for (const TimerId id : std::as_const(known)) {
        if (!now.contains(id))
            gone.append(id);
    }
    // A QSet has no fixed order; sorting makes the removals go out by rising id. Additions follow
    // the order of the desk.
    std::sort(gone.begin(), gone.end());
    for (const TimerId id : std::as_const(gone))
        emit TimerRemoved(id);
    for (const Timer &t : window->desk->timers()) {
        if (!known.contains(t.id))
            emit TimerAdded(t.id, t.name);
    }
    // Replaced only at the end, since the additions above are still judged against the old set.
    known = std::move(now);
}

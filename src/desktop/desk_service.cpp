// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desk_service.h"

#include "desk_adaptor.h"
#include "core/local_clock.h"
#include "desk/main_window.h"
#include "desktop/krunner_runner.h"
#include "desktop/search_provider.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QFileInfo>

#include <algorithm>
#include <utility>

using desk_requests::Fault;
using desk_requests::Refusal;

void register_desk_bus_types()
{
    qDBusRegisterMetaType<TimerRow>();
    qDBusRegisterMetaType<QList<TimerRow>>();
}

void bring_to_front(QWidget *window)
{
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

DeskService::DeskService(MainWindow *window) : DeskService()
{
    setParent(window);
    serve(window);
}

DeskService::DeskService()
{
    register_desk_bus_types();
    new DeskAdaptor(this);
    searchProvider = new SearchProvider(this);
    runner = new KRunnerRunner(this);
}

void DeskService::serve(MainWindow *served)
{
    window = served;
    for (const Timer &t : window->desk->timers())
        known.insert(t.id);
    // Whoever changes the desk (a click, a file, an undo, a call) is heard here.
    connect(window->desk, &DeskModel::timer_added, this, &DeskService::follow_desk);
    connect(window->desk, &DeskModel::timer_removed, this, &DeskService::follow_desk);
    connect(window->desk, &DeskModel::replaced, this, &DeskService::follow_desk);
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
    // The desktop's searches ask the same name.
    bus.registerObject(QString::fromLatin1(path), this);
    bus.registerObject(QString::fromLatin1(SearchProvider::path), searchProvider,
                       QDBusConnection::ExportAllSlots);
    bus.registerObject(QString::fromLatin1(KRunnerRunner::path), runner,
                       QDBusConnection::ExportAllSlots);
    if (bus.registerService(QString::fromLatin1(service)))
        return Claim::Owned;
    bus.unregisterObject(QString::fromLatin1(path));
    bus.unregisterObject(QString::fromLatin1(SearchProvider::path));
    bus.unregisterObject(QString::fromLatin1(KRunnerRunner::path));
    if (error)
        *error = bus.lastError().message();
    return Claim::Taken;
}

DeskService::Charge::Charge(DeskService *service, QString sender)
    : service(service), sender(std::move(sender)), start(CallLimiter::Clock::now())
{
}

DeskService::Charge::Charge(Charge &&other) noexcept
    : replyBytes(other.replyBytes), service(std::exchange(other.service, nullptr)),
      sender(std::move(other.sender)), start(other.start)
{
}

DeskService::Charge::~Charge()
{
    if (!service)
        return;
    const auto now = CallLimiter::Clock::now();
    service->limiter.charge(sender, now - start, replyBytes, now);
}

std::optional<DeskService::Charge> DeskService::admit()
{
    // A call made in the program itself (a test) has no sender to limit.
    if (!calledFromDBus())
        return Charge(nullptr, QString());
    const QString sender = message().service();
    if (limiter.admit(sender, CallLimiter::Clock::now()))
        return Charge(this, sender);
    refuse({Fault::LimitsExceeded,
            tr("%1 asked more of the desk than it gives one caller (%2 calls a second, a "
               "tenth of its time, %3 MiB of answers a second); try again later")
                .arg(sender)
                .arg(limiter.current_budget().calls_per_second)
                .arg(limiter.current_budget().reply_bytes_per_second / (1024 * 1024))});
    return std::nullopt;
}

void DeskService::refuse(const Refusal &refusal)
{
    if (calledFromDBus())
        sendErrorReply(desk_requests::error_name(refusal.fault), refusal.reason);
}

qulonglong DeskService::AddDuration(const QString &name, qlonglong seconds, bool start)
{
    const std::optional<Charge> call = admit();
    if (!call)
        return 0;
    Refusal refusal;
    const local_clock::Reading clock = local_clock::read();
    const std::optional<Timer> t =
        desk_requests::duration_timer(name, seconds, start, clock.now, &refusal, clock.instant);
    const TimerId id = t ? desk_requests::add(*window->desk, *t, &refusal) : 0;
    if (!id)
        refuse(refusal);
    return id;
}

qulonglong DeskService::AddClockTime(const QString &name, const QString &time, bool start)
{
    const std::optional<Charge> call = admit();
    if (!call)
        return 0;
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

qulonglong DeskService::AddFromText(const QString &text, bool start)
{
    Refusal refusal;
    const local_clock::Reading clock = local_clock::read();
    const std::optional<Timer> t =
        desk_requests::text_timer(text, start, clock.now, &refusal, clock.instant);
    const TimerId id = t ? desk_requests::add(*window->desk, *t, &refusal) : 0;
    if (!id)
        refuse(refusal);
    return id;
}

QList<TimerRow> DeskService::ListTimers()
{
    std::optional<Charge> call = admit();
    if (!call)
        return {};
    const local_clock::Reading clock = local_clock::read();
    QList<TimerRow> rows = desk_requests::rows(*window->desk, clock.now, clock.instant);
    for (TimerRow &row : rows) {
        if (row.name.size() > max_listed_name) {
            qsizetype keep = max_listed_name - 1;
            // Not between the halves of a character beyond the BMP.
            if (row.name.at(keep - 1).isHighSurrogate())
                --keep;
            row.name = row.name.left(keep) + QChar(0x2026);
        }
        // UTF-8 and the row's other fields on the bus.
        call->replyBytes += 3 * row.name.size() + 48;
    }
    return rows;
}

void DeskService::StartTimer(qulonglong id)
{
    const std::optional<Charge> call = admit();
    if (!call)
        return;
    Refusal refusal;
    const local_clock::Reading clock = local_clock::read();
    if (!desk_requests::start(*window->desk, id, clock.now, &refusal, clock.instant))
        refuse(refusal);
}

void DeskService::StartAll()
{
    const std::optional<Charge> call = admit();
    if (!call)
        return;
    const local_clock::Reading clock = local_clock::read();
    window->desk->start_all(clock.now, clock.instant);
}

void DeskService::on_timer_now(qulonglong id, TimerRequest request)
{
    const std::optional<Charge> call = admit();
    if (!call)
        return;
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
    const std::optional<Charge> call = admit();
    if (!call)
        return;
    Refusal refusal;
    if (!desk_requests::remove(*window->desk, id, &refusal))
        refuse(refusal);
}

void DeskService::Open(const QString &path)
{
    const std::optional<Charge> call = admit();
    if (!call)
        return;
    // The caller's working folder is not the desk's.
    if (QFileInfo(path).isRelative()) {
        refuse({Fault::FileNotOpened, tr("%1 is not an absolute path").arg(path)});
        return;
    }
    QString reason;
    if (!window->open_file(path, &reason))
        refuse({Fault::FileNotOpened, tr("%1 was not opened: %2").arg(path, reason)});
}

void DeskService::Activate()
{
    const std::optional<Charge> call = admit();
    if (!call)
        return;
    bring_to_front(window);
}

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
    std::sort(gone.begin(), gone.end());
    for (const TimerId id : std::as_const(gone))
        emit TimerRemoved(id);
    for (const Timer &t : window->desk->timers()) {
        if (!known.contains(t.id))
            emit TimerAdded(t.id, t.name);
    }
    known = std::move(now);
}

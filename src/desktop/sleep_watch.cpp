// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/sleep_watch.h"

// Turns logind's one signal into two: `true` notes the time and emits going_to_sleep(), `false`
// emits woke() with that time and forgets it.
SleepWatch::SleepWatch(QObject *parent) : SleepWatch(QDBusConnection::systemBus(), parent) {}

SleepWatch::SleepWatch(const QDBusConnection &bus, QObject *parent) : QObject(parent), bus(bus)
{
    if (!this->bus.isConnected())
        return;
    following =
        this->bus.connect(QString(service), QStringLiteral("/org/freedesktop/login1"),
                          QStringLiteral("org.freedesktop.login1.Manager"),
                          QStringLiteral("PrepareForSleep"), this, SLOT(prepare_for_sleep(bool)));
}

void SleepWatch::prepare_for_sleep(bool start)
{
    const Instant now = local_clock::instant_now();
    if (start) {
        asleepSince = now;
        emit going_to_sleep();
        return;
    }
    // A wake with no sleep noted before it reports the present moment, a sleep of no length.
    const Instant since = asleepSince.value_or(now);
    asleepSince.reset();
    emit woke(since);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/local_clock.h"

#include <QDBusConnection>
#include <QObject>

// Follows the computer's sleep through logind (org.freedesktop.login1.Manager
// PrepareForSleep on the system bus). The program's timers do not count
// during sleep, so the desk looks at the clock again the moment it wakes.
// Without a system bus or logind, nothing is said and nothing breaks.
class SleepWatch : public QObject {
    Q_OBJECT

public:
    static constexpr QLatin1String service{"org.freedesktop.login1"};

    // On the system bus.
    explicit SleepWatch(QObject *parent = nullptr);
    // On another connection, where a stand-in for logind owns `service` (tests).
    explicit SleepWatch(const QDBusConnection &bus, QObject *parent = nullptr);

    // Whether the connection is up and the signal is followed.
    bool watching() const { return following; }

signals:
    void going_to_sleep();
    // The computer woke; it went to sleep at `asleepSince` (as far as the
    // program saw: the moment it was told, else the moment it woke).
    void woke(Instant asleepSince);

private slots:
    // QDBusConnection::connect() takes a slot by its signature only.
    void prepare_for_sleep(bool start);

private:
    QDBusConnection bus;
    bool following = false;
    std::optional<Instant> asleepSince;
};

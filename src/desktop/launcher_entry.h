// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/local_clock.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <cstdint>

class DeskModel;

// The desk on the taskbar's launcher: the Unity launcher entry signal
// (com.canonical.Unity.LauncherEntry Update) that docks and taskbars (KDE's,
// Dash to Dock, Plank) read for the program's desktop entry. It carries the
// number of running timers, how much of the most urgent one's time is gone,
// and an urgent flag while a timer is in its first minute of overtime. A
// signal goes out only when one of these changed.
class LauncherEntry : public QObject {
    Q_OBJECT

public:
    // What the entry shows.
    struct Properties {
        std::int64_t count = 0;
        // Set when a timer runs or is paused: the share of its time gone, in
        // the tray pie's steps.
        bool progressVisible = false;
        double progress = 0;
        bool urgent = false;

        bool operator==(const Properties &) const = default;
    };

    static constexpr QLatin1String path{"/io/github/kelvo/Timers/LauncherEntry"};
    static constexpr QLatin1String interface {
        "com.canonical.Unity.LauncherEntry"
    };

    // On the session bus.
    explicit LauncherEntry(QObject *parent = nullptr);
    // On another connection (tests).
    explicit LauncherEntry(const QDBusConnection &bus, QObject *parent = nullptr);

    // "application://io.github.kelvo.Timers.desktop"
    static QString app_uri();
    static Properties properties_at(const DeskModel &desk, Instant now);
    // The signal's dictionary for `properties`.
    static QVariantMap dictionary(const Properties &properties);

    // Sends the desk's properties at `now` when they differ from those sent last.
    void update(const DeskModel &desk, Instant now);
    // Takes everything off the launcher (at quit).
    void clear();

    const Properties &sent() const { return last; }

private:
    void send(const Properties &properties);

    QDBusConnection bus;
    Properties last;
    bool sentOnce = false;
};

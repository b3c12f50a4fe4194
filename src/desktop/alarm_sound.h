// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/sound_player.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Rings the sound theme's "alarm-clock-elapsed" for cards that ran out, on
// every desktop, also one whose notification server plays no sound: at once,
// then every few seconds while the card counts overtime, for at most a
// minute, until the card or its notification is touched. Cards that ring
// together share one sound. Where the server
// plays the sound named in the notification it stays silent, so the desk
// never rings twice. Without a sound device it goes on silently after one
// warning.
class AlarmSound : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::milliseconds()>;

    // The freedesktop theme's sound lasts about 6 s: a pause, then the next.
    static constexpr std::chrono::milliseconds repeatInterval{8000};
    // How long a card rings at most: its last sound starts before this.
    static constexpr std::chrono::milliseconds longest{60000};

    // Through libcanberra.
    explicit AlarmSound(QObject *parent = nullptr);
    // Through `player` (tests).
    explicit AlarmSound(std::unique_ptr<SoundPlayer> player, QObject *parent = nullptr);
    ~AlarmSound() override;

    // Starts ringing for `key` (the id of a timer whose time is up), from the beginning
    // if it rang already; nothing while turned off. The sound starts anew,
    // unless it started a moment ago for another card.
    void start(quint64 key);
    // Stops ringing for `key`, and the sound playing if no other card rings.
    void stop(quint64 key);
    bool is_ringing(quint64 key) const;

    // Off: no card rings, now or later, until it is turned on again.
    void set_enabled(bool enabled);
    bool is_enabled() const { return enabled; }

    // The notification server plays the sound itself (it has the "sound"
    // capability); rings go on, silently.
    void set_server_plays_sounds(bool plays);
    bool server_plays_sounds() const { return serverPlays; }

    // Ends the rings that have lasted their minute and plays the next sound
    // if its time has come by the clock; the repeat timer runs it, tests call
    // it after setting the clock.
    void tick();
    // Replaces the monotonic clock that rings are timed by; an empty function
    // restores the steady clock. A wall clock would let a clock change cut a
    // ring short or stretch it for an hour.
    void set_clock(Clock clock);

    // Runs only while a card rings, until the next sound is due.
    QTimer repeat;

signals:
    void enabled_changed(bool enabled);

private:
    struct Ring {
        quint64 key;
        std::chrono::milliseconds started;
    };

    std::chrono::milliseconds now() const;
    void play();
    void play_now();
    void stop_all();

    std::unique_ptr<SoundPlayer> player;
    Clock clock;
    std::vector<Ring> rings;
    std::chrono::milliseconds nextSound{0};
    std::optional<std::chrono::milliseconds> lastSound;
    bool enabled = true;
    bool serverPlays = false;
    bool warned = false;
};

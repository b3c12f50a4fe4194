// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/alarm_sound.h"

#include "desktop/canberra_player.h"

#include <QtDebug>

#include <algorithm>

using namespace std::chrono;

namespace {
const QString alarmEvent = QStringLiteral("alarm-clock-elapsed");
}

AlarmSound::AlarmSound(QObject *parent) : AlarmSound(std::make_unique<CanberraPlayer>(), parent) {}

AlarmSound::AlarmSound(std::unique_ptr<SoundPlayer> player, QObject *parent)
    : QObject(parent), player(std::move(player))
{
    repeat.setSingleShot(true);
    connect(&repeat, &QTimer::timeout, this, &AlarmSound::tick);
}

AlarmSound::~AlarmSound() = default;

milliseconds AlarmSound::now() const
{
    if (clock)
        return clock();
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
}

void AlarmSound::set_clock(Clock clock)
{
    this->clock = std::move(clock);
}

void AlarmSound::start(quint64 key)
{
    if (!enabled)
        return;
    const auto it = std::find_if(rings.begin(), rings.end(),
                                 [key](const Ring &ring) { return ring.key == key; });
    if (it != rings.end()) {
        it->started = now();
    } else {
        rings.push_back({key, now()});
    }
    // A sound now, the next one a full interval later, whatever the other
    // cards' rings had reached: two cards ringing never make two sounds. One
    // that started a moment ago (the repeat and the zero in the same second)
    // is this card's sound too.
    if (lastSound && repeat.isActive() && now() - *lastSound < milliseconds{1000})
        return;
    play_now();
}

void AlarmSound::stop(quint64 key)
{
    const auto it = std::find_if(rings.begin(), rings.end(),
                                 [key](const Ring &ring) { return ring.key == key; });
    if (it == rings.end())
        return;
    rings.erase(it);
    if (rings.empty()) {
        repeat.stop();
        player->stop();
        lastSound.reset();
    }
}

bool AlarmSound::is_ringing(quint64 key) const
{
    return std::any_of(rings.begin(), rings.end(),
                       [key](const Ring &ring) { return ring.key == key; });
}

void AlarmSound::stop_all()
{
    rings.clear();
    repeat.stop();
    player->stop();
    lastSound.reset();
}

void AlarmSound::set_enabled(bool enabled)
{
    if (this->enabled == enabled)
        return;
    this->enabled = enabled;
    if (!enabled)
        stop_all();
    emit enabled_changed(enabled);
}

void AlarmSound::set_server_plays_sounds(bool plays)
{
    if (serverPlays == plays)
        return;
    serverPlays = plays;
    // A server that went away (or was replaced by one without sounds) while
    // a card rings: the desk takes over at once.
    if (!plays && !rings.empty())
        play_now();
}

void AlarmSound::tick()
{
    const milliseconds at = now();
    for (auto it = rings.begin(); it != rings.end();) {
        if (at - it->started >= longest) {
            it = rings.erase(it);
        } else {
            ++it;
        }
    }
    if (rings.empty()) {
        // The last sound plays to its end.
        repeat.stop();
        return;
    }
    if (at >= nextSound)
        play_now();
    else
        repeat.start(nextSound - at);
}

void AlarmSound::play_now()
{
    play();
    nextSound = now() + repeatInterval;
    repeat.start(repeatInterval);
}

void AlarmSound::play()
{
    if (serverPlays)
        return;
    lastSound = now();
    QString error;
    if (player->play(alarmEvent, &error) || warned)
        return;
    warned = true;
    qWarning().noquote() << tr("Kelvo Timers: the alarm sound cannot be played (%1); timers "
                               "that run out ring silently.")
                                .arg(error);
}

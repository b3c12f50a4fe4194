// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Plays a sound of the desktop's sound theme by its event name
// ("alarm-clock-elapsed"). AlarmSound plays through it, so tests put a
// recording player in place of the sound system.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Starts the sound, cutting short the one it started before, and returns
    // without waiting for its end; false, with the reason in `error`, when it
    // cannot be played.
    virtual bool play(const QString &event, QString *error) = 0;
    // Cuts short what play() started; nothing when it has ended.
    virtual void stop() = 0;
};

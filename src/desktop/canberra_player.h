// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/sound_player.h"

struct ca_context;

// Plays sound theme sounds through libcanberra, which finds the sound in the
// freedesktop sound theme and plays it through PulseAudio (PipeWire's
// included) or ALSA, whichever answers. The library and the sound system are
// opened at the first sound, so a run that never rings never touches them.
class CanberraPlayer : public SoundPlayer {
public:
    CanberraPlayer();
    ~CanberraPlayer() override;
    CanberraPlayer(const CanberraPlayer &) = delete;
    CanberraPlayer &operator=(const CanberraPlayer &) = delete;

    bool play(const QString &event, QString *error) override;
    void stop() override;

private:
    ca_context *context = nullptr;
};

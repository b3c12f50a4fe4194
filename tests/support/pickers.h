// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Choosing a card's time in its three pickers, as a user would.

#include "card/timer_widget.h"

#include <QComboBox>

#include <cstdint>

// Sets the card's pickers to h:m:s.
inline void set_pickers(TimerWidget *card, int h, int m, int s)
{
    card->hourCombo->setCurrentIndex(h);
    card->minuteCombo->setCurrentIndex(m);
    card->secondCombo->setCurrentIndex(s);
}

// Sets the card's pickers to a time given in seconds.
inline void set_pickers(TimerWidget *card, std::int64_t seconds)
{
    set_pickers(card, int(seconds / 3600), int(seconds % 3600 / 60), int(seconds % 60));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// The desk-wide switches. Each drawer handler stores its value here and applies
// it to every card; a card made later copies the stored values. Timer set files
// carry all but show_timer_mode.
struct DeskSettings {
    bool show_clock = true;
    bool sort_urgent = false;
    bool vibration = false;
    bool lock_desk = false;
    bool auto_delete = false;
    int auto_delete_delay = 10;
    // The alarm sound rings when a timer's time is up.
    bool sound = true;
    // Absent until the drawer's switch is first used; absent reads as shown.
    std::optional<bool> show_timer_mode;

    bool timer_mode_shown() const { return show_timer_mode.value_or(true); }

    bool operator==(const DeskSettings &) const = default;
};

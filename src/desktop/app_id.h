// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The name the program is installed under: its desktop entry is
// "<id>.desktop" and its icon in the icon theme is "<id>". The notification
// service and the window system find the program's icon by it.
inline constexpr char kelvo_app_id[] = "io.github.kelvo.Timers";

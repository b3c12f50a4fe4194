// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once


class MainWindow;
class QSettings;

// The user's places from one run to the next: the window's size and place and
// the folder the file dialogs start in. Read once the window is made, written
// at quit; the desk itself is the kept desk's, not these settings'.
class Places {
public:
    // Reads the places into the window (a size and place that no longer fit
    // any screen are left to the window system).
    static void restore(MainWindow *window, QSettings &settings);
    static void save(const MainWindow *window, QSettings &settings);
};

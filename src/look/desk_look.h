// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace desk_look {

// The desk's buttons and those of its dialogs: blue with black bold text,
// grey with blue text under the pointer, a white ring with the focus.
inline QString buttons()
{
    return QStringLiteral(R"(
QPushButton {
    background-color: #00aaff;
    color: black;
    border: none;
    border-radius: 8px;
    padding: 8px 15px;
    font-weight: bold;
}
QPushButton:hover {
    background-color: #666;
    color: #00aaff;
}
QPushButton:focus {
    border: 2px solid white;
    padding: 6px 13px;
}
)");
}

// Dark scroll bars on the black desk: a grey handle on a near-black groove.
inline QString scroll_bars()
{
    return QStringLiteral(R"(
QScrollBar:vertical {
    background: #111;
    width: 12px;
    margin: 0;
    border: none;
}
QScrollBar::handle:vertical {
    background: #666;
    min-height: 32px;
    border-radius: 4px;
    margin: 2px;
}
QScrollBar::handle:vertical:hover {
    background: #888;
}
QScrollBar::handle:vertical:pressed {
    background: #00aaff;
}
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical {
    height: 0;
    border: none;
    background: none;
}
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {
    background: none;
}
)");
}

// The progress of a large desk's making, in the bottom strip: white text on
// a dark groove, the part done in a blue dark enough for the text.
inline QString progress()
{
    return QStringLiteral(R"(
QProgressBar {
    background: #222;
    color: white;
    border: 1px solid #555;
    border-radius: 4px;
    text-align: center;
}
QProgressBar::chunk {
    background: #0069a0;
    border-radius: 3px;
}
)");
}

// The desk's menus (a card's, the "+ Timer" menu's): dark like the desk they
// open on; the disabled entries' grey keeps a contrast of 5.5:1 on it.
inline QString menus()
{
    return QStringLiteral(R"(
QMenu { background: #111; color: #fff; border: 1px solid #0af; padding: 4px 0px; }
QMenu::item { padding: 4px 24px 4px 16px; background: transparent; }
QMenu::item:selected { background: #0af; color: #000; }
QMenu::item:disabled { color: #8a8a8a; }
QMenu::separator { height: 1px; background: #0af; margin: 4px 8px; }
)");
}

} // namespace desk_look

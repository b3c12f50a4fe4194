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

} // namespace desk_look

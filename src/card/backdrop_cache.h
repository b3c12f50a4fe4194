// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRect>

#include <functional>

class QPainter;

// Parts that many widgets draw alike (a card's frame, a picker's box, the
// mode switch) are drawn once over a plain backdrop and copied wherever the
// same part goes over the same backdrop. A copy is exactly what drawing there
// would give: it is taken only where the painter maps the part one to one onto
// whole pixels of a 32-bit image, a clip the painter was given holds all of
// it, and every pixel of it that the system clip leaves to be drawn is of the
// one opaque colour the copy was drawn over; it goes on clipped as the drawing
// would. Anywhere else the part is drawn where it goes, as without the cache.
namespace backdrop_cache {

// Draws into `painter` at `rect`; given another painter and rect, draws the
// same there. Whatever the drawing depends on besides the painter's state and
// the rect's size is in the key.
using Draw = std::function<void(QPainter *painter, const QRect &rect)>;

// Draws the part `key` into `rect` of `painter`, by a copy where one is exact.
void paint(QPainter *painter, QRect rect, const QByteArray &key, const Draw &draw);

// How often parts were drawn into a copy, copied, or drawn where they go.
struct Counts {
    int drawn = 0;
    int copied = 0;
    int direct = 0;
};
Counts counts();

// Off, every part is drawn where it goes (what the copies are compared with).
void set_enabled(bool enabled);
// Forgets the copies and the counts.
void clear();

} // namespace backdrop_cache

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <functional>

class QPainter;

// Parts that many widgets draw alike (a card's frame, a picker's box, the
// mode switch) are drawn once over a plain backdrop and copied wherever the
// same part goes over the same backdrop. A copy is exactly what drawing there
// would give: it is taken only where the painter maps the part one to one onto
// whole pixels of a 32-bit image, all of the part lies inside the clip, and
// every pixel under it is of the one opaque colour the copy was drawn over.
// Anywhere else the part is drawn where it goes, as without the cache.
namespace backdrop_cache {

// Draws into `painter` at `rect`; given another painter and rect, draws the
// same there. Whatever the drawing depends on besides the painter's state and
// the rect's size is in the key.
using Draw = std::function<void(QPainter *painter, const QRect &rect)>;

// How a part's drawing takes the painter: with the pen, brush, font and
// background it was given (in the key with the part's own), or setting all it
// uses itself, so that a copy of it may be drawn ahead on another thread.
enum class State { FromPainter, OwnState };

// Draws the part `key` into `rect` of `painter`, by a copy where one is exact.
void paint(QPainter *painter, QRect rect, const QByteArray &key, const Draw &draw,
           State state = State::FromPainter);

// Where parts go: the kind of the window's image, the colour under the part,
// the screen's resolution and the direction of the widget.
struct Ground {
    QImage::Format format;
    QRgb backdrop;
    int dpiX;
    int dpiY;
    Qt::LayoutDirection direction;
};

// A copy of a part with its own state, drawn ahead of the first paint that
// needs it: in any thread, without the cache. Kept in the cache (in the
// thread that paints), it stands for that part drawn over that ground.
struct Ahead {
    QByteArray key;
    QImage copy;
};
Ahead draw_ahead(const QByteArray &key, const QSize &size, const Ground &ground, const Draw &draw);
void keep(const Ahead &ahead);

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

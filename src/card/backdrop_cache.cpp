// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/backdrop_cache.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace backdrop_cache {
namespace {

// The copies of a run: a card's frame is the largest, 130 KB.
constexpr qsizetype mostBytes = 8 * 1024 * 1024;
// Antialiased edges reach a pixel beyond a part's rect: a copy holds a margin
// around it, whose outer ring must stay untouched.
constexpr int margin = 2;

struct Cache {
    bool enabled = true;
    QHash<QByteArray, QImage> copies;
    qsizetype bytes = 0;
    Counts counts;
};

Cache &cache()
{
    static Cache c;
    return c;
}

// Where a copy goes: the kind of image, the colour under it, the device's
// resolution and the painter's direction.
struct Ground {
    QImage::Format format;
    QRgb backdrop;
    int dpiX;
    int dpiY;
    Qt::LayoutDirection direction;
};

// Where a copy may stand in for drawing a rect: the device's image and the
// colour of every pixel under the rect.
struct Backdrop {
    QImage *image;
    QRgb pixel;
    // The part of the rect and its margin that is drawn, in the painter's
    // coordinates.
    QRegion drawn;
};

bool opaque_32_bit(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

std::optional<Backdrop> plain_backdrop(QPainter *painter, const QRect &rect)
{
    if (rect.isEmpty() || painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    QPaintEngine *engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return std::nullopt;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    auto *image = static_cast<QImage *>(device);
    if (!opaque_32_bit(image->format()) || image->devicePixelRatio() != 1.0 ||
        painter->device()->devicePixelRatio() != 1.0)
        return std::nullopt;
    // Whole pixels, one to one.
    const QTransform transform = painter->deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::trunc(transform.dx()) ||
        transform.dy() != std::trunc(transform.dy()))
        return std::nullopt;
    const QRect onImage = rect.adjusted(-margin, -margin, margin, margin)
                              .translated(int(transform.dx()), int(transform.dy()));
    // What of it is drawn: the system clip keeps a widget to its visible part
    // and a repaint to what changed. What lies outside may hold an older
    // picture, and the copy is clipped as the drawing would be. A clip the
    // painter was given goes around all of it.
    if (painter->hasClipping() && !(QRegion(rect) - painter->clipRegion()).isEmpty())
        return std::nullopt;
    QRegion drawn = QRegion(onImage) & QRegion(image->rect());
    const QRegion systemClip = engine->systemClip();
    if (!systemClip.isEmpty())
        drawn &= systemClip;
    if (drawn.isEmpty())
        return std::nullopt;
    // One opaque colour under all of that.
    const QPoint corner = drawn.begin()->topLeft();
    const QRgb pixel = reinterpret_cast<const QRgb *>(image->constScanLine(corner.y()))[corner.x()];
    if (qAlpha(pixel) != 255)
        return std::nullopt;
    for (const QRect &part : drawn) {
        const auto *first =
            reinterpret_cast<const QRgb *>(image->constScanLine(part.top())) + part.left();
        if (!std::all_of(first, first + part.width(), [pixel](QRgb p) { return p == pixel; }))
            return std::nullopt;
        const std::size_t lineBytes = std::size_t(part.width()) * sizeof(QRgb);
        for (int y = part.top() + 1; y <= part.bottom(); ++y) {
            const auto *line =
                reinterpret_cast<const QRgb *>(image->constScanLine(y)) + part.left();
            if (std::memcmp(line, first, lineBytes) != 0)
                return std::nullopt;
        }
    }
    return Backdrop{image, pixel, drawn.translated(-int(transform.dx()), -int(transform.dy()))};
}

template <typename T>
void append(QByteArray &key, const T &value)
{
    key.append(reinterpret_cast<const char *>(&value), sizeof value);
}

// What names a copy: the part's key, its size, where it goes, and what the
// painter brings to the drawing.
QByteArray full_key(const QByteArray &part, const QSize &size, const Ground &ground,
                    QPainter *painter)
{
    QByteArray key = part;
    key.append('\0');
    append(key, size.width());
    append(key, size.height());
    append(key, ground.format);
    append(key, ground.backdrop);
    append(key, ground.dpiX);
    append(key, ground.dpiY);
    append(key, ground.direction);
    append(key, painter->renderHints().toInt());
    const QPen pen = painter->pen();
    append(key, pen.color().rgba64());
    append(key, pen.widthF());
    append(key, pen.style());
    append(key, painter->brush().color().rgba64());
    append(key, painter->brush().style());
    append(key, painter->background().color().rgba64());
    append(key, painter->backgroundMode());
    const QFont font = painter->font();
    append(key, qHash(font));
    append(key, font.pointSizeF());
    append(key, font.pixelSize());
    append(key, font.weight());
    append(key, font.style());
    append(key, font.styleStrategy());
    key.append(font.family().toUtf8());
    return key;
}

// The part drawn into an image of `ground`'s kind, filled with its backdrop,
// by a painter in the state of `painter`; null when the drawing reaches
// beyond the margin.
QImage draw_copy(QPainter *painter, const QRect &rect, const Ground &ground, const Draw &draw)
{
    QImage copy(rect.size() + QSize(2 * margin, 2 * margin), ground.format);
    // Fonts given in points take their pixel size from the device's resolution.
    copy.setDotsPerMeterX(qRound(ground.dpiX / 0.0254));
    copy.setDotsPerMeterY(qRound(ground.dpiY / 0.0254));
    copy.fill(ground.backdrop);
    {
        QPainter on(&copy);
        on.setLayoutDirection(ground.direction);
        on.setRenderHints(painter->renderHints());
        on.setFont(painter->font());
        on.setPen(painter->pen());
        on.setBrush(painter->brush());
        on.setBrushOrigin(painter->brushOrigin() - rect.topLeft() + QPoint(margin, margin));
        on.setBackground(painter->background());
        on.setBackgroundMode(painter->backgroundMode());
        draw(&on, QRect(QPoint(margin, margin), rect.size()));
    }
    const auto untouched = [&](int y, int from, int to) {
        const auto *line = reinterpret_cast<const QRgb *>(copy.constScanLine(y));
        return std::all_of(line + from, line + to, [&](QRgb p) { return p == ground.backdrop; });
    };
    const int right = copy.width() - 1;
    bool kept = untouched(0, 0, copy.width()) && untouched(copy.height() - 1, 0, copy.width());
    for (int y = 1; kept && y < copy.height() - 1; ++y)
        kept = untouched(y, 0, 1) && untouched(y, right, right + 1);
    return kept ? copy : QImage();
}

QHash<QByteArray, QImage>::iterator remember(Cache &c, const QByteArray &fullKey,
                                             const QImage &copy)
{
    if (c.bytes + copy.sizeInBytes() > mostBytes) {
        c.copies.clear();
        c.bytes = 0;
    }
    c.bytes += copy.sizeInBytes();
    return c.copies.insert(fullKey, copy);
}

} // namespace

void paint(QPainter *painter, const QRect rect, const QByteArray &key, const Draw &draw)
{
    Cache &c = cache();
    const std::optional<Backdrop> backdrop =
        c.enabled ? plain_backdrop(painter, rect) : std::optional<Backdrop>();
    if (!backdrop) {
        ++c.counts.direct;
        draw(painter, rect);
        return;
    }
    const Ground ground{backdrop->image->format(), backdrop->pixel,
                        painter->device()->logicalDpiX(), painter->device()->logicalDpiY(),
                        painter->layoutDirection()};
    const QByteArray fullKey = full_key(key, rect.size(), ground, painter);
    auto it = c.copies.find(fullKey);
    if (it == c.copies.end()) {
        // Kept also when null: that part is drawn where it goes from then on.
        const QImage copy = draw_copy(painter, rect, ground, draw);
        it = remember(c, fullKey, copy);
        if (!copy.isNull())
            ++c.counts.drawn;
    } else if (!it->isNull()) {
        ++c.counts.copied;
    }
    if (it->isNull()) {
        ++c.counts.direct;
        draw(painter, rect);
        return;
    }
    // Opaque over opaque: a plain copy, which is what blending would give.
    // Only what is drawn, piece by piece: the painter copies no further.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    const QPoint copyAt = rect.topLeft() - QPoint(margin, margin);
    for (const QRect &piece : backdrop->drawn)
        painter->drawImage(piece, *it, piece.translated(-copyAt));
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

Counts counts()
{
    return cache().counts;
}

void set_enabled(bool enabled)
{
    cache().enabled = enabled;
}

void clear()
{
    Cache &c = cache();
    c.copies.clear();
    c.bytes = 0;
    c.counts = {};
}

} // namespace backdrop_cache

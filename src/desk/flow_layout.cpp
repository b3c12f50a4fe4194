// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/flow_layout.h"

#include <QWidget>

#include <algorithm>
#include <vector>

// Wraps items into centred lines by their size hints. One routine, doLayout, both measures for
// heightForWidth and places for setGeometry, so the height reported and the lines drawn come from
// the same breaks. The order of the item list is the order on screen, and the layout owns the
// items in it until takeAt gives one away.
FlowLayout::FlowLayout(QWidget *parent, int margin, int spacing) : QLayout(parent)
{
    setContentsMargins(margin, margin, margin, margin);
    setSpacing(spacing);
}

FlowLayout::~FlowLayout()
{
    // Deletes the layout items; the widgets they stand for belong to their parent widget.
    qDeleteAll(items);
    items.clear();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    items.append(item);
}

int FlowLayout::count() const
{
    return int(items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // Qt walks a layout until it gets null, so an index past the end must answer null.
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    // The caller owns the item from here on and has to delete it.
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

void FlowLayout::move_item(int from, int to)
{
    if (from < 0 || from >= items.size() || to < 0 || to >= items.size() || from == to)
        return;
    // `to` is the place after the move: 0 to 2 turns A B C into B C A.
    items.move(from, to);
    invalidate();
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // The rectangle's height may be 0, as lines break on width alone.
    return doLayout(QRect(0, 0, width, 0), true);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // Room for the widest and the tallest item, not for all of them; heightForWidth reports what
    // the lines need.
    for (const QLayoutItem *item : items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

namespace {

struct Line {
    std::vector<QLayoutItem *> items;
    int width = 0;
    int height = 0;
};

// Half of a possibly negative number, rounded toward negative infinity.
int floor_half(int n)
{
    // -5 gives -3, where plain division would give -2. A line wider than the space has such a
    // negative rest and overhangs on both sides.
    return n >= 0 ? n / 2 : -((-n + 1) / 2);
}

} // namespace

int FlowLayout::doLayout(const QRect &outer, bool testOnly) const
{
    // The lines lie inside the contents margins; the height counts them.
    const QMargins m = contentsMargins();
    const QRect rect = outer.marginsRemoved(m);
    const int s = spacing();
    std::vector<Line> lines;
    Line current;
    for (QLayoutItem *item : items) {
        // Spacers and nested layouts take no place in a line.
        if (!item->widget())
            continue;
        const QSize hint = item->sizeHint();
        const int needed = current.items.empty() ? hint.width() : current.width + s + hint.width();
        // In a width of 250 with spacing 10, items of 100 reach 100, 210 and 320, so the third
        // starts a new line. The first item of a line is taken even when too wide, or an empty
        // line would result.
        if (!current.items.empty() && needed > rect.width()) {
            lines.push_back(std::move(current));
            // The line was moved from, so it is reset before it is used again.
            current = Line{};
        }
        current.items.push_back(item);
        current.width = current.width == 0 ? hint.width() : current.width + s + hint.width();
        current.height = std::max(current.height, hint.height());
    }
    if (!current.items.empty())
        lines.push_back(std::move(current));

    // Without lines no spacing was added, so the last return would take off one too many.
    if (lines.empty())
        return m.top() + m.bottom();
    int y = rect.y();
    for (const Line &line : lines) {
        int x = rect.x() + floor_half(rect.width() - line.width);
        for (QLayoutItem *item : line.items) {
            const QSize hint = item->sizeHint();
            if (!testOnly)
                item->setGeometry(QRect(QPoint(x, y), hint));
            x += hint.width() + s;
        }
        y += line.height + s;
    }
    // Each line added a spacing below itself; the last one's is taken off. Two lines of 60 with
    // spacing 10 give 130 plus the margins.
    return y - rect.y() - s + m.top() + m.bottom();
}

#include "edge_restyle.h"

#include <QRegion>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <QtWidgets/private/qwidget_p.h>

namespace edge_restyle {
namespace {

// The sheet is stored through Qt's private widget data, whose layout belongs
// to the exact Qt release the program was built against.
bool same_qt_as_built()
{
    static const bool same = qstrcmp(qVersion(), QT_VERSION_STR) == 0;
    return same;
}

QRegion edge_region(const QRect &r, int edge, int corner)
{
    QRegion region(r);
    region -= QRegion(r.adjusted(edge, edge, -edge, -edge));
    const QSize square(corner, corner);
    region += QRect(r.topLeft(), square);
    region += QRect(QPoint(r.right() - corner + 1, r.top()), square);
    region += QRect(QPoint(r.left(), r.bottom() - corner + 1), square);
    region += QRect(QPoint(r.right() - corner + 1, r.bottom() - corner + 1), square);
    return region & r;
}

} // namespace

bool replace_sheet(QWidget *widget, const QString &sheet, int edge, int corner)
{
    if (!same_qt_as_built() || !widget->testAttribute(Qt::WA_WState_Polished)
        || !widget->testAttribute(Qt::WA_StyleSheet) || !widget->updatesEnabled())
        return false;
    QStyle *style = widget->style();
    if (!style->inherits("QStyleSheetStyle"))
        return false;
    QWidgetPrivate *d = QWidgetPrivate::get(widget);
    if (!d->extra)
        return false;

    // polish() drops what the engine holds for the widget (its parsed sheet,
    // matched rules and render rules) and works from the sheet stored now,
    // provided the engine holds the widget's rules at all; asking for a metric
    // makes sure of that (it works them out unless they are held). The
    // widgets inside keep what they hold, which the caller vouches is
    // unchanged. (unpolish() would do the same at twice the cost: it parses
    // the old sheet once more on the way out.) Re-polishing resets and sets
    // the widget's palette, each of which would repaint the whole widget with
    // all its children; updates stay off meanwhile, as the palette comes out
    // the same.
    style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
    d->extra->styleSheet = sheet;
    widget->setAttribute(Qt::WA_UpdatesDisabled, true);
    style->polish(widget);
    widget->setAttribute(Qt::WA_UpdatesDisabled, false);
    widget->update(edge_region(widget->rect(), edge, corner));
    return true;
}

} // namespace edge_restyle

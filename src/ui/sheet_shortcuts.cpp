#include "sheet_shortcuts.h"

#include <QLayout>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QWidget>
#include <QtWidgets/private/qwidget_p.h>

#include <cmath>
#include <utility>

namespace sheet_shortcuts {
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

bool replace_edge_sheet(QWidget *widget, const QString &sheet, int edge, int corner)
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
    // At a fractional scale the edge's outermost device pixels straddle the
    // logical ones, and a repaint of the logical edge alone would miss some.
    const qreal ratio = widget->devicePixelRatioF();
    if (ratio == std::floor(ratio))
        widget->update(edge_region(widget->rect(), edge, corner));
    else
        widget->update();
    return true;
}

void add_unpolished(QLayout *layout, QWidget *widget)
{
    QList<QWidget *> widgets = widget->findChildren<QWidget *>();
    widgets.prepend(widget);
    bool polished = false;
    QList<QWidget *> sheeted;
    for (QWidget *w : std::as_const(widgets)) {
        QWidgetPrivate *d = QWidgetPrivate::get(w);
        polished = polished || d->polished;
        if (d->extra && !d->extra->styleSheet.isEmpty())
            sheeted.append(w);
    }
    // With its sheets set aside, the widget would join a parent that is not
    // styled by sheets under that parent's plain style, and stay there.
    QWidget *parent = layout->parentWidget();
    const bool parentStyled = parent && parent->style()->inherits("QStyleSheetStyle");
    if (!same_qt_as_built() || polished || sheeted.isEmpty() || !parentStyled) {
        layout->addWidget(widget);
        return;
    }
    // Without sheets of their own the widget and the widgets inside only take
    // on the new parent's style, unpolished as they are. Their sheets are
    // back before anything polishes them.
    QStringList sheets;
    for (QWidget *w : std::as_const(sheeted))
        sheets.append(std::exchange(QWidgetPrivate::get(w)->extra->styleSheet, QString()));
    layout->addWidget(widget);
    for (qsizetype i = 0; i < sheeted.size(); ++i)
        QWidgetPrivate::get(sheeted.at(i))->extra->styleSheet = sheets.at(i);
}

} // namespace sheet_shortcuts

#pragma once

class QString;
class QWidget;

namespace edge_restyle {

// Installs `sheet` on `widget` in place of its current sheet, for the case the
// caller vouches for: the two sheets differ only in how the widget paints its
// own edge (a border colour, say), and in nothing that sizes the widget or
// that reaches the widgets inside it.
//
// Qt's setStyleSheet() re-polishes the widget and every widget inside it,
// twice each, and then repaints all of them. Here the widget alone is
// polished again, and only its edge is repainted: `edge` pixels along each
// side and a `corner` x `corner` square in each corner.
//
// Returns false, having changed nothing, where this cannot be done (the widget
// is not polished yet or not styled by a sheet, its updates are off, or the Qt
// library running is not the one this was built against); the caller then
// installs the sheet with setStyleSheet().
bool replace_sheet(QWidget *widget, const QString &sheet, int edge, int corner);

} // namespace edge_restyle

#pragma once

class QLayout;
class QString;
class QWidget;

// Two shortcuts past work that Qt's style-sheet engine does in vain for the
// desk's cards. Both reach into Qt's private widget data, so each checks that
// the Qt library running is the one the program was built against and, where
// it cannot take the shortcut, does nothing (replace_edge_sheet returns false)
// or takes Qt's own way (add_unpolished).
namespace sheet_shortcuts {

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
// is not polished yet or not styled by a sheet, or its updates are off); the
// caller then installs the sheet with setStyleSheet().
bool replace_edge_sheet(QWidget *widget, const QString &sheet, int edge, int corner);

// Adds `widget` to `layout`, which gives it the layout's widget as its new
// parent. Qt re-polishes a widget with a sheet of its own, with every widget
// inside it, whenever it gets a new parent, and so each widget inside with a
// sheet of its own, even when none of them was ever polished: but such
// widgets are polished anyway before they are first shown, in their new
// place. Where neither `widget` nor any widget inside it is polished yet, and
// the new parent is styled by sheets, those re-polishes are left out; the
// widgets still take on the new parent's style as Qt's way would give it
// them.
void add_unpolished(QLayout *layout, QWidget *widget);

} // namespace sheet_shortcuts

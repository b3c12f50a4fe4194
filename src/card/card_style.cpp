// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/card_style.h"

#include "card/backdrop_cache.h"
#include "look/desk_look.h"
#include "card/timer_widget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOption>

#include <array>

namespace {

constexpr int partCount = int(CardStyle::Part::Counter) + 1;

// Hidden widgets of one card look, styled by the cards' sheet: the style-sheet
// engine works out each of them once, for every card that wears that look.
struct StandIns {
    QPointer<QFrame> card;
    // Indexed by Part; the four popup entries stay null until stand_in_part() fills them together.
    std::array<QWidget *, partCount> parts{};
};

bool in_popup(CardStyle::Part part)
{
    using P = CardStyle::Part;
    return part == P::PickerPopup || part == P::PickerList || part == P::PickerListViewport ||
           part == P::PickerListScrollBar;
}

StandIns &stand_ins(bool fresh)
{
    static StandIns looks[2];
    // A card whose running_look() is true takes looks[0], any other looks[1]: stand_in() passes
    // the negated value as `fresh`.
    StandIns &s = looks[fresh ? 1 : 0];
    if (s.card)
        return s;
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("timerWidget"));
    card->setFrameShape(QFrame::Box);
    card->setFrameShadow(QFrame::Plain);
    card->setLineWidth(1);
    // Set before the sheet: property selectors are matched when a widget is polished, and a later
    // change of the property would not restyle it by itself.
    card->setProperty("fresh", fresh);
    // The lists' scroll bars look like the desk's.
    card->setStyleSheet(TimerWidget::look() + desk_look::scroll_bars());

    auto *name = new QLineEdit(card);
    name->setObjectName(QStringLiteral("name"));
    // Editable as a card's picker is: its edit field, and no popup until a
    // card's picker first opens its own.
    auto *picker = new QComboBox(card);
    picker->setObjectName(QStringLiteral("hourCombo"));
    auto *edit = new QLineEdit(picker);
    edit->setPalette(picker->palette());
    picker->setLineEdit(edit);
    picker->setInsertPolicy(QComboBox::NoInsert);
    auto *start = new QPushButton(card);
    start->setObjectName(QStringLiteral("startButton"));
    auto *remove = new QPushButton(card);
    remove->setObjectName(QStringLiteral("deleteButton"));
    auto *separator = new QLabel(card);
    separator->setObjectName(QStringLiteral("separator1"));
    auto *counter = new QLabel(card);
    counter->setObjectName(QStringLiteral("counter"));

    using P = CardStyle::Part;
    s.parts[int(P::Name)] = name;
    s.parts[int(P::Picker)] = picker;
    s.parts[int(P::PickerEdit)] = picker->lineEdit();
    s.parts[int(P::StartButton)] = start;
    s.parts[int(P::DeleteButton)] = remove;
    s.parts[int(P::Separator)] = separator;
    s.parts[int(P::Counter)] = counter;
    s.card = card;
    // Nothing here is ever shown, so the polish that showing would bring is asked for; it reaches
    // the children too, whose palettes and fonts polish() copies.
    card->ensurePolished();
    return s;
}

// The stand-in of `part` in one look; the popup's, the first time a card's
// picker opens its list.
const QWidget *stand_in_part(bool fresh, CardStyle::Part part)
{
    StandIns &s = stand_ins(fresh);
    using P = CardStyle::Part;
    // PickerPopup speaks for all four popup entries, as they are set in one go. Asking for view()
    // is what makes the combo box build its popup, so it waits until such a part is needed.
    if (in_popup(part) && !s.parts[int(P::PickerPopup)]) {
        QAbstractItemView *list = static_cast<QComboBox *>(s.parts[int(P::Picker)])->view();
        s.parts[int(P::PickerPopup)] = list->parentWidget();
        s.parts[int(P::PickerList)] = list;
        s.parts[int(P::PickerListViewport)] = list->viewport();
        s.parts[int(P::PickerListScrollBar)] = list->verticalScrollBar();
        // The popup comes after the card was polished, so it needs a polish of its own.
        list->parentWidget()->ensurePolished();
    }
    return s.parts[int(part)];
}

} // namespace

CardStyle::CardStyle() = default;

CardStyle *CardStyle::instance()
{
    // setStyle() takes no ownership, so the style belongs to no widget. Should it be deleted, the
    // pointer turns null and the next call makes a new one, with nothing dressed.
    static QPointer<CardStyle> style;
    if (!style)
        style = new CardStyle;
    return style;
}

void CardStyle::dress(QWidget *widget, Part part, const QWidget *card)
{
    dressed.insert(widget, {part, card});
    widget->setStyle(this);
}

void CardStyle::forget(const QWidget *widget)
{
    // Entries are keyed by address: one left behind would answer for a later widget at the same
    // address, through a pointer to a card that may be gone.
    dressed.remove(widget);
}

const QWidget *CardStyle::stand_in(const QWidget *widget) const
{
    if (!widget)
        return nullptr;
    const auto it = dressed.constFind(widget);
    if (it == dressed.cend())
        return nullptr;
    const auto *card = static_cast<const TimerWidget *>(it->card);
    // The look is read on each call, so drawing and sizes follow the card without dressing again;
    // the palette and font change only with the next polish().
    return stand_in_part(!card->running_look(), it->part);
}

// What is not a card's part (or asked without a widget) is answered by the
// application's style, as the style-sheet engine does for what no rule covers.
QStyle *CardStyle::fallback() const
{
    QStyle *app = QApplication::style();
    // Were this style the application's own, forwarding to it would call itself without end; the
    // base style answers then.
    return app && app != this ? app : baseStyle();
}

// Needs a parameter called `widget`, and declares the `s` that the first argument uses. Both paths
// return from the calling method, so nothing written after it would run.
#define KELVO_FORWARD(call_on_stand_in, call_here)                                                 \
    if (const QWidget *s = stand_in(widget))                                                       \
        return s->style()->call_on_stand_in;                                                       \
    return fallback()->call_here;

void CardStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                              QPainter *painter, const QWidget *widget) const
{
    KELVO_FORWARD(drawPrimitive(element, option, painter, s),
                  drawPrimitive(element, option, painter, widget))
}

void CardStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    KELVO_FORWARD(drawControl(element, option, painter, s),
                  drawControl(element, option, painter, widget))
}

void CardStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                   QPainter *painter, const QWidget *widget) const
{
    const QWidget *s = stand_in(widget);
    if (!s) {
        fallback()->drawComplexControl(control, option, painter, widget);
        return;
    }
    // A desk's pickers look alike: each look and state drawn once, and copied.
    const auto *box = control == CC_ComboBox ? qstyleoption_cast<const QStyleOptionComboBox *>(option)
                                             : nullptr;
    // Null for any other control, and for an option that is not really a combo box's: these are
    // drawn straight away, uncached.
    if (!box) {
        s->style()->drawComplexControl(control, option, painter, s);
        return;
    }
    QByteArray key = part_key(widget, *option);
    // part_key() holds only what every option has; boxes that differ in one of these fields must
    // not share a copy. The fields have a fixed width and the text comes last, so no two can run
    // into each other.
    for (const int field : {int(box->subControls.toInt()), int(box->activeSubControls.toInt()),
                            int(box->textAlignment.toInt()), box->iconSize.width(),
                            box->iconSize.height(), int(box->editable), int(box->frame),
                            int(box->currentIcon.isNull())})
        key.append(reinterpret_cast<const char *>(&field), sizeof field);
    // An editable box's text is its line edit's to draw.
    if (!box->editable)
        key.append(box->currentText.toUtf8());
    backdrop_cache::paint(painter, option->rect, key, [&](QPainter *p, const QRect &rect) {
        // The cache may want the drawing at another place, so a copy of the option is moved and
        // the caller's stays as it was.
        QStyleOptionComboBox moved(*box);
        moved.rect = rect;
        s->style()->drawComplexControl(control, &moved, p, s);
    });
}

// What names a card part's drawing besides the option's own fields: the part,
// its look, the state, the direction and the colours.
QByteArray CardStyle::part_key(const QWidget *widget, const QStyleOption &option) const
{
    // The widget must be dressed, as stand_in() has made sure: for an unknown one value() gives a
    // null card, on which running_look() would be called.
    const Dressed &d = dressed.value(widget);
    const auto *card = static_cast<const TimerWidget *>(d.card);
    const QPalette::ColorGroup group = option.palette.currentColorGroup();
    // Field by field: a struct's padding would make equal keys differ.
    QByteArray key = "card part ";
    const auto add = [&key](quint32 field) {
        key.append(reinterpret_cast<const char *>(&field), sizeof field);
    };
    add(quint32(d.part));
    add(card->running_look());
    add(option.state.toInt());
    add(quint32(option.direction));
    // Colour by colour, not by the palette's cacheKey(): that may differ between two palettes of
    // equal colours, and cards that look alike would then share no copy.
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        add(option.palette.color(group, QPalette::ColorRole(role)).rgba());
    return key;
}

QRect CardStyle::subElementRect(SubElement element, const QStyleOption *option,
                                const QWidget *widget) const
{
    KELVO_FORWARD(subElementRect(element, option, s), subElementRect(element, option, widget))
}

QRect CardStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                SubControl subControl, const QWidget *widget) const
{
    KELVO_FORWARD(subControlRect(control, option, subControl, s),
                  subControlRect(control, option, subControl, widget))
}

QStyle::SubControl CardStyle::hitTestComplexControl(ComplexControl control,
                                                    const QStyleOptionComplex *option,
                                                    const QPoint &pos, const QWidget *widget) const
{
    KELVO_FORWARD(hitTestComplexControl(control, option, pos, s),
                  hitTestComplexControl(control, option, pos, widget))
}

QSize CardStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                  const QWidget *widget) const
{
    KELVO_FORWARD(sizeFromContents(type, option, size, s),
                  sizeFromContents(type, option, size, widget))
}

int CardStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                           const QWidget *widget) const
{
    KELVO_FORWARD(pixelMetric(metric, option, s), pixelMetric(metric, option, widget))
}

int CardStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                         QStyleHintReturn *returnData) const
{
    KELVO_FORWARD(styleHint(hint, option, s, returnData),
                  styleHint(hint, option, widget, returnData))
}

QIcon CardStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                              const QWidget *widget) const
{
    KELVO_FORWARD(standardIcon(icon, option, s), standardIcon(icon, option, widget))
}

QPixmap CardStyle::standardPixmap(StandardPixmap pixmap, const QStyleOption *option,
                                  const QWidget *widget) const
{
    KELVO_FORWARD(standardPixmap(pixmap, option, s), standardPixmap(pixmap, option, widget))
}

int CardStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                             Qt::Orientation orientation, const QStyleOption *option,
                             const QWidget *widget) const
{
    KELVO_FORWARD(layoutSpacing(control1, control2, orientation, option, s),
                  layoutSpacing(control1, control2, orientation, option, widget))
}

#undef KELVO_FORWARD

void CardStyle::polish(QWidget *widget)
{
    fallback()->polish(widget);
    const QWidget *s = stand_in(widget);
    if (!s)
        return;
    // What the engine set on the stand-in as it polished it: every colour role
    // (none left to the widget's parents), and the font where a rule gives one.
    QPalette palette = s->palette();
    palette.setResolveMask(~QPalette::ResolveMask(0));
    widget->setPalette(palette);
    // A font equal to the parent's is taken as no rule, and the widget goes on inheriting from its
    // own parents.
    if (s->parentWidget() && s->font() != s->parentWidget()->font())
        widget->setFont(s->font());
    // Qt repaints a widget as the mouse enters or leaves only with this attribute. It is copied
    // when off too, which clears what the application's style may have turned on.
    widget->setAttribute(Qt::WA_Hover, s->testAttribute(Qt::WA_Hover));
}

void CardStyle::unpolish(QWidget *widget)
{
    fallback()->unpolish(widget);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QProxyStyle>

class QWidget;

// How a card's widgets look. Qt's style-sheet engine keeps, for every widget
// it styles, the rules that match it and what it works out from them: some
// 120 KB and two fifths of the making of every card. This style answers every
// question a card's widget asks of its style, and draws every part of it, by
// asking the style-sheet engine about a hidden stand-in of the same kind (one
// per kind and look, styled once by the cards' sheet): the pixels, sizes and
// places are the engine's, the work and the memory are the stand-in's alone.
class CardStyle : public QProxyStyle {
public:
    // What a widget is on its card; each has a stand-in per look.
    enum class Part {
        Name,
        Picker,
        PickerEdit,
        PickerPopup,
        PickerList,
        PickerListViewport,
        PickerListScrollBar,
        StartButton,
        DeleteButton,
        Separator,
        Counter,
    };

    // The one style of all cards.
    static CardStyle *instance();

    // `widget` takes this style and looks like `part` of its card; the card's
    // "fresh" property picks the stand-in's look. `card` outlives `widget`.
    void dress(QWidget *widget, Part part, const QWidget *card);
    // Before a card's widgets go.
    void forget(const QWidget *widget);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                     const QPoint &pos,
                                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap pixmap, const QStyleOption *option = nullptr,
                           const QWidget *widget = nullptr) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption *option = nullptr,
                      const QWidget *widget = nullptr) const override;

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

private:
    CardStyle();
    // The stand-in that answers for `widget`, or null for a widget of no card.
    const QWidget *stand_in(const QWidget *widget) const;
    QStyle *fallback() const;
    QByteArray part_key(const QWidget *widget, const QStyleOption &option) const;

    struct Dressed {
        Part part;
        const QWidget *card;
    };
    QHash<const QWidget *, Dressed> dressed;
};

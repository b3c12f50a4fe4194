// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLabel>
#include <QSize>
#include <QString>

// A card's counter. Its colour is its palette's text colour and its size its
// font, so a new state repaints the label alone. Its style sets both as it
// polishes the label (CardStyle gives it the stand-in's palette, and a sheet
// above the card would give its own colour or font); the counter takes its
// state's colour and size again after each polish.
//
// The card lays it out as a label of at least `minimum` that grows sideways,
// and fixes the label's own size to the place it gets: so a new text asks for
// no layout (Qt lays out again for any new text of a label whose size is not
// fixed), unless the text's width changes.
class Counter : public QLabel {
    Q_OBJECT

public:
    // The least the counter is laid out at.
    static constexpr QSize minimum{120, 30};

    explicit Counter(const QString &text, QWidget *parent = nullptr);

    void set_look(const QColor &newColor, int newPixelSize);
    void set_text(const QString &text);

    // The size a label of at least `minimum` with this text and font asks its
    // layout for.
    QSize text_hint();

protected:
    bool event(QEvent *event) override;

private:
    void apply();
    QString shape_of(const QString &text);
    void follow_text_width();
    void relayout(const QSize &newHint);
    QSize measure() const;

    QColor color;
    int pixelSize = 0;
    QString measuredShape;
    QSize hint;
    // Per font, found when first needed: 1 yes, -1 no.
    int digitsInterchangeable = 0;
};

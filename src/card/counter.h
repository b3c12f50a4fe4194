// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/countdown.h"

#include <QColor>
#include <QLabel>
#include <QSize>
#include <QString>

#include <cstdint>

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
//
// A screen reader reads it in words ("6 minutes 35 seconds left"), worked
// out only when asked (see CounterAccess).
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

    // What the text shows: the countdown's stage and its seconds (left, or
    // over in overtime).
    void set_reading(countdown::Stage newStage, std::int64_t newSeconds);
    // The same in words: "6 minutes 35 seconds left", "35 seconds over".
    QString in_words() const;
    // Tells a screen reader the counter's words now: once, when time is up.
    void announce();

signals:
    // The words announce() gave a screen reader. (Qt hands the event to a
    // screen reader only while one listens; this says it all the same.)
    void announced(const QString &words);

protected:
    bool event(QEvent *event) override;

private:
    void apply();
    QString shape_of(const QString &text);
    void follow_text_width();
    void relayout(const QSize &newHint);
    QSize measure();
    // "1 hour 2 minutes", "35 seconds", "0 seconds".
    static QString duration_in_words(std::int64_t seconds);

    QColor color;
    int pixelSize = 0;
    QString measuredShape;
    QSize hint;
    // Per font, found when first needed: 1 yes, -1 no.
    int digitsInterchangeable = 0;
    countdown::Stage stage = countdown::Stage::NoTarget;
    std::int64_t seconds = 0;
};

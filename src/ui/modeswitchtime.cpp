/*
 * Paints a fixed-size two-way switch and flips it on a left press. The mode string is the only
 * state: painting derives the label colours and the knob position from it, and a press changes it,
 * emits the signal and schedules a repaint. Code that assigns mode directly gets neither the
 * signal nor the repaint from here.
 */
#include "modeswitchtime.h"

#include <QColor>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>

ModeSwitchTime::ModeSwitchTime(QWidget *parent) : QWidget(parent)
{
    setFixedSize(68, 54);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ModeSwitchTime::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    const bool duration = mode == QLatin1String("duration");
    const QColor red(QStringLiteral("#ff0000"));

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QColor(QStringLiteral("#00bfff")));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(1, 1, w - 2, h - 2, 6, 6);

    p.setPen(QColor(QStringLiteral("#008cff")));
    p.setFont(QFont(QStringLiteral("Arial"), 8));
    // One letter per 10-pixel row, with tops at 8, 18, 28 and 38, so the word ends at 48 within
    // the height of 54.
    const QString letters = QStringLiteral("MODE");
    for (int i = 0; i < letters.size(); ++i)
        p.drawText(QRect(4, 8 + 10 * i, 12, 10), Qt::AlignCenter, letters.mid(i, 1));

    p.setFont(QFont(QStringLiteral("Arial"), 6));
    p.setPen(duration ? red : QColor(Qt::white));
    p.drawText(QRect(18, 2, w - 20, 18), Qt::AlignCenter, QStringLiteral("Duration"));
    p.setPen(duration ? QColor(Qt::white) : red);
    p.drawText(QRect(18, h - 20, w - 20, 18), Qt::AlignCenter, QStringLiteral("Target"));

    const int railX = 43;
    const int railTop = 20;
    const int railBottom = h - 20;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(QStringLiteral("#888888")));
    p.drawRoundedRect(railX - 2, railTop, 4, railBottom - railTop, 2, 2);

    // The knob is centred on a rail end: y 20 for duration, 54 - 20 = 34 for anything else.
    const int knobY = duration ? railTop : railBottom;
    p.setBrush(red);
    p.drawEllipse(38, knobY - 5, 10, 10);
}

void ModeSwitchTime::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    mode = mode == QLatin1String("target") ? QStringLiteral("duration") : QStringLiteral("target");
    // Emitted after the change, so a slot that reads mode sees the new value.
    emit mode_changed(mode);
    update();
}

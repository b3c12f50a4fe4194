// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawer/switch.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int thumbOffX = 3;
constexpr int thumbOnX = 29;
const QColor trackOnColor(0x00, 0xaa, 0xff);   // #00aaff
const QColor trackOffColor(0x55, 0x55, 0x55);  // #555555
const QColor thumbColor(0xff, 0xff, 0xff);     // #ffffff
const QColor focusRingColor(0xff, 0xff, 0xff); // #ffffff

} // namespace

Switch::Switch(bool checked, QWidget *parent) : QAbstractButton(parent)
{
    // Checkable before anything asks for the accessible interface, which
    // takes its role (check box or push button) from it once.
    setCheckable(true);
    setChecked(checked);
    follow_state(checked);
    setFixedSize(44, 22);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize Switch::sizeHint() const
{
    return {44, 22};
}

void Switch::follow_state(bool checked)
{
    _checked = checked;
    _thumb_x = checked ? thumbOnX : thumbOffX;
}

void Switch::checkStateSet()
{
    // setChecked() from code or from a press; the button repaints and emits
    // toggled() after this, and only when the state changed.
    follow_state(isChecked());
}

void Switch::nextCheckState()
{
    // A click (Space, or a screen reader's toggle action): the button does
    // not call checkStateSet() then, so the thumb moves before toggled()
    // leaves.
    follow_state(!isChecked());
    setChecked(!isChecked());
}

void Switch::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setChecked(!isChecked());
    // No button press of the base class: the release would flip it again.
    QWidget::mousePressEvent(event);
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QColor track = _checked ? trackOnColor : trackOffColor;
    painter.setPen(QPen(track, 1));
    painter.setBrush(track);
    painter.drawRoundedRect(QRect(1, 3, 42, 16), 8, 8);

    painter.setPen(Qt::NoPen);
    painter.setBrush(thumbColor);
    painter.drawEllipse(QRect(_thumb_x, 5, 12, 12));

    if (hasFocus()) {
        painter.setPen(QPen(focusRingColor, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(0.5, 0.5, 43, 21), 10.5, 10.5);
    }
}

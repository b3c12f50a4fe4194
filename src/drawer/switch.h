// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

class QMouseEvent;

// A painted on/off switch of fixed size: a checkable button, so Tab reaches
// it, Space flips it and a screen reader reads it as a check box with its
// state. It flips at once on a left press (not on the release, as buttons
// do) and reports every change of state, by press, key or code, through
// toggled(); setChecked() with the state it already has emits nothing.
class Switch : public QAbstractButton {
    Q_OBJECT

public:
    explicit Switch(bool checked = false, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Mirrors of the button's state for the painting: _thumb_x is the left
    // edge of the thumb, 29 when on and 3 when off.
    bool _checked = false;
    int _thumb_x = 3;

protected:
    void checkStateSet() override;
    void nextCheckState() override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow_state(bool checked);
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// The full-width strip along the bottom edge of the desk window, shown while
// the drawer is closed; a left press on it asks for the drawer.
class DrawerHandle : public QWidget {
    Q_OBJECT

public:
    explicit DrawerHandle(QWidget *parent = nullptr);

signals:
    void open_requested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

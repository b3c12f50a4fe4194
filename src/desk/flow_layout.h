// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

// Places widgets left to right in lines, starts a new line when the next one
// does not fit, and centres every line. Reports the height its lines need for
// a width, so a scroll area can size the container to the cards it holds.
class FlowLayout : public QLayout {
    Q_OBJECT

public:
    explicit FlowLayout(QWidget *parent = nullptr, int margin = 0, int spacing = 10);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

    // Moves the item at `from` to `to`; the others keep their order.
    void move_item(int from, int to);

    // Breaks the items into lines within rect and, unless testOnly, places
    // them. Returns the height the lines take.
    int doLayout(const QRect &rect, bool testOnly) const;

    QList<QLayoutItem *> items;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A card built and styled the way the desk's cards were before they drew their
// state themselves: every widget of the card, with the look given by style
// sheets that Qt installs and re-polishes, the card's and the counter's sheet
// replaced whole for each state. Tests compare what the screen shows of a real
// card with this one. Its object name keeps the real cards' shared look off it.

#include "card/modeswitchtime.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reference_card {

inline QString initial_sheet()
{
    return QStringLiteral(R"(
QFrame#referenceCard {
    background-color: #111;
    border: 1px solid #00aaff;
    border-radius: 8px;
}
QFrame#referenceCard QLabel {
    border: none;
    background: transparent;
}
QFrame#referenceCard QLineEdit {
    background-color: #000;
    color: white;
    border: 1px solid #333;
    padding: 2px 4px;
    border-radius: 5px;
}
QFrame#referenceCard QComboBox {
    background-color: #000;
    color: white;
    border: 1px solid #333;
    padding: 2px 2px;
    border-radius: 5px;
}
QFrame#referenceCard QComboBox::drop-down {
    width: 12px;
    border: none;
}
)");
}

inline QString state_sheet(const QString &border)
{
    return QStringLiteral(R"(
QFrame#referenceCard {
    background-color: #111;
    border: 2px solid %1;
    border-radius: 8px;
}
QFrame#referenceCard QLabel {
    border: none;
    background: transparent;
}
QFrame#referenceCard QLineEdit, QFrame#referenceCard QComboBox {
    background-color: #000;
    color: white;
    border: 1px solid #333;
    padding: 2px 2px;
    border-radius: 5px;
}
)")
        .arg(border);
}

inline QString counter_sheet(const QString &color, int pixelSize)
{
    return QStringLiteral("color: %1; font-size: %2px; font-weight: bold;").arg(color).arg(pixelSize);
}

// A button's own sheet; on hover it turns grey with its face colour as text.
inline QString button_sheet(const char *background, const char *color)
{
    return QStringLiteral(R"(
QPushButton {
    background-color: %1;
    color: %2;
    border: none;
    border-radius: 6px;
    font-size: 16px;
    font-weight: bold;
    padding: 0px;
    margin: 0px;
}
QPushButton:hover {
    background-color: #666;
    color: %3;
}
)")
        .arg(QLatin1String(background), QLatin1String(color), QLatin1String(background));
}

struct Card {
    QFrame *frame = nullptr;
    ModeSwitchTime *modeSwitch = nullptr;
    QLineEdit *name = nullptr;
    QComboBox *pickers[3] = {};
    QPushButton *startButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QLabel *counter = nullptr;

    // The look of a state: the border colour ("" for the initial sheet), the
    // counter's colour and size.
    void show_state(const QString &border, const QString &counterColor, int counterSize)
    {
        frame->setStyleSheet(border.isEmpty() ? initial_sheet() : state_sheet(border));
        counter->setStyleSheet(counter_sheet(counterColor, counterSize));
    }

    void set_locked(bool locked)
    {
        name->setReadOnly(locked);
        for (QWidget *w : {static_cast<QWidget *>(pickers[0]), static_cast<QWidget *>(pickers[1]),
                           static_cast<QWidget *>(pickers[2]), static_cast<QWidget *>(startButton),
                           static_cast<QWidget *>(deleteButton)})
            w->setEnabled(!locked);
    }
};

// Made as the card's constructor made it, with `parent` as its parent.
inline Card make(QWidget *parent)
{
    Card c;
    c.frame = new QFrame(parent);
    c.frame->setObjectName(QStringLiteral("referenceCard"));
    c.frame->setFrameShape(QFrame::Box);
    c.frame->setFrameShadow(QFrame::Plain);
    c.frame->setLineWidth(1);
    c.modeSwitch = new ModeSwitchTime(c.frame);
    c.modeSwitch->setContentsMargins(0, 0, 0, 0);
    c.frame->setStyleSheet(initial_sheet());

    c.name = new QLineEdit(QStringLiteral("New event"), c.frame);
    c.name->setFixedHeight(26);
    for (int i = 0; i < 3; ++i) {
        auto *picker = new QComboBox(c.frame);
        picker->setEditable(true);
        picker->lineEdit()->setAlignment(Qt::AlignCenter);
        for (int item = 0; item < (i == 0 ? 24 : 60); ++item)
            picker->addItem(QStringLiteral("%1").arg(item, 2, 10, QLatin1Char('0')));
        picker->setInsertPolicy(QComboBox::NoInsert);
        picker->setCurrentIndex(0);
        picker->setFixedSize(46, 28);
        c.pickers[i] = picker;
    }
    c.startButton = new QPushButton(QStringLiteral("\u25B6"), c.frame);
    c.startButton->setFixedSize(26, 26);
    c.startButton->setStyleSheet(button_sheet("#00aaff", "#000000"));
    c.deleteButton = new QPushButton(QStringLiteral("\u2715"), c.frame);
    c.deleteButton->setFixedSize(26, 26);
    c.deleteButton->setStyleSheet(button_sheet("#ff0000", "#ffffff"));

    c.counter = new QLabel(QStringLiteral("--:--:--"), c.frame);
    c.counter->setMinimumWidth(120);
    c.counter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    c.counter->setAlignment(Qt::AlignCenter);
    c.counter->setFixedHeight(30);
    c.counter->setStyleSheet(counter_sheet(QStringLiteral("#00aaff"), 28));

    auto *separator1 = new QLabel(QStringLiteral(":"), c.frame);
    separator1->setAlignment(Qt::AlignCenter);
    separator1->setStyleSheet(QStringLiteral("color: #999;"));
    auto *separator2 = new QLabel(QStringLiteral(":"), c.frame);
    separator2->setAlignment(Qt::AlignCenter);
    separator2->setStyleSheet(QStringLiteral("color: #999;"));

    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(4);
    controls->addStretch();
    controls->addWidget(c.pickers[0]);
    controls->addWidget(separator1);
    controls->addWidget(c.pickers[1]);
    controls->addWidget(separator2);
    controls->addWidget(c.pickers[2]);
    controls->addWidget(c.startButton);
    controls->addWidget(c.deleteButton);
    controls->addStretch();

    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(2);
    layout->addWidget(c.name);
    layout->addLayout(controls);
    auto *counterRow = new QHBoxLayout;
    counterRow->setContentsMargins(0, 0, 0, 0);
    counterRow->setSpacing(24);
    counterRow->addStretch();
    counterRow->addWidget(c.modeSwitch);
    counterRow->addWidget(c.counter);
    counterRow->addStretch();
    layout->addLayout(counterRow);
    c.frame->setLayout(layout);
    return c;
}

} // namespace reference_card

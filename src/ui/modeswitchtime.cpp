#include "modeswitchtime.h"

ModeSwitchTime::ModeSwitchTime(QWidget *parent) : QWidget(parent)
{
    setFixedSize(68, 54);
}

void ModeSwitchTime::paintEvent(QPaintEvent *) {}

void ModeSwitchTime::mousePressEvent(QMouseEvent *) {}

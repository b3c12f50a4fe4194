// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the start-up benchmark: a Qt Widgets program that shows one
// label and nothing else, built with the same Qt and flags as the program.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Kelvo Timers"));
    label.resize(900, 600);
    label.show();
    return app.exec();
}

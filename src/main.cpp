#include "main_window.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(resource_path(QStringLiteral("assets/Kelvo-Timer.png"))));
    MainWindow window;
    window.show();
    return app.exec();
}

#include "app_id.h"
#include "attention.h"
#include "main_window.h"
#include "notifier.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kelvo_app_id));
    QApplication::setWindowIcon(QIcon(resource_path(QStringLiteral("assets/Kelvo-Timer.png"))));
    MainWindow window;
    Notifier notifier;
    Attention attention(&window, &notifier);
    window.show();
    return app.exec();
}

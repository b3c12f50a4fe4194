// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_id.h"
#include "attention.h"
#include "desk_keeper.h"
#include "main_window.h"
#include "notifier.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

namespace {

void describe(QCommandLineParser &parser, QCommandLineOption &newDesk)
{
    parser.setApplicationDescription(QApplication::translate(
        "main", "A desk of countdown timers. The desk is kept between runs."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(newDesk);
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QApplication::translate("main", "A timer set file to open instead of the kept desk."),
        QStringLiteral("[FILE]"));
}

// --help and --version need no display, so they are answered before the
// window system is asked for one.
bool only_text_wanted(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    }
    return false;
}

void print_error(const QString &text)
{
    std::fprintf(stderr, "kelvo-timers: %s\n", qPrintable(text));
}

// Runs work that the window's first picture does not need once that picture
// is made: Qt paints a window as it handles the window system's first expose
// of it, and the work is queued behind that. A window that is never exposed
// (started minimized, or covered) gets it after a second all the same.
class AfterFirstPicture : public QObject {
public:
    AfterFirstPicture(QWindow *window, std::function<void()> work)
        : QObject(window), work(std::move(work))
    {
        window->installEventFilter(this);
        QTimer::singleShot(1000, this, &AfterFirstPicture::run);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose)
            QMetaObject::invokeMethod(this, &AfterFirstPicture::run, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void run()
    {
        if (!work)
            return;
        std::exchange(work, nullptr)();
        deleteLater();
    }

    std::function<void()> work;
};

} // namespace

int main(int argc, char *argv[])
{
    // The kept desk goes to ~/.local/share/kelvo-timers.
    QCoreApplication::setApplicationName(QStringLiteral("kelvo-timers"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVO_VERSION));
    QCommandLineOption newDesk(QStringLiteral("new"),
                               QApplication::translate("main", "Start with an empty desk."));

    if (only_text_wanted(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        describe(parser, newDesk);
        parser.process(app);
        return 0;
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kelvo_app_id));
    QCommandLineParser parser;
    describe(parser, newDesk);
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1 || (files.size() == 1 && parser.isSet(newDesk))) {
        print_error(QApplication::translate("main", "give one FILE, or --new, not both"));
        return 2;
    }

    MainWindow window;
    Notifier notifier;
    Attention attention(&window, &notifier);
    DeskKeeper keeper(&window, DeskKeeper::default_path());
    if (keeper.path.isEmpty())
        print_error(
            QApplication::translate("main", "no folder to keep the desk in; it is not kept"));

    QString refusal;
    QString warning;
    keeper.open_at_start(files.value(0), parser.isSet(newDesk), &refusal, &warning);
    if (!refusal.isEmpty())
        print_error(refusal);

    window.show();
    // Reading the icon's image and making it the window's took a tenth of
    // the work before the first picture, and only the taskbar and the
    // window's frame show it: it comes just after that picture.
    if (QWindow *handle = window.windowHandle()) {
        new AfterFirstPicture(handle, [] {
            QApplication::setWindowIcon(
                QIcon(resource_path(QStringLiteral("assets/Kelvo-Timer.png"))));
        });
    }
    if (!warning.isEmpty()) {
        print_error(warning);
        QTimer::singleShot(0, &window, [&window, warning] {
            window.warn(QStringLiteral("Kelvo Timers"), warning);
        });
    }

    quit_on_termination_signals();
    const int code = app.exec();
    keeper.keep_now();
    return code;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The program's command line, read before any window system is asked for:
// a wrong command line is refused with its reason even without a display.
// The options of Qt's own (-platform, -style, ...) are taken and left to the
// application object.
class CommandLine {
public:
    // What the command line asks for.
    struct Request {
        bool help = false;
        bool version = false;
        // The desk to start with: a file as given, or an empty desk.
        QString file;
        bool fresh = false;
        // --add NAME (DURATION | --at TIME) [--stopped]
        bool add = false;
        QString name;
        std::int64_t seconds = 0;
        bool clockTime = false; // `seconds` is a time of day
        bool start = true;
        bool startAll = false;
        bool list = false;
        bool json = false;
        // --background: the window stays hidden; the desk runs in the tray.
        bool background = false;

        // A request for a script: answered by the running desk when there is one.
        bool scripted() const { return add || startAll || list; }
    };

    CommandLine();

    // `arguments` as main() gets them, the program first. Empty, with the
    // reason in *error, when they ask for nothing this program does.
    std::optional<Request> parse(const QStringList &arguments, QString *error);

    // For --help and --version, which need an application object.
    QCommandLineParser parser;

private:
    QCommandLineOption newDesk;
    QCommandLineOption add;
    QCommandLineOption at;
    QCommandLineOption stopped;
    QCommandLineOption startAll;
    QCommandLineOption list;
    QCommandLineOption json;
    QCommandLineOption background;
    QCommandLineOption helpOption;
    QCommandLineOption versionOption;
};

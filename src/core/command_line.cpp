// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/command_line.h"

#include "core/desk_requests.h"
#include "core/timer_set_file.h"
#include "core/timer_text.h"

#include <QCoreApplication>

// Declares every option the program accepts and turns an argument list into one checked Request.
// The constructor builds the options as members and registers them with the parser once, together
// with hidden entries for the words Qt reads itself. parse() then queries the parser through those
// same members, refuses combinations that make no sense, and fills the Request field by field. It
// carries nothing out: the caller gets a Request to act on, or no value and a reason.
CommandLine::CommandLine()
    : newDesk(QStringLiteral("new"),
              QCoreApplication::translate("CommandLine", "Start with an empty desk.")),
      add(QStringLiteral("add"),
          QCoreApplication::translate(
              "CommandLine",
              "Add a timer called NAME, counting DURATION (90s, 4m, 1h30m, 01:30:00) or to the "
              "clock time given with --at, and start it. NAME alone may carry the time, as "
              "typed on the desk: \"pasta 9m\", \"tea 3:30\", \"bus at 17:30\"."),
          QStringLiteral("NAME")),
      at(QStringLiteral("at"),
         QCoreApplication::translate("CommandLine",
                                     "With --add: count to this clock time (HH:MM or HH:MM:SS)."),
         QStringLiteral("TIME")),
      stopped(QStringLiteral("stopped"),
              QCoreApplication::translate("CommandLine",
                                          "With --add: add the timer without starting it.")),
      startAll(QStringLiteral("start-all"),
               QCoreApplication::translate("CommandLine", "Start every timer on the desk.")),
      list(QStringLiteral("list"),
           QCoreApplication::translate(
               "CommandLine",
               "Print the desk's timers, one a line: id, name, mode, state and seconds left "
               "(below zero: over), separated by tabs.")),
      json(QStringLiteral("json"),
           QCoreApplication::translate("CommandLine", "With --list: print the timers as JSON.")),
      background(QStringLiteral("background"),
                 QCoreApplication::translate(
                     "CommandLine",
                     "Start with the window hidden: the desk runs in the tray, and starting "
                     "the program again shows it.")),
      helpOption(
          QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
          QCoreApplication::translate("CommandLine", "Displays help on commandline options.")),
      versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                    QCoreApplication::translate("CommandLine", "Displays version information."))
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "A desk of countdown timers. The desk is kept between runs; one desk runs per "
        "session, and a second start hands its request to it."));
    // Qt's own options are single-dash words ("-platform offscreen").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    for (const QCommandLineOption &o :
         {newDesk, add, at, stopped, startAll, list, json, background})
        parser.addOption(o);
    // Positional declarations only shape the help text; QCommandLineParser doesn't enforce them.
    // FILE and DURATION arrive in one plain list, and parse() decides which is which by whether
    // --add was given.
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate("CommandLine",
                                    "A timer set file to open instead of the kept desk."),
        QStringLiteral("[FILE]"));
    parser.addPositionalArgument(
        QStringLiteral("DURATION"),
        QCoreApplication::translate("CommandLine", "With --add: how long the timer counts."),
        QStringLiteral("[DURATION]"));

    // What QGuiApplication and QApplication read for themselves.
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "display",
                             "geometry", "title", "style", "stylesheet", "session"}) {
        // The value name makes the parser take the next word as the option's value. Without it,
        // "offscreen" in "-platform offscreen" would count as a positional and be taken for a
        // FILE.
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync", "help-all"}) {
        // Switches without a value name leave the next word alone, so a FILE after "-reverse" is
        // still seen as one.
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
}

// Checks run in order and the first failure ends the parse, so the error holds a single reason. On
// success the error text is left untouched.
std::optional<CommandLine::Request> CommandLine::parse(const QStringList &arguments, QString *error)
{
    // The error pointer may be null; the refusal then shows only as an empty result.
    const auto refuse = [error](const QString &reason) -> std::optional<Request> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    // Unlike process(), parse() neither prints nor exits, so unknown options and missing values
    // come back as a refusal too.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());

    Request r;
    r.help = parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"));
    r.version = parser.isSet(versionOption);
    // Help and version win over the combination rules below: "--help --json" is accepted, with the
    // other fields left at their defaults.
    if (r.help || r.version)
        return r;

    QStringList positional = parser.positionalArguments();
    r.fresh = parser.isSet(newDesk);
    r.add = parser.isSet(add);
    r.startAll = parser.isSet(startAll);
    r.list = parser.isSet(list);
    r.json = parser.isSet(json);
    // True whenever --stopped is absent, even without --add, so it means something only together
    // with the add field.
    r.start = !parser.isSet(stopped);
    r.background = parser.isSet(background);

    // value() returns just the last of repeated values, so a second --add would otherwise silently
    // replace the first.
    if (parser.values(add).size() > 1)
        return refuse(QCoreApplication::translate("CommandLine", "give --add once"));
    if (!r.add && (parser.isSet(at) || parser.isSet(stopped)))
        return refuse(
            QCoreApplication::translate("CommandLine", "--at and --stopped go with --add"));
    if (r.json && !r.list)
        return refuse(QCoreApplication::translate("CommandLine", "--json goes with --list"));
    // --at and --stopped need no mention here: without --add they were refused above, and with it
    // this check refuses.
    if (r.list && (r.add || r.startAll || r.fresh || r.background || !positional.isEmpty()))
        return refuse(
            QCoreApplication::translate("CommandLine", "--list goes alone (or with --json)"));
    if (r.add) {
        r.name = parser.value(add);
        // Measured in UTF-16 units and before any time is split off, so for "pasta 9m" the limit
        // covers the whole line.
        if (r.name.size() > timer_set_file::max_text_length)
            return refuse(
                QCoreApplication::translate(
                    "CommandLine", "the name has %1 characters, more than the %2 a timer takes")
                    .arg(r.name.size())
                    .arg(timer_set_file::max_text_length));
        QString reason;
        std::optional<std::int64_t> seconds;
        if (parser.isSet(at)) {
            r.clockTime = true;
            if (!positional.isEmpty())
                return refuse(QCoreApplication::translate(
                    "CommandLine", "give --add NAME either a DURATION or --at TIME, not both"));
            seconds = desk_requests::parse_clock_time(parser.value(at), &reason);
        } else if (positional.isEmpty()) {
            // The timer typed as one line: --add "pasta 9m", --add "bus at 17:30".
            const std::optional<timer_text::Entry> entry = timer_text::parse(r.name, &reason);
            // Checked here and not left to the shared check below, because the entry is
            // dereferenced next.
            if (!entry)
                return refuse(reason);
            // A line holding a time but no name gets the name a new Timer starts with.
            r.name = entry->name.isEmpty() ? Timer().name : entry->name;
            r.clockTime = entry->mode == TimerMode::Target;
            seconds = entry->seconds;
        } else {
            if (positional.size() != 1)
                return refuse(QCoreApplication::translate(
                    "CommandLine", "--add NAME needs one DURATION (90s, 4m, 1h30m, 01:30:00) or "
                                   "--at TIME"));
            // Taking the duration out of the list matters: with "--add tea 4m" the list ends up
            // empty, whereas a "4m" left behind would be refused below as a FILE given with --add.
            seconds = desk_requests::parse_duration(positional.takeFirst(), &reason);
        }
        // Shared by all three ways of giving the time; the reason comes from whichever parser ran.
        if (!seconds)
            return refuse(reason);
        r.seconds = *seconds;
    }
    // Every --add path that gets this far has left the list empty, so what remains can only be
    // files.
    if (positional.size() > 1)
        return refuse(QCoreApplication::translate("CommandLine", "give one FILE"));
    // --background is not in this list, so a FILE may be opened with the window hidden.
    if (!positional.isEmpty() && (r.fresh || r.add || r.startAll))
        return refuse(QCoreApplication::translate(
            "CommandLine",
            "give a FILE alone, or --new, --add or --start-all, not a FILE with them"));
    // value(0) yields an empty string for an empty list, which is how a request without a FILE
    // looks.
    r.file = positional.value(0);
    return r;
}

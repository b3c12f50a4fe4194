// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/autostart.h"

#include "desktop/app_id.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace autostart {

// Empty when Qt knows no writable configuration folder; enabled() then reports off and
// set_enabled() fails before touching the disk.
QString entry_path()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    return config + QStringLiteral("/autostart/%1.desktop").arg(QLatin1String(kelvo_app_id));
}

// The file's presence is the whole state: its contents are not read.
bool enabled()
{
    const QString path = entry_path();
    return !path.isEmpty() && QFileInfo::exists(path);
}

QByteArray entry(const QString &program)
{
    QString exec = program;
    // The Exec key's quoting: a quoted argument escapes ", `, $ and \.
    if (exec.contains(QRegularExpression(QStringLiteral("[\\s\"'`$\\\\]")))) {
        // Backslashes go first, or the ones put before the other characters below would be doubled
        // too. The path /opt/a$b becomes "/opt/a\$b" in quotes here, and "/opt/a\\$b" after the
        // doubling for the string value.
        exec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        for (const char c : {'"', '`', '$'})
            exec.replace(QLatin1Char(c), QStringLiteral("\\") + QLatin1Char(c));
        exec = QLatin1Char('"') + exec + QLatin1Char('"');
    }
    // A backslash in a desktop entry's string value is itself escaped.
    exec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // The three values are filled in by one arg() call, so a "%1" inside the program's path is not
    // taken for a placeholder.
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Kelvo Timers\n"
                                  "Comment=%1\n"
                                  "Exec=%2 --background\n"
                                  "Icon=%3\n"
                                  "Terminal=false\n"
                                  "X-GNOME-Autostart-enabled=true\n")
                       .arg(QCoreApplication::translate(
                                "autostart", "Keeps the desk's timers running in the tray"),
                            exec, QLatin1String(kelvo_app_id));
    return text.toUtf8();
}

bool set_enabled(bool on, const QString &program, QString *error)
{
    const QString path = entry_path();
    // Returns false so that a failing step can report and leave in one statement; `error` may be
    // null.
    const auto fail = [error, &path](const QString &reason) {
        if (error)
            *error = QCoreApplication::translate("autostart", "%1: %2")
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    // Handled apart from `fail`, whose message would begin with an empty path.
    if (path.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("autostart", "there is no configuration folder");
        return false;
    }
    // Turning off what is already off succeeds.
    if (!on) {
        QFile file(path);
        if (file.exists() && !file.remove())
            return fail(file.errorString());
        return true;
    }
    // QSaveFile does not create missing folders.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QCoreApplication::translate("autostart", "the folder could not be made"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // A failed write is not checked here because commit() reports it; until commit() succeeds, an
    // earlier entry stays as it was.
    file.write(entry(program));
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace autostart

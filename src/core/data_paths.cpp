// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/data_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace data_paths {

// Builds the path of the desk file without creating any folder: desk_file_path() extends
// data_home(), which relies on xdg_home() outside test mode.
QString xdg_home(const char *variable, const QString &under_home)
{
    const QString value = qEnvironmentVariable(variable);
    if (value.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + under_home);
}

QString data_home()
{
    if (QStandardPaths::isTestModeEnabled())
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return xdg_home("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}

QString desk_file_path()
{
    QString folder = data_home();
    // Going on from an empty folder would give a path starting at the file system's root.
    if (folder.isEmpty())
        return {};
    for (const QString &name :
         {QCoreApplication::organizationName(), QCoreApplication::applicationName()}) {
        // An unset name is skipped, which avoids a doubled slash.
        if (!name.isEmpty())
            folder += QLatin1Char('/') + name;
    }
    return folder + QStringLiteral("/desk.json");
}

} // namespace data_paths

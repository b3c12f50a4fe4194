// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/places.h"

#include "desk/main_window.h"

#include <QFileInfo>
#include <QSettings>

namespace {
// Carries the window's geometry and last folder from one run to the next under two keys. A missing
// geometry, or a folder that is no longer a directory, leaves the window's present value alone,
// while saving writes both values unconditionally.
const QString geometryKey = QStringLiteral("window/geometry");
const QString folderKey = QStringLiteral("files/lastFolder");
} // namespace

void Places::restore(MainWindow *window, QSettings &settings)
{
    const QByteArray geometry = settings.value(geometryKey).toByteArray();
    if (!geometry.isEmpty())
        window->restoreGeometry(geometry);
    const QString folder = settings.value(folderKey).toString();
    // A folder that has gone since leaves the dialogs where they would start.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        window->lastFolder = folder;
}

void Places::save(const MainWindow *window, QSettings &settings)
{
    settings.setValue(geometryKey, window->saveGeometry());
    settings.setValue(folderKey, window->lastFolder);
    // Writes the values out now instead of leaving them to the event loop or the destructor.
    settings.sync();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/main_window.h"
#include "desktop/places.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The window's size and place and the dialogs' folder, from one run to the next.
class TestPlaces : public QObject {
    Q_OBJECT

private slots:
    // Two windows share one settings file: the first is changed, saved and destroyed, and the
    // second, built from nothing, must read both values back.
    void aRunGetsBackWhatTheLastOneLeft()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("places.conf"));
        const QString folder = dir.filePath(QStringLiteral("timers"));
        // The folder has to exist, because a saved folder that is gone is not restored, as the
        // next test shows.
        QVERIFY(QDir().mkpath(folder));
        {
            // The block ends before anything is read, so this QSettings has written its pending
            // changes to the file.
            MainWindow window;
            window.resize(640, 480);
            window.lastFolder = folder;
            QSettings settings(ini, QSettings::IniFormat);
            Places::save(&window, settings);
        }
        MainWindow window;
        // The size differs before the restore, so 640 by 480 afterwards can only come from the
        // file.
        QCOMPARE(window.size(), QSize(900, 600));
        QSettings settings(ini, QSettings::IniFormat);
        Places::restore(&window, settings);
        QCOMPARE(window.size(), QSize(640, 480));
        QCOMPARE(window.lastFolder, folder);
    }

    void aFolderThatHasGoneIsNotTaken()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("places.conf"));
        {
            QSettings settings(ini, QSettings::IniFormat);
            // Nothing creates "gone" in the temporary folder, so the stored path leads nowhere.
            settings.setValue(QStringLiteral("files/lastFolder"), dir.filePath(QStringLiteral("gone")));
        }
        MainWindow window;
        // Taken before the restore, as the value that must survive it.
        const QString first = window.lastFolder;
        QSettings settings(ini, QSettings::IniFormat);
        Places::restore(&window, settings);
        QCOMPARE(window.lastFolder, first);
        QVERIFY(QFileInfo(first).isDir());
    }

    // The first run's dialogs start in the Documents folder, not in whatever
    // folder the program was started from.
    void theFirstRunStartsInDocuments()
    {
        MainWindow window;
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(window.lastFolder, QFileInfo(documents).isDir() ? documents : QDir::homePath());
        // The two may only agree when the test itself is run from Documents.
        QVERIFY(window.lastFolder != QDir::currentPath() || QDir::currentPath() == documents);
    }
};

QTEST_MAIN(TestPlaces)
#include "tst_places.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/autostart.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The session's autostart entry that the drawer's switch writes and removes.
class TestAutostart : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. Assigning the new folder
    // destroys the previous one along with its files, so an entry left by one test cannot make
    // enabled() true in the next.
    void init()
    {
        config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
    }

    void exec_line_data();
    void exec_line();
    void switch_on_and_off();
    void folder_that_cannot_be_made();

private:
    std::unique_ptr<QTemporaryDir> config;
};

void TestAutostart::exec_line_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");

    QTest::newRow("a plain path") << "/usr/bin/kelvo-timers"
                                  << "Exec=/usr/bin/kelvo-timers --background";
    QTest::newRow("a space is quoted") << "/opt/My Apps/kelvo-timers"
                                       << "Exec=\"/opt/My Apps/kelvo-timers\" --background";
    // The file must hold two backslashes before the dollar. The quoted argument needs \$, and the
    // backslash in it is doubled again because the Exec value is itself an escaped string: a$b
    // becomes a\$b, then a\\$b.
    QTest::newRow("a dollar is escaped twice over")
        << "/opt/a$b/kelvo-timers"
        << "Exec=\"/opt/a\\\\$b/kelvo-timers\" --background";
    QTest::newRow("a quote") << "/opt/a\"b/k"
                             << "Exec=\"/opt/a\\\\\"b/k\" --background";
}

void TestAutostart::exec_line()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    // Splitting first makes contains() compare whole lines, so extra text before or after the
    // expected Exec line fails the test.
    const QStringList lines = QString::fromUtf8(autostart::entry(program)).split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(exec), qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    QVERIFY(lines.contains(QStringLiteral("Icon=io.github.kelvo.Timers")));
}

void TestAutostart::switch_on_and_off()
{
    const QString path =
        config->path() + QStringLiteral("/autostart/io.github.kelvo.Timers.desktop");
    QCOMPARE(autostart::entry_path(), path);
    QVERIFY(!autostart::enabled());
    // Off when it is off already is no error.
    QString error;
    QVERIFY2(autostart::set_enabled(false, QStringLiteral("/usr/bin/kelvo-timers"), &error),
             qPrintable(error));

    QVERIFY2(autostart::set_enabled(true, QStringLiteral("/usr/bin/kelvo-timers"), &error),
             qPrintable(error));
    QVERIFY(autostart::enabled());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compares bytes with entry() itself. What those bytes should say is checked in exec_line.
    QCOMPARE(file.readAll(), autostart::entry(QStringLiteral("/usr/bin/kelvo-timers")));
    file.close();

    QVERIFY2(autostart::set_enabled(false, QStringLiteral("/usr/bin/kelvo-timers"), &error),
             qPrintable(error));
    QVERIFY(!autostart::enabled());
    // Looks at the disk as well, since enabled() alone would not show that the file is gone.
    QVERIFY(!QFile::exists(path));
}

void TestAutostart::folder_that_cannot_be_made()
{
    // A file where the folder should be.
    QFile blocker(config->path() + QStringLiteral("/autostart"));
    // Opening for writing creates an empty file. With the name taken, the folder cannot be made
    // even when the test runs as root, which removed write permission would not ensure.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    QVERIFY(!autostart::set_enabled(true, QStringLiteral("/usr/bin/kelvo-timers"), &error));
    QVERIFY2(error.contains(QStringLiteral("autostart")), qPrintable(error));
    QVERIFY(!autostart::enabled());
}

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"

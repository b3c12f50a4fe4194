// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/data_paths.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>

namespace {

// Sets or, for a null value, unsets an environment variable.
void set_env(const char *name, const QByteArray &value)
{
    // A null array and an empty one are different cases: QByteArray() removes the variable, while
    // QByteArray("") sets it to an empty string. The "unset" and "empty" rows below rely on this.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

} // namespace

// The XDG folders: only absolute values count; anything else falls back to the home folder.
class TestDataPaths : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // qgetenv() gives a null array for a variable that is not set, so cleanup() can pass these
        // to set_env() and leave an unset variable unset again.
        home = qgetenv("HOME");
        dataHome = qgetenv("XDG_DATA_HOME");
        stateHome = qgetenv("XDG_STATE_HOME");
    }
    void init() { qputenv("HOME", "/home/tester"); }
    // Qt Test runs this after each data row, also after a failed one, so the process-wide
    // environment, names and test mode do not leak into the next row.
    void cleanup()
    {
        set_env("HOME", home);
        set_env("XDG_DATA_HOME", dataHome);
        set_env("XDG_STATE_HOME", stateHome);
        QCoreApplication::setOrganizationName(QString());
        QCoreApplication::setApplicationName(QString());
        QStandardPaths::setTestModeEnabled(false);
    }

    void xdg_home_data();
    void xdg_home();
    void desk_file_path_data();
    void desk_file_path();
    void test_mode_keeps_away_from_the_users_files();

private:
    QByteArray home;
    QByteArray dataHome;
    QByteArray stateHome;
};

void TestDataPaths::xdg_home_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value"); // null: unset
    QTest::addColumn<QString>("folder");

    // The fallback is the HOME that init() sets plus the suffix that xdg_home() passes in.
    const QString share = QStringLiteral("/home/tester/.local/share");
    QTest::newRow("absolute") << QByteArray("XDG_DATA_HOME") << QByteArray("/srv/data")
                              << "/srv/data";
    QTest::newRow("absolute, trailing and doubled slashes")
        << QByteArray("XDG_DATA_HOME") << QByteArray("/srv//data/") << "/srv/data";
    QTest::newRow("relative") << QByteArray("XDG_DATA_HOME") << QByteArray("data") << share;
    QTest::newRow("relative to the present folder")
        << QByteArray("XDG_DATA_HOME") << QByteArray("./data") << share;
    QTest::newRow("a tilde is not the home folder")
        << QByteArray("XDG_DATA_HOME") << QByteArray("~/data") << share;
    QTest::newRow("empty") << QByteArray("XDG_DATA_HOME") << QByteArray("") << share;
    QTest::newRow("unset") << QByteArray("XDG_DATA_HOME") << QByteArray() << share;
    QTest::newRow("another variable, relative")
        << QByteArray("XDG_STATE_HOME") << QByteArray("state") << "/home/tester/.local/state";
    QTest::newRow("another variable, absolute")
        << QByteArray("XDG_STATE_HOME") << QByteArray("/var/tester") << "/var/tester";
}

void TestDataPaths::xdg_home()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(QString, folder);

    set_env(variable.constData(), value);
    // Any variable other than XDG_DATA_HOME gets the state suffix, so a row for a third variable
    // needs its own case here.
    const QString underHome = variable == "XDG_DATA_HOME" ? QStringLiteral("/.local/share")
                                                          : QStringLiteral("/.local/state");
    QCOMPARE(data_paths::xdg_home(variable.constData(), underHome), folder);
    // data_home() takes no variable name, so only the rows that set XDG_DATA_HOME say anything
    // about its result.
    if (variable == "XDG_DATA_HOME")
        QCOMPARE(data_paths::data_home(), folder);
}

void TestDataPaths::desk_file_path_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("organization");
    QTest::addColumn<QString>("path");

    QTest::newRow("the program's folder") << QByteArray("/srv/data") << ""
                                          << "/srv/data/kelvo-timers/desk.json";
    QTest::newRow("relative value: under the home folder")
        << QByteArray("data") << ""
        << "/home/tester/.local/share/kelvo-timers/desk.json";
    // The organization adds one level, /srv/data/kelvo/kelvo-timers; with the empty name of the
    // other rows that level is left out and no doubled slash remains.
    QTest::newRow("an organization's folder above the program's")
        << QByteArray("/srv/data") << "kelvo"
        << "/srv/data/kelvo/kelvo-timers/desk.json";
}

void TestDataPaths::desk_file_path()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, organization);
    QFETCH(QString, path);

    qputenv("XDG_DATA_HOME", value);
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(QStringLiteral("kelvo-timers"));
    QCOMPARE(data_paths::desk_file_path(), path);
}

void TestDataPaths::test_mode_keeps_away_from_the_users_files()
{
    // With test mode off, this value gives /srv/data/kelvo-timers/desk.json, as the first row of
    // desk_file_path_data() shows; test mode has to win over it.
    qputenv("XDG_DATA_HOME", "/srv/data");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("kelvo-timers"));
    const QString path = data_paths::desk_file_path();
    // Only a part and the end of the path are compared, which leaves the exact test folder to Qt.
    QVERIFY2(path.contains(QLatin1String("qttest")), qPrintable(path));
    QVERIFY2(path.endsWith(QLatin1String("/kelvo-timers/desk.json")), qPrintable(path));
}

// The class has Q_OBJECT and is defined in a .cpp file, so its moc output must be included after
// it.
QTEST_GUILESS_MAIN(TestDataPaths)
#include "tst_data_paths.moc"

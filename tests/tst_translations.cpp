// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/translations.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// Which translation the program takes for a list of the user's languages, and
// that Qt's own dialogs follow it.
class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void takesTheFirstLanguageItHas_data();
    void takesTheFirstLanguageItHas();
    void goneWithTheObject();
    void commandLineSpeaksTheLanguage_data();
    void commandLineSpeaksTheLanguage();
};

// Each row gives the language list, the code expected from language() and one text each from the
// program's and Qt's translation. An empty code stands for English, the language of the source
// texts, so those rows expect the texts as written in the code.
void TestTranslations::takesTheFirstLanguageItHas_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("cancel");

    const QString english = QStringLiteral("Save");
    const QString german = QStringLiteral("Speichern");
    const QString qtEnglish = QStringLiteral("Cancel");
    const QString qtGerman = QStringLiteral("Abbrechen");
    QTest::newRow("German") << QStringList{"de-DE"} << "de" << german << qtGerman;
    QTest::newRow("Swiss German") << QStringList{"de-CH", "en-US"} << "de" << german << qtGerman;
    // The search goes on past a language without a translation, and the region doesn't matter:
    // ja-JP is skipped, then de-AT gives "de".
    QTest::newRow("no translation, then German")
        << QStringList{"ja-JP", "de-AT"} << "de" << german << qtGerman;
    // English counts as found although it has no translation to load. The search ends at en-GB and
    // must not reach de-DE behind it.
    QTest::newRow("English before German")
        << QStringList{"en-GB", "de-DE"} << "" << english << qtEnglish;
    QTest::newRow("C locale") << QStringList{"C"} << "" << english << qtEnglish;
    QTest::newRow("no language at all") << QStringList{} << "" << english << qtEnglish;
    QTest::newRow("none the program has") << QStringList{"ja-JP"} << "" << english << qtEnglish;
}

void TestTranslations::takesTheFirstLanguageItHas()
{
    QFETCH(QStringList, languages);
    QFETCH(QString, language);
    QFETCH(QString, save);
    QFETCH(QString, cancel);

    // Has to be a named object that lives to the end of the test: the texts are translated only
    // while it exists, as goneWithTheObject() checks.
    const Translations translations(languages);
    QCOMPARE(translations.language(), language);
    // Qt's texts must come along exactly when the program's do, or a German window would open
    // English dialogs.
    QCOMPARE(translations.has_qt_translation(), !language.isEmpty());
    QCOMPARE(QCoreApplication::translate("MainWindow", "Save"), save);
    // The text of Qt's own Cancel buttons, in its dialogs and warnings.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
}

void TestTranslations::goneWithTheObject()
{
    {
        // The inner block ends this object's life before the second half of the test looks the
        // same texts up again.
        const Translations translations(QStringList{QStringLiteral("de-DE")});
        QCOMPARE(QCoreApplication::translate("DeskModel", "Desk locked"),
                 QStringLiteral("Tisch gesperrt"));
    }
    QCOMPARE(QCoreApplication::translate("DeskModel", "Desk locked"),
             QStringLiteral("Desk locked"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// The rows run the built program itself. Help is expected to end with exit code 0, a command line
// it can't accept with 1.
void TestTranslations::commandLineSpeaksTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    QTest::newRow("help in German")
        << "de" << QStringList{"--help"} << 0 << "Mit einem leeren Tisch beginnen.";
    QTest::newRow("help in English")
        << "en" << QStringList{"--help"} << 0 << "Start with an empty desk.";
    QTest::newRow("a wrong line in German")
        << "de" << QStringList{"--json"} << 1 << "--json geh\u00f6rt zu --list";
    QTest::newRow("a wrong duration in German")
        << "de" << QStringList{"--add", "Tea", "4x"} << 1 << "\u201e4x\u201c ist keine Dauer";
    // Unlike the rows above, this message is Qt's own, so it shows that Qt's translation is loaded
    // before the arguments are parsed.
    QTest::newRow("an unknown option, in Qt's German")
        << "de" << QStringList{"--bogus"} << 1 << "Unbekannte Option 'bogus'";
}

void TestTranslations::commandLineSpeaksTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LANGUAGE alone differs between the rows. LANG and LC_ALL are fixed, so the locale of the
    // machine that runs the tests can't change the outcome.
    environment.insert(QStringLiteral("LANGUAGE"), language);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KELVO_PROGRAM), arguments);
    // Also false when the program could not be started, so a wrong path fails here and not at the
    // exit code.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), exitCode);
    // Both streams are joined, so a row needn't say which of them carries its text.
    const QString out =
        QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
    QVERIFY2(out.contains(said), qPrintable(out));
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"

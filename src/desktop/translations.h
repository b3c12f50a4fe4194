// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

// The program in the user's language: the first of the user's languages that
// the program has a translation for (translations/kelvo-timers_<language>.ts,
// embedded under :/i18n), and Qt's own translation of its dialogs and buttons
// in the same language. English, the language of the sources, needs neither;
// an English locale before a translated one in the list keeps the program in
// English. Installed in the application for the object's lifetime.
class Translations {
public:
    explicit Translations(const QStringList &languages = QLocale::system().uiLanguages());
    ~Translations();
    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;

    // The translation's language as lrelease named it ("de"), empty for English.
    QString language() const;
    // Whether Qt's own translation for that language was found too.
    bool has_qt_translation() const;

private:
    std::unique_ptr<QTranslator> program;
    std::unique_ptr<QTranslator> qt;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

// Installs the program's translator for the first language that loads, then Qt's own for the same
// language, and keeps both until the destructor removes them in reverse order. If no program
// translation loads, Qt's is not tried either, so the dialogs never speak another language than
// the program.
Translations::Translations(const QStringList &languages)
{
    auto found = std::make_unique<QTranslator>();
    for (const QString &name : languages) {
        const QLocale locale(name);
        // The sources are English: an English locale wants no translation,
        // not the next language of the list.
        if (locale.language() == QLocale::English || locale.language() == QLocale::C)
            break;
        if (found->load(locale, QStringLiteral("kelvo-timers"), QStringLiteral("_"),
                        QStringLiteral(":/i18n"))) {
            program = std::move(found);
            break;
        }
    }
    if (!program)
        return;
    QCoreApplication::installTranslator(program.get());

    auto qtOwn = std::make_unique<QTranslator>();
    // The language comes from the loaded file, not from the list's entry: de_AT served by a German
    // file named "de" looks for qtbase in "de".
    if (qtOwn->load(QLocale(program->language()), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qt = std::move(qtOwn);
        QCoreApplication::installTranslator(qt.get());
    }
}

Translations::~Translations()
{
    if (qt)
        QCoreApplication::removeTranslator(qt.get());
    if (program)
        QCoreApplication::removeTranslator(program.get());
}

QString Translations::language() const
{
    return program ? program->language() : QString();
}

bool Translations::has_qt_translation() const
{
    return qt != nullptr;
}

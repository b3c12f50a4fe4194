// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/desk_search.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The desk in GNOME Shell's search: org.gnome.Shell.SearchProvider2 at
// /io/github/kelvo/Timers/SearchProvider on the desk's bus name
// (dist/io.github.kelvo.Timers.search-provider.ini tells the Shell). Each of
// DeskSearch's offers is a result; activating it runs it.
class SearchProvider : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")

public:
    static constexpr const char *path = "/io/github/kelvo/Timers/SearchProvider";

    explicit SearchProvider(DeskService *service);

public slots:
    QStringList GetInitialResultSet(const QStringList &terms);
    QStringList GetSubsearchResultSet(const QStringList &previous, const QStringList &terms);
    QList<QVariantMap> GetResultMetas(const QStringList &ids);
    void ActivateResult(const QString &id, const QStringList &terms, uint timestamp);
    void LaunchSearch(const QStringList &terms, uint timestamp);

private:
    DeskSearch search;
    DeskService *service;
};

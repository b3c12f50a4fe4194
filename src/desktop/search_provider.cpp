// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/search_provider.h"

#include "desktop/app_id.h"
#include "desktop/desk_service.h"

#include <QDBusMetaType>

// Answers the Shell's D-Bus calls through DeskSearch. A search gives back only ids, which return
// later to be described or run; the provider keeps no result list, so each id is looked up afresh.
// As a child of the service, it goes when the service does.
SearchProvider::SearchProvider(DeskService *deskService)
    : QObject(deskService), search(deskService), service(deskService)
{
    // QtDBus can marshal the reply of GetResultMetas() only once its type is registered.
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

QStringList SearchProvider::GetInitialResultSet(const QStringList &terms)
{
    QStringList ids;
    for (const DeskSearch::Offer &o : search.offers(terms))
        ids << o.id;
    return ids;
}

QStringList SearchProvider::GetSubsearchResultSet(const QStringList &, const QStringList &terms)
{
    // The desk is small: searching it again is as quick as narrowing.
    return GetInitialResultSet(terms);
}

QList<QVariantMap> SearchProvider::GetResultMetas(const QStringList &ids)
{
    QList<QVariantMap> metas;
    for (const QString &id : ids) {
        // An id that no longer has an offer is left out, so the reply may be shorter than `ids`.
        const std::optional<DeskSearch::Offer> o = search.offer(id);
        if (!o)
            continue;
        metas.append(QVariantMap{
            {QStringLiteral("id"), o->id},
            {QStringLiteral("name"), o->title},
            {QStringLiteral("description"), o->description},
            {QStringLiteral("gicon"), QString::fromLatin1(kelvo_app_id)},
        });
    }
    return metas;
}

void SearchProvider::ActivateResult(const QString &id, const QStringList &, uint)
{
    search.run(id);
}

void SearchProvider::LaunchSearch(const QStringList &, uint)
{
    service->Activate();
}

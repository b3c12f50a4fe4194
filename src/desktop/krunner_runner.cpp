// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/krunner_runner.h"

#include "desktop/app_id.h"
#include "desktop/desk_service.h"

#include <QDBusMetaType>

// Answers KRunner's calls on the D-Bus from what the desk search offers. The stream operators turn
// matches and actions into D-Bus structures, and the order of the fields there is the wire
// signature, so reading and writing must keep to the same one. Match() turns offers into matches
// and folds the pause and minute offers into the actions of the match with the same id; Run() puts
// the offer's id together again from the match and the action chosen. Both rely on ids of the form
// "kind:rest".
QDBusArgument &operator<<(QDBusArgument &argument, const RunnerMatch &match)
{
    argument.beginStructure();
    argument << match.id << match.text << match.icon << match.type << match.relevance
             << match.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, RunnerMatch &match)
{
    argument.beginStructure();
    argument >> match.id >> match.text >> match.icon >> match.type >> match.relevance >>
        match.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const RunnerAction &action)
{
    argument.beginStructure();
    argument << action.id << action.text << action.icon;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, RunnerAction &action)
{
    argument.beginStructure();
    argument >> action.id >> action.text >> action.icon;
    argument.endStructure();
    return argument;
}

namespace {

const QString pause_action = QStringLiteral("pause");
const QString minute_action = QStringLiteral("minute");

} // namespace

KRunnerRunner::KRunnerRunner(DeskService *service) : QObject(service), search(service)
{
    // QtDBus can only marshal a custom type once it is registered, and a list counts as a type of
    // its own, so both the structures and their lists are needed for the slots' return values.
    qDBusRegisterMetaType<RunnerMatch>();
    qDBusRegisterMetaType<QList<RunnerMatch>>();
    qDBusRegisterMetaType<RunnerAction>();
    qDBusRegisterMetaType<QList<RunnerAction>>();
}

// Lists every action once for the whole runner; each match then names by id those that apply to
// it.
QList<RunnerAction> KRunnerRunner::Actions()
{
    return {{pause_action, tr("Pause"), QStringLiteral("media-playback-pause")},
            {minute_action, tr("+1 minute"), QStringLiteral("list-add")}};
}

QList<RunnerMatch> KRunnerRunner::Match(const QString &query)
{
    const QList<DeskSearch::Offer> offers = search.offers({query});
    QList<RunnerMatch> matches;
    for (const DeskSearch::Offer &o : offers) {
        // These do not become matches of their own; the loop below looks them up as actions.
        if (o.kind == DeskSearch::Kind::Pause || o.kind == DeskSearch::Kind::Minute)
            continue;
        RunnerMatch m;
        m.id = o.id;
        m.text = o.title;
        m.icon = QString::fromLatin1(kelvo_app_id);
        m.type = o.kind == DeskSearch::Kind::Start ? ExactMatch : PossibleMatch;
        m.relevance = o.kind == DeskSearch::Kind::Start ? 1.0 : 0.8;
        m.properties.insert(QStringLiteral("subtext"), o.description);
        // The actions this timer can take now (pause only while it counts).
        QStringList actions;
        // Takes what follows the first colon: an id ending in ":7" gives "7", which pairs it with
        // "pause:7" and "minute:7". Without a colon indexOf() gives -1, so the whole id is kept.
        const QString id = o.id.mid(o.id.indexOf(QLatin1Char(':')) + 1);
        for (const DeskSearch::Offer &other : offers) {
            if (other.id == QStringLiteral("pause:") + id)
                actions << pause_action;
            if (other.id == QStringLiteral("minute:") + id)
                actions << minute_action;
        }
        // Set even when the list is empty, so a match without actions says so itself.
        m.properties.insert(QStringLiteral("actions"), actions);
        matches.append(m);
    }
    return matches;
}

void KRunnerRunner::Run(const QString &matchId, const QString &actionId)
{
    // With match id "x:7", the action "pause" runs "pause:7" and "minute" runs "minute:7". An
    // empty or unknown action id runs the match's own id unchanged.
    const QString id = matchId.mid(matchId.indexOf(QLatin1Char(':')) + 1);
    if (actionId == pause_action)
        search.run(QStringLiteral("pause:") + id);
    else if (actionId == minute_action)
        search.run(QStringLiteral("minute:") + id);
    else
        search.run(matchId);
}

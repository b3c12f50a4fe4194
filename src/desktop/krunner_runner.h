// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/desk_search.h"

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

// One match as KRunner takes it: (sssida{sv}).
struct RunnerMatch {
    QString id;
    QString text;
    QString icon;
    int type = 0;
    double relevance = 0;
    QVariantMap properties;
};

// One action a match offers: (sss).
struct RunnerAction {
    QString id;
    QString text;
    QString icon;
};

QDBusArgument &operator<<(QDBusArgument &argument, const RunnerMatch &match);
const QDBusArgument &operator>>(const QDBusArgument &argument, RunnerMatch &match);
QDBusArgument &operator<<(QDBusArgument &argument, const RunnerAction &action);
const QDBusArgument &operator>>(const QDBusArgument &argument, RunnerAction &action);

Q_DECLARE_METATYPE(RunnerMatch)
Q_DECLARE_METATYPE(RunnerAction)

// The desk in KRunner (Plasma's search): org.kde.krunner1 at
// /io/github/kelvo/Timers/Runner on the desk's bus name
// (dist/io.github.kelvo.Timers.krunner.desktop tells KRunner). A start is a
// match of its own; a timer is one match, with Pause and +1 minute as its
// actions.
class KRunnerRunner : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner1")

public:
    static constexpr const char *path = "/io/github/kelvo/Timers/Runner";

    explicit KRunnerRunner(DeskService *service);

    // KRunner's kinds of match.
    enum MatchType { PossibleMatch = 30, ExactMatch = 100 };

public slots:
    QList<RunnerAction> Actions();
    QList<RunnerMatch> Match(const QString &query);
    void Run(const QString &matchId, const QString &actionId);

private:
    DeskSearch search;
};

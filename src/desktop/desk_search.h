// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DeskService;

// What the desktop's search finds on the desk, for GNOME Shell's search
// provider and KRunner alike. "timer pasta 9m" offers to start that timer;
// words of a timer's name offer the timer with its time left, and to pause it
// or give it a minute more. Each offer has an id the shells hand back to run
// it; the desk runs it through its D-Bus service, so it is one change of the
// desk as any other call.
class DeskSearch {
public:
    enum class Kind { Start, Show, Pause, Minute };
    struct Offer {
        QString id;
        Kind kind = Kind::Show;
        QString title;
        QString description;
    };

    explicit DeskSearch(DeskService *service) : service(service) {}

    // The offers for the words typed, best first.
    QList<Offer> offers(const QStringList &terms) const;
    // The offer an id stands for now; none when its timer is gone.
    std::optional<Offer> offer(const QString &id) const;
    // Runs it; false when there is nothing to run.
    bool run(const QString &id);

private:
    DeskService *service;
};

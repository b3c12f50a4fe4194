// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_model.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

class QSettings;

// A timer one click starts again: its name and its time.
struct QuickTimer {
    QString name;
    TimerMode mode = TimerMode::Duration;
    // The duration, or the clock time as seconds after midnight.
    std::int64_t seconds = 0;

    static QuickTimer of(const Timer &timer);
    // A stopped timer with this setup.
    Timer timer() const;
    bool operator==(const QuickTimer &) const = default;
};

// What the user starts again and again, kept in the program's settings and
// not in a desk's file: the last distinct timers started, the presets the
// user saved, and the mode the user last gave a card (which a new card
// takes). It follows a desk's changes, so a start by a click, a script or the
// desktop's search all count. Without a store it keeps all this for the run
// only.
class QuickTimers : public QObject {
    Q_OBJECT

public:
    static constexpr int max_recent = 8;

    explicit QuickTimers(QObject *parent = nullptr);

    // Reads what `store` keeps and writes each change to it from now on. The
    // store outlives this object.
    void keep_in(QSettings *store);
    // Notes the desk's starts and mode switches.
    void follow(const DeskModel *desk);

    const QList<QuickTimer> &recent() const { return recentTimers; }
    const QList<QuickTimer> &presets() const { return presetTimers; }
    TimerMode last_mode() const { return lastMode; }

    // The timer goes first in the recent list (once only).
    void note_started(const QuickTimer &timer);
    // False when the same preset is there already.
    bool add_preset(const QuickTimer &timer);
    bool rename_preset(qsizetype index, const QString &name);
    bool remove_preset(qsizetype index);
    void set_last_mode(TimerMode mode);

signals:
    void recent_changed();
    void presets_changed();

private:
    void take_change(const DeskChange &change);
    void write_list(const QString &key, const QList<QuickTimer> &list);
    QList<QuickTimer> read_list(const QString &key) const;

    QSettings *store = nullptr;
    QList<QuickTimer> recentTimers;
    QList<QuickTimer> presetTimers;
    TimerMode lastMode = TimerMode::Target;
};

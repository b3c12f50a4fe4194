// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/countdown.h"
#include "core/timer.h"
#include "core/desk_settings.h"
#include "core/local_clock.h"
#include "core/timer_set_file.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One change of the desk as the user sees it, with what it replaced, so it can
// be taken back and made again. Timer steps are applied in order and taken
// back in reverse order; their indexes hold at the moment of each step.
struct DeskChange {
    struct Step {
        TimerId id = 0;
        std::optional<Timer> before; // none: the step adds the timer
        std::optional<Timer> after;  // none: the step removes it
        // In the collection and on screen, before and after the step.
        qsizetype indexBefore = -1;
        qsizetype screenBefore = -1;
        qsizetype indexAfter = -1;
        qsizetype screenAfter = -1;
    };
    // What the undo offers: "Pasta deleted", "3 timers restarted".
    QString text;
    std::vector<Step> steps;
    std::optional<QList<TimerId>> screenBefore;
    std::optional<QList<TimerId>> screenAfter;
    std::optional<DeskSettings> settingsBefore;
    std::optional<DeskSettings> settingsAfter;
    std::optional<QString> nameBefore;
    std::optional<QString> nameAfter;
    // Edits of one field of one timer (or of the project name) in a row
    // merge into one change; 0 never merges.
    int mergeKind = 0;
    TimerId mergeId = 0;
    // Whether a timer's loss is in it (a deletion, a restart, a replaced desk):
    // the desk offers to take such a change back at once.
    bool loses = false;

    bool empty() const;
};

// The desk without widgets: the timers in the order they were made, the order
// they are shown in, the desk settings and the project name, and every
// operation the program offers on them. Each operation that changes something
// announces what changed, records one DeskChange and emits one modified();
// cards, the drawer, the kept desk, scripts and the undo history all follow
// from these signals, whoever made the change.
class DeskModel : public QObject {
    Q_OBJECT

public:
    // Merge kinds of DeskChange.
    // MergeGroup joins the steps of changes made together (the removals of one tick).
    enum Merge {
        NoMerge = 0,
        MergeName = 1,
        MergePickers = 2,
        MergeProjectName = 3,
        MergeGroup = 4
    };
    // Why a timer leaves the desk.
    enum class Removal { ByUser, AutoDelete };

    explicit DeskModel(QObject *parent = nullptr);

    const QList<Timer> &timers() const { return list; }
    // The ids in the order the desk shows them (sorting moves only these).
    const QList<TimerId> &screen_order() const { return screen; }
    const Timer *timer(TimerId id) const;
    qsizetype index_of(TimerId id) const;
    const DeskSettings &settings() const { return deskSettings; }
    const QString &project_name() const { return projectName; }
    qsizetype size() const { return list.size(); }

    // The operations. Each returns early, changing and emitting nothing, when
    // it would change nothing or names no timer on the desk.
    // 0 when the desk holds as many timers as a file can (full()).
    TimerId add_timer(Timer timer = {});
    // The desk holds as many timers as a timer set file takes: one more
    // would make a file that no reader takes back.
    bool full() const { return list.size() >= timer_set_file::max_events; }
    // A `group` other than 0 joins the removal to the changes before it of the same group.
    bool remove_timer(TimerId id, Removal why = Removal::ByUser, std::uint64_t group = 0);
    // Several at once, as one change (the timers that one tick deletes).
    int remove_timers(const QList<TimerId> &ids, Removal why, std::uint64_t group = 0);
    // `now_instant` is the same moment in real time, from which a duration
    // counts; without it `now` is read through the zone.
    bool start(TimerId id, LocalDateTime now, std::optional<Instant> now_instant = {});
    int start_all(LocalDateTime now, std::optional<Instant> now_instant = {});
    bool set_mode(TimerId id, TimerMode mode, LocalDateTime now,
                  std::optional<Instant> now_instant = {});
    // Holds a counting timer still at the seconds it shows at `now`; false
    // for a stopped one or one whose time is up.
    bool pause(TimerId id, LocalDateTime now, std::optional<Instant> now_instant = {});
    // A paused timer counts on from the seconds it held.
    bool resume(TimerId id, LocalDateTime now, std::optional<Instant> now_instant = {});
    // One minute more: a paused timer holds it, a counting one ends a minute
    // later, one in overtime counts down again from a minute.
    bool add_minute(TimerId id, LocalDateTime now, std::optional<Instant> now_instant = {});
    // A stopped copy of the timer's setup (name, time, mode) right after it;
    // the copy's id, or 0 when there is no such timer or the desk is full.
    TimerId duplicate(TimerId id);
    bool set_pickers(TimerId id, int hour, int minute, int second);
    // A name longer than a file takes (timer_set_file::max_text_length) is
    // refused, as by the project name's.
    bool rename(TimerId id, const QString &name);
    bool set_project_name(const QString &name);
    // Gives timer `id` another setup as a whole (its id stays).
    bool set_timer(TimerId id, Timer timer);
    bool set_settings(const DeskSettings &settings);
    // Replaces the whole desk by a document's: its name, settings and timers
    // (the settings the file does not carry stay). `text` names the change
    // ("Desk replaced by kitchen.json").
    void load(const timer_set_file::Document &document, LocalDateTime now, const QString &text);
    // The desk as a file holds it, timers in collection order.
    timer_set_file::Document document() const;
    // The desk as a timer set file's bytes; empty, with the reason in *error,
    // when a target cannot be written.
    std::optional<QByteArray> write(QString *error = nullptr) const;

    // Takes a recorded change back (undo) or makes it again (redo). It
    // announces what it changed: the timers changed, added or removed one by
    // one, or replaced() when it adds or removes several.
    void apply(const DeskChange &change, bool forward);

    // What the time brings at `now` (`now_instant` the same moment in real
    // time): the timers that reach zero are announced by time_up(), once per
    // countdown, also when a late tick finds one past its zero; those that
    // auto delete takes leave the desk as one change. A countdown that was
    // past zero when it came to the desk (a file opened late, a change taken
    // back) is not announced again.
    void tick(LocalDateTime now, Instant now_instant);

signals:
    void timer_added(TimerId id);
    void timer_removed(TimerId id, DeskModel::Removal why);
    void timer_changed(TimerId id);
    void screen_order_changed();
    void settings_changed(const DeskSettings &before);
    void project_name_changed();
    // Many timers changed at once (a file opened, a change taken back): the
    // views take the whole desk again.
    void replaced();
    // The countdown of timer `id` reached zero (see tick()).
    void time_up(TimerId id);
    // A change was made through an operation (not through apply()).
    void recorded(const DeskChange &change);
    // Once per change the user can see, whoever made it.
    void modified();

private:
    TimerId new_id();
    void record(DeskChange change);
    // `when` is the moment of the change, where the operation was given one.
    void replace_timer(qsizetype index, const Timer &after, DeskChange &change,
                       const local_clock::Reading *when = nullptr);
    // Notes whether `t` counts toward a zero still to come at `when` (the
    // clock's present reading without it), so that tick() announces it. A
    // `fresh` countdown is one made now, not one brought back.
    void watch_countdown(const Timer &t, const local_clock::Reading *when, bool fresh);
    QList<TimerId> sorted_screen_order() const;

    QList<Timer> list;
    QList<TimerId> screen;
    DeskSettings deskSettings;
    QString projectName = QCoreApplication::translate("DeskModel", "PROJECT NAME");
    TimerId lastId = 0;
    // The timers whose countdown was short of zero when last looked at: the
    // next tick that finds one at or past zero announces it.
    QSet<TimerId> counting;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desk_model.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace {

// The name a message gives a timer: its own, or "Timer" when it has none.
QString shown_name(const Timer &timer)
{
    // Keeps the desk's timers and turns each edit into a DeskChange that can be taken back. `list`
    // holds the timers, `screen` the same ids in display order, and `counting` the ids whose zero
    // is still to be announced by tick(). An edit notes both sides in the change, alters the
    // model, emits its own signals and ends in record(). apply() replays a change in either
    // direction without recording it, so steps must hold positions as they were at the moment of
    // each step.
    const QString name = timer.name.trimmed();
    return name.isEmpty() ? QCoreApplication::translate("DeskModel", "Timer") : name;
}

} // namespace

bool DeskChange::empty() const
{
    // The text, the merge key and `loses` do not count: a change that carries only those has
    // nothing to take back.
    return steps.empty() && screenBefore == screenAfter && settingsBefore == settingsAfter &&
           nameBefore == nameAfter;
}

DeskModel::DeskModel(QObject *parent) : QObject(parent) {}

const Timer *DeskModel::timer(TimerId id) const
{
    // The pointer leads into `list`, so it must not be kept across an edit that adds, removes or
    // loads timers.
    const qsizetype i = index_of(id);
    return i < 0 ? nullptr : &list[i];
}

qsizetype DeskModel::index_of(TimerId id) const
{
    // Id 0 stands for no timer; add_timer and duplicate return it when they refuse.
    if (id == 0)
        return -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].id == id)
            return i;
    }
    return -1;
}

TimerId DeskModel::new_id()
{
    // Unique only as long as lastId is not below any id in use, which is why add_timer, load and
    // apply raise it whenever they take in an id from elsewhere.
    return ++lastId;
}

void DeskModel::record(DeskChange change)
{
    // Emitted once the model is in its new state, and `recorded` before `modified`, so whoever
    // handles `modified` finds the change already announced.
    emit recorded(change);
    emit modified();
}

TimerId DeskModel::add_timer(Timer timer)
{
    if (full())
        return 0;
    // A given id is kept if it is free; 0 or one already on the desk is replaced. With lastId 4, a
    // timer that brings id 9 raises it to 9, and the next new id is 10.
    if (timer.id == 0 || index_of(timer.id) >= 0)
        timer.id = new_id();
    else
        lastId = std::max(lastId, timer.id);
    DeskChange change;
    change.text = tr("%1 added").arg(shown_name(timer));
    DeskChange::Step step;
    step.id = timer.id;
    step.after = timer;
    // Taken before the append, when the size is the index the timer is about to get.
    step.indexAfter = list.size();
    step.screenAfter = screen.size();
    change.steps.push_back(std::move(step));
    list.append(std::move(timer));
    screen.append(list.constLast().id);
    // Fresh, so a timer added in its zero second still gets its time_up from the next tick.
    watch_countdown(list.constLast(), nullptr, true);
    emit timer_added(list.constLast().id);
    record(std::move(change));
    return list.constLast().id;
}

bool DeskModel::remove_timer(TimerId id, Removal why, std::uint64_t group)
{
    return remove_timers({id}, why, group) == 1;
}

int DeskModel::remove_timers(const QList<TimerId> &ids, Removal why, std::uint64_t group)
{
    DeskChange change;
    if (group != 0) {
        change.mergeKind = MergeGroup;
        change.mergeId = group;
    }
    change.loses = true;
    QString name;
    for (const TimerId id : ids) {
        // Looked up again for each id because earlier removals shift the indexes. An unknown id,
        // or one listed twice, is skipped.
        const qsizetype index = index_of(id);
        if (index < 0)
            continue;
        DeskChange::Step step;
        step.id = id;
        step.before = list[index];
        // Taken back, a timer that auto delete took stays.
        if (why == Removal::AutoDelete)
            step.before->spared = true;
        // The position at this moment, not at the start: removing A and then B from A B C notes
        // index 0 for both. Undoing in reverse puts B at 0 and then A at 0, which gives A B C
        // again.
        step.indexBefore = index;
        step.screenBefore = screen.indexOf(id);
        // Read before the removal, for the message in case this is the only timer deleted.
        name = shown_name(list[index]);
        list.removeAt(index);
        screen.removeAt(step.screenBefore);
        counting.remove(id);
        change.steps.push_back(std::move(step));
        emit timer_removed(id, why);
    }
    const int count = int(change.steps.size());
    // With nothing found there is no change to record, and remove_timer reports false.
    if (count == 0)
        return 0;
    change.text = count == 1 ? tr("%1 deleted").arg(name) : tr("%n timers deleted", nullptr, count);
    record(std::move(change));
    return count;
}

void DeskModel::replace_timer(qsizetype index, const Timer &after, DeskChange &change,
                              const local_clock::Reading *when)
{
    const Timer &before = list[index];
    // Worked out before list[index] is overwritten, because `before` is a reference into the list.
    const bool newCountdown = before.running != after.running || before.target != after.target ||
                              before.start_instant != after.start_instant ||
                              before.paused_seconds_left != after.paused_seconds_left;
    DeskChange::Step step;
    step.id = after.id;
    step.before = list[index];
    step.after = after;
    step.indexBefore = step.indexAfter = index;
    step.screenBefore = step.screenAfter = screen.indexOf(after.id);
    change.steps.push_back(std::move(step));
    list[index] = after;
    // Only the operations that make a countdown give the moment; a start is
    // a new countdown even within the second of the one before.
    if (newCountdown || when)
        watch_countdown(after, when, when != nullptr);
    emit timer_changed(after.id);
}

void DeskModel::watch_countdown(const Timer &t, const local_clock::Reading *when, bool fresh)
{
    // A timer that is stopped, paused or without a target has no zero to wait for. Resuming it
    // comes through here again and puts it back.
    if (!t.running || t.paused() || !t.target) {
        counting.remove(t.id);
        return;
    }
    const local_clock::Reading reading = when ? *when : local_clock::read();
    // A timer already past its zero is left out of `counting`, so tick() does not announce an end
    // that came before it was watched.
    const countdown::Stage stage = t.state_at(deskSettings, reading.now, reading.instant).stage;
    // A countdown made now may start in its zero second (a duration of 0).
    if (stage == countdown::Stage::Counting || (fresh && stage == countdown::Stage::ZeroSecond))
        counting.insert(t.id);
    else
        counting.remove(t.id);
}

void DeskModel::tick(LocalDateTime now, Instant now_instant)
{
    // The ids are gathered first and acted on after the loop, since removing timers while walking
    // the list would upset the walk.
    QList<TimerId> reached;
    QList<TimerId> expired;
    for (const Timer &t : std::as_const(list)) {
        if (!t.running || t.paused() || !t.target)
            continue;
        const countdown::State state = t.state_at(deskSettings, now, now_instant);
        if (state.stage == countdown::Stage::Counting) {
            // Counting again after the clock was set back: its zero is still to come.
            counting.insert(t.id);
            continue;
        }
        // remove() succeeds just once per id, so time_up comes once even though later ticks find
        // the timer in overtime. It also comes when no tick fell in the zero second, as when the
        // count goes from 2 to -1.
        if (counting.remove(t.id))
            reached.append(t.id);
        if (state.request_removal)
            expired.append(t.id);
    }
    // Announced before auto delete takes it, so that it is heard of all the same.
    for (const TimerId id : std::as_const(reached))
        emit time_up(id);
    // One call for the whole batch makes one change, so a single undo brings back every timer that
    // expired in this tick. An id that a time_up handler has already removed is skipped.
    if (!expired.isEmpty())
        remove_timers(expired, Removal::AutoDelete);
}

namespace {

// The present moment in real time for a local reading of the clock.
Instant instant_of(LocalDateTime now)
{
    // A local time with no instant in the zone is read as if its own count were the instant, so
    // callers always get a value.
    return local_clock::from_wall(
        local_clock::to_instant(now).value_or(Instant{now.time_since_epoch()}));
}

} // namespace

bool DeskModel::start(TimerId id, LocalDateTime now, std::optional<Instant> now_instant)
{
    const qsizetype index = index_of(id);
    if (index < 0)
        return false;
    DeskChange change;
    // Restarting overwrites a countdown in progress, while starting a stopped timer does not.
    change.loses = list[index].running;
    change.text =
        (list[index].running ? tr("%1 restarted") : tr("%1 started")).arg(shown_name(list[index]));
    // Passing the moment on makes replace_timer treat the countdown as fresh, so a duration of 0
    // is still announced.
    const local_clock::Reading when{now, now_instant.value_or(instant_of(now))};
    replace_timer(index, list[index].started_at(now, now_instant), change, &when);
    record(std::move(change));
    return true;
}

int DeskModel::start_all(LocalDateTime now, std::optional<Instant> now_instant)
{
    if (list.isEmpty())
        return 0;
    DeskChange change;
    int restarted = 0;
    // One reading serves the whole desk, so the timers start from the same moment.
    const local_clock::Reading when{now, now_instant.value_or(instant_of(now))};
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Counted before replace_timer, after which the timer's earlier running state is gone from
        // the list.
        restarted += list[i].running ? 1 : 0;
        replace_timer(i, list[i].started_at(now, now_instant), change, &when);
    }
    const int count = int(list.size());
    change.loses = restarted > 0;
    // One timer that was already running is enough for the word: with three timers, one of them
    // running, the text says 3 timers restarted.
    if (count == 1)
        change.text =
            (restarted ? tr("%1 restarted") : tr("%1 started")).arg(shown_name(list.constFirst()));
    else
        change.text = restarted ? tr("%n timers restarted", nullptr, count)
                                : tr("%n timers started", nullptr, count);
    record(std::move(change));
    return count;
}

bool DeskModel::set_mode(TimerId id, TimerMode mode, LocalDateTime now,
                         std::optional<Instant> now_instant)
{
    const qsizetype index = index_of(id);
    if (index < 0 || list[index].mode == mode)
        return false;
    Timer after = list[index];
    after.mode = mode;
    DeskChange change;
    // A running timer starts afresh in its new mode.
    change.loses = after.running;
    // The old target belongs to the old mode, so a running timer gets a new one from its pickers;
    // a stopped one just changes mode.
    if (after.running)
        after = after.started_at(now, now_instant);
    change.text =
        (mode == TimerMode::Duration ? tr("%1 counts a duration") : tr("%1 counts to a clock time"))
            .arg(shown_name(after));
    const local_clock::Reading when{now, now_instant.value_or(instant_of(now))};
    replace_timer(index, after, change, &when);
    record(std::move(change));
    return true;
}

bool DeskModel::pause(TimerId id, LocalDateTime now, std::optional<Instant> now_instant)
{
    const Instant instant = now_instant.value_or(instant_of(now));
    const qsizetype index = index_of(id);
    if (index < 0 || list[index].paused())
        return false;
    // Empty in the zero second, in overtime or for a stopped timer, and then nothing is recorded.
    const std::optional<std::int64_t> left =
        countdown::pause_at(list[index].countdown(deskSettings), now, instant);
    if (!left)
        return false;
    Timer after = list[index];
    // Only the held seconds are added. The old target stays in the timer but is not followed while
    // paused, and resume() replaces it.
    after.paused_seconds_left = *left;
    DeskChange change;
    change.text = tr("%1 paused").arg(shown_name(after));
    const local_clock::Reading when{now, instant};
    replace_timer(index, after, change, &when);
    record(std::move(change));
    return true;
}

bool DeskModel::resume(TimerId id, LocalDateTime now, std::optional<Instant> now_instant)
{
    const Instant instant = now_instant.value_or(instant_of(now));
    const qsizetype index = index_of(id);
    if (index < 0 || !list[index].paused())
        return false;
    const Timer &before = list[index];
    // The timer is turned into a Countdown, changed there, and brought back by following(), so the
    // rules of resuming stay in countdown.cpp.
    countdown::Countdown c = before.countdown(deskSettings);
    // The held seconds can be read without a check because the test of paused() above has let only
    // a paused timer through.
    countdown::take_start(c, countdown::resume_paused(now, instant, *before.paused_seconds_left,
                                                      before.mode == TimerMode::Duration));
    const Timer after = before.following(c);
    DeskChange change;
    change.text = tr("%1 resumed").arg(shown_name(after));
    const local_clock::Reading when{now, instant};
    replace_timer(index, after, change, &when);
    record(std::move(change));
    return true;
}

bool DeskModel::add_minute(TimerId id, LocalDateTime now, std::optional<Instant> now_instant)
{
    const Instant instant = now_instant.value_or(instant_of(now));
    const qsizetype index = index_of(id);
    if (index < 0 || !list[index].running || !list[index].target)
        return false;
    const Timer &before = list[index];
    // countdown::add_minute picks the case: more held seconds, a later target, or a fresh minute
    // from overtime.
    const Timer after =
        before.following(countdown::add_minute(before.countdown(deskSettings), now, instant));
    if (after == before)
        return false;
    DeskChange change;
    change.text = tr("%1 +1 minute").arg(shown_name(after));
    const local_clock::Reading when{now, instant};
    replace_timer(index, after, change, &when);
    record(std::move(change));
    return true;
}

TimerId DeskModel::duplicate(TimerId id)
{
    const qsizetype index = index_of(id);
    if (index < 0 || full())
        return 0;
    Timer copy = list[index];
    copy.id = new_id();
    // The copy comes up stopped: it keeps the name, mode and pickers of the original but neither
    // its target nor its pause.
    copy.target.reset();
    copy.duration_seconds.reset();
    copy.countdown_start.reset();
    copy.running = false;
    copy.paused_seconds_left.reset();
    copy.spared = false;
    DeskChange change;
    change.text = tr("%1 duplicated").arg(shown_name(list[index]));
    DeskChange::Step step;
    step.id = copy.id;
    step.after = copy;
    // Right after the original in the list and, separately, on the screen, as the two orders can
    // differ.
    step.indexAfter = index + 1;
    step.screenAfter = screen.indexOf(id) + 1;
    list.insert(step.indexAfter, copy);
    screen.insert(step.screenAfter, copy.id);
    change.steps.push_back(std::move(step));
    emit timer_added(copy.id);
    record(std::move(change));
    return copy.id;
}

bool DeskModel::set_pickers(TimerId id, int hour, int minute, int second)
{
    const qsizetype index = index_of(id);
    if (index < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return false;
    const Timer &before = list[index];
    // Setting the same time again is refused, so it leaves no empty entry to undo.
    if (before.hour == hour && before.minute == minute && before.second == second)
        return false;
    Timer after = before;
    after.hour = hour;
    after.minute = minute;
    after.second = second;
    DeskChange change;
    change.text = tr("Time of %1 changed").arg(shown_name(after));
    // Kind and timer id together form the merge key, so changes to the pickers of two timers do
    // not share one.
    change.mergeKind = MergePickers;
    change.mergeId = id;
    // No moment is given and the countdown's fields are unchanged, so a running timer goes on to
    // its old target; the new time counts from the next start.
    replace_timer(index, after, change);
    record(std::move(change));
    return true;
}

bool DeskModel::rename(TimerId id, const QString &name)
{
    const qsizetype index = index_of(id);
    // A longer name would be written as a file that no reader takes back.
    if (index < 0 || list[index].name == name || name.size() > timer_set_file::max_text_length)
        return false;
    Timer after = list[index];
    after.name = name;
    DeskChange change;
    // Uses the name from before the change, by which the timer was known until now.
    change.text = tr("Name of %1 changed").arg(shown_name(list[index]));
    change.mergeKind = MergeName;
    change.mergeId = id;
    replace_timer(index, after, change);
    record(std::move(change));
    return true;
}

bool DeskModel::set_timer(TimerId id, Timer timer)
{
    const qsizetype index = index_of(id);
    // Set before the comparison, so a timer that differs in nothing but its id counts as
    // unchanged, and the slot keeps its identity.
    timer.id = id;
    if (index < 0 || list[index] == timer)
        return false;
    DeskChange change;
    change.loses = list[index].running;
    change.text = tr("%1 replaced").arg(shown_name(list[index]));
    // Without a moment the timer is not taken as fresh: if its countdown is already at zero or
    // past it, no time_up follows.
    replace_timer(index, timer, change);
    record(std::move(change));
    return true;
}

bool DeskModel::set_project_name(const QString &name)
{
    if (name == projectName || name.size() > timer_set_file::max_text_length)
        return false;
    DeskChange change;
    change.text = tr("Project name changed");
    change.mergeKind = MergeProjectName;
    change.nameBefore = projectName;
    change.nameAfter = name;
    // Stored before the signal, so a handler that reads the name gets the new one.
    projectName = name;
    emit project_name_changed();
    record(std::move(change));
    return true;
}

QList<TimerId> DeskModel::sorted_screen_order() const
{
    QList<const Timer *> active;
    // Held still, a paused timer is less urgent than any that counts: after
    // them, fewest seconds left first.
    QList<const Timer *> paused;
    QList<TimerId> inactive;
    for (const Timer &t : list) {
        // Tested before the target, since a paused timer still has its old target and would
        // otherwise be sorted by it.
        if (t.paused())
            paused.append(&t);
        else if (t.target)
            active.append(&t);
        else
            inactive.append(t.id);
    }
    // Stable, so timers with equal targets keep their order in `list`. A timer in overtime has the
    // earliest target and comes first.
    std::stable_sort(active.begin(), active.end(),
                     [](const Timer *a, const Timer *b) { return *a->target < *b->target; });
    std::stable_sort(paused.begin(), paused.end(), [](const Timer *a, const Timer *b) {
        return *a->paused_seconds_left < *b->paused_seconds_left;
    });
    QList<TimerId> order;
    order.reserve(list.size());
    for (const Timer *t : std::as_const(active))
        order.append(t->id);
    for (const Timer *t : std::as_const(paused))
        order.append(t->id);
    // Timers without a target end the order as they stand in `list`, whatever their place on the
    // screen was.
    order.append(inactive);
    return order;
}

bool DeskModel::set_settings(const DeskSettings &settings)
{
    if (settings == deskSettings)
        return false;
    DeskChange change;
    change.settingsBefore = deskSettings;
    change.settingsAfter = settings;
    const DeskSettings &b = deskSettings;
    const DeskSettings &a = settings;
    // Only the first difference found is named: if the lock and the sound change together, the
    // text speaks of the lock. The stored change still holds both.
    if (a.lock_desk != b.lock_desk)
        change.text = a.lock_desk ? tr("Desk locked") : tr("Desk unlocked");
    else if (a.auto_delete != b.auto_delete)
        change.text = a.auto_delete ? tr("Auto delete turned on") : tr("Auto delete turned off");
    else if (a.auto_delete_delay != b.auto_delete_delay)
        change.text = tr("Auto delete delay changed");
    else if (a.sort_urgent != b.sort_urgent)
        change.text = a.sort_urgent ? tr("Urgent timers sorted first") : tr("Sorting turned off");
    else if (a.show_clock != b.show_clock)
        change.text = a.show_clock ? tr("Clock shown") : tr("Clock hidden");
    else if (a.sound != b.sound)
        change.text = a.sound ? tr("Sound turned on") : tr("Sound turned off");
    else if (a.timer_mode_shown() != b.timer_mode_shown())
        change.text = a.timer_mode_shown() ? tr("Timer mode shown") : tr("Timer mode hidden");
    else
        change.text = tr("Settings changed");
    // Turning the sort on sorts the desk once; cards that come later join at the end.
    const bool sorts = a.sort_urgent && !b.sort_urgent;
    const DeskSettings before = deskSettings;
    // `b` refers to deskSettings and reads the new values from here on, so the text, `sorts` and
    // the copy in `before` have to be settled above.
    deskSettings = settings;
    if (sorts) {
        QList<TimerId> order = sorted_screen_order();
        // When the sort moves nothing, the change holds no screen order and screen_order_changed
        // is not emitted.
        if (order != screen) {
            change.screenBefore = screen;
            change.screenAfter = order;
            screen = std::move(order);
        }
    }
    emit settings_changed(before);
    if (change.screenAfter)
        emit screen_order_changed();
    record(std::move(change));
    return true;
}

void DeskModel::load(const timer_set_file::Document &document, LocalDateTime now,
                     const QString &text)
{
    DeskChange change;
    change.text = text;
    change.loses = !list.isEmpty();
    // From the last to the first, so that undoing in reverse inserts at 0, 1, 2 and so on in the
    // list.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        DeskChange::Step step;
        step.id = list[i].id;
        step.before = list[i];
        step.indexBefore = i;
        // The place in the order as shrunk so far. With list 1 2 3 and screen 1 3 2, the places
        // are 1 for timer 3, 1 for timer 2 and 0 for timer 1; put back in reverse they give 1 3 2
        // again.
        step.screenBefore = screen.indexOf(list[i].id);
        screen.removeAt(step.screenBefore);
        change.steps.push_back(std::move(step));
    }
    list.clear();
    screen.clear();
    counting.clear();

    // The file's ids where it gives them; the others get new ones, after
    // every id of the file.
    for (const timer_set_file::EventRecord &record : document.events)
        lastId = std::max(lastId, record.id);
    list.reserve(qsizetype(document.events.size()));
    for (const timer_set_file::EventRecord &record : document.events) {
        Timer t = Timer::from_record(record, now);
        // The loop above has already seen the whole file: with lastId at 2 and file ids 0 and 5,
        // the first timer gets 6 and cannot clash with the second.
        if (t.id == 0)
            t.id = new_id();
        DeskChange::Step step;
        step.id = t.id;
        step.after = t;
        step.indexAfter = list.size();
        step.screenAfter = screen.size();
        change.steps.push_back(std::move(step));
        screen.append(t.id);
        list.append(std::move(t));
    }
    const local_clock::Reading when{now, instant_of(now)};
    // Not fresh: a timer whose end passed before the file was opened goes into overtime without a
    // time_up.
    for (const Timer &t : std::as_const(list))
        watch_countdown(t, &when, false);

    DeskSettings settings = document.settings;
    // The file does not carry whether the mode switches are shown.
    settings.show_timer_mode = deskSettings.show_timer_mode;
    const DeskSettings before = deskSettings;
    // Noted only when they differ, as the presence of settingsAfter decides below whether
    // settings_changed is emitted.
    if (settings != deskSettings) {
        change.settingsBefore = deskSettings;
        change.settingsAfter = settings;
        deskSettings = settings;
    }
    if (document.envName != projectName) {
        change.nameBefore = projectName;
        change.nameAfter = document.envName;
        projectName = document.envName;
    }
    // Comes after the timers, settings and name are in place, so a view that rebuilds itself now
    // reads the finished desk.
    emit replaced();
    if (change.settingsAfter)
        emit settings_changed(before);
    if (change.nameAfter)
        emit project_name_changed();
    record(std::move(change));
}

timer_set_file::Document DeskModel::document() const
{
    timer_set_file::Document d;
    d.envName = projectName;
    d.settings = deskSettings;
    d.events.reserve(std::size_t(list.size()));
    // Written in list order; the order on the screen is not passed on.
    for (const Timer &t : list)
        d.events.push_back(t.record());
    return d;
}

std::optional<QByteArray> DeskModel::write(QString *error) const
{
    timer_set_file::json events = timer_set_file::json::array();
    for (const Timer &t : list) {
        std::optional<timer_set_file::json> record =
            timer_set_file::event_json(t.record(), t.id, error);
        // One record that cannot be written gives up the whole result, so a file never silently
        // lacks a timer.
        if (!record)
            return std::nullopt;
        events.push_back(std::move(*record));
    }
    return timer_set_file::serialize(
        timer_set_file::document_json(projectName, std::move(events), deskSettings));
}

void DeskModel::apply(const DeskChange &change, bool forward)
{
    // A copy of the timers as they are now; comparing it with the result shows which signals are
    // due, whatever the steps did in between.
    QHash<TimerId, Timer> before;
    before.reserve(list.size());
    for (const Timer &t : std::as_const(list))
        before.insert(t.id, t);
    const QList<TimerId> screenBefore = screen;
    // A step one way takes out the timer as it was on that side and puts in
    // the one of the other side, where it stood there.
    const auto step = [this, forward](const DeskChange::Step &s) {
        const std::optional<Timer> &leaving = forward ? s.before : s.after;
        const std::optional<Timer> &coming = forward ? s.after : s.before;
        if (leaving) {
            // Found by id rather than by the stored index, and passed over if the timer is not
            // there.
            const qsizetype i = index_of(s.id);
            if (i >= 0) {
                list.removeAt(i);
                screen.removeOne(s.id);
            }
        }
        if (coming) {
            const qsizetype index = forward ? s.indexAfter : s.indexBefore;
            const qsizetype place = forward ? s.screenAfter : s.screenBefore;
            // Clamped because inserting beyond the end is not allowed; a position too large puts
            // the timer last.
            list.insert(std::clamp<qsizetype>(index, 0, list.size()), *coming);
            screen.insert(std::clamp<qsizetype>(place, 0, screen.size()), s.id);
            lastId = std::max(lastId, s.id);
        }
    };
    if (forward) {
        for (const DeskChange::Step &s : change.steps)
            step(s);
    } else {
        // Each stored position counts on the steps before it having been done, so going back has
        // to undo the latest one first.
        for (auto s = change.steps.rbegin(); s != change.steps.rend(); ++s)
            step(*s);
    }
    const std::optional<QList<TimerId>> &order = forward ? change.screenAfter : change.screenBefore;
    // A stored whole order overrides the places the steps gave.
    if (order)
        screen = *order;
    const DeskSettings settingsBefore = deskSettings;
    if (const auto &s = forward ? change.settingsAfter : change.settingsBefore)
        deskSettings = *s;
    const auto &name = forward ? change.nameAfter : change.nameBefore;
    const bool renamed = name && *name != projectName;
    if (renamed)
        projectName = *name;

    // What the change did, timer by timer.
    QList<TimerId> added;
    QList<TimerId> changed;
    QSet<TimerId> after;
    after.reserve(list.size());
    const local_clock::Reading clock = local_clock::read();
    for (const Timer &t : std::as_const(list)) {
        after.insert(t.id);
        const auto was = before.constFind(t.id);
        if (was == before.cend()) {
            added.append(t.id);
            watch_countdown(t, &clock, false);
        } else if (*was != t) {
            changed.append(t.id);
            // Watched anew only if the countdown itself differs. Undoing a rename must not touch
            // `counting`, or a timer that reached zero since the last tick would drop out
            // unannounced.
            if (was->target != t.target || was->running != t.running ||
                was->start_instant != t.start_instant ||
                was->paused_seconds_left != t.paused_seconds_left)
                watch_countdown(t, &clock, false);
        }
    }
    QList<TimerId> removed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key())) {
            removed.append(it.key());
            // Its zero must not be waited for any longer; if a later undo brings it back, it is
            // watched again as an added timer.
            counting.remove(it.key());
        }
    }
    if (added.size() + removed.size() > 1) {
        // Several timers came or went (a file opened, a group deleted): the
        // views take the whole desk again.
        emit replaced();
    } else {
        for (const TimerId id : std::as_const(removed))
            emit timer_removed(id, Removal::ByUser);
        for (const TimerId id : std::as_const(added))
            emit timer_added(id);
        for (const TimerId id : std::as_const(changed))
            emit timer_changed(id);
        // Compared as a whole, so this also follows when a single timer came or went.
        if (screen != screenBefore)
            emit screen_order_changed();
    }
    if (settingsBefore != deskSettings)
        emit settings_changed(settingsBefore);
    if (renamed)
        emit project_name_changed();
    // There is no recorded() here: taking a change back or doing it again must not itself become a
    // new change.
    emit modified();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/quick_timers.h"

#include "core/desk_requests.h"
#include "core/timer_set_file.h"

#include <QSettings>

// Keeps the timers to start again and the mode last chosen, in step with a desk and a settings
// store. keep_in() loads the lists, and follow() connects the desk's recorded signal to
// take_change(), which picks the starts out of each change and hands them to note_started(). A
// changed list is written whole through write_list() before its signal goes out. keep_in() with a
// store replaces the lists held so far, so it belongs before the first start or preset.
QuickTimer QuickTimer::of(const Timer &timer)
{
    return {timer.name, timer.mode, timer.picker_seconds()};
}

// Splits the seconds back into the pickers: 3725 gives hour 1, minute 62 % 60 = 2 and second 5.
// The hour is not wrapped at 24.
Timer QuickTimer::timer() const
{
    Timer t;
    t.name = name;
    t.mode = mode;
    t.hour = int(seconds / 3600);
    t.minute = int(seconds / 60 % 60);
    t.second = int(seconds % 60);
    return t;
}

namespace {

// A step that sets a timer counting from its full time: a start or a restart,
// not a resume, a pause or a minute more.
bool starts(const DeskChange::Step &step)
{
    if (!step.after || !step.after->running || step.after->paused())
        return false;
    // A timer that was stopped or absent before counts as started. One already running must have a
    // new countdown_start, which tells a restart from an edit such as a new name.
    if (step.before && step.before->running) {
        if (step.before->paused() || step.before->countdown_start == step.after->countdown_start)
            return false;
        // A minute more in overtime counts a minute, not the timer's duration.
        if (step.after->mode == TimerMode::Duration &&
            step.after->duration_seconds != step.after->picker_seconds())
            return false;
    }
    return true;
}

} // namespace

QuickTimers::QuickTimers(QObject *parent) : QObject(parent) {}

void QuickTimers::keep_in(QSettings *settings)
{
    store = settings;
    if (!store)
        return;
    recentTimers = read_list(QStringLiteral("quick/recent"));
    // note_started() puts the newest first, so cutting from the end drops the oldest.
    while (recentTimers.size() > max_recent)
        recentTimers.removeLast();
    presetTimers = read_list(QStringLiteral("quick/presets"));
    // A missing key gives Target, and so does any stored text other than "duration".
    lastMode = mode_from_name(
        store->value(QStringLiteral("quick/lastMode"), mode_name(TimerMode::Target)).toString());
    emit recent_changed();
    emit presets_changed();
}

void QuickTimers::follow(const DeskModel *desk)
{
    connect(desk, &DeskModel::recorded, this, &QuickTimers::take_change);
}

void QuickTimers::take_change(const DeskChange &change)
{
    // A file opened brings its running timers along; no one started them now.
    const bool one = change.steps.size() == 1;
    for (const DeskChange::Step &step : change.steps) {
        // A step without a `before` is a timer new to the desk. It counts only when it is the
        // change's single step; a step with a `before` counts in a change of any size.
        if ((step.before || one) && starts(step))
            note_started(QuickTimer::of(*step.after));
    }
    if (one && change.steps.front().before && change.steps.front().after &&
        change.steps.front().before->mode != change.steps.front().after->mode)
        set_last_mode(change.steps.front().after->mode);
}

void QuickTimers::note_started(const QuickTimer &timer)
{
    if (!recentTimers.isEmpty() && recentTimers.constFirst() == timer)
        return;
    // Equality covers name, mode and seconds. Noting C in A, B, C gives C, A, B, while the same
    // name with another time is an entry of its own.
    recentTimers.removeAll(timer);
    recentTimers.prepend(timer);
    while (recentTimers.size() > max_recent)
        recentTimers.removeLast();
    write_list(QStringLiteral("quick/recent"), recentTimers);
    emit recent_changed();
}

bool QuickTimers::add_preset(const QuickTimer &timer)
{
    if (presetTimers.contains(timer))
        return false;
    presetTimers.append(timer);
    write_list(QStringLiteral("quick/presets"), presetTimers);
    emit presets_changed();
    return true;
}

bool QuickTimers::rename_preset(qsizetype index, const QString &name)
{
    // The length limit is the one read_list() applies, so a name accepted here is not dropped for
    // its length at the next load.
    if (index < 0 || index >= presetTimers.size() || presetTimers[index].name == name ||
        name.size() > timer_set_file::max_text_length)
        return false;
    presetTimers[index].name = name;
    write_list(QStringLiteral("quick/presets"), presetTimers);
    emit presets_changed();
    return true;
}

bool QuickTimers::remove_preset(qsizetype index)
{
    if (index < 0 || index >= presetTimers.size())
        return false;
    presetTimers.removeAt(index);
    write_list(QStringLiteral("quick/presets"), presetTimers);
    emit presets_changed();
    return true;
}

void QuickTimers::set_last_mode(TimerMode mode)
{
    if (lastMode == mode)
        return;
    lastMode = mode;
    if (store)
        store->setValue(QStringLiteral("quick/lastMode"), mode_name(mode));
}

void QuickTimers::write_list(const QString &key, const QList<QuickTimer> &list)
{
    if (!store)
        return;
    // Writing an array replaces only the entries it sets. Without this, going from five entries to
    // three would leave the last two behind in the settings.
    store->remove(key);
    store->beginWriteArray(key, int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        store->setArrayIndex(i);
        store->setValue(QStringLiteral("name"), list[i].name);
        store->setValue(QStringLiteral("mode"), mode_name(list[i].mode));
        store->setValue(QStringLiteral("seconds"), qint64(list[i].seconds));
    }
    store->endArray();
}

// Needs a store: keep_in() returns before calling this when it has none.
QList<QuickTimer> QuickTimers::read_list(const QString &key) const
{
    QList<QuickTimer> list;
    const int size = store->beginReadArray(key);
    for (int i = 0; i < size; ++i) {
        store->setArrayIndex(i);
        QuickTimer t;
        t.name = store->value(QStringLiteral("name")).toString();
        t.mode = mode_from_name(store->value(QStringLiteral("mode")).toString());
        // Stays false for a missing or non-numeric value, so such an entry is left out instead of
        // being read as 0 seconds.
        bool ok = false;
        t.seconds = store->value(QStringLiteral("seconds")).toLongLong(&ok);
        // What a card cannot hold (a hand-edited file) is left out.
        if (ok && t.seconds >= 0 && t.seconds <= desk_requests::max_seconds &&
            t.name.size() <= timer_set_file::max_text_length && !list.contains(t))
            list.append(t);
    }
    store->endArray();
    return list;
}

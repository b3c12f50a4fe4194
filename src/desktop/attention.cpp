// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/attention.h"

#include "desktop/alarm_sound.h"
#include "core/display_text.h"
#include "desk/main_window.h"
#include "desktop/notifier.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>

using namespace std::chrono;

namespace {

// Names in a notification and in the title: one line, isolated from the
// text around them, cut where a taskbar or a notification has no room.
constexpr int longestSummaryName = 64;
constexpr int longestTitleName = 40;

QString shown_name(const QString &name, int longest)
{
    const QString shown = display_text::display_name(name, longest);
    return shown.isEmpty() ? Attention::tr("Timer") : shown;
}

} // namespace

Attention::Attention(MainWindow *window, Notifier *notifier, AlarmSound *sound)
    : window(window), desk(window->desk), notifier(notifier), sound(sound)
{
    connect(desk, &DeskModel::time_up, this, &Attention::_time_up);
    connect(desk, &DeskModel::timer_changed, this, &Attention::_timer_changed);
    connect(desk, &DeskModel::timer_removed, this, &Attention::_timer_removed);
    connect(desk, &DeskModel::replaced, this, &Attention::_replaced);
    if (notifier) {
        connect(notifier, &Notifier::action_invoked, this, &Attention::_action_invoked);
        connect(notifier, &Notifier::closed, this, [this](quint64 key) {
            if (this->sound)
                this->sound->stop(key);
            shown.remove(key);
        });
    }
    if (sound) {
        sound->set_enabled(desk->settings().sound);
        connect(desk, &DeskModel::settings_changed, this, [this] {
            if (this->sound && this->desk)
                this->sound->set_enabled(this->desk->settings().sound);
        });
        if (notifier)
            connect(notifier, &Notifier::capabilities_learnt, this, [this] {
                if (this->sound && this->notifier)
                    this->sound->set_server_plays_sounds(this->notifier->server_plays_sounds());
            });
    }
    // At the end of the window's own tick, with its reading of the clock.
    connect(window, &MainWindow::ticked, this, [this](LocalDateTime now) { update_title(now); });
    connect(window, &MainWindow::current_file_changed, this, [this] { update_title(); });
}

void Attention::settle(TimerId id)
{
    if (notifier)
        notifier->withdraw(id);
    if (sound)
        sound->stop(id);
    shown.remove(id);
}

void Attention::_time_up(TimerId id)
{
    const Timer *t = desk ? desk->timer(id) : nullptr;
    if (!t)
        return;
    shown.insert(id, Shown{t->target, t->start_instant, false});
    const QString asleep = asleepBodies.take(id);
    if (notifier)
        notifier->notify(id, summary(*t), asleep.isEmpty() ? body(*t) : asleep,
                         NotifyOptions{.critical = true, .actions = true});
    if (sound)
        sound->start(id);
    if (window && !window->isActiveWindow())
        QApplication::alert(window);
}

void Attention::slept_through(const QList<ran_out::Missed> &missed)
{
    const LocalDateTime now = local_clock::now();
    for (const ran_out::Missed &m : missed)
        asleepBodies.insert(m.id, ran_out::while_asleep(m, now));
}

void Attention::_timer_changed(TimerId id)
{
    const Timer *t = desk ? desk->timer(id) : nullptr;
    if (!t)
        return;
    // A paused timer is not ringing for anyone.
    if (t->paused() && sound)
        sound->stop(id);
    const auto it = shown.constFind(id);
    if (it == shown.cend())
        return;
    // A new countdown (a restart, a minute more in overtime): its time is no
    // longer up.
    if (!t->running || t->target != it->target || t->start_instant != it->start)
        settle(id);
}

void Attention::_timer_removed(TimerId id, DeskModel::Removal why)
{
    const auto it = shown.find(id);
    if (it == shown.end() || it->timerGone)
        return;
    // Taken by auto delete the moment it ended, it was never seen: the
    // notification stays. Deleted by the user, it was.
    if (why == DeskModel::Removal::AutoDelete)
        it->timerGone = true;
    else
        settle(id);
}

void Attention::_replaced()
{
    const QList<TimerId> ids = shown.keys();
    for (const TimerId id : ids) {
        const Shown &s = shown[id];
        const Timer *t = desk ? desk->timer(id) : nullptr;
        if (s.timerGone)
            continue;
        if (!t || !t->running || t->target != s.target || t->start_instant != s.start)
            settle(id);
    }
}

void Attention::_action_invoked(quint64 key, const QString &action)
{
    if (sound)
        sound->stop(key);
    const auto it = shown.constFind(key);
    if (it == shown.cend() || !desk)
        return;
    const TimerId id = key;
    if (it->timerGone)
        shown.erase(it);
    // The timer's new countdown, if any, withdraws the notification itself.
    const local_clock::Reading clock = local_clock::read();
    if (action == Notifier::restartAction)
        desk->start(id, clock.now, clock.instant);
    else if (action == Notifier::plusMinuteAction)
        desk->add_minute(id, clock.now, clock.instant);
    else if (action == Notifier::showAction)
        show_card(id);
}

void Attention::show_card(TimerId id)
{
    if (window)
        window->bring_card_forward(id);
}

QString Attention::summary(const Timer &timer)
{
    return shown_name(timer.name, longestSummaryName);
}

QString Attention::body(const Timer &timer)
{
    // The length that was set: the pickers' time. The countdown's own
    // length is what was left when the timer was last taken up (an opened
    // file, a resume).
    if (timer.mode == TimerMode::Duration)
        return tr("Time is up after %1.").arg(countdown::format_clock(timer.picker_seconds()));
    if (timer.target)
        return tr("Time is up: it is %1.").arg(local_clock::format_hms(*timer.target));
    return tr("Time is up.");
}

QString Attention::title(const Timer *timer, std::int64_t left, const QString &fileName)
{
    const QString file = display_text::display_name(fileName, longestTitleName);
    if (!timer)
        return file.isEmpty() ? tr("Kelvo Timers") : tr("%1 \u2013 Kelvo Timers").arg(file);
    QString time;
    if (left >= 0) {
        time = countdown::format_clock(left);
    } else {
        // Overtime, kept short for a taskbar: "+12 s", "+4:05", "+1:02:05".
        const std::int64_t over = -left;
        if (over < 60)
            time = tr("+%1 s").arg(over);
        else if (over < 3600)
            time = QStringLiteral("+%1:%2").arg(over / 60).arg(over % 60, 2, 10, QLatin1Char('0'));
        else
            time = QStringLiteral("+%1:%2:%3")
                       .arg(over / 3600)
                       .arg(over % 3600 / 60, 2, 10, QLatin1Char('0'))
                       .arg(over % 60, 2, 10, QLatin1Char('0'));
    }
    const QString name = shown_name(timer->name, longestTitleName);
    if (file.isEmpty())
        return tr("%1 \u00b7 %2 \u2013 Kelvo Timers").arg(time, name);
    return tr("%1 \u00b7 %2 \u2013 %3 \u2013 Kelvo Timers").arg(time, name, file);
}

void Attention::update_title(LocalDateTime now)
{
    if (!window)
        return;
    const DeskModel *desk = window->desk;
    // The title follows the timer that ends next. One in overtime leads only
    // in its first minute, while its end is news; after that a timer still
    // counting leads, and only a desk of old overtimes names the latest.
    const Timer *urgent = nullptr;
    std::int64_t left = 0;
    bool urgentIsNews = false;
    for (const Timer &t : desk->timers()) {
        if (!t.running || !t.target || t.paused())
            continue;
        const countdown::State state = t.state_at(desk->settings(), now);
        const bool over = state.stage == countdown::Stage::Overtime;
        const std::int64_t tLeft = over ? -state.overtime : state.seconds_left;
        const bool news = !over || state.overtime <= 60;
        const bool better = !urgent || (news && !urgentIsNews) ||
                            (news == urgentIsNews && (news ? tLeft < left : tLeft > left));
        if (better) {
            urgent = &t;
            left = tLeft;
            urgentIsNews = news;
        }
    }
    const QString name = urgent ? urgent->name : QString();
    const QString &file = window->current_file();
    if (titleMade && (urgent != nullptr) == titleRunning && left == titleLeft &&
        name == titleName && file == titleFile)
        return;
    titleMade = true;
    titleRunning = urgent != nullptr;
    titleLeft = left;
    titleName = name;
    titleFile = file;
    const QString text = title(urgent, left, QFileInfo(file).fileName());
    if (window->windowTitle() != text)
        window->setWindowTitle(text);
}

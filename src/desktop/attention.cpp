// SPDX-License-Identifier: GPL-3.0-or-later
#include "attention.h"

#include "main_window.h"
#include "notifier.h"
#include "timer_widget.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

using namespace std::chrono;

namespace {

QString card_name(const TimerWidget &card)
{
    const QString name = card.name->text().trimmed();
    return name.isEmpty() ? Attention::tr("Timer") : name;
}

} // namespace

Attention::Attention(MainWindow *window, Notifier *notifier) : window(window), notifier(notifier)
{
    for (TimerWidget *card : std::as_const(window->timers))
        watch(card);
    connect(window, &MainWindow::card_attached, this, &Attention::watch);
    // Its time being up is old news once the card holds another timer.
    connect(window, &MainWindow::card_replaced, this, [this](TimerWidget *card) {
        if (this->notifier)
            this->notifier->withdraw(card);
    });
    // At the end of the window's own tick, with its reading of the clock.
    connect(window, &MainWindow::ticked, this, [this](LocalDateTime now) { update_title(now); });
}

void Attention::watch(TimerWidget *card)
{
    connect(card, &TimerWidget::time_up, this, &Attention::_time_up);
    connect(card, &TimerWidget::started, this, [this](TimerWidget *card) {
        if (notifier)
            notifier->withdraw(card);
    });
    // Removed by its delete button, by auto delete, or by opening a file
    // with fewer timers.
    connect(card, &QObject::destroyed, this, [this](QObject *card) {
        if (notifier)
            notifier->withdraw(card);
    });
}

void Attention::_time_up(TimerWidget *card)
{
    if (notifier)
        notifier->notify(card, summary(*card), body(*card));
    if (window && !window->isActiveWindow())
        QApplication::alert(window);
}

QString Attention::summary(const TimerWidget &card)
{
    return card_name(card);
}

QString Attention::body(const TimerWidget &card)
{
    if (card.mode == QLatin1String("duration") && card.duration_seconds)
        return tr("Time is up after %1.").arg(TimerWidget::format_clock(*card.duration_seconds));
    if (card.target)
        return tr("Time is up: it is %1.").arg(local_clock::format_hms(*card.target));
    return tr("Time is up.");
}

QString Attention::title(const Timer *timer, std::int64_t left)
{
    if (!timer)
        return tr("Kelvo Timers");
    QString time;
    if (left >= 0) {
        time = TimerWidget::format_clock(left);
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
    const QString name = timer->name.trimmed();
    return tr("%1 \u00b7 %2 \u2013 Kelvo Timers").arg(time, name.isEmpty() ? tr("Timer") : name);
}

void Attention::update_title(LocalDateTime now)
{
    if (!window)
        return;
    const DeskModel *desk = window->desk;
    // The most urgent timer is the running one whose end comes first; of
    // equal ends, the first on the desk.
    const Timer *urgent = nullptr;
    for (const Timer &t : desk->timers()) {
        if (t.running && t.target && (!urgent || *t.target < *urgent->target))
            urgent = &t;
    }
    std::int64_t left = 0;
    if (urgent) {
        const countdown::State state = urgent->state_at(desk->settings(), now);
        left = state.stage == countdown::Stage::Overtime ? -state.overtime : state.seconds_left;
    }
    const QString name = urgent ? urgent->name : QString();
    if (titleMade && (urgent != nullptr) == titleRunning && left == titleLeft && name == titleName)
        return;
    titleMade = true;
    titleRunning = urgent != nullptr;
    titleLeft = left;
    titleName = name;
    const QString text = title(urgent, left);
    if (window->windowTitle() != text)
        window->setWindowTitle(text);
}

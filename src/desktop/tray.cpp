// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/tray.h"

#include "core/wake_schedule.h"
#include "desktop/app_id.h"

#include <QApplication>
#include <QColor>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

#include <algorithm>

using namespace std::chrono;

namespace {

// The icon's sizes: a panel picks the one that fits.
constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64};
// Also stands in when counter_colour() gives no colour.
const QColor pausedColour(0x88, 0x88, 0x88);
const QColor discColour(0x11, 0x11, 0x11);

// Rounds up, so the text never promises less time than is left: 61 s gives (61 + 59) / 60 = 2 min.
// From 3541 s on the result is 60 minutes, read as "1 h 00 min" with the minutes padded to two
// digits.
QString minutes_text(std::int64_t seconds)
{
    const std::int64_t minutes = (seconds + 59) / 60;
    if (minutes < 60)
        return QCoreApplication::translate("Tray", "%1 min").arg(minutes);
    return QCoreApplication::translate("Tray", "%1 h %2 min")
        .arg(minutes / 60)
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

Tray::Tray(DeskModel *desk, QObject *parent) : QObject(parent), desk(desk)
{
    icon = new QSystemTrayIcon(this);
    icon->setObjectName(QStringLiteral("trayIcon"));
    // A QMenu takes only a widget as parent, which Tray is not, and setContextMenu() does not take
    // ownership, so the destructor deletes it.
    menu = new QMenu;
    menu->setObjectName(QStringLiteral("trayMenu"));
    icon->setContextMenu(menu);
    // The entries hold times and states that go stale, so they are made again at each showing.
    connect(menu, &QMenu::aboutToShow, this, &Tray::fill_menu);
    connect(icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why == QSystemTrayIcon::Trigger)
            emit toggle_window_requested();
    });
    fill_menu();
}

Tray::~Tray()
{
    delete menu;
}

bool Tray::available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// Both clock values come from the caller, so one reading can serve a whole list. Only a counting
// timer gets the "under a minute" words: one paused with 30 s left reads "paused, 1 min left".
QString Tray::left_text(const Timer &timer, const DeskSettings &settings, LocalDateTime now,
                        Instant now_instant)
{
    const countdown::State state = timer.state_at(settings, now, now_instant);
    switch (state.stage) {
    case countdown::Stage::Paused:
        return tr("paused, %1 left").arg(minutes_text(state.seconds_left));
    case countdown::Stage::Counting:
        if (state.seconds_left < 60)
            return tr("under a minute left");
        return tr("%1 left").arg(minutes_text(state.seconds_left));
    case countdown::Stage::ZeroSecond:
    case countdown::Stage::Overtime: {
        const std::optional<Instant> zero = wake_schedule::zero_instant(timer);
        const std::optional<LocalDateTime> at = zero ? local_clock::to_local(*zero) : std::nullopt;
        return tr("ran out at %1").arg(at ? local_clock::format_hms(*at).left(5) : QString());
    }
    case countdown::Stage::NoTarget:
    case countdown::Stage::Preview:
        break;
    }
    return tr("stopped");
}

// A paused timer still has `running` set, so paused() is asked before the zero is looked up. A
// running timer that is not paused and has no zero is left out.
QList<TimerId> Tray::listed(const DeskModel &desk, Instant now_instant)
{
    // Counting by zero, then overtime from the latest zero, then paused by
    // the seconds held.
    struct Row {
        TimerId id;
        int rank;
        std::int64_t key;
    };
    QList<Row> rows;
    for (const Timer &t : desk.timers()) {
        if (!t.running)
            continue;
        if (t.paused()) {
            rows.append({t.id, 2, t.paused_seconds_left.value_or(0)});
        } else if (const std::optional<Instant> zero = wake_schedule::zero_instant(t)) {
            // A smaller key sorts first in each rank. A zero 30 s ahead gives rank 0 and key
            // 30000000; one 5 s past gives rank 1 and key 5000000, ahead of one a minute past. A
            // zero at this very moment counts as overtime.
            const std::int64_t us = duration_cast<microseconds>(*zero - now_instant).count();
            rows.append(us > 0 ? Row{t.id, 0, us} : Row{t.id, 1, -us});
        }
    }
    // Stable, so timers with equal rank and key keep the desk's order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return std::tie(a.rank, a.key) < std::tie(b.rank, b.key);
    });
    QList<TimerId> ids;
    for (const Row &r : rows)
        ids.append(r.id);
    return ids;
}

QString Tray::tooltip_text(const DeskModel &desk, LocalDateTime now, Instant now_instant)
{
    QStringList lines{tr("Kelvo Timers")};
    const QList<TimerId> ids = listed(desk, now_instant);
    for (const TimerId id : ids) {
        // The id was listed from this same desk just above, so the lookup finds its timer and
        // needs no check.
        const Timer &t = *desk.timer(id);
        //: A timer in the tray's tooltip: "Pasta: 5 min left".
        lines << tr("%1: %2").arg(t.name, left_text(t, desk.settings(), now, now_instant));
    }
    if (ids.isEmpty())
        lines << tr("No timer runs");
    return lines.join(QLatin1Char('\n'));
}

QImage Tray::pie(const countdown::State &state, double share_gone, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The margin leaves room for the outline, which is drawn half outside the disc: at 16 pixels
    // the margin is 1 and the pen 1 wide, so it reaches half a pixel out.
    const qreal margin = size / 16.0;
    const QRectF disc(margin, margin, size - 2 * margin, size - 2 * margin);
    const QString colourText = countdown::counter_colour(state);
    const QColor colour = state.muted() || colourText.isEmpty() ? pausedColour : QColor(colourText);
    painter.setPen(QPen(colour, std::max(1.0, size / 16.0)));
    painter.setBrush(discColour);
    painter.drawEllipse(disc);
    // From zero on the disc is full whatever `share_gone` says; before that a share outside 0 to 1
    // is held to the range.
    const double left =
        state.stage == countdown::Stage::Overtime || state.stage == countdown::Stage::ZeroSecond
            ? 1.0
            : std::clamp(1.0 - share_gone, 0.0, 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // A quarter left spans 0.25 * 360 * 16 = 1440 sixteenths, negative for clockwise, from twelve
    // to three o'clock. With nothing left only the dark disc and its outline stay.
    if (left >= 1.0)
        painter.drawEllipse(disc);
    else if (left > 0.0)
        // From twelve o'clock, clockwise: Qt counts sixteenths of a degree
        // counter-clockwise from three o'clock.
        painter.drawPie(disc, 90 * 16, -int(std::lround(left * 360 * 16)));
    return image;
}

void Tray::update(LocalDateTime now, Instant now_instant)
{
    if (!desk)
        return;
    const Timer *urgent = wake_schedule::most_urgent(*desk, now_instant);
    countdown::State state;
    double gone = 0;
    QString key;
    if (urgent) {
        state = urgent->state_at(desk->settings(), now, now_instant);
        gone = wake_schedule::share_gone(*urgent, now_instant);
        // Holds what the picture depends on. The share is written with six significant digits, so
        // smaller changes redraw nothing, and it is fixed at 1 from zero on, so the passing of
        // overtime does not redraw the full disc.
        key = QStringLiteral("%1 %2 %3")
                  .arg(countdown::counter_colour(state))
                  .arg(state.muted())
                  .arg(state.stage == countdown::Stage::Overtime ||
                               state.stage == countdown::Stage::ZeroSecond
                           ? 1.0
                           : gone);
    }
    // Without an urgent timer the key is empty, as `iconKey` is at the start; the check for a null
    // icon is what gets the first picture set then.
    if (key != iconKey || icon->icon().isNull()) {
        iconKey = key;
        QIcon picture;
        if (urgent) {
            for (const int size : iconSizes)
                picture.addPixmap(QPixmap::fromImage(pie(state, gone, size)));
        } else {
            picture = QApplication::windowIcon();
            if (picture.isNull())
                picture = QIcon::fromTheme(QLatin1String(kelvo_app_id));
        }
        icon->setIcon(picture);
    }
    const QString text = tooltip_text(*desk, now, now_instant);
    if (text != tooltip) {
        tooltip = text;
        icon->setToolTip(text);
    }
}

void Tray::set_window_shown(bool shown)
{
    if (windowShown == shown)
        return;
    windowShown = shown;
    fill_menu();
}

void Tray::show()
{
    icon->show();
}

void Tray::hide()
{
    icon->hide();
}

bool Tray::visible() const
{
    return icon->isVisible();
}

void Tray::fill_menu()
{
    menu->clear();
    QAction *toggle = menu->addAction(windowShown ? tr("Hide desk") : tr("Show desk"));
    toggle->setObjectName(QStringLiteral("toggleDesk"));
    connect(toggle, &QAction::triggered, this, &Tray::toggle_window_requested);
    if (desk) {
        // One reading serves the order, the texts and the states, so an entry cannot disagree with
        // its place in the list.
        const local_clock::Reading clock = local_clock::read();
        const QList<TimerId> ids = listed(*desk, clock.instant);
        if (!ids.isEmpty())
            menu->addSeparator();
        for (qsizetype i = 0; i < std::min<qsizetype>(menuTimers, ids.size()); ++i) {
            const TimerId id = ids[i];
            const Timer &t = *desk->timer(id);
            QMenu *sub = menu->addMenu(
                tr("%1: %2").arg(t.name, left_text(t, desk->settings(), clock.now, clock.instant)));
            const bool paused = t.paused();
            const countdown::State state = t.state_at(desk->settings(), clock.now, clock.instant);
            QAction *hold = sub->addAction(paused ? tr("Resume") : tr("Pause"));
            // Past its zero a timer has nothing to pause, so the entry is greyed; Resume is
            // offered whenever the timer is paused.
            hold->setEnabled(paused || state.stage == countdown::Stage::Counting);
            // Takes the id, not the Timer, which may be gone by the click. `paused` is the value
            // the entry's text was made from, so a click does what it says. The clock is read
            // again because the menu may have stood open, and the desk may have been destroyed
            // meanwhile.
            connect(hold, &QAction::triggered, this, [this, id, paused] {
                if (!desk)
                    return;
                const local_clock::Reading c = local_clock::read();
                if (paused)
                    desk->resume(id, c.now, c.instant);
                else
                    desk->pause(id, c.now, c.instant);
            });
            QAction *minute = sub->addAction(tr("+1 minute"));
            connect(minute, &QAction::triggered, this, [this, id] {
                if (!desk)
                    return;
                const local_clock::Reading c = local_clock::read();
                desk->add_minute(id, c.now, c.instant);
            });
        }
        // With seven timers listed, five get a submenu and this disabled line says that 2 more
        // run.
        if (ids.size() > menuTimers)
            menu->addAction(tr("%n more running", nullptr, int(ids.size() - menuTimers)))
                ->setEnabled(false);
    }
    menu->addSeparator();
    QAction *quit = menu->addAction(tr("Quit"));
    quit->setObjectName(QStringLiteral("quit"));
    connect(quit, &QAction::triggered, this, &Tray::quit_requested);
}

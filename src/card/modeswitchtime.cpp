// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/modeswitchtime.h"

#include "card/backdrop_cache.h"
#include "card/mode_switch_access.h"

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>

namespace {
const QString durationMode = QStringLiteral("duration");
const QString targetMode = QStringLiteral("target");
const QColor focusRingColor(0xff, 0xff, 0xff);
} // namespace

ModeSwitchTime::ModeSwitchTime(QWidget *parent) : QAbstractButton(parent)
{
    static const bool readable = (QAccessible::installFactory(&ModeSwitchAccess::factory), true);
    Q_UNUSED(readable);
    setAccessibleName(tr("Mode"));
    setCheckable(true);
    setFixedSize(68, 54);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    follow_mode();
}

QSize ModeSwitchTime::sizeHint() const
{
    return {68, 54};
}

void ModeSwitchTime::set_mode(const QString &newMode)
{
    const QString next = newMode == durationMode ? durationMode : targetMode;
    if (next == mode)
        return;
    mode = next;
    follow_mode();
    update();
}

void ModeSwitchTime::set_locked(bool on)
{
    if (on == locked)
        return;
    locked = on;
    // Disabled, a button takes no press, key or screen-reader action, and is
    // read as unavailable; the painting does not look at it.
    setEnabled(!locked);
    if (locked)
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    setAccessibleDescription(locked ? tr("Locked with the desk") : QString());
}

void ModeSwitchTime::follow_mode()
{
    const bool duration = mode == durationMode;
    if (isChecked() != duration) {
        // The checked state only mirrors mode; toggled() means nothing here.
        const QSignalBlocker quiet(this);
        setChecked(duration);
    }
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent value(this, shown_mode());
        QAccessible::updateAccessibility(&value);
        QAccessibleEvent description(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&description);
    }
}

QString ModeSwitchTime::shown_mode() const
{
    return mode == durationMode ? tr("Duration") : tr("Target");
}

void ModeSwitchTime::flip()
{
    if (locked)
        return;
    mode = mode == targetMode ? durationMode : targetMode;
    follow_mode();
    emit mode_changed(mode);
    update();
}

void ModeSwitchTime::paintEvent(QPaintEvent *)
{
    const bool duration = mode == durationMode;
    const bool focused = hasFocus();
    const QString letters = tr("MODE");
    const QString durationText = tr("Duration");
    const QString targetText = tr("Target");
    QPainter painter(this);
    // Every card's switch in the same mode looks the same: drawn once, copied.
    QByteArray key = "mode switch ";
    key.append(char(duration));
    key.append(char(focused));
    key.append((letters + QChar(0) + durationText + QChar(0) + targetText).toUtf8());
    backdrop_cache::paint(&painter, rect(), key, [&](QPainter *p, const QRect &area) {
        const int x = area.x();
        const int y = area.y();
        const int w = area.width();
        const int h = area.height();
        const QColor red(QStringLiteral("#ff0000"));
        p->setRenderHint(QPainter::Antialiasing);

        // With the keyboard focus the outline turns white and thicker.
        p->setPen(focused ? QPen(focusRingColor, 2) : QPen(QColor(QStringLiteral("#00bfff"))));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(x + 1, y + 1, w - 2, h - 2, 6, 6);

        p->setPen(QColor(QStringLiteral("#008cff")));
        p->setFont(QFont(QStringLiteral("Arial"), 8));
        // One letter under the other, closer together when a translation has
        // more letters than fit at the usual 10 pixels.
        const int step = letters.isEmpty() ? 10 : std::min<int>(10, (h - 12) / letters.size());
        for (int i = 0; i < letters.size(); ++i)
            p->drawText(QRect(x + 4, y + 8 + step * i, 12, step), Qt::AlignCenter,
                        letters.mid(i, 1));

        p->setFont(QFont(QStringLiteral("Arial"), 6));
        p->setPen(duration ? red : QColor(Qt::white));
        p->drawText(QRect(x + 18, y + 2, w - 20, 18), Qt::AlignCenter, durationText);
        p->setPen(duration ? QColor(Qt::white) : red);
        p->drawText(QRect(x + 18, y + h - 20, w - 20, 18), Qt::AlignCenter, targetText);

        const int railX = x + 43;
        const int railTop = y + 20;
        const int railBottom = y + h - 20;
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(QStringLiteral("#888888")));
        p->drawRoundedRect(railX - 2, railTop, 4, railBottom - railTop, 2, 2);

        const int knobY = duration ? railTop : railBottom;
        p->setBrush(red);
        p->drawEllipse(x + 38, knobY - 5, 10, 10);
    });
}

void ModeSwitchTime::mousePressEvent(QMouseEvent *event)
{
    // Flips on the press itself; the base class's press would flip again on
    // the release. Every press stays here, as before.
    if (event->button() == Qt::LeftButton)
        flip();
    event->accept();
}

void ModeSwitchTime::checkStateSet()
{
    // setChecked() from outside: the mode follows it, announced like a press.
    const QString wanted = isChecked() ? durationMode : targetMode;
    if (wanted == mode)
        return;
    mode = wanted;
    follow_mode();
    emit mode_changed(mode);
    update();
}

void ModeSwitchTime::nextCheckState()
{
    // A click: Space, Enter on the desk, or a screen reader's action.
    flip();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawer/settings_menu.h"

#include "look/desk_keys.h"
#include "core/desk_settings.h"
#include "version.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The layout's side margins, full and at their least; the left one is always
// 4 wider than the right.
constexpr int sideMarginLeft = 68;
constexpr int sideMarginRight = 64;
// The left margin at its least is this plus the skew: 4 + 4 = 8.
constexpr int narrowMarginRight = 4;
constexpr int marginSkew = sideMarginLeft - sideMarginRight;

// The strip at the top of the open drawer. A left press on it closes the
// drawer; every other press is swallowed so it never reaches the desk below.
class HandleZone : public QFrame {
public:
    // The menu is both the parent and the target of the presses, so the pointer stays good as long
    // as the zone lives.
    explicit HandleZone(SettingsMenu *menu) : QFrame(menu), menu(menu) {}

protected:
    // QFrame's own handler is left out on purpose: it would ignore the event, and Qt would then
    // offer the press to the parent.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            menu->_handle_close_pressed(event);
    }

private:
    SettingsMenu *menu;
};

} // namespace

// The order matters: the build steps create the controls that name_controls() and
// connect_controls() dereference, and they add to the layout from top to bottom. Connecting comes
// last, so setting the first values emits nothing to the outside. The drawer starts hidden and
// closed.
SettingsMenu::SettingsMenu(QWidget *parent) : QFrame(parent), parent_window(parent)
{
    setObjectName(QStringLiteral("settingsPanel"));
    setAccessibleName(tr("Settings"));
    is_open = false;

    auto *layout = new QVBoxLayout(this);
    // These are the full margins; fit_side_margins() narrows them when the buttons need the room.
    layout->setContentsMargins(sideMarginLeft, 2, sideMarginRight, 2);
    layout->setSpacing(4);
    layout->setAlignment(Qt::AlignTop);

    // One animation on the `geometry` property serves both slides, so starting one takes over from
    // the other.
    animation = new QPropertyAnimation(this, "geometry", this);
    animation->setObjectName(QStringLiteral("animation"));
    animation->setDuration(slideMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);

    hide();
    build_handle_row(layout);
    build_actions_row(layout);
    build_setting_rows(layout);
    build_delay_row(layout);

    apply_style();
    name_controls();
    connect_controls();
}

void SettingsMenu::build_handle_row(QVBoxLayout *layout)
{
    // Handle row.
    auto *handleRow = new QHBoxLayout;
    handleRow->setContentsMargins(0, 0, 0, 0);
    handleRow->setAlignment(Qt::AlignCenter);

    handleZone = new HandleZone(this);
    handleZone->setObjectName(QStringLiteral("handleZone"));
    handleZone->setFixedSize(42, 60);
    handleZone->setStyleSheet(R"(
        QFrame {
            background: transparent;
            border: none;
        }
    )");

    drawerHandle = new QFrame(handleZone);
    drawerHandle->setObjectName(QStringLiteral("drawerHandle"));
    drawerHandle->setFixedSize(42, 4);
    // Centres the bar in the zone: (60 - 4) / 2 = 28. The zone is far taller than the bar, which
    // makes it easier to hit.
    drawerHandle->move(0, 28);
    drawerHandle->setStyleSheet(R"(
        QFrame {
            background: rgba(255,255,255,0.2);
            border: none;
            border-radius: 2px;
        }
    )");

    handleRow->addWidget(handleZone);
    layout->addLayout(handleRow);
}

// The row is kept in a member because its minimum width decides both narrowest_width() and the
// side margins. A button added here makes the narrowest drawer wider.
void SettingsMenu::build_actions_row(QVBoxLayout *layout)
{
    // Actions row.
    actionsRow = new QHBoxLayout;
    actionsRow->setContentsMargins(0, 0, 0, 1);
    actionsRow->setSpacing(4);

    saveButton = new QPushButton(tr("💾 Save"));
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setFixedHeight(28);

    openButton = new QPushButton(tr("📂 Open"));
    openButton->setObjectName(QStringLiteral("openButton"));
    openButton->setFixedHeight(28);

    startAllButton = new QPushButton(tr("▶ Start ALL timers"));
    startAllButton->setObjectName(QStringLiteral("startAllButton"));
    startAllButton->setFixedHeight(28);

    closeButton = new QPushButton(QStringLiteral("✕"));
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setFixedSize(28, 28);
    // A widget's own sheet wins over the panel's, so only what differs is set here. The padding
    // must be zero: the panel's 12 pixels on each side would leave 28 - 24 = 4 for the sign.
    closeButton->setStyleSheet(R"(
        QPushButton {
            background-color: #ff0000;
            color: #000000;
            border: none;
            border-radius: 6px;
            font-size: 16px;
            font-weight: bold;
            padding: 0px;
            margin: 0px;
        }
        QPushButton:hover {
            background-color: #666;
            color: #ff0000;
        }
        QPushButton:focus {
            border: 2px solid white;
        }
    )");

    infoButton = new QPushButton(QStringLiteral("ⓘ"));
    infoButton->setObjectName(QStringLiteral("infoButton"));
    infoButton->setFixedSize(28, 28);
    infoButton->setStyleSheet(R"(
        QPushButton {
            background: transparent;
            border: none;
            color: #0af;
            font-size: 20px;
            font-weight: bold;
            padding: 0px;
            margin: 0px;
        }
        QPushButton:hover {
            color: #4cf;
        }
        QPushButton:focus {
            border: 2px solid white;
            border-radius: 6px;
        }
    )");

    // The stretch here and the one at the end share the spare width equally, which keeps the
    // buttons centred.
    actionsRow->addStretch();
    actionsRow->addWidget(saveButton);
    actionsRow->addWidget(openButton);
    actionsRow->addWidget(startAllButton);
    actionsRow->addWidget(closeButton);
    actionsRow->addSpacing(6);
    actionsRow->addWidget(infoButton);
    actionsRow->addStretch();
    layout->addLayout(actionsRow);
}

void SettingsMenu::build_setting_rows(QVBoxLayout *layout)
{
    // Setting rows.
    showClockRow = new SettingRow(tr("Show Clock"), true);
    showClockRow->setObjectName(QStringLiteral("showClockRow"));
    // The switch starts on, so the label offers the opposite, as update_labels() would word it.
    // The text given to the constructor only served as the switch's first accessible name.
    showClockRow->label->setText(tr("Hide Clock"));
    showTimerModeRow = new SettingRow(tr("Show Timer Mode"), true);
    showTimerModeRow->setObjectName(QStringLiteral("showTimerModeRow"));
    showTimerModeRow->label->setText(tr("Hide Timer Mode"));
    sortUrgentRow = new SettingRow(tr("Sort urgent timer first"), false);
    sortUrgentRow->setObjectName(QStringLiteral("sortUrgentRow"));
    vibrationRow = new SettingRow(tr("Vibration (smartphone only)"), false);
    vibrationRow->setObjectName(QStringLiteral("vibrationRow"));
    soundRow = new SettingRow(tr("Sound"), true);
    soundRow->setObjectName(QStringLiteral("soundRow"));
    lockRow = new SettingRow(tr("Lock desk"), false);
    lockRow->setObjectName(QStringLiteral("lockRow"));
    autoDeleteRow = new SettingRow(tr("Auto delete expired timer"), false);
    autoDeleteRow->setObjectName(QStringLiteral("autoDeleteRow"));
    autostartRow = new SettingRow(tr("Start with the session"), false);
    autostartRow->setObjectName(QStringLiteral("autostartRow"));

    // Shortcuts to the switches inside the rows, which own them. Each gets an object name of its
    // own in place of the "checkbox" that SettingRow gives to all.
    showClockCheck = showClockRow->checkbox;
    showClockCheck->setObjectName(QStringLiteral("showClockCheck"));
    showTimerModeCheck = showTimerModeRow->checkbox;
    showTimerModeCheck->setObjectName(QStringLiteral("showTimerModeCheck"));
    sortUrgentCheck = sortUrgentRow->checkbox;
    sortUrgentCheck->setObjectName(QStringLiteral("sortUrgentCheck"));
    vibrationCheck = vibrationRow->checkbox;
    vibrationCheck->setObjectName(QStringLiteral("vibrationCheck"));
    // The user cannot turn it, but show_settings() still sets its state from the desk.
    vibrationCheck->setEnabled(false);
    soundCheck = soundRow->checkbox;
    soundCheck->setObjectName(QStringLiteral("soundCheck"));
    lockCheck = lockRow->checkbox;
    lockCheck->setObjectName(QStringLiteral("lockCheck"));
    autoDeleteCheck = autoDeleteRow->checkbox;
    autoDeleteCheck->setObjectName(QStringLiteral("autoDeleteCheck"));
    autostartCheck = autostartRow->checkbox;
    autostartCheck->setObjectName(QStringLiteral("autostartCheck"));

    // This list, not the order of creation, sets the order on screen. Auto delete comes last so
    // that the delay row, added next by build_delay_row(), lies right below it. Adding a row to
    // the layout also gives it the panel as parent.
    for (SettingRow *row : {showClockRow, showTimerModeRow, sortUrgentRow, vibrationRow, soundRow,
                            lockRow, autostartRow, autoDeleteRow})
        layout->addWidget(row);
}

void SettingsMenu::build_delay_row(QVBoxLayout *layout)
{
    // Delay row, shown only while auto delete is on.
    autoDeleteDelayContainer = new QFrame;
    autoDeleteDelayContainer->setObjectName(QStringLiteral("autoDeleteDelayContainer"));
    autoDeleteDelayContainer->setFixedHeight(22);
    autoDeleteDelayContainer->setStyleSheet(R"(
        QFrame {
            background: transparent;
            border: none;
        }
    )");
    // Matches the auto delete switch, which starts off. The explicit hide() keeps the row hidden
    // when the drawer is shown, as show() would otherwise bring up its children too; a hidden row
    // takes no height in the layout.
    autoDeleteDelayContainer->hide();

    auto *delayRow = new QHBoxLayout(autoDeleteDelayContainer);
    delayRow->setContentsMargins(0, 0, 0, 0);
    delayRow->setSpacing(20);

    autoDeleteDelayLabelTitle = new QLabel(tr("Time before auto delete"));
    autoDeleteDelayLabelTitle->setObjectName(QStringLiteral("autoDeleteDelayLabelTitle"));

    autoDeleteSlider = new QSlider(Qt::Horizontal);
    autoDeleteSlider->setObjectName(QStringLiteral("autoDeleteSlider"));
    // The slider's values are whole seconds, from 0 to 120. The start value of 10 is repeated in
    // the label below, because no signal is connected yet to carry it there.
    autoDeleteSlider->setMinimum(0);
    autoDeleteSlider->setMaximum(120);
    autoDeleteSlider->setValue(10);

    autoDeleteDelayLabel = new QLabel(tr("%1s").arg(10));
    autoDeleteDelayLabel->setObjectName(QStringLiteral("autoDeleteDelayLabel"));
    // A fixed width keeps the slider from changing length as the text goes from "9s" to "120s".
    autoDeleteDelayLabel->setFixedWidth(35);

    delayRow->addWidget(autoDeleteDelayLabelTitle);
    delayRow->addWidget(autoDeleteSlider);
    delayRow->addWidget(autoDeleteDelayLabel);
    layout->addWidget(autoDeleteDelayContainer);
}

void SettingsMenu::apply_style()
{
    // The sheet reaches the children too, the info dialog among them, so the panel and the dialog
    // are picked by object name. The focus border is paid for out of the padding: 5 and 12 less
    // its 2 pixels give 3 and 10, so a button keeps its size when focused, and pressed with focus
    // 6 becomes 4. The slider's handle stands 6 pixels over the groove on either side: 4 + 6 + 6 =
    // 16.
    setStyleSheet(R"(
        QDialog#infoDialog {
            background: #111;
        }
        QFrame#settingsPanel {
            background: #111;
            border: 1px solid #0af;
            border-top-left-radius: 16px;
            border-top-right-radius: 16px;
        }
        QLabel {
            color: white;
            background: transparent;
            border: none;
            font-size: 13px;
            padding: 0px;
            margin: 0px;
        }
        QPushButton {
            padding: 5px 12px;
            border: none;
            border-radius: 6px;
            background: #0af;
            color: #000;
            font-weight: bold;
        }
        QPushButton:hover {
            background: #666;
            color: #0af;
        }
        QPushButton:pressed {
            padding-top: 6px;
        }
        QPushButton:focus {
            border: 2px solid white;
            padding: 3px 10px;
        }
        QPushButton:focus:pressed {
            padding-top: 4px;
        }
        QSlider::groove:horizontal {
            height: 4px;
            background: #333;
            border-radius: 2px;
        }
        QSlider::handle:horizontal {
            width: 16px;
            height: 16px;
            margin: -6px 0;
            border-radius: 8px;
            background: #0af;
        }
        QSlider::sub-page:horizontal {
            background: #0af;
            border-radius: 2px;
        }
    )");
}

// The button texts carry signs such as 💾 that a screen reader would read out, so the names are
// given without them. This runs after the rows are built, since it replaces names that SettingRow
// has set.
void SettingsMenu::name_controls()
{
    // What the controls say to screen readers and in their tooltips.
    saveButton->setAccessibleName(tr("Save"));
    saveButton->setToolTip(desk_keys::with_key(tr("Save the timers to a file"), desk_keys::save()));
    openButton->setAccessibleName(tr("Open"));
    openButton->setToolTip(desk_keys::with_key(tr("Open a file of timers"), desk_keys::open()));
    startAllButton->setAccessibleName(tr("Start ALL timers"));
    // start_all() gives several keys as a list and the tooltip shows the first, so the list must
    // not be empty.
    startAllButton->setToolTip(desk_keys::with_key(tr("Start every timer on the desk"),
                                                   desk_keys::start_all().constFirst()));
    closeButton->setAccessibleName(tr("Close settings"));
    closeButton->setToolTip(desk_keys::with_key(tr("Close settings"), desk_keys::close_drawer()));
    infoButton->setAccessibleName(tr("Information"));
    infoButton->setToolTip(tr("Information"));
    // The rows whose text says what the next press does are named for what
    // the switch stands for; its checked state says the rest.
    showClockCheck->setAccessibleName(tr("Show clock"));
    showClockCheck->setToolTip(tr("Show or hide the clock"));
    showTimerModeCheck->setAccessibleName(tr("Show timer mode"));
    showTimerModeCheck->setToolTip(tr("Show or hide the mode switch of every timer"));
    // This switch, vibration, auto delete and autostart keep the name SettingRow gave them, as
    // their rows' texts do not change.
    sortUrgentCheck->setToolTip(tr("Sort urgent timer first"));
    vibrationCheck->setToolTip(tr("Vibration (smartphone only)"));
    soundCheck->setAccessibleName(tr("Sound"));
    soundCheck->setToolTip(tr("Ring when a timer's time is up"));
    // The name stays "Lock desk" while the label changes to "Unlock desk"; read with the checked
    // state, a changing name would say the opposite.
    lockCheck->setAccessibleName(tr("Lock desk"));
    lockCheck->setToolTip(desk_keys::with_key(tr("Lock or unlock the desk"), desk_keys::lock()));
    autoDeleteCheck->setToolTip(tr("Auto delete expired timer"));
    autostartCheck->setToolTip(
        tr("Start Kelvo Timers in the tray when you log in, with the window hidden"));
    autoDeleteSlider->setAccessibleName(tr("Time before auto delete"));
    autoDeleteSlider->setAccessibleDescription(tr("Seconds"));
    autoDeleteSlider->setToolTip(tr("Time before auto delete"));
    autoDeleteDelayLabelTitle->setBuddy(autoDeleteSlider);
}

void SettingsMenu::connect_controls()
{
    connect(startAllButton, &QPushButton::clicked, this, [this] { emit start_all_requested(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { emit save_requested(); });
    connect(openButton, &QPushButton::clicked, this, [this] { emit open_requested(); });
    connect(closeButton, &QPushButton::clicked, this, &SettingsMenu::close_drawer);
    connect(infoButton, &QPushButton::clicked, this, &SettingsMenu::show_info_dialog);
    // Directly connected slots run in the order of connecting, so the change is announced before
    // the label is reworded. update_labels() reads the switch itself, so the label is right even
    // if a receiver has turned it back.
    connect(showClockCheck, &Switch::toggled, this, &SettingsMenu::show_clock_changed);
    connect(showClockCheck, &Switch::toggled, this, &SettingsMenu::update_labels);
    connect(sortUrgentCheck, &Switch::toggled, this, &SettingsMenu::sort_urgent_changed);
    connect(vibrationCheck, &Switch::toggled, this, &SettingsMenu::vibration_changed);
    connect(soundCheck, &Switch::toggled, this, &SettingsMenu::sound_changed);
    connect(autostartCheck, &Switch::toggled, this, &SettingsMenu::autostart_changed);
    connect(lockCheck, &Switch::toggled, this, &SettingsMenu::lock_changed);
    connect(lockCheck, &Switch::toggled, this, &SettingsMenu::update_labels);
    // Goes through a slot of the drawer's own, which has the delay row to show or hide before the
    // change is passed on.
    connect(autoDeleteCheck, &Switch::toggled, this, &SettingsMenu::_auto_delete_toggled);
    connect(showTimerModeCheck, &Switch::toggled, this, &SettingsMenu::show_timer_mode_changed);
    connect(showTimerModeCheck, &Switch::toggled, this, &SettingsMenu::update_labels);
    connect(autoDeleteSlider, &QSlider::valueChanged, this,
            &SettingsMenu::_auto_delete_delay_changed);
}

// Reads the switches and takes no argument, so it can follow a change of any of them, and
// show_settings() can call it after setting them silently. The texts name what the next press
// does: a clock that is shown reads "Hide Clock".
void SettingsMenu::update_labels()
{
    showClockRow->label->setText(showClockCheck->isChecked() ? tr("Hide Clock") : tr("Show Clock"));
    showTimerModeRow->label->setText(showTimerModeCheck->isChecked() ? tr("Hide Timer Mode")
                                                                     : tr("Show Timer Mode"));
    lockRow->label->setText(lockCheck->isChecked() ? tr("Unlock desk") : tr("Lock desk"));
}

void SettingsMenu::show_settings(const DeskSettings &settings)
{
    // Auto delete, its delay and autostart are not in this table, so a call leaves their controls
    // as they are. A new switch that mirrors a desk setting belongs here.
    const std::pair<Switch *, bool> states[] = {
        {showClockCheck, settings.show_clock},
        {showTimerModeCheck, settings.timer_mode_shown()},
        {sortUrgentCheck, settings.sort_urgent},
        {vibrationCheck, settings.vibration},
        {soundCheck, settings.sound},
        {lockCheck, settings.lock_desk},
    };
    for (const auto &[check, on] : states) {
        // Without the blocker setChecked() would emit toggled(), and the desk's own state would
        // come back to it as a change made by the user. It ends with each turn of the loop, so the
        // switch is heard again afterwards.
        const QSignalBlocker quiet(check);
        check->setChecked(on);
    }
    // The blocked signals would have done this, so it is done by hand.
    update_labels();
}

// A slider tracks by default, so a drag emits while it moves and not just on release; receivers
// must be ready for many values in a row.
void SettingsMenu::_auto_delete_delay_changed(int value)
{
    autoDeleteDelayLabel->setText(tr("%1s").arg(value));
    emit auto_delete_delay_changed(value);
}

void SettingsMenu::_auto_delete_toggled(bool checked)
{
    autoDeleteDelayContainer->setVisible(checked);
    emit auto_delete_changed(checked);
}

void SettingsMenu::show_info_dialog()
{
    // Lives on the stack, as exec() below returns only once the dialog is closed. Being a child of
    // the panel gives it the panel's style sheet, whose QDialog rule needs the object name set
    // next.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("infoDialog"));
    dialog.setWindowTitle(tr("INFO - Kelvo-Timers"));
    dialog.setMinimumWidth(420);

    auto *layout = new QVBoxLayout(&dialog);
    // Each sentence on its own, so a translation holds no markup.
    auto *text = new QLabel(
        QStringLiteral("<h3>%1</h3><p>%2<br>%3<br>%4<br>%5</p><p>%6<br>%7</p><p>%8<br>%9</p>"
                       "<p>%10</p><br>")
            .arg(tr("Privacy / Disclaimer"), tr("This application is free to use."),
                 tr("Your data always remains on your device"),
                 tr("Nothing is upladed, stored, or shared with any server or third party."),
                 tr("All files remain your property and responsibility locally, on your device "
                    "only."),
                 tr("By using this application, you accept full responsibility for your usage."),
                 tr("This tool is provided \"as is\" without warranty of any kind."),
                 tr("© 2026 The Kelvo Timers authors."),
                 tr("Kelvo Timers is free software: you can redistribute it and/or modify it "
                    "under the terms of the GNU General Public License, version 3 or (at your "
                    "option) any later version. It comes with no warranty."))
            .arg(tr("Version: %1").arg(QStringLiteral(KELVO_VERSION))));
    text->setObjectName(QStringLiteral("infoText"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    layout->addWidget(text);
    // The window takes the wrapped label's width but not the height that
    // width needs, which a longer translation would be cut by.
    dialog.adjustSize();
    // Gives the label its final width now, because the height asked for below holds for that width
    // only. The minimum height then makes the second adjustSize() grow the dialog to fit the whole
    // text.
    layout->activate();
    text->setMinimumHeight(text->heightForWidth(text->width()));
    dialog.adjustSize();

    dialog.exec();
}

void SettingsMenu::open_drawer()
{
    if (!parent_window)
        return;

    const QRect window = parent_window->rect();
    // Integer arithmetic rounds the percentage down, and `maxWidth` caps it in a wide window.
    // reposition() repeats this sum, so the two must change together or the drawer would jump when
    // the window is resized.
    const int width = std::min(maxWidth, window.width() * widthPercent / 100);
    const int x = (window.width() - width) / 2;
    // The delay row may have been shown or hidden since the last layout; activating first makes
    // the height below count the rows as they are now.
    layout()->activate();
    const int height = layout()->sizeHint().height();

    // Starts just below the window's bottom edge. Both rectangles have the same size, so the slide
    // moves the drawer without laying it out again at every step.
    const QRect start(x, window.height() + hiddenGap, width, height);
    const QRect end(x, window.height() - height - bottomGap, width, height);

    QWidget *focus = QApplication::focusWidget();
    // Kept for close_drawer() to give the focus back. Focus that is already inside the drawer is
    // not noted, as it could not be returned to once the drawer is hidden.
    focusBeforeOpen = focus && !isAncestorOf(focus) ? focus : nullptr;

    // Placed before it is shown, so it does not flash where it last was, and raised so that it
    // covers the window's other children.
    setGeometry(start);
    raise();
    show();

    animation->stop();
    animation->setStartValue(start);
    animation->setEndValue(end);
    animation->start();

    // Set as the slide starts, so a toggle during it closes the drawer. Closing is different: the
    // flag falls only when the slide has ended.
    is_open = true;
    emit opened();
}

void SettingsMenu::close_drawer()
{
    // The flag stays set through the closing slide, so a second call passes here and restarts the
    // slide from where the drawer is.
    if (!is_open || !parent_window)
        return;

    // Hidden at the end of the slide, the drawer would pass the focus on to
    // whatever comes next; it goes back where it came from instead.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) {
        // A widget that was hidden or disabled meanwhile cannot take the focus; then it is
        // cleared, so that keys no longer go to a control in the drawer.
        if (focusBeforeOpen && focusBeforeOpen->isVisible() && focusBeforeOpen->isEnabled())
            focusBeforeOpen->setFocus(Qt::OtherFocusReason);
        else
            focus->clearFocus();
    }

    // Starts from the present place, not the open one, so closing in the middle of the opening
    // slide does not jump. Only the top edge changes.
    const QRect start = geometry();
    QRect end = start;
    end.moveTop(parent_window->height() + hiddenGap);

    animation->stop();
    animation->setStartValue(start);
    animation->setEndValue(end);

    // The same animation also runs the opening slide, whose end must not hide
    // the drawer; and a close restarted mid-slide must still finish only once.
    disconnect(finishConnection);
    finishConnection =
        connect(animation, &QPropertyAnimation::finished, this, &SettingsMenu::_finish_close);

    animation->start();
}

void SettingsMenu::toggle()
{
    if (is_open)
        close_drawer();
    else
        open_drawer();
}

// Puts an open drawer back in its resting place for the window's present size, without a slide.
// The height is kept as it is; open_drawer() is what measures it. A closed drawer needs nothing,
// as opening computes its place anew.
void SettingsMenu::reposition()
{
    if (!parent_window || !is_open)
        return;

    const QRect window = parent_window->rect();
    const int width = std::min(maxWidth, window.width() * widthPercent / 100);
    const int x = (window.width() - width) / 2;
    const int height = geometry().height();
    setGeometry(x, window.height() - height - bottomGap, width, height);
}

// The buttons' least width, the least margins of 4 on the right and 4 + 4 on the left, and the
// frame. Buttons of 400 with a frame of 1 on each side give 400 + 12 + 2 = 414. Text in the
// setting rows is not counted.
int SettingsMenu::narrowest_width() const
{
    const QMargins frame = contentsMargins();
    return actionsRow->minimumSize().width() + narrowMarginRight + marginSkew + narrowMarginRight +
           frame.left() + frame.right();
}

void SettingsMenu::resizeEvent(QResizeEvent *event)
{
    fit_side_margins();
    QFrame::resizeEvent(event);
}

void SettingsMenu::fit_side_margins()
{
    // What is left beside the buttons. Under the full 68 + 64 = 132 it is divided so that the left
    // stays 4 wider: a room of 100 gives (100 - 4) / 2 = 48 on the right and 52 on the left. A
    // room of 8 would give 2, so the least applies, 4 and 8, and the row is then wider than its
    // space.
    const int room = contentsRect().width() - actionsRow->minimumSize().width();
    int left = sideMarginLeft;
    int right = sideMarginRight;
    if (room < left + right) {
        right = std::max(narrowMarginRight, (room - marginSkew) / 2);
        left = right + marginSkew;
    }
    const QMargins m = layout()->contentsMargins();
    // Most resizes of a wide drawer change neither margin; returning here saves them a second
    // layout.
    if (m.left() == left && m.right() == right)
        return;
    layout()->setContentsMargins(left, m.top(), right, m.bottom());
    // The layout has already placed everything for this size, with the old margins.
    layout()->activate();
}

// Tests the button itself and ignores a null event, so it does not rely on HandleZone having done
// so.
void SettingsMenu::_handle_close_pressed(QMouseEvent *event)
{
    if (event && event->button() == Qt::LeftButton)
        close_drawer();
}

// Runs when the closing slide ends. The connection is dropped first, since the next opening slide
// ends with the same signal and would hide the drawer. closed() goes out last, so its receivers
// find the drawer hidden and `is_open` false, and may open it again.
void SettingsMenu::_finish_close()
{
    disconnect(finishConnection);
    finishConnection = {};
    hide();
    is_open = false;
    emit closed();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include "core/desk_settings.h"
#include "drawer/setting_row.h"
#include "drawer/switch.h"

class QHBoxLayout;
class QLabel;
class QMouseEvent;
class QPropertyAnimation;
class QPushButton;
class QSlider;
class QVBoxLayout;

// The drawer that slides up from the bottom of the desk window. It holds no
// desk data: every action and switch leaves it as one of its signals.
class SettingsMenu : public QFrame {
    Q_OBJECT

public:
    explicit SettingsMenu(QWidget *parent = nullptr);

    // The drawer's measures: widthPercent of the window wide, at most
    // maxWidth; when open, bottomGap above the window's bottom edge, when
    // closed, hiddenGap below it; slideMs to slide between the two.
    static constexpr int maxWidth = 520;
    static constexpr int widthPercent = 98;
    static constexpr int bottomGap = 25;
    static constexpr int hiddenGap = 10;
    static constexpr int slideMs = 300;

    void open_drawer();
    void close_drawer();
    void toggle();
    void reposition();
    void show_info_dialog();
    // Moves the switches of show clock, show timer mode, sort, vibration and
    // lock to the desk's values, labels included, without reporting them: the
    // desk holds these values already (it was opened from a file). Auto delete
    // and its delay are moved by the desk through their signals.
    void show_settings(const DeskSettings &settings);
    void _auto_delete_delay_changed(int value);
    void _auto_delete_toggled(bool checked);
    void _handle_close_pressed(QMouseEvent *event);
    void _finish_close();

    QWidget *parent_window = nullptr;
    bool is_open = false;
    QFrame *handleZone = nullptr;
    QFrame *drawerHandle = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *openButton = nullptr;
    QPushButton *startAllButton = nullptr;
    QPushButton *closeButton = nullptr;
    QPushButton *infoButton = nullptr;
    SettingRow *showClockRow = nullptr;
    SettingRow *showTimerModeRow = nullptr;
    SettingRow *sortUrgentRow = nullptr;
    SettingRow *vibrationRow = nullptr;
    SettingRow *lockRow = nullptr;
    SettingRow *autoDeleteRow = nullptr;
    SettingRow *soundRow = nullptr;
    // Off by default: whether the session starts the desk, hidden in the tray.
    SettingRow *autostartRow = nullptr;
    Switch *showClockCheck = nullptr;
    Switch *showTimerModeCheck = nullptr;
    Switch *sortUrgentCheck = nullptr;
    Switch *vibrationCheck = nullptr;
    Switch *lockCheck = nullptr;
    Switch *autoDeleteCheck = nullptr;
    Switch *soundCheck = nullptr;
    Switch *autostartCheck = nullptr;
    QFrame *autoDeleteDelayContainer = nullptr;
    QLabel *autoDeleteDelayLabelTitle = nullptr;
    QSlider *autoDeleteSlider = nullptr;
    QLabel *autoDeleteDelayLabel = nullptr;
    QPropertyAnimation *animation = nullptr;

    // The narrowest drawer in which the actions row still fits whole, with the
    // side margins at their least.
    int narrowest_width() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The parts of the drawer, top to bottom, and what binds them.
    void build_handle_row(QVBoxLayout *layout);
    void build_actions_row(QVBoxLayout *layout);
    void build_setting_rows(QVBoxLayout *layout);
    void build_delay_row(QVBoxLayout *layout);
    void apply_style();
    // What the controls say to screen readers and in their tooltips.
    void name_controls();
    void connect_controls();

    // The labels that name what the next press of their switch does.
    void update_labels();
    // Full side margins where the drawer is wide enough, else what is left
    // beside the actions row, so no button is cut.
    void fit_side_margins();

    QHBoxLayout *actionsRow = nullptr;
    // Where the keyboard focus was when the drawer opened; it goes back there
    // when the drawer closes with the focus inside.
    QPointer<QWidget> focusBeforeOpen;

    // The one link from the animation's end to _finish_close, alive only
    // between a close_drawer and the end of its slide.
    QMetaObject::Connection finishConnection;

signals:
    void save_requested();
    void open_requested();
    void start_all_requested();
    void show_clock_changed(bool shown);
    void sort_urgent_changed(bool on);
    void vibration_changed(bool on);
    void sound_changed(bool on);
    void autostart_changed(bool on);
    void lock_changed(bool locked);
    void auto_delete_changed(bool on);
    void auto_delete_delay_changed(int seconds);
    void show_timer_mode_changed(bool shown);
    void closed();
    void opened();
};

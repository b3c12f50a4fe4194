#pragma once

#include "desk_settings.h"
#include "local_clock.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>

class FlowLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class SettingsMenu;
class TimerWidget;

// The resource root joined with a relative path: the embedded resources when
// they hold the file, else the directory of the running program.
QString resource_path(const QString &relative);

// The full-width strip along the bottom edge of the desk window, shown while
// the drawer is closed; a left press on it opens the drawer.
class DrawerHandle : public QWidget {
    Q_OBJECT

public:
    explicit DrawerHandle(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// The desk window: the clock and project name, the card area, the drawer, and
// the 250 ms tick that drives the clock and every card from one clock reading.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    MainWindow();

    void update_time_engine();
    void update_clock(LocalDateTime now);

    void add_timer();
    void remove_timer(QObject *card);
    void start_all_timers();
    void _show_clock_changed(bool shown);
    void _show_timer_mode_changed(bool shown);
    void _sort_urgent_changed(bool on);
    void _vibration_changed(bool on);
    void _lock_changed(bool locked);
    void _auto_delete_changed(bool on);
    void _auto_delete_delay_changed(int seconds);

    void save_timers();
    void load_timers();
    // The file operations behind the dialogs. A failed save leaves an existing
    // file as it was, a refused file leaves the desk as it was; either gives
    // the reason in *error.
    bool save_timers_to(const QString &path, QString *error = nullptr);
    bool load_timers_from(const QString &path, QString *error = nullptr);

    void update_drawer_handle();

    DeskSettings settings;
    QLabel *clock = nullptr;
    QLineEdit *projectName = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *settingsButton = nullptr;
    SettingsMenu *settingsMenu = nullptr;
    DrawerHandle *drawerHandle = nullptr;
    QWidget *timerContainer = nullptr;
    FlowLayout *timerArea = nullptr;
    QScrollArea *scrollArea = nullptr;
    QList<TimerWidget *> timers;
    QTimer *timer = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Steps shared by "+ Timer" and opening a file, after the card is made.
    void attach_card(TimerWidget *card);

    // Counts removals, so the tick re-checks membership only when one happened.
    std::uint64_t removals = 0;
    // Counts cards joining the desk; the desk is laid out after the last of a
    // run of them.
    std::uint64_t joins = 0;
};

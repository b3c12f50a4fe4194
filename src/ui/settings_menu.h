#pragma once

#include <QFrame>
#include <QWidget>

struct DeskSettings;

class QLabel;
class QMouseEvent;
class QPropertyAnimation;
class QPushButton;
class QSlider;

// A painted on/off switch of fixed size that flips on a left press and
// reports every change of state, by press or by code, through toggled().
class Switch : public QWidget {
    Q_OBJECT

public:
    explicit Switch(bool checked = false, QWidget *parent = nullptr);

    bool isChecked() const { return _checked; }
    void setChecked(bool checked);

    bool _checked = false;
    int _thumb_x = 3;

signals:
    void toggled(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// One line of the drawer: a label on the left, a switch flush right.
class SettingRow : public QWidget {
    Q_OBJECT

public:
    explicit SettingRow(const QString &text, bool checked = false, QWidget *parent = nullptr);

    QLabel *label = nullptr;
    Switch *checkbox = nullptr;
};

// The drawer that slides up from the bottom of the desk window. It holds no
// desk data: every action and switch leaves it as one of its signals.
class SettingsMenu : public QFrame {
    Q_OBJECT

public:
    explicit SettingsMenu(QWidget *parent = nullptr);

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
    Switch *showClockCheck = nullptr;
    Switch *showTimerModeCheck = nullptr;
    Switch *sortUrgentCheck = nullptr;
    Switch *vibrationCheck = nullptr;
    Switch *lockCheck = nullptr;
    Switch *autoDeleteCheck = nullptr;
    QFrame *autoDeleteDelayContainer = nullptr;
    QLabel *autoDeleteDelayLabelTitle = nullptr;
    QSlider *autoDeleteSlider = nullptr;
    QLabel *autoDeleteDelayLabel = nullptr;
    QPropertyAnimation *animation = nullptr;

private:
    // The labels that name what the next press of their switch does.
    void update_labels();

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
    void lock_changed(bool locked);
    void auto_delete_changed(bool on);
    void auto_delete_delay_changed(int seconds);
    void show_timer_mode_changed(bool shown);
    void closed();
    void opened();
};

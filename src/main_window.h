// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desk_settings.h"
#include "local_clock.h"
#include "timer_set_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class FlowLayout;
class PickerWheel;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class SettingsMenu;
class TimerWidget;
class UndoBar;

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
    // A warning over the desk, its buttons in the desk's look.
    void warn(const QString &title, const QString &text);
    // The file operations behind the dialogs. A failed save leaves an existing
    // file as it was, a refused file leaves the desk as it was; either gives
    // the reason in *error.
    bool save_timers_to(const QString &path, QString *error = nullptr);
    // The desk as a timer set file's bytes, as a save writes them; empty, with
    // the reason in *error, when a card's target cannot be written.
    std::optional<QByteArray> timers_document(QString *error = nullptr) const;
    bool load_timers_from(const QString &path, QString *error = nullptr);

    void update_drawer_handle();

    // Brings back the card its delete button removed last, with its record,
    // at its place; false when there is none to bring back.
    bool undo_remove();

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
    UndoBar *undoBar = nullptr;

signals:
    // A card joined the desk, by "+ Timer" or by opening a file.
    void card_attached(TimerWidget *card);
    // A card of the desk took another timer, from a file opened over the
    // desk: its timer left the desk and the file's joined it in its place.
    void card_replaced(TimerWidget *card);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Steps shared by "+ Timer" and opening a file, after the card is made.
    void attach_card(TimerWidget *card);
    // The desk's lock, auto delete and mode switch setting, on one card.
    void give_desk_settings(TimerWidget *card);

    // Counts removals, so the tick re-checks membership only when one happened.
    std::uint64_t removals = 0;
    // Counts cards joining the desk; the desk is laid out after the last of a
    // run of them.
    std::uint64_t joins = 0;

    // Keyboard and screen reader: the window's shortcuts, and the controls in
    // reading order for Tab.
    void install_shortcuts();
    QList<QWidget *> tab_order() const;

    // Undo of a deletion: what a card removed by its delete button was and
    // where it stood. Auto delete is final and keeps nothing.
    struct RemovedCard {
        // The card as a file would hold it: name, pickers, target, mode, running.
        timer_set_file::EventRecord record;
        qsizetype collectionIndex = 0;
        int layoutIndex = 0;
    };
    void keep_for_undo(TimerWidget *card);
    void place_undo_bar();
    std::optional<RemovedCard> lastRemoved;
    // True while the tick updates the cards: a card that asks for its
    // removal then does so by auto delete.
    bool inTick = false;
    PickerWheel *pickerWheel = nullptr;
};

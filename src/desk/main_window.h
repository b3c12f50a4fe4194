// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_model.h"
#include "core/desk_settings.h"
#include "desk/drawer_handle.h"
#include "core/local_clock.h"
#include "core/timer_set_file.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class DeskHistory;
class FlowLayout;
class QAction;
class QHBoxLayout;
class PickerWheel;
class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class SettingsMenu;
class TimerWidget;
class UndoBar;

// The resource root joined with a relative path: the embedded resources when
// they hold the file, else the directory of the running program.
QString resource_path(const QString &relative);

// The desk window: the clock and project name, the card area, the drawer, and
// the 250 ms tick that drives the clock and every card from one clock reading.
// It renders the desk model `desk`: a card per timer, in the model's screen
// order, the drawer's switches at the model's settings. Its handlers and
// actions turn input into the model's operations; whatever changes the
// model (a click, a file, a script, an undo) reaches the window the same way.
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
    void _sound_changed(bool on);
    void _lock_changed(bool locked);
    void _auto_delete_changed(bool on);
    void _auto_delete_delay_changed(int seconds);

    void save_timers();
    void load_timers();
    // A warning over the desk, its buttons in the desk's look.
    void warn(const QString &title, const QString &text);
    // Open's warning that `path` was not opened and why, without waiting
    // for its answer: it comes from the event queue, so a window about to be
    // shown (the program's start) is shown first, and nothing waits for it.
    void warn_not_opened(const QString &path, const QString &reason);
    // The file operations behind the dialogs. A failed save leaves an existing
    // file as it was, a refused file leaves the desk as it was; either gives
    // the reason in *error.
    bool save_timers_to(const QString &path, QString *error = nullptr);
    // The desk as a timer set file's bytes, as a save writes them; empty, with
    // the reason in *error, when a card's target cannot be written.
    std::optional<QByteArray> timers_document(QString *error = nullptr) const;
    bool load_timers_from(const QString &path, QString *error = nullptr);
    // What Open does with a file the user chose (in the dialog, on the
    // command line, through D-Bus): loads it, and it becomes the current
    // file. The kept desk is loaded with load_timers_from and is none.
    bool open_file(const QString &path, QString *error = nullptr);
    // The file last saved or opened; empty for a desk that has none yet.
    QString current_file() const { return currentFile; }

    void update_drawer_handle();

    // At quit, once the desk is kept and before the window goes: makes the
    // window's destruction take time in proportion to its cards. It drops
    // every event still posted, in one pass (no event loop runs after quit, so
    // none would be delivered; left in place, each of thousands of widgets
    // would search the whole queue for its own as it is destroyed), and lets
    // go of what the cards share (TimerWidget::release_shared_items()).
    static void prepare_teardown();

    // Takes back the last change (a deletion, a restart, an opened file...);
    // false when there is none to take back.
    bool undo_remove();

    // The card of a timer; null while a large desk has not made it yet (it
    // makes its cards a batch at a time) or when the timer is not on the desk.
    TimerWidget *card_of(TimerId id) const;
    // Shows the window in front, with the card of timer `id` in view and in
    // focus, made now if it was not made yet.
    void bring_card_forward(TimerId id);
    // How many of the desk's timers have no card yet.
    qsizetype cards_to_make() const { return pending.size(); }
    // The desk the window shows, and its way back.
    DeskModel *desk = nullptr;
    DeskHistory *history = nullptr;

    // Where the Save and Open dialogs start: the folder of the last file
    // saved or opened, the Documents folder at first.
    QString lastFolder;

    // What the desk's settings are; follows the model's.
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
    // The cards made so far, in the model's order: all of the desk's but
    // while a large desk makes its cards (see cards_to_make()).
    QList<TimerWidget *> timers;
    QTimer *timer = nullptr;
    UndoBar *undoBar = nullptr;
    // How far the making of a large desk's cards has come, in the bottom
    // strip while it lasts; made on first need.
    QProgressBar *openProgress = nullptr;
    // Says why "+ Timer" added nothing on a full desk; made on first need.
    QMessageBox *fullNotice = nullptr;

    // The window's commands, each with its key; the buttons, the drawer and
    // the keys all trigger these.
    QAction *addTimerAction = nullptr;
    QAction *saveAction = nullptr;
    QAction *openAction = nullptr;
    QAction *startAllAction = nullptr;
    QAction *lockAction = nullptr;
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;
    QAction *drawerAction = nullptr;
    QAction *closeDrawerAction = nullptr;
    QAction *quitAction = nullptr;

signals:
    // The end of a tick, with the time it read.
    void ticked(LocalDateTime now);
    // A card joined the desk, by "+ Timer" or by opening a file.
    void card_attached(TimerWidget *card);
    // A card of the desk took another timer, from a file opened over the
    // desk: its timer left the desk and the file's joined it in its place.
    void card_replaced(TimerWidget *card);
    // Another file became the current one.
    void current_file_changed();
    // The last card of a large desk was made: every timer has its card.
    void cards_made();
    // The window's first picture is made (or, for a window never exposed, a
    // second has passed since it was shown): what that picture does not
    // show comes now.
    void first_picture_shown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Steps shared by every card that joins the desk, after the card is made.
    void attach_card(TimerWidget *card);
    // The desk's lock, auto delete and mode switch setting, on one card.
    void give_desk_settings(TimerWidget *card);
    // The model's signals.
    void _timer_added(TimerId id);
    void _timer_removed(TimerId id);
    void _timer_changed(TimerId id);
    void _settings_changed(const DeskSettings &before);
    void _project_name_changed();
    // Cards for the model's timers, reusing the cards there are.
    void _replaced();
    // Where the focus goes when `card`, which holds it at `focus`, leaves:
    // the same control of the card after it on screen (before it, for the
    // last), or "+ Timer" when no card is left.
    QWidget *focus_heir(TimerWidget *card, QWidget *focus) const;
    // A desk's new cards: all at once, but before the window's first picture
    // and for a large desk only those in view, the rest a batch at a time.
    void make_cards(const QList<TimerId> &fresh);
    qsizetype cards_in_view(QSize card) const;
    void make_next_cards();
    // After cards were made: the collection and the layout in order, the
    // progress shown, the end announced.
    void cards_were_made();
    void place_progress();
    // What waits for the window's first picture: its narrowest width (which
    // measures the drawer), and the cards out of view.
    void after_first_picture();
    void fit_narrowest_width();
    // The cards in the layout in the model's screen order.
    void arrange();
    // A copy of the settings with one change, to the model.
    template <typename Change> void change_settings(Change change);
    // The parts of the window, made in this order by the constructor.
    QHBoxLayout *make_top_row();
    void make_drawer();
    void make_card_area();
    void lay_out(QHBoxLayout *topRow);
    void make_history();
    // The window follows the model's signals.
    void follow_desk();
    void make_actions();
    // "+ Timer" and Ctrl+N: a card, with the focus in its name, in view.
    void add_timer_for_the_user();

    void set_current_file(const QString &path);
    static QString not_opened_text(const QString &path, const QString &reason);

    QHash<TimerId, TimerWidget *> cards;
    QString currentFile;
    // Counts cards joining the desk; the desk is laid out after the last of a
    // run of them.
    std::uint64_t joins = 0;

    // Keyboard and screen reader: the window's shortcuts, and the controls in
    // reading order for Tab.
    void install_accessibility();
    QList<QWidget *> tab_order() const;

    void place_undo_bar();

    PickerWheel *pickerWheel = nullptr;

    // The timers whose cards are still to be made, and the order to make
    // them in (the screen order at the open).
    QSet<TimerId> pending;
    QList<TimerId> toMake;
    qsizetype toMakeNext = 0;
    QTimer *cardMaker = nullptr;
    bool shownOnce = false;
    bool firstPictureMade = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/countdown.h"
#include "card/counter.h"
#include "core/desk_model.h"
#include "core/local_clock.h"
#include "core/timer_set_file.h"

#include <QFrame>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>

class ModeSwitchTime;
class QAction;
class QComboBox;
class QMenu;
class QLabel;
class QLineEdit;
class QPushButton;

// One countdown card: a name, three time pickers, start and delete buttons,
// the mode switch and the counter. It shows one timer of a desk model and
// turns what the user does into the model's operations (start(), a name or
// picker edit, the mode switch); the model's answer comes back through
// show_timer(). update() asks the countdown (src/core/countdown.h) what the
// model's timer shows at the time given and renders it; whether its time is
// up or auto delete takes it is the model's to decide (DeskModel::tick()). A card made without a
// desk keeps a desk of its own with its one timer. The look that never changes comes from one
// sheet, worked out once for all cards (see CardStyle); the border and the counter's colour and
// size follow the state without restyling anything.
class TimerWidget : public QFrame {
    Q_OBJECT

public:
    // The card of timer `id` of `desk`; without a desk, a card with a desk of
    // its own holding one new timer.
    explicit TimerWidget(DeskModel *desk = nullptr, TimerId id = 0);
    ~TimerWidget() override;

    // At the end of the run, before the cards are destroyed: lets go of the
    // item lists all pickers share, so that destroying the cards takes time
    // in proportion to their number. The pickers show nothing afterwards.
    static void release_shared_items();

    // Shows `timer` (the model's value of this card's timer, or of another
    // timer the card now stands for). A timer whose countdown changed starts
    // its look afresh.
    void show_timer(const Timer &timer);
    // The model behind the card and the timer it shows.
    DeskModel *desk_model() const { return desk; }
    TimerId timer_id() const { return timerId; }

    // The card's own update(now, current_second) hides QWidget::update().
    using QWidget::update;

    void start();
    // The card's menu commands, through the model: pause a counting timer or
    // resume a paused one, one minute more, a stopped copy after this card.
    void pause_or_resume();
    void add_minute();
    void duplicate();
    // The card's menu (also the Menu key and Shift+F10 while the card has
    // the focus) at `globalPos`, its entries enabled as they apply now.
    void show_menu(const QPoint &globalPos);
    void update(LocalDateTime now, LocalDateTime current_second);
    // The same with the present instant, read with `now` (the window's tick).
    void update(LocalDateTime now, LocalDateTime current_second, Instant now_instant);
    // The desk found this card's time up: a screen reader hears it once,
    // with the next picture of the card.
    void say_time_is_up();
    void set_border_color(const QString &color);
    void set_locked(bool locked);
    void set_mode(const QString &mode);

    // The card as a file record: its name, picker texts, target, mode and
    // whether it runs.
    timer_set_file::EventRecord to_record() const;
    timer_set_file::json to_event_data() const;
    // Shows the record's timer as a new card would: a card that showed
    // another timer before forgets all of it (its countdown, look and any
    // typed value not taken yet). The desk's settings (lock, auto delete, the
    // mode switch shown) are the desk's to give.
    void from_event_data(const timer_set_file::EventRecord &record);

    // The still look of every card, one style sheet for all of them. The
    // card's widgets wear it through CardStyle's stand-ins, so the look holds
    // where nothing above the card has a style sheet of its own: a sheet above
    // it would have Qt's style-sheet engine style each of its widgets.
    static QString look();

    // "HH:MM:SS" for a count of seconds >= 0; the hours take as many digits as they need.
    static QString format_clock(std::int64_t seconds);

    // What the card shows of its state: the border's colour as a style-sheet
    // colour text (the initial blue until the first state is shown) and whether it wears the
    // running look (2-pixel border, narrower name padding, the pickers' default buttons).
    QString border_color() const { return borderColor; }
    bool running_look() const { return runningLook; }

    // The countdown as the model gave it last (what the desk, saving and
    // scripts read of a card); the card draws from the model itself.
    std::optional<LocalDateTime> target;
    std::optional<std::int64_t> duration_seconds;
    std::optional<LocalDateTime> countdown_start;
    std::optional<Instant> start_instant;
    QString mode = QStringLiteral("target");
    bool running = false;
    // Set while the timer is paused: the seconds it holds.
    std::optional<std::int64_t> paused_seconds_left;
    bool auto_delete = false;
    int auto_delete_delay = 10;
    bool blink_state = false;

    // Tells the cards of one save apart; unique for the run.
    const std::uint64_t serial;

    ModeSwitchTime *modeSwitch = nullptr;
    QLineEdit *name = nullptr;
    QComboBox *hourCombo = nullptr;
    QComboBox *minuteCombo = nullptr;
    QComboBox *secondCombo = nullptr;
    QPushButton *startButton = nullptr;
    QPushButton *deleteButton = nullptr;
    Counter *counter = nullptr;

    // The card's commands, with their keys while the card has the focus; the
    // menu shows them. The menu itself is made when first shown.
    QAction *pauseAction = nullptr;
    QAction *restartAction = nullptr;
    QAction *plusMinuteAction = nullptr;
    QAction *duplicateAction = nullptr;
    QAction *deleteAction = nullptr;
    QMenu *menu = nullptr;

    // The counter's colour while paused: subdued, and readable on the card.
    static constexpr const char *pausedColour = "#9a9a9a";

signals:
    // Its delete button or menu entry: the desk removes the card's timer.
    void delete_requested(QObject *card);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The constructor's steps: the controls in reading order, their
    // connections, and the card's rows.
    void make_controls();
    void connect_controls();
    void lay_out();
    // Each part of the card in its look (see CardStyle).
    void dress();
    void take_pickers();
    QComboBox *make_picker(const QString &objectName, int items, const QString &what,
                           const QString &tip);
    void follow_name(const QString &text);
    void take_typed_value(QComboBox *picker);
    std::int64_t picker_seconds() const;
    countdown::Countdown countdown_now() const;
    void show_state(const countdown::State &state);
    // The running look (true) or the fresh one; see running_look().
    void wear_look(bool running);
    void set_counter_text(const QString &text);
    void set_counter_look(const QString &color, int pixelSize);
    void repaint_edge();
    void make_actions();
    // What a screen reader says besides the name: paused, and for how long.
    void describe_state(const countdown::State &state);

    // The colours as style-sheet colour texts, as the countdown gives them.
    QString borderColor;
    QString counterColor;
    int counterPixelSize = 0;
    bool runningLook = false;

    DeskModel *desk = nullptr;
    std::unique_ptr<DeskModel> ownDesk;
    TimerId timerId = 0;
    // True while show_timer() moves the pickers: not the user's edit.
    bool showing = false;
    // True while the card's own start or mode switch is under way: its new
    // countdown shows from the next tick on, as a start does.
    bool starting = false;
    // show_timer() has shown a timer.
    bool shownOnce = false;
    // say_time_is_up() came since the last picture.
    bool timeUpNews = false;
};

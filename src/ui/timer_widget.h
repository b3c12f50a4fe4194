#pragma once

#include "local_clock.h"
#include "timer_set_file.h"

#include <QFrame>
#include <QString>

#include <cstdint>
#include <optional>

class ModeSwitchTime;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One countdown card: a name, three time pickers, start and delete buttons,
// the mode switch and the counter. start() fixes a target; update() derives
// everything the card shows from the time it is given, so nothing drifts.
class TimerWidget : public QFrame {
    Q_OBJECT

public:
    TimerWidget();
    ~TimerWidget() override;

    // The card's own update(now, current_second) hides QWidget::update().
    using QWidget::update;

    void start();
    void update(LocalDateTime now, LocalDateTime current_second);
    void set_border_color(const QString &color);
    void set_locked(bool locked);
    void set_mode(const QString &mode);

    // The card as a file record: its name, picker texts, target, mode and
    // whether it runs.
    timer_set_file::EventRecord to_record() const;
    timer_set_file::json to_event_data() const;
    void from_event_data(const timer_set_file::EventRecord &record);

    // "HH:MM:SS" for a count of seconds >= 0; the hours take as many digits as they need.
    static QString format_clock(std::int64_t seconds);

    // Countdown state.
    std::optional<LocalDateTime> target;
    std::optional<std::int64_t> duration_seconds;
    std::optional<LocalDateTime> countdown_start;
    QString mode = QStringLiteral("target");
    bool running = false;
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
    QLabel *counter = nullptr;

signals:
    void delete_requested(QObject *card);
    // Every start, restarts included.
    void started(TimerWidget *card);
    // Once per countdown, at the first update that finds it at zero or past.
    void time_up(TimerWidget *card);

private:
    QComboBox *make_picker(const QString &objectName, int items);
    void take_typed_value(QComboBox *picker);
    std::int64_t picker_seconds() const;
    void set_counter_text(const QString &text);
    void set_counter(const QString &text, const QString &sheet);

    // The colour of the state sheet this card installed last, and that sheet.
    QString borderColor;
    QString borderSheet;
    // Whether time_up was emitted for the present countdown.
    bool timeUpSent = false;
};

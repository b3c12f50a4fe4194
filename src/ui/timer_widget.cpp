#include "timer_widget.h"

#include "modeswitchtime.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
std::uint64_t next_serial = 1;
}

TimerWidget::TimerWidget() : serial(next_serial++)
{
    setObjectName(QStringLiteral("timerWidget"));
    modeSwitch = new ModeSwitchTime;
    name = new QLineEdit(QStringLiteral("New event"));
    hourCombo = new QComboBox;
    minuteCombo = new QComboBox;
    secondCombo = new QComboBox;
    startButton = new QPushButton;
    deleteButton = new QPushButton;
    counter = new QLabel(QStringLiteral("--:--:--"));
    auto *layout = new QVBoxLayout(this);
    for (QWidget *w : {static_cast<QWidget *>(modeSwitch), static_cast<QWidget *>(name),
                       static_cast<QWidget *>(hourCombo), static_cast<QWidget *>(minuteCombo),
                       static_cast<QWidget *>(secondCombo), static_cast<QWidget *>(startButton),
                       static_cast<QWidget *>(deleteButton), static_cast<QWidget *>(counter)})
        layout->addWidget(w);
}

void TimerWidget::start() {}
void TimerWidget::update(LocalDateTime, LocalDateTime) {}
void TimerWidget::set_border_color(const QString &) {}
void TimerWidget::set_locked(bool) {}
void TimerWidget::set_mode(const QString &) {}
timer_set_file::json TimerWidget::to_event_data() const { return {}; }
void TimerWidget::from_event_data(const timer_set_file::EventRecord &) {}

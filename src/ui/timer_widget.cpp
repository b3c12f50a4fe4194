#include "timer_widget.h"

#include "modeswitchtime.h"
#include "sheet_shortcuts.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>

using namespace std::chrono;

namespace {
std::uint64_t next_serial = 1;

// The items "00" up to count - 1, one list per size for all cards of the run.
// The pickers never write to it: they take no typed items and nothing sets
// an item's text.
QStringListModel *picker_items(int count)
{
    static QPointer<QStringListModel> hours;
    static QPointer<QStringListModel> sixty;
    QPointer<QStringListModel> &shared = count == 24 ? hours : sixty;
    if (!shared || shared->rowCount() != count) {
        QStringList items;
        items.reserve(count);
        for (int i = 0; i < count; ++i)
            items.append(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
        shared = new QStringListModel(items, QCoreApplication::instance());
    }
    return shared;
}

// Stands in for QComboBox's default completer while the line edit is
// installed, and is taken off again right after. One for all pickers: each
// QCompleter builds its own proxy model, a third of what a picker costs.
QCompleter *placeholder_completer()
{
    static QPointer<QCompleter> shared;
    if (!shared)
        shared = new QCompleter(QCoreApplication::instance());
    return shared;
}

// An editable picker that builds its popup list only when it is first opened.
// A QComboBox makes its popup on every style change, just to choose the
// delegate for it, and re-lays out the whole item list on each restyle of
// the card; the card restyles several times a second while it counts.
class Picker : public QComboBox {
public:
    explicit Picker(QWidget *parent) : QComboBox(parent) {}

    // A fixed size is the hint; QComboBox would measure every item for it.
    QSize sizeHint() const override
    {
        return minimumSize() == maximumSize() ? minimumSize() : QComboBox::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        return minimumSize() == maximumSize() ? minimumSize() : QComboBox::minimumSizeHint();
    }

    void showPopup() override
    {
        if (!popupMade) {
            popupMade = true;
            QEvent styleChange(QEvent::StyleChange);
            QComboBox::changeEvent(&styleChange);
        }
        QComboBox::showPopup();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() != QEvent::StyleChange || popupMade) {
            QComboBox::changeEvent(event);
            return;
        }
        // What the style change means without a popup: the edit field's place
        // inside the frame follows the new sheet. The size is fixed, so the
        // size hints do not matter.
        QWidget::changeEvent(event);
        // Not shown yet: the resize event that comes with the first show
        // places the edit field by the sheet of that moment.
        if (testAttribute(Qt::WA_PendingResizeEvent))
            return;
        QResizeEvent resize(size(), size());
        QComboBox::resizeEvent(&resize);
    }

private:
    bool popupMade = false;
};
} // namespace

TimerWidget::TimerWidget() : serial(next_serial++)
{
    setObjectName(QStringLiteral("timerWidget"));
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);

    modeSwitch = new ModeSwitchTime(this);
    modeSwitch->setObjectName(QStringLiteral("modeSwitch"));
    modeSwitch->setContentsMargins(0, 0, 0, 0);
    connect(modeSwitch, &ModeSwitchTime::mode_changed, this, &TimerWidget::set_mode);

    setStyleSheet(QStringLiteral(R"(
QFrame#timerWidget {
    background-color: #111;
    border: 1px solid #00aaff;
    border-radius: 8px;
}
QFrame#timerWidget QLabel {
    border: none;
    background: transparent;
}
QFrame#timerWidget QLineEdit {
    background-color: #000;
    color: white;
    border: 1px solid #333;
    padding: 2px 4px;
    border-radius: 5px;
}
QFrame#timerWidget QComboBox {
    background-color: #000;
    color: white;
    border: 1px solid #333;
    padding: 2px 2px;
    border-radius: 5px;
}
QFrame#timerWidget QComboBox::drop-down {
    width: 12px;
    border: none;
}
)"));

    name = new QLineEdit(QStringLiteral("New event"), this);
    name->setObjectName(QStringLiteral("name"));
    name->setFixedHeight(26);

    hourCombo = make_picker(QStringLiteral("hourCombo"), 24);
    minuteCombo = make_picker(QStringLiteral("minuteCombo"), 60);
    secondCombo = make_picker(QStringLiteral("secondCombo"), 60);

    startButton = new QPushButton(QStringLiteral("▶"), this);
    startButton->setObjectName(QStringLiteral("startButton"));
    startButton->setFixedSize(26, 26);
    startButton->setStyleSheet(QStringLiteral(R"(
QPushButton {
    background-color: #00aaff;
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
    color: #00aaff;
}
)"));

    deleteButton = new QPushButton(QStringLiteral("✕"), this);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setFixedSize(26, 26);
    deleteButton->setStyleSheet(QStringLiteral(R"(
QPushButton {
    background-color: #ff0000;
    color: #ffffff;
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
)"));

    connect(startButton, &QPushButton::clicked, this, &TimerWidget::start);
    connect(deleteButton, &QPushButton::clicked, this, [this] { emit delete_requested(this); });

    counter = new QLabel(QStringLiteral("--:--:--"), this);
    counter->setObjectName(QStringLiteral("counter"));
    counter->setMinimumWidth(120);
    counter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    counter->setAlignment(Qt::AlignCenter);
    counter->setFixedHeight(30);
    counter->setStyleSheet(
        QStringLiteral(R"(color: #00aaff; font-size: 28px; font-weight: bold;)"));

    auto *separator1 = new QLabel(QStringLiteral(":"), this);
    separator1->setObjectName(QStringLiteral("separator1"));
    separator1->setAlignment(Qt::AlignCenter);
    auto *separator2 = new QLabel(QStringLiteral(":"), this);
    separator2->setObjectName(QStringLiteral("separator2"));
    separator2->setAlignment(Qt::AlignCenter);

    auto *controls = new QHBoxLayout;
    controls->setObjectName(QStringLiteral("controls"));
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(4);
    controls->addStretch();
    controls->addWidget(hourCombo);
    controls->addWidget(separator1);
    controls->addWidget(minuteCombo);
    controls->addWidget(separator2);
    controls->addWidget(secondCombo);
    controls->addWidget(startButton);
    controls->addWidget(deleteButton);
    controls->addStretch();

    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(2);
    layout->addWidget(name);
    layout->addLayout(controls);

    auto *counterRow = new QHBoxLayout;
    counterRow->setObjectName(QStringLiteral("counterRow"));
    counterRow->setContentsMargins(0, 0, 0, 0);
    counterRow->setSpacing(24);
    counterRow->addStretch();
    counterRow->addWidget(modeSwitch);
    counterRow->addWidget(counter);
    counterRow->addStretch();
    layout->addLayout(counterRow);

    setLayout(layout);
}

TimerWidget::~TimerWidget()
{
    // Qt's style-sheet engine caches what it works out for a combo box's edit
    // field under the field's address, but does not count the field as a
    // styled widget of its own, so it never drops that entry when the field
    // is destroyed: every card would leave a few hundred bytes behind per
    // picker for the rest of the run. A sheet of the field's own (with no
    // rules, and too late to be seen) makes the engine adopt the field, and
    // then it forgets the field together with the field.
    for (QComboBox *picker : {hourCombo, minuteCombo, secondCombo})
        if (QLineEdit *edit = picker->lineEdit())
            edit->setStyleSheet(QStringLiteral(" "));
}

QComboBox *TimerWidget::make_picker(const QString &objectName, int items)
{
    auto *picker = new Picker(this);
    picker->setObjectName(objectName);
    picker->setModel(picker_items(items));
    // What setEditable(true) does, without first building the popup for the
    // not yet editable box.
    // A line edit that comes with a completer keeps QComboBox from building
    // its default one over the item list, which is dropped below anyway.
    auto *edit = new QLineEdit(picker);
    edit->setPalette(picker->palette());
    edit->setCompleter(placeholder_completer());
    picker->setLineEdit(edit);
    picker->lineEdit()->setAlignment(Qt::AlignCenter);
    // The engine reads the index and a save writes the text, so typing may
    // neither add items nor leave a text that differs from the selected item.
    // Without a completer the field holds exactly what was typed ("1" would
    // otherwise complete to "10").
    picker->setInsertPolicy(QComboBox::NoInsert);
    picker->setCompleter(nullptr);
    picker->setCurrentIndex(0);
    picker->setFixedSize(46, 28);
    connect(picker->lineEdit(), &QLineEdit::editingFinished, this,
            [this, picker] { take_typed_value(picker); });
    return picker;
}

void TimerWidget::take_typed_value(QComboBox *picker)
{
    const QString typed = picker->currentText().trimmed();
    const bool digits = !typed.isEmpty() && std::all_of(typed.cbegin(), typed.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    bool ok = false;
    const int value = digits ? typed.toInt(&ok) : -1;
    if (ok && value >= 0 && value < picker->count())
        picker->setCurrentIndex(value);
    picker->setEditText(picker->itemText(picker->currentIndex()));
}

void TimerWidget::set_border_color(const QString &color)
{
    // Most updates repeat the colour; skip even building the sheet then.
    if (color == borderColor && styleSheet() == borderSheet)
        return;
    const QString sheet = QStringLiteral(R"(
QFrame#timerWidget {
    background-color: #111;
    border: 2px solid %1;
    border-radius: 8px;
}
QFrame#timerWidget QLabel {
    border: none;
    background: transparent;
}
QFrame#timerWidget QLineEdit, QFrame#timerWidget QComboBox {
    background-color: #000;
    color: white;
    border: 1px solid #333;
    padding: 2px 2px;
    border-radius: 5px;
}
)")
                              .arg(color);
    // Updates come four times a second with mostly the same colour; an
    // identical sheet would only cost a re-polish of the whole card.
    if (styleSheet() != sheet) {
        // From one such sheet to the next only the frame's border colour
        // changes (2 px wide, 8 px corners), so neither the widgets inside
        // nor anything but the border needs restyling.
        const bool borderOnly = !borderSheet.isEmpty() && styleSheet() == borderSheet;
        if (!borderOnly || !sheet_shortcuts::replace_edge_sheet(this, sheet, 2, 8))
            setStyleSheet(sheet);
    }
    borderColor = color;
    borderSheet = sheet;
}

void TimerWidget::set_counter_text(const QString &text)
{
    if (counter->text() != text)
        counter->setText(text);
}

void TimerWidget::set_counter(const QString &text, const QString &sheet)
{
    set_counter_text(text);
    // Same reason as in set_border_color: skip re-polishing an unchanged label.
    if (counter->styleSheet() != sheet)
        counter->setStyleSheet(sheet);
}

void TimerWidget::set_locked(bool locked)
{
    name->setReadOnly(locked);
    for (QWidget *w : {static_cast<QWidget *>(hourCombo), static_cast<QWidget *>(minuteCombo),
                       static_cast<QWidget *>(secondCombo), static_cast<QWidget *>(startButton),
                       static_cast<QWidget *>(deleteButton)})
        w->setEnabled(!locked);
}

void TimerWidget::set_mode(const QString &newMode)
{
    mode = newMode;
    if (running)
        start();
}

QString TimerWidget::format_clock(std::int64_t seconds)
{
    return QString::asprintf("%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                             static_cast<long long>(seconds % 3600 / 60),
                             static_cast<long long>(seconds % 60));
}

std::int64_t TimerWidget::picker_seconds() const
{
    return std::int64_t(hourCombo->currentIndex()) * 3600 + minuteCombo->currentIndex() * 60 +
           secondCombo->currentIndex();
}

void TimerWidget::start()
{
    const LocalDateTime now = local_clock::now();
    countdown_start = local_clock::current_second(now) + seconds{1};
    running = true;
    timeUpSent = false;
    if (mode == QLatin1String("duration")) {
        duration_seconds = picker_seconds();
        target = *countdown_start + seconds{*duration_seconds};
    } else {
        LocalDateTime at = floor<days>(now) + seconds{picker_seconds()};
        if (at <= now)
            at += days{1};
        target = at;
    }
    emit started(this);
}

void TimerWidget::update(LocalDateTime now, LocalDateTime current_second)
{
    if (!target) {
        set_counter_text(QStringLiteral("--:--:--"));
        return;
    }

    if (!running) {
        // The preview counts from now itself, so it can show a second less
        // than a card started at this moment (which counts from the next second).
        std::int64_t left = picker_seconds();
        if (mode != QLatin1String("duration")) {
            LocalDateTime at = floor<days>(now) + seconds{left};
            if (at <= now)
                at += days{1};
            left = duration_cast<seconds>(at - now).count();
        }
        set_counter_text(format_clock(left));
        return;
    }

    const LocalDateTime targetSecond = local_clock::current_second(*target);
    // A tick that comes late (a machine woken from sleep) may skip the zero
    // second; the countdown has run out all the same.
    if (current_second >= targetSecond && !timeUpSent) {
        timeUpSent = true;
        emit time_up(this);
    }
    if (current_second <= targetSecond) {
        std::int64_t left;
        if (mode == QLatin1String("duration")) {
            const std::int64_t full = duration_seconds.value_or(0);
            left = countdown_start && now < *countdown_start
                       ? full
                       : full - duration_cast<seconds>(current_second -
                                                       countdown_start.value_or(current_second))
                                    .count();
        } else {
            left = duration_cast<seconds>(targetSecond - current_second).count();
        }

        if (left <= 0) {
            set_counter(QStringLiteral("00:00:00"),
                        QStringLiteral(R"(color: #f00; font-size: 28px; font-weight: bold;)"));
            blink_state = !blink_state;
            set_border_color(blink_state ? QStringLiteral("#f00") : QStringLiteral("#111"));
            return;
        }

        const QString color = left <= 5    ? QStringLiteral("#f00")
                              : left <= 10 ? QStringLiteral("#f80")
                              : left <= 20 ? QStringLiteral("#ff0")
                                           : QStringLiteral("#0af");
        set_counter(format_clock(left),
                    QStringLiteral(R"(color: %1; font-size: 28px; font-weight: bold;)").arg(color));
        set_border_color(color);
        return;
    }

    modeSwitch->hide();
    const std::int64_t overtime = duration_cast<seconds>(current_second - targetSecond).count();
    set_counter(QStringLiteral("+%1 OVERTIME").arg(overtime),
                QStringLiteral(R"(color: #00ff88; font-size: 20px; font-weight: bold;)"));
    // The blink replaces the green border in the same update, so the final
    // colour is worked out first and installed once.
    QString border = QStringLiteral("#00ff88");
    if (auto_delete && auto_delete_delay - overtime <= 1) {
        blink_state = !blink_state;
        border = blink_state ? QStringLiteral("#ffffff") : QStringLiteral("#00ff88");
    }
    set_border_color(border);
    if (auto_delete && overtime >= auto_delete_delay)
        emit delete_requested(this);
}

timer_set_file::EventRecord TimerWidget::to_record() const
{
    timer_set_file::EventRecord record;
    record.name = name->text();
    record.time = QStringList{hourCombo->currentText(), minuteCombo->currentText(),
                              secondCombo->currentText()}
                      .join(QLatin1Char(':'));
    record.target = target;
    record.mode = mode;
    record.running = running;
    return record;
}

timer_set_file::json TimerWidget::to_event_data() const
{
    // A target the file cannot hold is written as null here; saving a desk
    // goes through to_record() and refuses it with its reason instead.
    timer_set_file::EventRecord record = to_record();
    if (std::optional<timer_set_file::json> object = timer_set_file::event_json(record, serial))
        return std::move(*object);
    record.target.reset();
    return *timer_set_file::event_json(record, serial);
}

void TimerWidget::from_event_data(const timer_set_file::EventRecord &record)
{
    name->setText(record.name);
    int hour = 0;
    int minute = 0;
    int second = 0;
    timer_set_file::parse_time(record.time, hour, minute, second);
    hourCombo->setCurrentIndex(hour);
    minuteCombo->setCurrentIndex(minute);
    secondCombo->setCurrentIndex(second);
    target = record.target;
    running = false;
    const LocalDateTime now = local_clock::now();
    update(now, local_clock::current_second(now));
}

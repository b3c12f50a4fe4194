// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/timer_widget.h"

#include "card/backdrop_cache.h"
#include "card/card_access.h"
#include "card/card_style.h"
#include "card/counter.h"
#include "card/modeswitchtime.h"
#include "card/picker_access.h"
#include "look/desk_look.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>

using namespace std::chrono;

namespace {
std::uint64_t next_serial = 1;

// The items "00" up to count - 1, one list per size for all cards of the run.
// The pickers never write to it: they take no typed items and nothing sets
// an item's text.
QPointer<QStringListModel> &shared_items(int count)
{
    static QPointer<QStringListModel> hours;
    static QPointer<QStringListModel> sixty;
    return count == 24 ? hours : sixty;
}

QStringListModel *picker_items(int count)
{
    QPointer<QStringListModel> &shared = shared_items(count);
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
// delegate for it, and re-lays out the whole item list on each restyle.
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
            // The list and its frame look like the card's other lists.
            using Part = CardStyle::Part;
            QAbstractItemView *list = view();
            CardStyle *style = CardStyle::instance();
            style->dress(list->parentWidget(), Part::PickerPopup, parentWidget());
            style->dress(list, Part::PickerList, parentWidget());
            style->dress(list->viewport(), Part::PickerListViewport, parentWidget());
            style->dress(list->verticalScrollBar(), Part::PickerListScrollBar, parentWidget());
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

// The counter's place in its row: laid out as a label of at least 120 x 30
// pixels, 30 high, that grows sideways and asks for its text's size. It gives
// the counter that place by fixing the counter's size to it.
class CounterPlace : public QLayoutItem {
public:
    explicit CounterPlace(Counter *counter) : counter(counter) {}

    QSize sizeHint() const override
    {
        return counter->text_hint().boundedTo(maximumSize()).expandedTo(Counter::minimum);
    }
    QSize minimumSize() const override { return Counter::minimum; }
    QSize maximumSize() const override { return {QWIDGETSIZE_MAX, Counter::minimum.height()}; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool isEmpty() const override { return counter->isHidden(); }
    QSizePolicy::ControlTypes controlTypes() const override
    {
        return counter->sizePolicy().controlType();
    }
    QRect geometry() const override { return counter->geometry(); }
    void setGeometry(const QRect &r) override
    {
        // Centred in what the row gives, as a layout places a widget whose
        // size is bounded.
        const QSize size = r.size().boundedTo(maximumSize());
        if (counter->size() != size)
            counter->setFixedSize(size);
        counter->move(r.x() + (r.width() - size.width()) / 2,
                      r.y() + (r.height() - size.height()) / 2);
    }
    QWidget *widget() const override { return counter; }

private:
    Counter *counter;
};

// The look of every card that does not change with its state, worked out once
// per look for the whole application, on CardStyle's stand-ins. Until a card
// first shows a running state it is "fresh": its name field has wider padding
// and its pickers narrow drop-down buttons without a border. The frame itself is painted by the
// card (see frame_painter); its padding keeps the inside clear of the 1-pixel border. The counter's
// colour and size are its palette and font. Focus shows as a white 2-pixel border that takes the
// place of the field's own border and a pixel of its padding, so nothing moves; the buttons have a
// fixed size.
const char *const cardLook = R"(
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
QFrame#timerWidget[fresh="true"] QLineEdit {
    padding: 2px 4px;
}
QFrame#timerWidget[fresh="true"] QComboBox::drop-down {
    width: 12px;
    border: none;
}
QFrame#timerWidget QPushButton#startButton, QFrame#timerWidget QPushButton#deleteButton {
    border: none;
    border-radius: 6px;
    font-size: 16px;
    font-weight: bold;
    padding: 0px;
    margin: 0px;
}
QFrame#timerWidget QPushButton#startButton {
    background-color: #00aaff;
    color: #000000;
}
QFrame#timerWidget QPushButton#startButton:hover {
    background-color: #666;
    color: #00aaff;
}
QFrame#timerWidget QPushButton#deleteButton {
    background-color: #ff0000;
    color: #ffffff;
}
QFrame#timerWidget QPushButton#deleteButton:hover {
    background-color: #666;
    color: #ff0000;
}
QFrame#timerWidget QLabel#separator1, QFrame#timerWidget QLabel#separator2 {
    color: #999;
}
QFrame#timerWidget QPushButton#startButton:focus, QFrame#timerWidget QPushButton#deleteButton:focus {
    border: 2px solid white;
}
QFrame#timerWidget QLineEdit#name:focus, QFrame#timerWidget QComboBox:focus {
    border: 2px solid white;
    padding: 1px 1px;
}
QFrame#timerWidget[fresh="true"] QLineEdit#name:focus {
    padding: 1px 3px;
}
QFrame#timerWidget QComboBox QAbstractItemView {
    background-color: #000;
    color: white;
    selection-background-color: #00aaff;
    selection-color: #000;
    outline: none;
}
QFrame#timerWidget QComboBox QAbstractItemView::item:hover {
    background-color: #00aaff;
    color: #000;
}
)";

} // namespace

QString TimerWidget::look()
{
    return QString::fromLatin1(cardLook);
}

namespace {

const QString initialBorder = QStringLiteral("#00aaff");
const QString initialCounter = QStringLiteral("#00aaff");
constexpr int counterSize = 28;
constexpr int overtimeCounterSize = 20;

// A hidden frame per border look (colour and width), shared by all cards, whose
// sheet says how a card with that border looks: background, border and rounded
// corners. A card paints its frame through it, so it looks exactly as a frame
// styled by that sheet, without a sheet of its own to restyle.
QWidget *frame_painter(const QString &color, int width)
{
    static QHash<QString, QPointer<QFrame>> painters;
    QPointer<QFrame> &painter = painters[QString::number(width) + color];
    if (!painter) {
        painter = new QFrame;
        painter->setObjectName(QStringLiteral("timerWidgetFrame"));
        painter->setStyleSheet(QStringLiteral("QFrame#timerWidgetFrame { background-color: #111; "
                                              "border: %1px solid %2; border-radius: 8px; }")
                                   .arg(width)
                                   .arg(color));
        // The engine paints only for polished widgets.
        painter->ensurePolished();
    }
    return painter;
}

// The part of a card that its border covers, with a pixel to spare for
// antialiasing at fractional scales: the sides and the rounded corners.
QRegion edge_of(const QRect &r)
{
    constexpr int side = 3;
    constexpr int corner = 9;
    QRegion edge(r);
    edge -= r.adjusted(side, side, -side, -side);
    edge += QRect(r.left(), r.top(), corner, corner);
    edge += QRect(r.right() - corner + 1, r.top(), corner, corner);
    edge += QRect(r.left(), r.bottom() - corner + 1, corner, corner);
    edge += QRect(r.right() - corner + 1, r.bottom() - corner + 1, corner, corner);
    return edge;
}
} // namespace

TimerWidget::TimerWidget(DeskModel *deskModel, TimerId id)
    : serial(next_serial++), desk(deskModel), timerId(id)
{
    setObjectName(QStringLiteral("timerWidget"));
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setProperty("fresh", true);
    borderColor = initialBorder;
    static const bool readable = [] {
        QAccessible::installFactory(&CardAccess::factory);
        QAccessible::installFactory(&PickerAccess::factory);
        return true;
    }();
    Q_UNUSED(readable);

    make_controls();
    connect_controls();
    make_actions();
    lay_out();

    follow_name(name->text());

    if (!desk) {
        ownDesk = std::make_unique<DeskModel>();
        desk = ownDesk.get();
        timerId = desk->add_timer();
        connect(desk, &DeskModel::timer_changed, this, [this](TimerId changed) {
            if (const Timer *t = desk->timer(changed))
                show_timer(*t);
        });
        // What a desk window does for its cards: a screen reader hears once
        // that the time is up.
        connect(desk, &DeskModel::time_up, this, [this](TimerId id) {
            if (id == timerId)
                say_time_is_up();
        });
    }
    if (const Timer *t = desk->timer(timerId))
        show_timer(*t);
    // Dressed in the look its timer shows (a running card never needs the
    // fresh look worked out).
    dress();
}

void TimerWidget::make_controls()
{
    name = new QLineEdit(QCoreApplication::translate("DeskModel", "New event"), this);
    name->setObjectName(QStringLiteral("name"));
    name->setFixedHeight(26);
    name->setAccessibleName(tr("Timer name"));
    name->setToolTip(tr("Timer name"));

    hourCombo = make_picker(QStringLiteral("hourCombo"), 24, tr("Hours"), tr("Hours to count"));
    minuteCombo =
        make_picker(QStringLiteral("minuteCombo"), 60, tr("Minutes"), tr("Minutes to count"));
    secondCombo =
        make_picker(QStringLiteral("secondCombo"), 60, tr("Seconds"), tr("Seconds to count"));

    startButton = new QPushButton(QStringLiteral("▶"), this);
    startButton->setObjectName(QStringLiteral("startButton"));
    startButton->setFixedSize(26, 26);
    startButton->setToolTip(tr("Start timer"));

    deleteButton = new QPushButton(QStringLiteral("✕"), this);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setFixedSize(26, 26);
    deleteButton->setToolTip(tr("Delete timer"));

    // Tab walks the controls in the order they are made, which is the reading
    // order: the name, the time from left to right, the buttons, then the
    // mode switch on the row below.
    modeSwitch = new ModeSwitchTime(this);
    modeSwitch->setObjectName(QStringLiteral("modeSwitch"));
    modeSwitch->setContentsMargins(0, 0, 0, 0);
}

void TimerWidget::connect_controls()
{
    // The card is read as its timer: its controls say which timer they belong to.
    connect(name, &QLineEdit::textChanged, this, &TimerWidget::follow_name);
    connect(modeSwitch, &ModeSwitchTime::mode_changed, this, &TimerWidget::set_mode);
    connect(name, &QLineEdit::textChanged, this,
            [this](const QString &text) { desk->rename(timerId, text); });
    for (QComboBox *picker : {hourCombo, minuteCombo, secondCombo})
        connect(picker, &QComboBox::currentIndexChanged, this, [this] {
            if (!showing)
                take_pickers();
        });

    connect(startButton, &QPushButton::clicked, this, [this] {
        if (running && paused_seconds_left)
            pause_or_resume();
        else
            start();
    });
    connect(deleteButton, &QPushButton::clicked, this, [this] { emit delete_requested(this); });
}

void TimerWidget::lay_out()
{
    counter = new Counter(QStringLiteral("--:--:--"), this);
    counter->setObjectName(QStringLiteral("counter"));
    counter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    counter->setAlignment(Qt::AlignCenter);
    counter->setFixedSize(Counter::minimum);
    set_counter_look(initialCounter, counterSize);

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
    counterRow->addItem(new CounterPlace(counter));
    counterRow->addStretch();
    layout->addLayout(counterRow);

    setLayout(layout);
}

void TimerWidget::dress()
{
    using Part = CardStyle::Part;
    CardStyle *style = CardStyle::instance();
    const QList<QLabel *> separators = {
        findChild<QLabel *>(QStringLiteral("separator1"), Qt::FindDirectChildrenOnly),
        findChild<QLabel *>(QStringLiteral("separator2"), Qt::FindDirectChildrenOnly)};
    style->dress(name, Part::Name, this);
    for (QComboBox *picker : {hourCombo, minuteCombo, secondCombo}) {
        style->dress(picker, Part::Picker, this);
        style->dress(picker->lineEdit(), Part::PickerEdit, this);
    }
    style->dress(startButton, Part::StartButton, this);
    style->dress(deleteButton, Part::DeleteButton, this);
    for (QLabel *separator : separators)
        style->dress(separator, Part::Separator, this);
    style->dress(counter, Part::Counter, this);
}

void TimerWidget::take_pickers()
{
    desk->set_pickers(timerId, hourCombo->currentIndex(), minuteCombo->currentIndex(),
                      secondCombo->currentIndex());
}

void TimerWidget::release_shared_items()
{
    // Each picker's destructor disconnects from its model by a search through
    // all the model's connections: with the models shared, thousands of cards
    // made that quadratic. Gone first, they leave every picker on Qt's empty
    // model, and each destructor finds nothing to search.
    for (int count : {24, 60})
        delete shared_items(count).data();
}

TimerWidget::~TimerWidget()
{
    CardStyle *style = CardStyle::instance();
    for (const QWidget *w : findChildren<QWidget *>())
        style->forget(w);
}

void TimerWidget::follow_name(const QString &text)
{
    const QString said = text.trimmed().isEmpty() ? tr("Timer") : text;
    setAccessibleName(said);
    // ▶ lets a paused card count on (the menu's Restart starts it afresh).
    const bool paused = running && paused_seconds_left;
    startButton->setAccessibleName(paused ? tr("Resume %1").arg(said) : tr("Start %1").arg(said));
    startButton->setToolTip(paused ? tr("Resume %1").arg(said) : tr("Start timer"));
    deleteButton->setAccessibleName(tr("Delete %1").arg(said));
}

QComboBox *TimerWidget::make_picker(const QString &objectName, int items, const QString &what,
                                    const QString &tip)
{
    auto *picker = new Picker(this);
    picker->setObjectName(objectName);
    picker->setAccessibleName(what);
    picker->setToolTip(tip);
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
    picker->lineEdit()->setAccessibleName(what);
    picker->lineEdit()->setToolTip(tip);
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

void TimerWidget::paintEvent(QPaintEvent *)
{
    const int borderWidth = runningLook ? 2 : 1;
    QWidget *look = frame_painter(borderColor, borderWidth);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Most cards wear the same frame: drawn once, copied onto the others.
    QByteArray key = "card frame " + borderColor.toLatin1();
    key.append(char(borderWidth));
    key.append(QByteArray::number(option.state.toInt()));
    key.append(char(option.direction));
    backdrop_cache::paint(&painter, option.rect, key, [&](QPainter *p, const QRect &rect) {
        QStyleOption at = option;
        at.rect = rect;
        look->style()->drawPrimitive(QStyle::PE_Widget, &at, p, look);
    });
}

void TimerWidget::wear_look(bool running)
{
    if (runningLook == running)
        return;
    runningLook = running;
    // The 2-pixel border takes one more pixel of each side. (A QFrame keeps
    // its frame's width as its contents margins.)
    const int margin = running ? 2 : frameWidth();
    setContentsMargins(margin, margin, margin, margin);
    setProperty("fresh", !running);
    // The only widgets whose rules depend on it; once per card and look.
    for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(hourCombo),
                       static_cast<QWidget *>(minuteCombo), static_cast<QWidget *>(secondCombo)}) {
        const bool polished = w->testAttribute(Qt::WA_WState_Polished);
        w->style()->unpolish(w);
        if (!polished)
            continue; // polished by the new rules when first shown
        w->style()->polish(w);
        QEvent change(QEvent::StyleChange);
        QCoreApplication::sendEvent(w, &change);
    }
    QWidget::update();
}

void TimerWidget::set_border_color(const QString &color)
{
    if (color == borderColor && runningLook)
        return;
    borderColor = color;
    if (!runningLook) {
        wear_look(true);
        return;
    }
    QWidget::update(edge_of(rect()));
}

void TimerWidget::set_counter_text(const QString &text)
{
    counter->set_text(text);
}

void TimerWidget::set_counter_look(const QString &color, int pixelSize)
{
    if (color == counterColor && pixelSize == counterPixelSize)
        return;
    counterColor = color;
    counterPixelSize = pixelSize;
    counter->set_look(QColor::fromString(color), pixelSize);
}

void TimerWidget::set_locked(bool locked)
{
    name->setReadOnly(locked);
    for (QWidget *w : {static_cast<QWidget *>(hourCombo), static_cast<QWidget *>(minuteCombo),
                       static_cast<QWidget *>(secondCombo), static_cast<QWidget *>(startButton),
                       static_cast<QWidget *>(deleteButton)})
        w->setEnabled(!locked);
    // Still shows the mode, but a click would restart a running countdown.
    modeSwitch->set_locked(locked);
}

void TimerWidget::set_mode(const QString &newMode)
{
    const local_clock::Reading clock = local_clock::read();
    const QScopedValueRollback<bool> own(starting, true);
    desk->set_mode(timerId, mode_from_name(newMode), clock.now, clock.instant);
}

QString TimerWidget::format_clock(std::int64_t seconds)
{
    return countdown::format_clock(seconds);
}

std::int64_t TimerWidget::picker_seconds() const
{
    return std::int64_t(hourCombo->currentIndex()) * 3600 + minuteCombo->currentIndex() * 60 +
           secondCombo->currentIndex();
}

countdown::Countdown TimerWidget::countdown_now() const
{
    const Timer *t = desk->timer(timerId);
    if (!t) {
        countdown::Countdown none;
        none.blink_state = blink_state;
        return none;
    }
    return t->countdown(desk->settings(), blink_state);
}

void TimerWidget::start()
{
    const local_clock::Reading clock = local_clock::read();
    const QScopedValueRollback<bool> own(starting, true);
    desk->start(timerId, clock.now, clock.instant);
}

void TimerWidget::make_actions()
{
    const auto make = [this](const QString &text, const QString &tip,
                             const QList<QKeySequence> &keys) {
        auto *action = new QAction(text, this);
        // Only the card that holds the focus takes the keys. The context comes
        // first: changed after the keys, it takes them out of the
        // application's shortcut map and puts them back, a search through
        // every card's keys, so a desk of N cards took N^2 steps to make.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setShortcuts(keys);
        action->setToolTip(keys.isEmpty() ? tip
                                          : tr("%1 (%2)").arg(tip, keys.constFirst().toString(
                                                                       QKeySequence::NativeText)));
        addAction(action);
        return action;
    };
    pauseAction =
        make(tr("Pause"), tr("Pause or resume the timer"), {QKeySequence(Qt::CTRL | Qt::Key_P)});
    connect(pauseAction, &QAction::triggered, this, &TimerWidget::pause_or_resume);
    restartAction =
        make(tr("Restart"), tr("Start the timer afresh"), {QKeySequence(Qt::CTRL | Qt::Key_R)});
    connect(restartAction, &QAction::triggered, this, [this] {
        if (startButton->isEnabled()) // not on a locked desk
            start();
    });
    // Ctrl+= is the same key without Shift on many keyboards.
    plusMinuteAction =
        make(tr("+1 minute"), tr("One minute more"),
             {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(plusMinuteAction, &QAction::triggered, this, &TimerWidget::add_minute);
    duplicateAction = make(tr("Duplicate"), tr("A copy of this timer after it"),
                           {QKeySequence(Qt::CTRL | Qt::Key_D)});
    connect(duplicateAction, &QAction::triggered, this, &TimerWidget::duplicate);
    savePresetAction = make(tr("Save as preset"),
                            tr("Keep this timer's name and time in the menu of \"+ Timer\""), {});
    connect(savePresetAction, &QAction::triggered, this, [this] { emit preset_requested(timerId); });
    deleteAction = make(tr("Delete"), tr("Delete timer"), {});
    connect(deleteAction, &QAction::triggered, this, [this] { emit delete_requested(this); });
    // The keyboard's way to the menu. A text field keeps its own menu for
    // the right button, but these keys open the card's.
    QAction *menuKeys = make(tr("Timer menu"), tr("Timer menu"),
                             {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    connect(menuKeys, &QAction::triggered, this,
            [this] { show_menu(counter->mapToGlobal(counter->rect().center())); });
}

void TimerWidget::show_menu(const QPoint &globalPos)
{
    if (!menu) {
        menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("timerMenu"));
        menu->setAccessibleName(tr("Timer menu"));
        menu->setToolTipsVisible(true);
        menu->setStyleSheet(desk_look::menus());
        menu->addAction(pauseAction);
        menu->addAction(restartAction);
        menu->addAction(plusMinuteAction);
        menu->addAction(duplicateAction);
        menu->addAction(savePresetAction);
        menu->addSeparator();
        menu->addAction(deleteAction);
    }
    const LocalDateTime now = local_clock::now();
    const countdown::State state =
        countdown::state_at(countdown_now(), now, local_clock::current_second(now));
    const bool locked = !startButton->isEnabled();
    const bool paused = state.stage == countdown::Stage::Paused;
    pauseAction->setText(paused ? tr("Resume") : tr("Pause"));
    pauseAction->setEnabled(!locked && (paused || state.stage == countdown::Stage::Counting));
    restartAction->setText(running ? tr("Restart") : tr("Start"));
    restartAction->setEnabled(!locked);
    plusMinuteAction->setEnabled(!locked && running && target);
    duplicateAction->setEnabled(!locked && !desk->full());
    deleteAction->setEnabled(!locked);
    menu->popup(globalPos);
}

void TimerWidget::contextMenuEvent(QContextMenuEvent *event)
{
    show_menu(event->globalPos());
    event->accept();
}

void TimerWidget::pause_or_resume()
{
    if (!startButton->isEnabled())
        return; // the desk is locked
    const local_clock::Reading clock = local_clock::read();
    const Timer *t = desk->timer(timerId);
    if (t && t->paused())
        desk->resume(timerId, clock.now, clock.instant);
    else
        desk->pause(timerId, clock.now, clock.instant);
}

void TimerWidget::add_minute()
{
    if (!startButton->isEnabled())
        return;
    const local_clock::Reading clock = local_clock::read();
    desk->add_minute(timerId, clock.now, clock.instant);
}

void TimerWidget::duplicate()
{
    if (startButton->isEnabled())
        desk->duplicate(timerId);
}

void TimerWidget::describe_state(const countdown::State &state)
{
    const QString description = state.muted() ? tr("Paused, %1 left").arg(state.text) : QString();
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

void TimerWidget::update(LocalDateTime now, LocalDateTime current_second)
{
    show_state(countdown::state_at(countdown_now(), now, current_second));
}

void TimerWidget::update(LocalDateTime now, LocalDateTime current_second, Instant now_instant)
{
    show_state(countdown::state_at(countdown_now(), now, current_second, now_instant));
}

void TimerWidget::show_state(const countdown::State &state)
{
    blink_state = state.blink_state;
    describe_state(state);
    counter->set_reading(state.stage, state.stage == countdown::Stage::Overtime
                                          ? state.overtime
                                          : state.seconds_left);
    if (state.muted()) {
        // Held still in a subdued colour, and said in words, not by colour alone.
        set_counter_text(tr("%1 PAUSED").arg(state.text));
        const QString muted = QString::fromLatin1(pausedColour);
        set_counter_look(muted, overtimeCounterSize);
        set_border_color(muted);
        return;
    }
    set_counter_text(state.text);
    if (!state.styled())
        return;
    if (state.hide_mode_switch)
        modeSwitch->hide();
    set_counter_look(countdown::counter_colour(state),
                     state.stage == countdown::Stage::Overtime ? overtimeCounterSize : counterSize);
    set_border_color(countdown::border_colour(state));
    if (timeUpNews) {
        timeUpNews = false;
        counter->announce();
    }
}

void TimerWidget::say_time_is_up()
{
    timeUpNews = true;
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
    if (running && paused_seconds_left)
        record.remaining = paused_seconds_left;
    record.id = timerId;
    return record;
}

timer_set_file::json TimerWidget::to_event_data() const
{
    // A target the file cannot hold is written as null here; saving a desk
    // goes through the model and refuses it with its reason instead.
    timer_set_file::EventRecord record = to_record();
    if (std::optional<timer_set_file::json> object = timer_set_file::event_json(record, timerId))
        return std::move(*object);
    record.target.reset();
    return *timer_set_file::event_json(record, timerId);
}

void TimerWidget::from_event_data(const timer_set_file::EventRecord &record)
{
    const LocalDateTime now = local_clock::now();
    Timer t = Timer::from_record(record, now);
    t.id = timerId;
    if (!desk->set_timer(timerId, t)) {
        // The same timer already: shown afresh all the same.
        if (const Timer *same = desk->timer(timerId))
            show_timer(*same);
    }
    // Shows at once what every tick shows from now on.
    update(now, local_clock::current_second(now));
}

void TimerWidget::show_timer(const Timer &t)
{
    const bool rebound = t.id != timerId || !shownOnce;
    shownOnce = true;
    timerId = t.id;
    const QString newMode = mode_name(t.mode);
    const std::optional<std::int64_t> paused = t.running ? t.paused_seconds_left : std::nullopt;
    const bool newCountdown = rebound || target != t.target || running != t.running ||
                              countdown_start != t.countdown_start ||
                              start_instant != t.start_instant ||
                              duration_seconds != t.duration_seconds ||
                              paused_seconds_left != paused || mode != newMode;

    if (name->text() != t.name)
        name->setText(t.name);
    {
        const QScopedValueRollback<bool> quiet(showing, true);
        const std::pair<QComboBox *, int> values[] = {
            {hourCombo, t.hour}, {minuteCombo, t.minute}, {secondCombo, t.second}};
        for (const auto &[picker, value] : values) {
            // Also puts the item's text over a typed value not taken yet.
            if (picker->currentIndex() != value || rebound)
                picker->setCurrentIndex(value);
            if (picker->currentText() != picker->itemText(value))
                picker->setEditText(picker->itemText(value));
        }
    }
    if (!newCountdown)
        return;

    mode = newMode;
    modeSwitch->set_mode(mode);
    target = t.target;
    duration_seconds = t.duration_seconds;
    countdown_start = t.countdown_start;
    start_instant = t.start_instant;
    running = t.running;
    paused_seconds_left = paused;
    blink_state = false;
    follow_name(name->text());

    // The card's own start shows its countdown from the next tick on.
    if (starting && running && target && !paused_seconds_left)
        return;
    const local_clock::Reading clock = local_clock::read();
    const countdown::State state = countdown::state_at(
        countdown_now(), clock.now, local_clock::current_second(clock.now), clock.instant);
    if (!state.styled() && !state.muted()) {
        // A stopped card shows its preview; the running look goes.
        borderColor = initialBorder;
        wear_look(false);
        set_counter_look(initialCounter, counterSize);
    }
    show_state(state);
}

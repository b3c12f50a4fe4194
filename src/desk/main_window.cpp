// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/main_window.h"

#include "core/quick_timers.h"
#include "desk/add_menu.h"
#include "desk/after_first_picture.h"
#include "desk/desk_history.h"
#include "look/desk_keys.h"
#include "look/desk_look.h"
#include "desk/flow_layout.h"
#include "desk/quick_entry.h"
#include "card/modeswitchtime.h"
#include "card/picker_wheel.h"
#include "drawer/settings_menu.h"
#include "core/timer_set_file.h"
#include "card/timer_widget.h"
#include "desk/undo_bar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSlider>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

namespace {

// A desk of up to this many new cards makes them all at once. A larger one
// makes those in view at once and the rest a batch at a time, with the tick
// and the paints in between. A batch makes cards for this long (a third of a
// millisecond each on a quiet machine, about 300 cards), then lets the
// window show them: each stop of the window stays well under a quarter
// second on a slow or busy machine too, and a fast one needs fewer stops.
constexpr qsizetype cardsAtOnce = 100;
constexpr std::chrono::milliseconds batchTime{100};

// The rule above the project name parts it from the clock; without the clock
// it would be a stray line, so it then shows only the field's focus.
class ClockRule : public QObject {
public:
    ClockRule(QLabel *clock, QLineEdit *field) : QObject(field), field(field)
    {
        clock->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
            const bool shown = event->type() == QEvent::ShowToParent;
            if (field->property("clockShown").toBool() != shown) {
                field->setProperty("clockShown", shown);
                field->style()->unpolish(field);
                field->style()->polish(field);
                field->update();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *field;
};

} // namespace

QString resource_path(const QString &relative)
{
    const QString embedded = QStringLiteral(":/") + relative;
    if (QFile::exists(embedded))
        return embedded;
    QString root = QCoreApplication::applicationDirPath();
    const QString canonical = QFileInfo(root).canonicalFilePath();
    if (!canonical.isEmpty())
        root = canonical;
    return root + QLatin1Char('/') + relative;
}

MainWindow::MainWindow() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(tr("Kelvo Timers"));
    resize(900, 600);

    lastFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (lastFolder.isEmpty() || !QFileInfo(lastFolder).isDir())
        lastFolder = QDir::homePath();
    desk = new DeskModel(this);
    desk->setObjectName(QStringLiteral("desk"));
    quick = new QuickTimers(this);
    quick->follow(desk);
    connect(this, &MainWindow::card_attached, quick, [this](TimerWidget *card) {
        connect(card, &TimerWidget::preset_requested, quick, [this](TimerId id) {
            if (const Timer *t = desk->timer(id))
                quick->add_preset(QuickTimer::of(*t));
        });
    });
    settings = desk->settings();

    // The window paints itself black (see paintEvent). A style sheet here
    // would make Qt's style-sheet engine style every widget below it, each
    // card's widgets included, at some 120 KB and two fifths of the making of
    // a card (see CardStyle): nothing above the cards carries a sheet.
    QHBoxLayout *topRow = make_top_row();
    make_drawer();
    make_card_area();
    lay_out(topRow);

    update_drawer_handle();

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    timer->setSingleShot(false);
    connect(timer, &QTimer::timeout, this, &MainWindow::update_time_engine);
    timer->start(250);

    cardMaker = new QTimer(this);
    cardMaker->setObjectName(QStringLiteral("cardMaker"));
    connect(cardMaker, &QTimer::timeout, this, &MainWindow::make_next_cards);
    connect(this, &MainWindow::first_picture_shown, this, &MainWindow::after_first_picture);

    make_history();
    follow_desk();
    make_actions();
    install_accessibility();

    update_time_engine();
}

QHBoxLayout *MainWindow::make_top_row()
{
    clock = new QLabel(this);
    clock->setObjectName(QStringLiteral("clock"));
    clock->setAlignment(Qt::AlignCenter);
    clock->setStyleSheet(QStringLiteral(R"(
color: red;
font-size: 50px;
font-weight: bold;
)"));

    projectName = new QLineEdit(desk->project_name(), this);
    projectName->setObjectName(QStringLiteral("projectName"));
    projectName->setAlignment(Qt::AlignCenter);
    projectName->setFixedHeight(26);
    projectName->setStyleSheet(QStringLiteral(R"(
QLineEdit {
    background: transparent;
    color: #00aaff;
    border: none;
    border-top: 1px solid #333;
    padding: 3px 0 0 0;
    font-size: 14px;
    font-weight: bold;
}
QLineEdit:focus {
    border-top: 1px solid #00aaff;
}
QLineEdit[clockShown="false"] {
    border-top: 1px solid transparent;
}
QLineEdit[clockShown="false"]:focus {
    border-top: 1px solid #00aaff;
}
)"));

    auto *clockBlock = new QVBoxLayout;
    clockBlock->setContentsMargins(0, 0, 0, 0);
    clockBlock->setSpacing(2);
    clockBlock->addWidget(clock);
    clockBlock->addWidget(projectName);
    // Under the project name, where a timer is typed in one line.
    quickEntry = new QuickEntry(desk, this);
    clockBlock->addWidget(quickEntry);

    addButton = new QPushButton(tr("+ Timer"), this);
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setStyleSheet(desk_look::buttons());
    addMenu = new AddMenu(desk, quick, addButton);

    settingsButton = new QPushButton(QStringLiteral("\u2630"), this);
    settingsButton->setObjectName(QStringLiteral("settingsButton"));
    settingsButton->setStyleSheet(desk_look::buttons() + QStringLiteral(R"(
QPushButton:hover {
    color: black;
}
)"));

    auto *topRow = new QHBoxLayout;
    topRow->addStretch();
    topRow->addLayout(clockBlock);
    topRow->addStretch();
    topRow->addWidget(addButton);
    topRow->addWidget(addMenu->arrow);
    topRow->addWidget(settingsButton);
    return topRow;
}

void MainWindow::make_drawer()
{
    settingsMenu = new SettingsMenu(this);

    drawerHandle = new DrawerHandle(this);
    drawerHandle->setObjectName(QStringLiteral("drawerHandle"));
    drawerHandle->raise();
    connect(drawerHandle, &DrawerHandle::open_requested, settingsMenu, &SettingsMenu::open_drawer);

    connect(settingsMenu, &SettingsMenu::opened, this, &MainWindow::update_drawer_handle);
    connect(settingsMenu, &SettingsMenu::closed, this, &MainWindow::update_drawer_handle);
    connect(settingsButton, &QPushButton::clicked, settingsMenu,
            [this] { settingsMenu->toggle(); });
    connect(settingsMenu, &SettingsMenu::show_clock_changed, this,
            &MainWindow::_show_clock_changed);
    connect(settingsMenu, &SettingsMenu::show_timer_mode_changed, this,
            &MainWindow::_show_timer_mode_changed);
    connect(settingsMenu, &SettingsMenu::sort_urgent_changed, this,
            &MainWindow::_sort_urgent_changed);
    connect(settingsMenu, &SettingsMenu::vibration_changed, this, &MainWindow::_vibration_changed);
    connect(settingsMenu, &SettingsMenu::sound_changed, this, &MainWindow::_sound_changed);
    connect(settingsMenu, &SettingsMenu::lock_changed, this, &MainWindow::_lock_changed);
    connect(settingsMenu, &SettingsMenu::auto_delete_changed, this,
            &MainWindow::_auto_delete_changed);
    connect(settingsMenu, &SettingsMenu::auto_delete_delay_changed, this,
            &MainWindow::_auto_delete_delay_changed);
}

void MainWindow::make_card_area()
{
    timerContainer = new QWidget;
    timerContainer->setObjectName(QStringLiteral("timerContainer"));
    timerArea = new FlowLayout(timerContainer, 0, 10);
    timerArea->setObjectName(QStringLiteral("timerArea"));

    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidget(timerContainer);
    // The desk's black behind and between the cards.
    QPalette behind = scrollArea->viewport()->palette();
    behind.setColor(QPalette::Window, Qt::black);
    behind.setColor(QPalette::Base, Qt::black);
    scrollArea->viewport()->setPalette(behind);
    // On the bar itself: the cards are below the scroll area.
    scrollArea->verticalScrollBar()->setStyleSheet(desk_look::scroll_bars());

    timers.clear();
}

void MainWindow::lay_out(QHBoxLayout *topRow)
{
    auto *grid = new QGridLayout;
    grid->addLayout(topRow, 0, 0, 1, 2);
    grid->addWidget(scrollArea, 1, 0, 1, 2);
    grid->setRowStretch(0, 0);
    grid->setRowStretch(1, 1);
    setLayout(grid);
    // The bottom strip lies below the card area, not over its last row or its
    // scroll bar.
    QMargins margins = grid->contentsMargins();
    margins.setBottom(std::max(margins.bottom(), drawerHandle->height()));
    grid->setContentsMargins(margins);
}

void MainWindow::fit_narrowest_width()
{
    // Never narrower than the drawer's actions need, so no button is cut.
    // Measuring them shapes their symbols in a fallback font, a quarter of
    // an empty desk's start: it waits for the first picture, which the
    // closed drawer is not in.
    auto *grid = static_cast<QGridLayout *>(layout());
    const QMargins margins = grid->contentsMargins();
    settingsMenu->ensurePolished();
    const int narrowestWindow = (settingsMenu->narrowest_width() * 100 + 97) / 98;
    grid->setColumnMinimumWidth(0, narrowestWindow - margins.left() - margins.right());
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (std::exchange(shownOnce, true))
        return;
    if (QWindow *handle = windowHandle())
        new AfterFirstPicture(handle, [this] { emit first_picture_shown(); });
    else
        QMetaObject::invokeMethod(this, &MainWindow::first_picture_shown, Qt::QueuedConnection);
}

void MainWindow::after_first_picture()
{
    firstPictureMade = true;
    fit_narrowest_width();
    if (!pending.isEmpty())
        cardMaker->start();
}

void MainWindow::make_history()
{
    history = new DeskHistory(desk, this);
    undoBar = new UndoBar(this);
    connect(undoBar, &UndoBar::undo_requested, this, &MainWindow::undo_remove);
    connect(settingsMenu, &SettingsMenu::opened, this, &MainWindow::place_undo_bar);
    connect(settingsMenu, &SettingsMenu::closed, this, &MainWindow::place_undo_bar);
    connect(history, &DeskHistory::loss_recorded, this, [this](const QString &text) {
        undoBar->offer(text);
        place_undo_bar();
    });
    pickerWheel = new PickerWheel(scrollArea);
}

void MainWindow::follow_desk()
{
    connect(desk, &DeskModel::timer_added, this, &MainWindow::_timer_added);
    connect(desk, &DeskModel::timer_removed, this, &MainWindow::_timer_removed);
    connect(desk, &DeskModel::timer_changed, this, &MainWindow::_timer_changed);
    connect(desk, &DeskModel::screen_order_changed, this, &MainWindow::arrange);
    connect(desk, &DeskModel::settings_changed, this, &MainWindow::_settings_changed);
    connect(desk, &DeskModel::project_name_changed, this, &MainWindow::_project_name_changed);
    connect(desk, &DeskModel::replaced, this, &MainWindow::_replaced);
    // Said once by a screen reader, from the card that shows it.
    connect(desk, &DeskModel::time_up, this, [this](TimerId id) {
        if (TimerWidget *card = cards.value(id))
            card->say_time_is_up();
    });
    connect(projectName, &QLineEdit::textChanged, desk,
            [this](const QString &text) { desk->set_project_name(text); });
}

void MainWindow::update_time_engine()
{
    // A zone changed since the last tick is read afresh before the clock is.
    local_clock::zone_changed();
    // One reading for the desk and every card: the wall clock and the
    // real-time instant together.
    const local_clock::Reading reading = local_clock::read();
    const LocalDateTime now = reading.now;
    // The desk decides what the time brings (a zero, auto delete) before
    // the cards show it: a card taken by auto delete has left already.
    desk->tick(now, reading.instant);
    const LocalDateTime second = local_clock::current_second(now);
    for (TimerWidget *card : std::as_const(timers))
        card->update(now, second, reading.instant);
    update_clock(now);
    emit ticked(now);
}

void MainWindow::update_clock(LocalDateTime now)
{
    clock->setText(local_clock::format_hms(now));
}

void MainWindow::give_desk_settings(TimerWidget *card)
{
    card->auto_delete = settings.auto_delete;
    card->auto_delete_delay = settings.auto_delete_delay;
    if (card->modeSwitch->isVisibleTo(card) != settings.timer_mode_shown())
        card->modeSwitch->setVisible(settings.timer_mode_shown());
    card->set_locked(settings.lock_desk);
}

void MainWindow::attach_card(TimerWidget *card)
{
    connect(card, &TimerWidget::delete_requested, this, &MainWindow::remove_timer);
    pickerWheel->watch(card);
    timers.append(card);
    cards.insert(card->timer_id(), card);
    // A new card is not polished yet, and is polished once, when it is first
    // shown. Showing a widget inside it before then would polish that widget
    // (which makes Qt re-polish the whole card as it joins the desk); the
    // mode switch is shown already unless hidden here.
    timerArea->addWidget(card);
    give_desk_settings(card);
    emit card_attached(card);

    // Qt shows a card that joins the visible desk later, from the event
    // queue, and lays out the whole desk before it shows each one: cards that
    // join in a run (a file opened, several added before the desk runs its
    // events) would lay out the desk once per card. The layout waits, off,
    // until the queue has shown the last card of the run, and runs once,
    // before anything is painted (painting waits behind the queue). A desk
    // not shown yet lays out its cards once anyway, as it is shown.
    if (!timerContainer->isVisible())
        return;
    timerArea->setEnabled(false);
    const std::uint64_t join = ++joins;
    QMetaObject::invokeMethod(
        this,
        [this, join] {
            if (join != joins)
                return;
            timerArea->setEnabled(true);
            timerArea->invalidate();
            timerArea->activate();
        },
        Qt::QueuedConnection);
}

void MainWindow::add_timer()
{
    // A desk used for durations stays one.
    Timer blank;
    blank.mode = quick->last_mode();
    if (desk->add_timer(blank) != 0)
        return;
    // A desk of more timers would be written as a file that no reader takes
    // back. Not modal: the desk goes on counting and stays usable.
    if (!fullNotice) {
        fullNotice = new QMessageBox(QMessageBox::Warning, tr("Kelvo Timers"), QString(),
                                     QMessageBox::Ok, this);
        fullNotice->setObjectName(QStringLiteral("fullNotice"));
        fullNotice->setTextFormat(Qt::PlainText);
        fullNotice->setStyleSheet(desk_look::buttons());
        fullNotice->setWindowModality(Qt::NonModal);
    }
    fullNotice->setText(tr("The desk holds %1 timers, as many as it can keep. Delete a timer "
                           "to add another.")
                            .arg(timer_set_file::max_events));
    fullNotice->show();
    fullNotice->raise();
}

void MainWindow::add_timer_for_the_user()
{
    const qsizetype before = timers.size();
    add_timer();
    if (timers.size() == before)
        return;
    TimerWidget *card = timers.constLast();
    // The user goes on by typing the new card's name, wherever it lies. The
    // card is shown and the desk laid out from the event queue, so this
    // waits behind them.
    QMetaObject::invokeMethod(
        card->name,
        [this, card] {
            card->name->setFocus(Qt::OtherFocusReason);
            card->name->selectAll();
            // The desk grew: its new height reaches the scroll bar first.
            timerArea->activate();
            QCoreApplication::sendPostedEvents(timerContainer, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents(scrollArea, QEvent::LayoutRequest);
            scrollArea->ensureWidgetVisible(card);
        },
        Qt::QueuedConnection);
}

void MainWindow::remove_timer(QObject *object)
{
    auto *card = qobject_cast<TimerWidget *>(object);
    if (card && cards.contains(card->timer_id()))
        desk->remove_timer(card->timer_id());
}

void MainWindow::_timer_added(TimerId id)
{
    const Timer *timer = desk->timer(id);
    if (!timer || cards.contains(id))
        return;
    attach_card(new TimerWidget(desk, id));
    // Brought back by an undo, it takes its old place in the collection.
    if (desk->timers().constLast().id != id) {
        timers.clear();
        for (const Timer &t : desk->timers()) {
            if (TimerWidget *card = cards.value(t.id))
                timers.append(card);
        }
    }
    // Added past the end of a sorted desk: the model says where it stands.
    if (desk->screen_order().size() != timerArea->count() || desk->screen_order().constLast() != id)
        arrange();
}

void MainWindow::_timer_removed(TimerId id)
{
    if (pending.remove(id)) {
        cards_were_made();
        return;
    }
    TimerWidget *card = cards.take(id);
    if (!card)
        return;
    QWidget *focus = QApplication::focusWidget();
    QWidget *heir = focus && card->isAncestorOf(focus) ? focus_heir(card, focus) : nullptr;
    timers.removeOne(card);
    timerArea->removeWidget(card);
    // The request may come from inside the card (its delete button, its tick).
    card->hide();
    card->deleteLater();
    if (heir) {
        heir->setFocus(Qt::OtherFocusReason);
        if (timerContainer->isAncestorOf(heir))
            scrollArea->ensureWidgetVisible(heir);
    }
}

QWidget *MainWindow::focus_heir(TimerWidget *card, QWidget *focus) const
{
    // The neighbour on screen: the next card, or the one before the last.
    const int at = timerArea->indexOf(card);
    const int next = at + 1 < timerArea->count() ? at + 1 : at - 1;
    QLayoutItem *item = next >= 0 && next != at ? timerArea->itemAt(next) : nullptr;
    auto *neighbour = item ? qobject_cast<TimerWidget *>(item->widget()) : nullptr;
    if (!neighbour)
        return addButton;
    // The same control there, so a key pressed again does the same to it;
    // else its name, where Tab enters a card.
    QWidget *control = focus;
    while (control->parentWidget() != card)
        control = control->parentWidget();
    auto *same =
        control->objectName().isEmpty()
            ? nullptr
            : neighbour->findChild<QWidget *>(control->objectName(), Qt::FindDirectChildrenOnly);
    if (same && same->isVisibleTo(neighbour) && same->isEnabled() &&
        (same->focusPolicy() & Qt::TabFocus))
        return same;
    return neighbour->name;
}

void MainWindow::_timer_changed(TimerId id)
{
    TimerWidget *card = cards.value(id);
    const Timer *timer = desk->timer(id);
    if (card && timer)
        card->show_timer(*timer);
}

void MainWindow::_replaced()
{
    const QList<Timer> &model = desk->timers();
    // The cards a desk before did not make yet are missing all the same.
    pending.clear();
    toMake.clear();
    cardMaker->stop();
    // The cards whose timer left the desk stand for the new timers: making a
    // card costs far more than giving one another timer. The cards no timer
    // needs go before any card is made, so the desk never holds both desks.
    QList<TimerWidget *> spare;
    for (TimerWidget *card : std::as_const(timers)) {
        if (desk->index_of(card->timer_id()) < 0)
            spare.append(card);
    }
    qsizetype missing = 0;
    for (const Timer &t : model)
        missing += cards.contains(t.id) ? 0 : 1;
    while (spare.size() > missing) {
        TimerWidget *card = spare.takeLast();
        cards.remove(card->timer_id());
        timers.removeOne(card);
        timerArea->removeWidget(card);
        // A whole desk changes from the drawer, a file, an undo or start-up,
        // never inside a card's own code: the card can go at once.
        delete card;
    }

    QSet<TimerId> fresh;
    for (const Timer &t : model) {
        if (TimerWidget *card = cards.value(t.id)) {
            card->show_timer(t);
            give_desk_settings(card);
        } else if (!spare.isEmpty()) {
            TimerWidget *card = spare.takeFirst();
            cards.remove(card->timer_id());
            card->show_timer(t);
            cards.insert(t.id, card);
            give_desk_settings(card);
            emit card_replaced(card);
        } else {
            fresh.insert(t.id);
        }
    }
    // The cards at the top of the desk first.
    QList<TimerId> made;
    made.reserve(fresh.size());
    for (TimerId id : desk->screen_order()) {
        if (fresh.contains(id))
            made.append(id);
    }
    make_cards(made);
    cards_were_made();
}

void MainWindow::make_cards(const QList<TimerId> &fresh)
{
    qsizetype atOnce = fresh.size();
    qsizetype i = 0;
    // Until the window's first picture, only the cards that picture shows.
    if (fresh.size() > cardsAtOnce || (!firstPictureMade && fresh.size() > 1)) {
        attach_card(new TimerWidget(desk, fresh.constFirst()));
        i = 1;
        atOnce =
            std::clamp(cards_in_view(timers.constLast()->sizeHint()), qsizetype(1), fresh.size());
    }
    for (; i < atOnce; ++i)
        attach_card(new TimerWidget(desk, fresh[i]));
    if (atOnce == fresh.size())
        return;
    toMake = fresh.mid(atOnce);
    toMakeNext = 0;
    pending = QSet<TimerId>(toMake.cbegin(), toMake.cend());
    cardMaker->start();
}

qsizetype MainWindow::cards_in_view(QSize card) const
{
    // The card area is the window less its margins and its top row; cards
    // are all one size. (A scroll bar only makes the area narrower.)
    const auto *grid = static_cast<const QGridLayout *>(layout());
    const QMargins margins = grid->contentsMargins();
    const int topRow = grid->itemAtPosition(0, 0)->sizeHint().height() + grid->verticalSpacing();
    const int areaWidth = width() - margins.left() - margins.right();
    const int areaHeight = height() - margins.top() - margins.bottom() - topRow;
    const int gap = timerArea->spacing();
    const qsizetype across = std::max(1, (areaWidth + gap) / std::max(1, card.width() + gap));
    // A row cut by the area's bottom edge shows too.
    const qsizetype down = std::max(0, areaHeight) / std::max(1, card.height() + gap) + 1;
    return across * down;
}

void MainWindow::make_next_cards()
{
    // The window's first picture comes before the cards out of view.
    if (isVisible() && !firstPictureMade) {
        cardMaker->stop();
        return;
    }
    QElapsedTimer batch;
    batch.start();
    qsizetype made = 0;
    while (toMakeNext < toMake.size() && (made == 0 || batch.elapsed() < batchTime.count())) {
        const TimerId id = toMake.at(toMakeNext++);
        // Made already when something asked for it, or gone from the desk.
        if (!pending.remove(id))
            continue;
        attach_card(new TimerWidget(desk, id));
        ++made;
    }
    if (toMakeNext >= toMake.size())
        pending.clear();
    cards_were_made();
}

TimerWidget *MainWindow::card_of(TimerId id) const
{
    return cards.value(id);
}

void MainWindow::bring_card_forward(TimerId id)
{
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    TimerWidget *card = cards.value(id);
    // A large desk may not have made this card yet: it is made now, to be seen.
    if (!card && pending.remove(id)) {
        card = new TimerWidget(desk, id);
        attach_card(card);
        cards_were_made();
    }
    if (card) {
        scrollArea->ensureWidgetVisible(card);
        card->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::cards_were_made()
{
    // The collection in the model's order, the layout in the screen order.
    timers.clear();
    for (const Timer &t : desk->timers()) {
        if (TimerWidget *card = cards.value(t.id))
            timers.append(card);
    }
    arrange();
    if (pending.isEmpty()) {
        cardMaker->stop();
        if (openProgress)
            openProgress->hide();
        if (!toMake.isEmpty()) {
            toMake.clear();
            toMakeNext = 0;
            emit cards_made();
        }
        return;
    }
    // A small desk's last cards come with the first batch, too soon for a
    // progress bar to say anything.
    if (desk->size() <= cardsAtOnce) {
        if (openProgress)
            openProgress->hide();
        return;
    }
    if (!openProgress) {
        openProgress = new QProgressBar(this);
        openProgress->setObjectName(QStringLiteral("openProgress"));
        openProgress->setAccessibleName(tr("Opening timers"));
        openProgress->setFormat(tr("%v of %m timers"));
        openProgress->setStyleSheet(desk_look::progress());
        openProgress->hide();
    }
    openProgress->setRange(0, int(desk->size()));
    openProgress->setValue(int(desk->size() - pending.size()));
    if (openProgress->isHidden()) {
        place_progress();
        openProgress->show();
    }
}

void MainWindow::place_progress()
{
    if (!openProgress || !drawerHandle)
        return;
    // At the left of the bottom strip, beside the undo bar; under an open drawer.
    const int strip = drawerHandle->height();
    const int h = openProgress->sizeHint().height();
    openProgress->setGeometry(10, height() - strip + (strip - h) / 2,
                              std::max(0, std::min(240, width() - 20)), h);
    openProgress->raise();
    if (settingsMenu->isVisible())
        settingsMenu->raise();
}

void MainWindow::arrange()
{
    // Timers whose cards are still to be made take no place yet.
    const QList<TimerId> &order = desk->screen_order();
    int place = 0;
    for (TimerId id : order) {
        TimerWidget *card = cards.value(id);
        if (!card)
            continue;
        const QLayoutItem *item = timerArea->itemAt(place);
        if (!item || item->widget() != card) {
            const int from = timerArea->indexOf(card);
            if (from >= 0)
                timerArea->move_item(from, place);
        }
        ++place;
    }
}

void MainWindow::_settings_changed(const DeskSettings &before)
{
    settings = desk->settings();
    if (settings.show_clock != before.show_clock || clock->isVisible() != settings.show_clock)
        clock->setVisible(settings.show_clock);
    for (TimerWidget *card : std::as_const(timers)) {
        card->auto_delete = settings.auto_delete;
        card->auto_delete_delay = settings.auto_delete_delay;
        if (settings.lock_desk != before.lock_desk)
            card->set_locked(settings.lock_desk);
        if (settings.timer_mode_shown() != before.timer_mode_shown())
            card->modeSwitch->setVisible(settings.timer_mode_shown());
    }
    // The drawer shows the desk's values; its auto delete switch and slider
    // report the value back, which the model already holds.
    settingsMenu->autoDeleteCheck->setChecked(settings.auto_delete);
    settingsMenu->autoDeleteSlider->setValue(settings.auto_delete_delay);
    settingsMenu->show_settings(settings);
    lockAction->setChecked(settings.lock_desk);
}

void MainWindow::_project_name_changed()
{
    if (projectName->text() != desk->project_name())
        projectName->setText(desk->project_name());
}

template <typename Change> void MainWindow::change_settings(Change change)
{
    DeskSettings next = desk->settings();
    change(next);
    desk->set_settings(next);
}

void MainWindow::start_all_timers()
{
    const local_clock::Reading clock = local_clock::read();
    desk->start_all(clock.now, clock.instant);
}

void MainWindow::_show_clock_changed(bool shown)
{
    change_settings([shown](DeskSettings &s) { s.show_clock = shown; });
}

void MainWindow::_show_timer_mode_changed(bool shown)
{
    change_settings([shown](DeskSettings &s) { s.show_timer_mode = shown; });
}

void MainWindow::_sort_urgent_changed(bool on)
{
    change_settings([on](DeskSettings &s) { s.sort_urgent = on; });
}

void MainWindow::_vibration_changed(bool on)
{
    change_settings([on](DeskSettings &s) { s.vibration = on; });
}

void MainWindow::_sound_changed(bool on)
{
    change_settings([on](DeskSettings &s) { s.sound = on; });
}

void MainWindow::_lock_changed(bool locked)
{
    std::printf("LOCK DESK = %s\n", locked ? "True" : "False");
    std::printf("TIMERS = %lld\n", static_cast<long long>(timers.size()));
    std::fflush(stdout);
    change_settings([locked](DeskSettings &s) { s.lock_desk = locked; });
}

void MainWindow::_auto_delete_changed(bool on)
{
    change_settings([on](DeskSettings &s) { s.auto_delete = on; });
}

void MainWindow::_auto_delete_delay_changed(int seconds)
{
    change_settings([seconds](DeskSettings &s) { s.auto_delete_delay = seconds; });
}

void MainWindow::warn(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    // Names and paths come from files, timers and scripts: never markup.
    box.setTextFormat(Qt::PlainText);
    box.setStyleSheet(desk_look::buttons());
    box.exec();
}

void MainWindow::save_timers()
{
    // A name without a suffix gets ".json", or the open dialog's filter would
    // hide the file.
    QFileDialog dialog(this, tr("Save Kelvo-Timers"), lastFolder, tr("Kelvo-Timers JSON (*.json)"));
    dialog.setStyleSheet(desk_look::buttons());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("json"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (path.isEmpty())
        return;
    lastFolder = QFileInfo(path).absolutePath();
    QString error;
    if (!save_timers_to(path, &error))
        warn(tr("Save Kelvo-Timers"), tr("The timers could not be saved to %1:\n%2")
                                          .arg(QDir::toNativeSeparators(path), error));
}

bool MainWindow::save_timers_to(const QString &path, QString *error)
{
    const std::optional<QByteArray> document = timers_document(error);
    if (!document || !timer_set_file::write(path, *document, error))
        return false;
    set_current_file(path);
    return true;
}

std::optional<QByteArray> MainWindow::timers_document(QString *error) const
{
    return desk->write(error);
}

void MainWindow::load_timers()
{
    QFileDialog dialog(this, tr("Open Kelvo-Timers"), lastFolder, tr("Kelvo-Timers JSON (*.json)"));
    dialog.setStyleSheet(desk_look::buttons());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (path.isEmpty())
        return;
    lastFolder = QFileInfo(path).absolutePath();
    QString error;
    if (!open_file(path, &error))
        warn(tr("Open Kelvo-Timers"), not_opened_text(path, error));
}

QString MainWindow::not_opened_text(const QString &path, const QString &reason)
{
    return tr("The timers could not be opened from %1:\n%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

void MainWindow::warn_not_opened(const QString &path, const QString &reason)
{
    QTimer::singleShot(0, this, [this, text = not_opened_text(path, reason)] {
        auto *box = new QMessageBox(QMessageBox::Warning, tr("Open Kelvo-Timers"), text,
                                    QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("notOpenedNotice"));
        box->setTextFormat(Qt::PlainText);
        box->setStyleSheet(desk_look::buttons());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
}

bool MainWindow::load_timers_from(const QString &path, QString *error)
{
    // Read and checked whole, within the reader's limits, before the desk
    // changes at all.
    const std::optional<timer_set_file::Document> document = timer_set_file::read_file(path, error);
    if (!document)
        return false;
    undoBar->dismiss();
    desk->load(*document, local_clock::now(),
               tr("Desk replaced by %1").arg(QFileInfo(path).fileName()));
    return true;
}

bool MainWindow::open_file(const QString &path, QString *error)
{
    if (!load_timers_from(path, error))
        return false;
    set_current_file(path);
    return true;
}

void MainWindow::set_current_file(const QString &path)
{
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (absolute == currentFile)
        return;
    currentFile = absolute;
    emit current_file_changed();
}

void MainWindow::prepare_teardown()
{
    QCoreApplication::removePostedEvents(nullptr, 0);
    TimerWidget::release_shared_items();
}

void MainWindow::update_drawer_handle()
{
    if (!drawerHandle)
        return;
    drawerHandle->setGeometry(0, height() - 60, width(), 60);
    drawerHandle->setVisible(!settingsMenu->is_open);
    drawerHandle->raise();
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (drawerHandle)
        update_drawer_handle();
    if (settingsMenu && settingsMenu->is_open)
        settingsMenu->reposition();
    place_undo_bar();
    place_progress();
}

// Keyboard and screen reader.

void MainWindow::install_accessibility()
{
    projectName->setAccessibleName(tr("Project name"));
    projectName->setProperty("clockShown", true);
    new ClockRule(clock, projectName);
    clock->setAccessibleDescription(tr("Clock"));
    addButton->setAccessibleName(tr("+ Timer"));
    addButton->setToolTip(addTimerAction->toolTip());
    settingsButton->setAccessibleName(tr("Settings"));
    settingsButton->setToolTip(drawerAction->toolTip());
    scrollArea->setAccessibleName(tr("Timers"));
    // No Tab stop of its own, where it would show no focus: Tab goes through
    // the cards' controls and scrolls each into view. A click still takes it.
    scrollArea->setFocusPolicy(Qt::ClickFocus);
    drawerHandle->setAccessibleName(tr("Open settings"));
}

void MainWindow::make_actions()
{
    const auto action = [this](const QString &text, const QString &tip,
                               const QList<QKeySequence> &keys, auto run) {
        auto *a = new QAction(text, this);
        a->setShortcuts(keys);
        a->setToolTip(desk_keys::with_key(tip, keys.value(0)));
        connect(a, &QAction::triggered, this, run);
        QWidget::addAction(a);
        return a;
    };
    addTimerAction = action(tr("+ Timer"), tr("Add a timer"), {desk_keys::add_timer()},
                            [this] { add_timer_for_the_user(); });
    saveAction =
        action(tr("Save"), tr("Save the timers"), {desk_keys::save()}, [this] { save_timers(); });
    openAction =
        action(tr("Open"), tr("Open timers"), {desk_keys::open()}, [this] { load_timers(); });
    startAllAction = action(tr("Start ALL timers"), tr("Start all timers"), desk_keys::start_all(),
                            [this] { start_all_timers(); });
    lockAction = action(tr("Lock desk"), tr("Lock or unlock the desk"), {desk_keys::lock()},
                        [this] { settingsMenu->lockCheck->toggle(); });
    lockAction->setCheckable(true);
    drawerAction = action(tr("Settings"), tr("Settings"), {desk_keys::drawer()}, [this] {
        const bool opening = !settingsMenu->is_open;
        settingsMenu->toggle();
        if (opening)
            settingsMenu->saveButton->setFocus(Qt::ShortcutFocusReason);
    });
    // Only while the drawer is open, so Escape stays free for everything else.
    closeDrawerAction =
        action(tr("Close settings"), tr("Close settings"), {desk_keys::close_drawer()},
               [this] { settingsMenu->close_drawer(); });
    closeDrawerAction->setEnabled(false);
    connect(settingsMenu, &SettingsMenu::opened, closeDrawerAction,
            [this] { closeDrawerAction->setEnabled(true); });
    connect(settingsMenu, &SettingsMenu::closed, closeDrawerAction,
            [this] { closeDrawerAction->setEnabled(false); });
    // Quit ends the program, running timers and all; closing may keep them.
    quitAction =
        action(tr("Quit"), tr("Quit"), {desk_keys::quit()}, [] { QCoreApplication::quit(); });

    undoAction = history->stack->createUndoAction(this, tr("Undo"));
    undoAction->setShortcuts(desk_keys::undo());
    undoAction->setToolTip(desk_keys::with_key(tr("Undo"), desk_keys::undo().value(0)));
    QWidget::addAction(undoAction);
    redoAction = history->stack->createRedoAction(this, tr("Redo"));
    redoAction->setShortcuts(desk_keys::redo());
    redoAction->setToolTip(desk_keys::with_key(tr("Redo"), desk_keys::redo().value(0)));
    QWidget::addAction(redoAction);
    connect(undoAction, &QAction::triggered, undoBar, &UndoBar::dismiss);
    connect(redoAction, &QAction::triggered, undoBar, &UndoBar::dismiss);

    // The buttons and the drawer trigger the same commands.
    connect(addButton, &QPushButton::clicked, addTimerAction, &QAction::trigger);
    connect(settingsMenu, &SettingsMenu::save_requested, saveAction, &QAction::trigger);
    connect(settingsMenu, &SettingsMenu::open_requested, openAction, &QAction::trigger);
    connect(settingsMenu, &SettingsMenu::start_all_requested, startAllAction, &QAction::trigger);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Qt's push buttons take Enter only inside dialogs; on the desk Enter
    // presses the focused button as Space does. Keys that the focused widget
    // leaves unused come up to the window.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::NoModifier && !event->isAutoRepeat()) {
        auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        if (button && isAncestorOf(button) && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

QList<QWidget *> MainWindow::tab_order() const
{
    // Reading order: the top row, the cards in the order the desk shows them
    // (each card's controls in its own order), the undo bar, then the drawer,
    // which lies over the bottom of the desk.
    struct Entry {
        int group;
        int card;
        QWidget *widget;
    };
    QList<Entry> entries;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(this) || !w->isEnabled() ||
            w->focusProxy() || w->window() != this)
            continue;
        int group = 0;
        int card = 0;
        if (settingsMenu->isAncestorOf(w)) {
            group = 3;
        } else if (undoBar->isAncestorOf(w)) {
            group = 2;
        } else if (timerContainer->isAncestorOf(w)) {
            group = 1;
            QWidget *top = w;
            while (top->parentWidget() != timerContainer)
                top = top->parentWidget();
            card = timerArea->indexOf(top);
        }
        entries.append({group, card, w});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return std::pair(a.group, a.card) < std::pair(b.group, b.card);
    });
    QList<QWidget *> order;
    order.reserve(entries.size());
    for (const Entry &e : std::as_const(entries))
        order.append(e.widget);
    return order;
}

bool MainWindow::focusNextPrevChild(bool next)
{
    const QList<QWidget *> order = tab_order();
    QWidget *focus = QApplication::focusWidget();
    // The widget that stands for the focused one in the chain (a combo box
    // for its edit field).
    while (focus && focus->focusProxy())
        focus = focus->focusProxy();
    qsizetype at = focus ? order.indexOf(focus) : -1;
    if (order.isEmpty())
        return QWidget::focusNextPrevChild(next);
    if (at < 0)
        at = next ? order.size() - 1 : 0;
    QWidget *target = order.at((at + (next ? 1 : order.size() - 1)) % order.size());
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (timerContainer->isAncestorOf(target))
        scrollArea->ensureWidgetVisible(target);
    return true;
}

// Taking changes back.

bool MainWindow::undo_remove()
{
    if (!history->stack->canUndo())
        return false;
    const bool focusInBar = undoBar->isAncestorOf(QApplication::focusWidget());
    undoBar->dismiss();
    const QList<TimerId> before = cards.keys();
    history->stack->undo();
    // A card that came back takes the focus that was on the offer; it is
    // shown from the event queue, so the focus can follow only then.
    if (!focusInBar)
        return true;
    for (TimerWidget *card : std::as_const(timers)) {
        if (!before.contains(card->timer_id())) {
            QMetaObject::invokeMethod(
                card->name, [field = card->name] { field->setFocus(Qt::OtherFocusReason); },
                Qt::QueuedConnection);
            break;
        }
    }
    return true;
}

void MainWindow::place_undo_bar()
{
    if (!undoBar || !drawerHandle)
        return;
    // Over the middle of the bottom strip, below the card area; under an open drawer.
    const int strip = drawerHandle->height();
    const QSize hint = undoBar->sizeHint();
    const int w = std::max(0, std::min(width() - 20, std::max(hint.width(), 320)));
    const int h = std::min(hint.height(), strip);
    undoBar->setGeometry((width() - w) / 2, height() - strip + (strip - h) / 2, w, h);
    undoBar->raise();
    if (settingsMenu->isVisible())
        settingsMenu->raise();
}

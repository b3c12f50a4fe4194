/*
 * Builds the desk window and runs it: a repeating tick takes one clock reading, hands it to the
 * cards in timers and then to the clock label. The window's settings object is the shared state;
 * the menu's change signals write to it, cards receive copies of some fields, and attach_card
 * gives a joining card the current values. The list timers says which cards belong to the desk,
 * while timerArea holds their order on screen, and the two orders may differ. Saving turns each
 * card into a record before anything is written, and opening reads the whole document before
 * settings and cards are replaced.
 */
#include "main_window.h"

#include "flow_layout.h"
#include "timer_set_file.h"
#include "ui/modeswitchtime.h"
#include "ui/settings_menu.h"
#include "ui/timer_widget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <utility>

// Resources built into the program win over files on disk. The returned path is not checked on the
// disk branch, so a caller can get the name of a file that does not exist.
QString resource_path(const QString &relative)
{
    const QString embedded = QStringLiteral(":/") + relative;
    if (QFile::exists(embedded))
        return embedded;
    // The canonical path resolves symbolic links, so a program started through a link looks beside
    // its real binary. canonicalFilePath gives an empty string when it cannot resolve the path,
    // and then the plain directory is kept.
    QString root = QCoreApplication::applicationDirPath();
    const QString canonical = QFileInfo(root).canonicalFilePath();
    if (!canonical.isEmpty())
        root = canonical;
    return root + QLatin1Char('/') + relative;
}

DrawerHandle::DrawerHandle(QWidget *parent) : QWidget(parent)
{
    // The same 60 appears in MainWindow::update_drawer_handle, which places the strip by it;
    // change both together.
    setFixedHeight(60);
    setCursor(Qt::PointingHandCursor);
}

void DrawerHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The cast yields null unless the parent is a MainWindow, so a handle placed elsewhere
        // ignores the press. It tests the direct parent only, so the handle must stay an immediate
        // child of the window.
        if (auto *window = qobject_cast<MainWindow *>(parentWidget());
            window && window->settingsMenu)
            window->settingsMenu->open_drawer();
    }
    QWidget::mousePressEvent(event);
}

void DrawerHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#555")));
    // Centres the 46 by 5 grip with integer division: a strip 900 wide and 60 high gives x = 427
    // and y = 27. The radius of 2.5 is half the grip's height, which makes its ends round.
    const int x = (width() - 46) / 2;
    const int y = (height() - 5) / 2;
    painter.drawRoundedRect(QRectF(x, y, 46, 5), 2.5, 2.5);
}

// Creation order matters here. The menu must exist before the signal connections and before
// update_drawer_handle runs, and the labels, cards list and layout must be ready before the first
// call to update_time_engine at the end.
MainWindow::MainWindow() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Kelvo Timers"));
    resize(900, 600);

    settings = DeskSettings{};

    setStyleSheet(QStringLiteral(R"(
QWidget#mainWindow {
    background-color: #000;
    color: white;
    font-family: Arial;
}
QScrollArea {
    background-color: #000;
    border: none;
}
QScrollArea QWidget {
    background-color: #000;
}
QPushButton {
    background-color: #00aaff;
    color: black;
    border: none;
    border-radius: 8px;
    padding: 8px 15px;
    font-weight: bold;
}
QPushButton:hover {
    background-color: #666;
    color: #00aaff;
}
)"));

    clock = new QLabel(this);
    clock->setObjectName(QStringLiteral("clock"));
    clock->setAlignment(Qt::AlignCenter);
    clock->setStyleSheet(QStringLiteral(R"(
color: red;
font-size: 50px;
font-weight: bold;
)"));

    projectName = new QLineEdit(QStringLiteral("PROJECT NAME"), this);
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
)"));

    auto *clockBlock = new QVBoxLayout;
    clockBlock->setContentsMargins(0, 0, 0, 0);
    clockBlock->setSpacing(2);
    clockBlock->addWidget(clock);
    clockBlock->addWidget(projectName);

    addButton = new QPushButton(QStringLiteral("+ Timer"), this);
    addButton->setObjectName(QStringLiteral("addButton"));
    connect(addButton, &QPushButton::clicked, this, [this] { add_timer(); });

    settingsButton = new QPushButton(QStringLiteral("\u2630"), this);
    settingsButton->setObjectName(QStringLiteral("settingsButton"));
    // Overrides only the hover text colour; the grey hover background still comes from the
    // window's style sheet.
    settingsButton->setStyleSheet(QStringLiteral(R"(
QPushButton:hover {
    color: black;
}
)"));

    settingsMenu = new SettingsMenu(this);

    drawerHandle = new DrawerHandle(this);
    drawerHandle->setObjectName(QStringLiteral("drawerHandle"));
    drawerHandle->raise();

    // Both signals lead to the same slot, which reads is_open instead of being told the state, so
    // the menu has to update is_open before it emits either one.
    connect(settingsMenu, &SettingsMenu::opened, this, &MainWindow::update_drawer_handle);
    connect(settingsMenu, &SettingsMenu::closed, this, &MainWindow::update_drawer_handle);
    connect(settingsButton, &QPushButton::clicked, settingsMenu, [this] { settingsMenu->toggle(); });
    connect(settingsMenu, &SettingsMenu::show_clock_changed, this, &MainWindow::_show_clock_changed);
    connect(settingsMenu, &SettingsMenu::save_requested, this, &MainWindow::save_timers);
    connect(settingsMenu, &SettingsMenu::open_requested, this, &MainWindow::load_timers);
    connect(settingsMenu, &SettingsMenu::show_timer_mode_changed, this,
            &MainWindow::_show_timer_mode_changed);
    connect(settingsMenu, &SettingsMenu::sort_urgent_changed, this,
            &MainWindow::_sort_urgent_changed);
    connect(settingsMenu, &SettingsMenu::vibration_changed, this, &MainWindow::_vibration_changed);
    connect(settingsMenu, &SettingsMenu::lock_changed, this, &MainWindow::_lock_changed);
    connect(settingsMenu, &SettingsMenu::start_all_requested, this, &MainWindow::start_all_timers);
    connect(settingsMenu, &SettingsMenu::auto_delete_changed, this,
            &MainWindow::_auto_delete_changed);
    connect(settingsMenu, &SettingsMenu::auto_delete_delay_changed, this,
            &MainWindow::_auto_delete_delay_changed);

    auto *topRow = new QHBoxLayout;
    topRow->addStretch();
    topRow->addLayout(clockBlock);
    topRow->addStretch();
    topRow->addWidget(addButton);
    topRow->addWidget(settingsButton);

    auto *grid = new QGridLayout;

    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it. Its layout is installed before that call.
    timerContainer = new QWidget;
    timerContainer->setObjectName(QStringLiteral("timerContainer"));
    timerArea = new FlowLayout(timerContainer, 0, 10);
    timerArea->setObjectName(QStringLiteral("timerArea"));

    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    // The container follows the viewport's width, so cards wrap to fit it and only vertical
    // scrolling is needed.
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidget(timerContainer);

    timers.clear();

    grid->addLayout(topRow, 0, 0, 1, 2);
    grid->addWidget(scrollArea, 1, 0, 1, 2);
    grid->setRowStretch(0, 0);
    // Row 1, the card area, takes all the spare height; the top row keeps the height it asks for.
    grid->setRowStretch(1, 1);
    setLayout(grid);

    update_drawer_handle();

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    timer->setSingleShot(false);
    connect(timer, &QTimer::timeout, this, &MainWindow::update_time_engine);
    // Four ticks a second keep the displayed second from lagging by more than about a quarter of a
    // second while the event loop is free.
    timer->start(250);

    // Fills the clock at once; otherwise it would stay blank until the first timeout.
    update_time_engine();
}

void MainWindow::update_time_engine()
{
    const LocalDateTime now = local_clock::now();
    const LocalDateTime second = local_clock::current_second(now);
    // A card may ask for its removal inside its update, which takes it out of
    // timers at once; walk a copy and skip cards that left the desk meanwhile.
    const QList<TimerWidget *> walk = timers;
    const std::uint64_t removalsBefore = removals;
    for (TimerWidget *card : walk) {
        // Membership is tested by pointer value before the card is touched, because a pointer in
        // the copy may belong to a card that is already deleted. If the third of five cards
        // removes the fourth, the counter differs, the fourth is skipped and the fifth is still
        // updated.
        if (removals != removalsBefore && !timers.contains(card))
            continue;
        card->update(now, second);
    }
    update_clock(now);
}

void MainWindow::update_clock(LocalDateTime now)
{
    clock->setText(local_clock::format_hms(now));
}

void MainWindow::attach_card(TimerWidget *card)
{
    // Cards keep their own copies of these two values, so the auto delete handlers must also write
    // every later change to each card.
    card->auto_delete = settings.auto_delete;
    card->auto_delete_delay = settings.auto_delete_delay;
    connect(card, &TimerWidget::delete_requested, this, &MainWindow::remove_timer);
    timers.append(card);
    // A new card is not polished yet, and is polished once, when it is first
    // shown. Showing a widget inside it before then would polish that widget
    // (which makes Qt re-polish the whole card as it joins the desk); the
    // mode switch is shown already unless hidden here.
    timerArea->addWidget(card);
    // isVisibleTo asks whether the switch would show if the card did; plain isVisible would be
    // false for any card not yet on screen.
    if (card->modeSwitch->isVisibleTo(card) != settings.timer_mode_shown())
        card->modeSwitch->setVisible(settings.timer_mode_shown());
    card->set_locked(settings.lock_desk);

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
    // Each card takes its own number, and only the callback holding the newest one acts. Three
    // cards joining from joins = 0 queue callbacks 1, 2 and 3; the first two see joins at 3 and
    // return, and the third lays out the desk.
    const std::uint64_t join = ++joins;
    QMetaObject::invokeMethod(
        this,
        [this, join] {
            if (join != joins)
                return;
            // Must come first, since activate does nothing on a disabled layout.
            timerArea->setEnabled(true);
            timerArea->invalidate();
            timerArea->activate();
        },
        Qt::QueuedConnection);
}

void MainWindow::add_timer()
{
    attach_card(new TimerWidget);
}

void MainWindow::remove_timer(QObject *object)
{
    auto *card = qobject_cast<TimerWidget *>(object);
    if (!card)
        return;
    // The counter moves only when the card really was in the list, so a repeated request does not
    // make the tick re-check membership for nothing.
    if (timers.removeOne(card))
        ++removals;
    timerArea->removeWidget(card);
    // The request can come from the card's own code, during its update for instance, so the object
    // has to outlive this call. Deletion waits for the event loop.
    card->deleteLater();
}

void MainWindow::start_all_timers()
{
    for (TimerWidget *card : std::as_const(timers))
        card->start();
}

void MainWindow::_show_clock_changed(bool shown)
{
    settings.show_clock = shown;
    clock->setVisible(shown);
}

void MainWindow::_show_timer_mode_changed(bool shown)
{
    settings.show_timer_mode = shown;
    for (TimerWidget *card : std::as_const(timers))
        card->modeSwitch->setVisible(shown);
}

// Puts cards with a target first, earliest target leading, then those without one. Targets 12:30,
// none and 12:10 are shown as 12:10, 12:30, none. Only the layout is reordered; timers keeps its
// order, and so does a saved file. Switching off stores the setting and leaves the cards where
// they stand.
void MainWindow::_sort_urgent_changed(bool on)
{
    settings.sort_urgent = on;
    if (!on)
        return;
    QList<TimerWidget *> order;
    QList<TimerWidget *> inactive;
    for (TimerWidget *card : std::as_const(timers))
        (card->target ? order : inactive).append(card);
    // Dereferencing target is valid because order holds only cards whose target is set at this
    // point. A stable sort keeps cards with equal targets in their timers order, so they do not
    // swap places.
    std::stable_sort(order.begin(), order.end(),
                     [](const TimerWidget *a, const TimerWidget *b) { return *a->target < *b->target; });
    order.append(inactive);
    // All cards leave the layout before any returns, so adding them back one by one produces
    // exactly the sorted sequence.
    for (TimerWidget *card : std::as_const(order))
        timerArea->removeWidget(card);
    for (TimerWidget *card : std::as_const(order))
        timerArea->addWidget(card);
}

void MainWindow::_vibration_changed(bool on)
{
    settings.vibration = on;
}

void MainWindow::_lock_changed(bool locked)
{
    std::printf("LOCK DESK = %s\n", locked ? "True" : "False");
    std::printf("TIMERS = %lld\n", static_cast<long long>(timers.size()));
    // Output to a pipe or file is buffered in blocks, so without the flush these lines could
    // appear much later.
    std::fflush(stdout);
    settings.lock_desk = locked;
    for (TimerWidget *card : std::as_const(timers))
        card->set_locked(locked);
}

// Updates the stored setting for cards still to come and the copy in each card already on the
// desk.
void MainWindow::_auto_delete_changed(bool on)
{
    settings.auto_delete = on;
    for (TimerWidget *card : std::as_const(timers))
        card->auto_delete = on;
}

void MainWindow::_auto_delete_delay_changed(int seconds)
{
    settings.auto_delete_delay = seconds;
    for (TimerWidget *card : std::as_const(timers))
        card->auto_delete_delay = seconds;
}

namespace {
const QString fileFilter = QStringLiteral("Kelvo-Timers JSON (*.json)");
}

void MainWindow::save_timers()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save Kelvo-Timers"), QString(), fileFilter);
    // An empty path means the dialog was cancelled, which is not an error and shows no message.
    if (path.isEmpty())
        return;
    QString error;
    if (!save_timers_to(path, &error))
        QMessageBox::warning(this, QStringLiteral("Save Kelvo-Timers"),
                             tr("The timers could not be saved to %1:\n%2")
                                 .arg(QDir::toNativeSeparators(path), error));
}

// Every card is converted before the file is touched. The first card that gives no record ends the
// save with false, so no partial set is ever written.
bool MainWindow::save_timers_to(const QString &path, QString *error)
{
    timer_set_file::json events = timer_set_file::json::array();
    for (const TimerWidget *card : std::as_const(timers)) {
        std::optional<timer_set_file::json> record =
            timer_set_file::event_json(card->to_record(), card->serial, error);
        if (!record)
            return false;
        events.push_back(std::move(*record));
    }
    const QByteArray bytes = timer_set_file::serialize(
        timer_set_file::document_json(projectName->text(), std::move(events), settings));

    return timer_set_file::write(path, bytes, error);
}

void MainWindow::load_timers()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open Kelvo-Timers"), QString(), fileFilter);
    if (path.isEmpty())
        return;
    QString error;
    if (!load_timers_from(path, &error))
        QMessageBox::warning(this, QStringLiteral("Open Kelvo-Timers"),
                             tr("The timers could not be opened from %1:\n%2")
                                 .arg(QDir::toNativeSeparators(path), error));
}

bool MainWindow::load_timers_from(const QString &path, QString *error)
{
    // Read and checked whole, within the reader's limits, before the desk
    // changes at all.
    const std::optional<timer_set_file::Document> document = timer_set_file::read_file(path, error);
    if (!document)
        return false;

    projectName->setText(document->envName);

    const timer_set_file::FileSettings &s = document->settings;
    // Copied before any new card is made, because attach_card reads these values. show_timer_mode
    // is not among them and keeps its current value on the desk.
    settings.show_clock = s.show_clock;
    settings.lock_desk = s.lock_desk;
    settings.sort_urgent = s.sort_urgent;
    settings.vibration = s.vibration;
    settings.auto_delete = s.auto_delete;
    settings.auto_delete_delay = s.auto_delete_delay;

    settingsMenu->autoDeleteCheck->setChecked(settings.auto_delete);
    settingsMenu->autoDeleteSlider->setValue(settings.auto_delete_delay);
    clock->setVisible(settings.show_clock);

    // The old cards go before the first new one is made, so the desk never
    // holds both. Opening runs from the drawer or at start-up, never inside a
    // card's own code, so the cards can go at once instead of later.
    const QList<TimerWidget *> old = std::exchange(timers, {});
    ++removals;
    for (TimerWidget *card : old) {
        timerArea->removeWidget(card);
        delete card;
    }

    for (const timer_set_file::EventRecord &record : document->events) {
        auto *card = new TimerWidget;
        // The record is loaded before the card joins, so attach_card has the last word on auto
        // delete, lock and mode switch visibility.
        card->from_event_data(record);
        attach_card(card);
    }
    return true;
}

void MainWindow::update_drawer_handle()
{
    // The menu is created before the handle, so a non-null handle also means that settingsMenu can
    // be used below.
    if (!drawerHandle)
        return;
    // Spans the bottom edge: a 900 by 600 window puts the strip at y = 540. It lies over the card
    // area instead of taking part in the grid, so it has to be placed again on every resize.
    drawerHandle->setGeometry(0, height() - 60, width(), 60);
    drawerHandle->setVisible(!settingsMenu->is_open);
    drawerHandle->raise();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Both pointers start as null, so a resize arriving before the children exist is harmless. An
    // open drawer is repositioned here because the window's layout does not manage it.
    if (drawerHandle)
        update_drawer_handle();
    if (settingsMenu && settingsMenu->is_open)
        settingsMenu->reposition();
}

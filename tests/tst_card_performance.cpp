// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/local_clock.h"
#include "desk/main_window.h"
#include "card/timer_widget.h"

#include "desk_screen.h"
#include "reference_card.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

using namespace std::chrono;

namespace {

const LocalDateTime base = local_clock::make(2024, 5, 1, 10, 0, 0, 400000);

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
public:
    EventCounter(QObject *watched, QEvent::Type type) : type(type) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type)
            ++count;
        return false;
    }

private:
    QEvent::Type type;
};

} // namespace

// What keeps a card cheap to hold and to update: shared item lists, popups
// built on demand, and no restyle when its state changes.
class TestCardPerformance : public QObject {
    Q_OBJECT

private slots:
    void init() { local_clock::set_source([] { return base; }); }
    void cleanup() { local_clock::set_source({}); }

    void cards_share_item_lists();
    void typing_leaves_shared_list_alone();
    void popup_built_on_first_open();
    void state_changes_restyle_nothing();
    void first_state_restyles_only_the_fields();
    void picker_edit_field_matches_stock_combo_data();
    void picker_edit_field_matches_stock_combo();
    void tab_order_follows_the_rows();
};

void TestCardPerformance::cards_share_item_lists()
{
    TimerWidget a;
    TimerWidget b;
    QCOMPARE(a.hourCombo->model(), b.hourCombo->model());
    QCOMPARE(a.minuteCombo->model(), b.minuteCombo->model());
    QCOMPARE(a.secondCombo->model(), b.secondCombo->model());
    QCOMPARE(a.minuteCombo->model(), a.secondCombo->model());
    QVERIFY(a.hourCombo->model() != a.minuteCombo->model());
    QCOMPARE(a.hourCombo->count(), 24);
    QCOMPARE(a.minuteCombo->count(), 60);

    // The selection stays each card's own.
    a.hourCombo->setCurrentIndex(5);
    a.minuteCombo->setCurrentIndex(7);
    QCOMPARE(b.hourCombo->currentIndex(), 0);
    QCOMPARE(b.hourCombo->currentText(), QStringLiteral("00"));
    QCOMPARE(a.secondCombo->currentIndex(), 0);
    QCOMPARE(a.hourCombo->currentText(), QStringLiteral("05"));
}

void TestCardPerformance::typing_leaves_shared_list_alone()
{
    QWidget window;
    auto *a = new TimerWidget;
    a->setParent(&window);
    TimerWidget b;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    a->minuteCombo->setFocus();
    QTRY_VERIFY(a->minuteCombo->hasFocus());
    a->minuteCombo->lineEdit()->selectAll();
    QTest::keyClicks(a->minuteCombo, QStringLiteral("77"));
    QTest::keyClick(a->minuteCombo, Qt::Key_Return);

    QCOMPARE(a->minuteCombo->count(), 60);
    QCOMPARE(b.minuteCombo->count(), 60);
    QCOMPARE(b.minuteCombo->itemText(59), QStringLiteral("59"));
    QCOMPARE(b.minuteCombo->findText(QStringLiteral("77")), -1);
}

void TestCardPerformance::popup_built_on_first_open()
{
    TimerWidget card;
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QVERIFY(card.findChildren<QAbstractItemView *>().isEmpty());

    card.minuteCombo->showPopup();
    QAbstractItemView *list = card.minuteCombo->view();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), 60);
    QCOMPARE(list->model(), card.minuteCombo->model());
    QCOMPARE(card.findChildren<QAbstractItemView *>().size(), 1);
    card.minuteCombo->hidePopup();
    QTRY_VERIFY(!list->isVisible());
}

// Every change of state after the first: the same second again, a new text,
// a new colour, the zero-second blink, overtime with its smaller counter and
// the auto-delete blink. None restyles a widget, and only the counter and the
// card's edge are repainted.
void TestCardPerformance::state_changes_restyle_nothing()
{
    MainWindow desk;
    QVERIFY(show_still_desk(desk));
    desk.add_timer();
    TimerWidget *card = desk.timers.at(0);
    desk._auto_delete_changed(true);
    desk._auto_delete_delay_changed(3);
    card->set_mode(QStringLiteral("duration"));
    card->secondCombo->setCurrentIndex(25);
    card->start(); // 25 s from base + 0.6 s; zero second base + 25.6 s
    const LocalDateTime countdownStart = base + milliseconds{600};
    auto tick = [card](LocalDateTime at) { card->update(at, local_clock::current_second(at)); };
    tick(countdownStart);
    settle();
    QVERIFY(card->running_look());

    const QList<QWidget *> widgets = card->findChildren<QWidget *>() << card;
    QList<EventCounter *> restyles, paints;
    for (QWidget *w : widgets) {
        restyles.append(new EventCounter(w, QEvent::StyleChange));
        restyles.append(new EventCounter(w, QEvent::Polish));
        if (w != card && w != card->counter)
            paints.append(new EventCounter(w, QEvent::Paint));
    }
    // A new text as wide as the last lays out neither the card nor the desk.
    QList<EventCounter *> layouts{new EventCounter(card, QEvent::LayoutRequest),
                                  new EventCounter(card->parentWidget(), QEvent::LayoutRequest)};
    const auto cleanup = qScopeGuard([&] {
        qDeleteAll(restyles);
        qDeleteAll(paints);
        qDeleteAll(layouts);
    });
    auto count = [](const QList<EventCounter *> &counters) {
        int n = 0;
        for (const EventCounter *c : counters)
            n += c->count;
        return n;
    };
    QRegion painted;
    class PaintRegion : public QObject {
    public:
        explicit PaintRegion(QRegion &region) : region(region) {}
        QRegion &region;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                region += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } paintRegion(painted);
    card->installEventFilter(&paintRegion);

    // Only the counter and the card's own edge are repainted.
    auto check_repaints = [&] {
        QCOMPARE(count(paints), 0);
        QCOMPARE(count(layouts), 0);
        QVERIFY(!painted.isEmpty());
        const QRegion outsideCounter = painted - QRegion(card->counter->geometry());
        QVERIFY(!outsideCounter.intersects(card->rect().adjusted(9, 9, -9, -9)));
    };
    QStringList borders;
    auto run = [&](const QList<std::pair<int, const char *>> &steps) {
        for (const auto &[ms, text] : steps) {
            tick(countdownStart + milliseconds{ms - 600});
            settle();
            QCOMPARE(card->counter->text(), QLatin1String(text));
            borders << card->border_color();
        }
    };
    run({{300, "00:00:25"},
         {1000, "00:00:25"},
         {2000, "00:00:24"},
         {6000, "00:00:20"},
         {16000, "00:00:10"},
         {21000, "00:00:05"},
         {26000, "00:00:00"},
         {26250, "00:00:00"},
         {26500, "00:00:00"}});
    check_repaints();

    // Overtime hides the mode switch, so the card is laid out anew once.
    run({{27000, "+1 OVERTIME"}});
    QVERIFY(card->modeSwitch->isHidden());
    for (EventCounter *c : paints + layouts)
        c->count = 0;
    painted = QRegion();

    run({{28000, "+2 OVERTIME"}, {28250, "+2 OVERTIME"}, {28500, "+2 OVERTIME"}});
    check_repaints();
    card->removeEventFilter(&paintRegion);
    QCOMPARE(count(restyles), 0);

    borders.removeDuplicates();
    QCOMPARE(borders, (QStringList{"#0af", "#ff0", "#f80", "#f00", "#111", "#00ff88", "#ffffff"}));
}

// The first state shown after a start turns the card's look to the running
// one: the 2-pixel border, the name field's narrower padding and the pickers'
// own drop-down buttons. That restyles the name field and the pickers, once,
// and nothing else.
void TestCardPerformance::first_state_restyles_only_the_fields()
{
    MainWindow desk;
    QVERIFY(show_still_desk(desk));
    desk.add_timer();
    TimerWidget *card = desk.timers.at(0);
    settle();

    QHash<QWidget *, EventCounter *> restyles;
    const QList<QWidget *> widgets = card->findChildren<QWidget *>() << card;
    for (QWidget *w : widgets)
        restyles.insert(w, new EventCounter(w, QEvent::StyleChange));
    const auto cleanup = qScopeGuard([&] { qDeleteAll(restyles); });

    card->start();
    const LocalDateTime now = base + seconds{1};
    card->update(now, local_clock::current_second(now));
    settle();
    QVERIFY(card->running_look());
    const QList<QWidget *> fields{card->name, card->hourCombo, card->minuteCombo,
                                  card->secondCombo};
    for (auto it = restyles.cbegin(); it != restyles.cend(); ++it)
        QVERIFY2(it.value()->count == (fields.contains(it.key()) ? 1 : 0),
                 qPrintable(QStringLiteral("%1 restyled %2 times")
                                .arg(it.key()->objectName())
                                .arg(it.value()->count)));
}

void TestCardPerformance::picker_edit_field_matches_stock_combo_data()
{
    QTest::addColumn<QString>("border");
    QTest::addColumn<bool>("beforeShow");
    QTest::newRow("initial sheet") << QString() << false;
    QTest::newRow("state sheet, red") << QStringLiteral("#f00") << false;
    QTest::newRow("state sheet, then another colour") << QStringLiteral("#ff0") << false;
    QTest::newRow("state sheet before the first show") << QStringLiteral("#f80") << true;
}

// The pickers skip QComboBox's own style-change handling until their popup is
// first opened; the edit field must still sit where a stock combo puts it.
void TestCardPerformance::picker_edit_field_matches_stock_combo()
{
    QFETCH(QString, border);
    QFETCH(bool, beforeShow);
    TimerWidget card;
    if (beforeShow)
        card.set_border_color(border);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    if (!border.isEmpty() && !beforeShow) {
        card.set_border_color(QStringLiteral("#0af"));
        settle();
        card.set_border_color(border);
    }
    settle();
    QVERIFY(card.findChildren<QAbstractItemView *>().isEmpty());

    // A stock editable combo box of the same size under a frame with the sheet
    // that gave the card its look.
    QFrame reference;
    reference.setObjectName(QStringLiteral("referenceCard"));
    reference.setStyleSheet(border.isEmpty() ? reference_card::initial_sheet()
                                             : reference_card::state_sheet(border));
    auto *stock = new QComboBox(&reference);
    stock->setEditable(true);
    stock->lineEdit()->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < 60; ++i)
        stock->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    stock->setFixedSize(46, 28);
    reference.resize(100, 50);
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference));
    settle();

    for (QComboBox *picker : {card.hourCombo, card.minuteCombo, card.secondCombo}) {
        QCOMPARE(picker->size(), stock->size());
        QCOMPARE(picker->lineEdit()->geometry(), stock->lineEdit()->geometry());
    }
}

void TestCardPerformance::tab_order_follows_the_rows()
{
    QWidget window;
    auto *card = new TimerWidget;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(card);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QList<QWidget *> expected{card->name, card->hourCombo, card->minuteCombo,
                                    card->secondCombo, card->startButton, card->deleteButton};
    QList<QWidget *> order;
    QWidget *w = card->name;
    do {
        if (w->focusPolicy() & Qt::TabFocus && !w->focusProxy())
            order.append(w);
        w = w->nextInFocusChain();
    } while (w != card->name && order.size() < expected.size());
    QCOMPARE(order, expected);
}

QTEST_MAIN(TestCardPerformance)
#include "tst_card_performance.moc"

#include "local_clock.h"
#include "main_window.h"
#include "ui/timer_widget.h"

#include "desk_screen.h"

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
// built on demand, and no restyle when nothing changed.
class TestCardPerformance : public QObject {
    Q_OBJECT

private slots:
    void init() { local_clock::set_source([] { return base; }); }
    void cleanup() { local_clock::set_source({}); }

    void cards_share_item_lists();
    void typing_leaves_shared_list_alone();
    void popup_built_on_first_open();
    void identical_update_installs_nothing();
    void picker_edit_field_matches_stock_combo_data();
    void picker_edit_field_matches_stock_combo();
    void border_change_matches_full_restyle_data();
    void border_change_matches_full_restyle();
    void border_change_leaves_the_inside_alone();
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

void TestCardPerformance::identical_update_installs_nothing()
{
    TimerWidget card;
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    card.set_mode(QStringLiteral("duration"));
    card.minuteCombo->setCurrentIndex(1);
    card.start();

    const LocalDateTime first = base + milliseconds{700};
    card.update(first, local_clock::current_second(first));
    QCOMPARE(card.counter->text(), QStringLiteral("00:01:00"));

    EventCounter cardRestyles(&card, QEvent::StyleChange);
    EventCounter counterRestyles(card.counter, QEvent::StyleChange);
    const QString sheet = card.styleSheet();
    const QString counterSheet = card.counter->styleSheet();

    // Later in the same second: nothing to show differs.
    const LocalDateTime again = base + milliseconds{900};
    card.update(again, local_clock::current_second(again));
    QCOMPARE(cardRestyles.count, 0);
    QCOMPARE(counterRestyles.count, 0);
    QCOMPARE(card.styleSheet(), sheet);
    QCOMPARE(card.counter->styleSheet(), counterSheet);

    // The same counter colour with a new text: the card keeps its sheet.
    const LocalDateTime next = base + seconds{2};
    card.update(next, local_clock::current_second(next));
    QCOMPARE(card.counter->text(), QStringLiteral("00:00:59"));
    QCOMPARE(cardRestyles.count, 0);
    QCOMPARE(counterRestyles.count, 0);

    // A new colour restyles both.
    const LocalDateTime late = base + seconds{41};
    card.update(late, local_clock::current_second(late));
    QCOMPARE(card.counter->text(), QStringLiteral("00:00:20"));
    QVERIFY(card.styleSheet() != sheet);
    QVERIFY(card.styleSheet().contains(QStringLiteral("border: 2px solid #ff0;")));
    QVERIFY(counterRestyles.count > 0);
}

void TestCardPerformance::border_change_matches_full_restyle_data()
{
    QTest::addColumn<QStringList>("colors");
    QTest::addColumn<bool>("paintBetween");
    QTest::addColumn<bool>("hiddenMeanwhile");

    QTest::newRow("blue to yellow") << QStringList{"#0af", "#ff0"} << true << false;
    QTest::newRow("thresholds down to red")
        << QStringList{"#0af", "#ff0", "#f80", "#f00"} << true << false;
    QTest::newRow("zero-second blink") << QStringList{"#f00", "#111", "#f00", "#111"} << true << false;
    QTest::newRow("overtime blink")
        << QStringList{"#f00", "#00ff88", "#ffffff", "#00ff88", "#ffffff"} << true << false;
    QTest::newRow("changes between two paints") << QStringList{"#0af", "#f00", "#111", "#ff0"} << false
                                                << false;
    QTest::newRow("changes while hidden") << QStringList{"#0af", "#f00", "#00ff88"} << true << true;
}

// From one border colour to the next only the card's border is restyled and
// repainted. What the screen shows must be exactly what it shows once Qt has
// restyled the card its whole way (every widget polished again, all of it
// repainted), also at fractional scales, where logical and device pixels do
// not line up.
void TestCardPerformance::border_change_matches_full_restyle()
{
    QFETCH(QStringList, colors);
    QFETCH(bool, paintBetween);
    QFETCH(bool, hiddenMeanwhile);

    MainWindow desk;
    QVERIFY(show_still_desk(desk));
    desk.add_timer();
    desk.add_timer();
    settle();
    TimerWidget *card = desk.timers.at(1);
    card->set_border_color(colors.constFirst());
    settle();

    QImage before;
    for (qsizetype i = 1; i < colors.size(); ++i) {
        if (hiddenMeanwhile && i == 1)
            card->hide();
        if (i == colors.size() - 1)
            before = on_screen(card);
        card->set_border_color(colors.at(i));
        if (paintBetween)
            settle();
    }
    if (hiddenMeanwhile)
        card->show();
    settle();

    QVERIFY(card->styleSheet().contains(QStringLiteral("border: 2px solid %1;").arg(colors.constLast())));
    const QImage shown = on_screen(card);
    if (!hiddenMeanwhile)
        QVERIFY2(shown != before, "the last colour change must show");

    // Qt re-polishes and repaints everything even for the same sheet.
    card->setStyleSheet(card->styleSheet());
    settle();
    QCOMPARE(shown, on_screen(card));
}

// A border change reaches neither the widgets inside the card nor, for a
// repaint, anything but the card's edge; the first state sheet, which changes
// the fields' padding and the pickers' buttons, does restyle them.
void TestCardPerformance::border_change_leaves_the_inside_alone()
{
    MainWindow desk;
    QVERIFY(show_still_desk(desk));
    desk.add_timer();
    TimerWidget *card = desk.timers.at(0);
    settle();

    const QList<QWidget *> inside = card->findChildren<QWidget *>();
    QList<EventCounter *> restyles, paints;
    for (QWidget *w : inside) {
        restyles.append(new EventCounter(w, QEvent::StyleChange));
        paints.append(new EventCounter(w, QEvent::Paint));
    }
    const auto cleanup = qScopeGuard([&] {
        qDeleteAll(restyles);
        qDeleteAll(paints);
    });
    auto count = [](const QList<EventCounter *> &counters) {
        int n = 0;
        for (const EventCounter *c : counters)
            n += c->count;
        return n;
    };

    card->set_border_color(QStringLiteral("#0af"));
    settle();
    QVERIFY(count(restyles) > 0);
    QVERIFY(count(paints) > 0);
    for (EventCounter *c : restyles + paints)
        c->count = 0;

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

    for (const char *color : {"#ff0", "#f00", "#111", "#00ff88"}) {
        card->set_border_color(QString::fromLatin1(color));
        settle();
    }
    card->removeEventFilter(&paintRegion);
    QCOMPARE(count(restyles), 0);
    QVERIFY(!painted.isEmpty());
    // At a fractional scale the whole card is repainted.
    const qreal ratio = card->devicePixelRatioF();
    if (ratio != std::floor(ratio))
        return;
    QCOMPARE(count(paints), 0);
    // The edge: 2 px along the sides and the 8 x 8 corners.
    const QRect inner = card->rect().adjusted(8, 8, -8, -8);
    QVERIFY(!painted.intersects(inner));
    QVERIFY(!painted.intersects(card->rect().adjusted(2, 2, -2, -2).adjusted(8, 0, -8, 0)));
    QVERIFY(!painted.intersects(card->rect().adjusted(2, 2, -2, -2).adjusted(0, 8, 0, -8)));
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

    // A stock editable combo box of the same size under a frame with the same sheet.
    QFrame reference;
    reference.setObjectName(QStringLiteral("timerWidget"));
    reference.setStyleSheet(card.styleSheet());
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

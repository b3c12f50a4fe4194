// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/flow_layout.h"
#include "core/local_clock.h"
#include "desk/main_window.h"
#include "card/modeswitchtime.h"
#include "card/timer_widget.h"

#include "desk_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

using namespace std::chrono;

namespace {

const LocalDateTime base = local_clock::make(2024, 5, 1, 10, 0, 0, 400000);

// The application's style under the style-sheet engine: the engine hands
// every polish of a widget on to it, so it counts them.
class CountingStyle : public QProxyStyle {
public:
    CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QHash<const QWidget *, int> polishes;
    void polish(QWidget *widget) override
    {
        ++polishes[widget];
        QProxyStyle::polish(widget);
    }
    using QProxyStyle::polish;
};

CountingStyle *counting = nullptr;


// A card made the desk's way, except that a widget inside it is polished
// before it joins: Qt then re-polishes the whole card as it joins the desk.
void add_card_polished_before_joining(MainWindow &desk)
{
    desk.add_timer();
    TimerWidget *made = desk.timers.takeLast();
    desk.timerArea->removeWidget(made);
    delete made;
    auto *card = new TimerWidget;
    card->counter->ensurePolished();
    // The desk's own way from here on.
    desk.timers.append(card);
    desk.timerArea->addWidget(card);
    card->modeSwitch->setVisible(desk.settings.timer_mode_shown());
    card->set_locked(desk.settings.lock_desk);
    QObject::connect(card, &TimerWidget::delete_requested, &desk, &MainWindow::remove_timer);
}

} // namespace

// How a new card joins the desk: it is polished once, in its place on the
// desk, and it looks exactly as a card that Qt re-polished on joining.
class TestCardJoining : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        counting = new CountingStyle;
        QApplication::setStyle(counting);
    }
    void init() { local_clock::set_source([] { return base; }); }
    void cleanup() { local_clock::set_source({}); }

    void each_widget_polished_once_data();
    void each_widget_polished_once();
    void looks_as_a_card_repolished_on_joining_data();
    void looks_as_a_card_repolished_on_joining();
    void laid_out_when_a_hidden_desk_is_shown();
    void any_parent_styles_it_as_qt_would_data();
    void any_parent_styles_it_as_qt_would();
};

void TestCardJoining::each_widget_polished_once_data()
{
    QTest::addColumn<bool>("deskShownFirst");
    QTest::newRow("added to a shown desk") << true;
    QTest::newRow("added before the desk is shown") << false;
}

void TestCardJoining::each_widget_polished_once()
{
    QFETCH(bool, deskShownFirst);
    MainWindow desk;
    desk.timer->stop();
    desk.resize(900, 600);
    if (deskShownFirst) {
        desk.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desk));
    }
    counting->polishes.clear();
    desk.add_timer();
    if (!deskShownFirst) {
        desk.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desk));
    }
    settle();

    TimerWidget *card = desk.timers.at(0);
    QVERIFY(card->isVisible());
    const QList<QWidget *> widgets = card->findChildren<QWidget *>() << card;
    QCOMPARE(widgets.size(), 14);
    for (QWidget *w : widgets)
        QVERIFY2(counting->polishes.value(w) == 1,
                 qPrintable(QStringLiteral("%1 (%2) polished %3 times")
                                .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                                .arg(counting->polishes.value(w))));

    // Restyles after that go on as usual: the first state sheet reaches the
    // widgets inside.
    counting->polishes.clear();
    card->set_border_color(QStringLiteral("#0af"));
    QVERIFY(counting->polishes.value(card->name) > 0);
    QVERIFY(counting->polishes.value(card->hourCombo) > 0);
}

void TestCardJoining::looks_as_a_card_repolished_on_joining_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("modeShown");
    QTest::addColumn<QString>("border");

    QTest::newRow("new card") << false << true << QString();
    QTest::newRow("locked desk") << true << true << QString();
    QTest::newRow("mode switch hidden") << false << false << QString();
    QTest::newRow("first state sheet") << false << true << QStringLiteral("#ff0");
    QTest::newRow("locked, then blinking") << true << true << QStringLiteral("#111");
}

void TestCardJoining::looks_as_a_card_repolished_on_joining()
{
    QFETCH(bool, locked);
    QFETCH(bool, modeShown);
    QFETCH(QString, border);

    MainWindow desk;
    QVERIFY(show_still_desk(desk));
    desk.settings.lock_desk = locked;
    desk.settings.show_timer_mode = modeShown;

    desk.add_timer();
    add_card_polished_before_joining(desk);
    settle();
    TimerWidget *card = desk.timers.at(0);
    TimerWidget *twin = desk.timers.at(1);
    QCOMPARE(card->size(), twin->size());
    QCOMPARE(card->modeSwitch->isVisible(), modeShown);
    QCOMPARE(card->hourCombo->isEnabled(), !locked);

    if (!border.isEmpty()) {
        card->set_border_color(border);
        twin->set_border_color(border);
        settle();
    }
    QCOMPARE(card->name->font(), twin->name->font());
    QCOMPARE(card->name->palette(), twin->name->palette());
    QCOMPARE(card->counter->font(), twin->counter->font());
    QCOMPARE(card->hourCombo->lineEdit()->palette(), twin->hourCombo->lineEdit()->palette());
    QCOMPARE(card->startButton->palette(), twin->startButton->palette());
    // The picture against the same card once Qt has re-polished it and all
    // inside it in place (the twin sits elsewhere, which at a fractional scale
    // shifts its antialiasing).
    const QImage shown = on_screen(card);
    repolish_all(card);
    settle();
    QCOMPARE(shown, on_screen(card));
    if (desk.devicePixelRatioF() == 1.0)
        QCOMPARE(shown, on_screen(twin));
}

// Cards added before the desk is shown are in place as soon as it is shown,
// before any event runs (a synchronous grab, say).
void TestCardJoining::laid_out_when_a_hidden_desk_is_shown()
{
    MainWindow desk;
    desk.timer->stop();
    desk.resize(900, 600);
    for (int i = 0; i < 3; ++i)
        desk.add_timer();
    desk.show();
    const QRect first = desk.timers.at(0)->geometry();
    QVERIFY(first.width() < 400);
    for (int i = 1; i < 3; ++i)
        QVERIFY2(!desk.timers.at(i)->geometry().intersects(first), qPrintable(QString::number(i)));
}

void TestCardJoining::any_parent_styles_it_as_qt_would_data()
{
    QTest::addColumn<QString>("parentSheet");
    QTest::addColumn<bool>("parentStyle");

    QTest::newRow("parent with a sheet") << QStringLiteral("QWidget { color: #0f0; }") << false;
    QTest::newRow("parent without a sheet") << QString() << false;
    QTest::newRow("parent with a sheet and a style of its own")
        << QStringLiteral("QWidget { color: #0f0; }") << true;
}

// A card joining unpolished takes the same style, fonts, palettes and look as
// one polished before it joined, whatever the parent is styled by.
void TestCardJoining::any_parent_styles_it_as_qt_would()
{
    QFETCH(QString, parentSheet);
    QFETCH(bool, parentStyle);

    // Outlives the window that uses it.
    QScopedPointer<QStyle> ownStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QWidget window;
    window.resize(700, 300);
    if (parentStyle)
        window.setStyle(ownStyle.data());
    window.setStyleSheet(parentSheet);
    auto *layout = new QHBoxLayout(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto *card = new TimerWidget;
    layout->addWidget(card);
    auto *twin = new TimerWidget;
    twin->ensurePolished();
    layout->addWidget(twin);
    settle();

    QCOMPARE(card->style()->metaObject()->className(), twin->style()->metaObject()->className());
    QCOMPARE(card->name->style()->metaObject()->className(),
             twin->name->style()->metaObject()->className());
    QCOMPARE(card->name->font(), twin->name->font());
    QCOMPARE(card->name->palette(), twin->name->palette());
    QCOMPARE(card->counter->font(), twin->counter->font());
    QCOMPARE(card->counter->palette(), twin->counter->palette());
    QCOMPARE(card->startButton->palette(), twin->startButton->palette());
    QCOMPARE(card->size(), twin->size());
    const QImage shown = on_screen(card);
    repolish_all(card);
    settle();
    QCOMPARE(shown, on_screen(card));
}

QTEST_MAIN(TestCardJoining)
#include "tst_card_joining.moc"

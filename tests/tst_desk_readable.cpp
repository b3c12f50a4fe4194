// SPDX-License-Identifier: GPL-3.0-or-later
#include "contrast.h"
#include "desk/flow_layout.h"
#include "desk/main_window.h"
#include "drawer/settings_menu.h"
#include "card/timer_widget.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using local_clock::make;

// Readable everywhere and nothing in the way: the desk's scroll bar, the
// rule under the clock, buttons at narrow widths, the bottom strip and the
// wheel over the pickers.
class TestDeskReadable : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void scroll_bar_is_dark();
    void strip_lies_below_cards_and_scroll_bar();
    void hidden_clock_leaves_no_line();
    void no_button_is_cut_data();
    void no_button_is_cut();
    void wheel_over_a_picker_data();
    void wheel_over_a_picker();

private:
    // Adds the cards one by one, then delivers the posted events and turns the event loop once, so
    // that pending layout work is done before a test measures or clicks anything.
    void fill(int cards)
    {
        for (int i = 0; i < cards; ++i)
            window->add_timer();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Made anew by init() and destroyed by cleanup(), so no card, scroll position or window size
    // passes from one data row to the next.
    std::unique_ptr<MainWindow> window;
};

void TestDeskReadable::init()
{
    // The fixed time is set before the window is made, so that nothing built with the window reads
    // the real clock.
    local_clock::set_source([] { return make(2026, 12, 16, 9, 5, 7); });
    window = std::make_unique<MainWindow>();
    // With the window's own timer stopped, no tick can change or repaint the desk between two
    // measurements.
    window->timer->stop();
    // The strip's expected rectangle in strip_lies_below_cards_and_scroll_bar() is worked out from
    // this size.
    window->resize(900, 600);
    window->show();
    // A widget reports hasFocus() only in an active window, and several tests here turn on focus;
    // being exposed would not be enough.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestDeskReadable::cleanup()
{
    window.reset();
    local_clock::set_source({});
}

void TestDeskReadable::scroll_bar_is_dark()
{
    fill(12);
    QScrollBar *bar = window->scrollArea->verticalScrollBar();
    // The bar appears only once the layout has found the cards taller than the view, which may
    // take further event loop turns.
    QTRY_VERIFY(bar->isVisible());
    bar->setValue(0);
    // grab() paints the bar into an image, so the colours compared are the ones drawn, style sheet
    // included.
    const QImage image = bar->grab().toImage();
    const int x = bar->width() / 2;
    // The handle stands at the top, the groove shows near the bottom.
    const QColor handle = image.pixelColor(x, 20);
    // Four pixels above the lower end is groove only while the handle is short, so there must be
    // clearly more cards than fit the view.
    const QColor groove = image.pixelColor(x, image.height() - 4);
    const QColor desk(Qt::black);
    QVERIFY2(contrast(groove, desk) < 1.5, qPrintable(groove.name()));
    QVERIFY2(contrast(handle, groove) >= 3.0,
             qPrintable(QStringLiteral("%1 on %2").arg(handle.name(), groove.name())));
    // A white handle would pass the 3.0 check above as well; this upper bound is what keeps the
    // handle from glaring.
    QVERIFY2(relative_luminance(handle) < 0.5, qPrintable(handle.name()));
}

void TestDeskReadable::strip_lies_below_cards_and_scroll_bar()
{
    fill(12);
    QScrollBar *bar = window->scrollArea->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    // Scrolled to its end, the desk shows the last card at the lowest place it can reach, the one
    // most likely to run under the strip.
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();

    const QRect strip = window->drawerHandle->geometry();
    // The window is 900 by 600, so a strip 60 high across its foot starts at 600 - 60 = 540.
    QCOMPARE(strip, QRect(0, 540, 900, 60));
    QVERIFY(!strip.intersects(window->scrollArea->geometry()));

    // A press on the last card's bottom edge or on the scroll bar's lowest
    // pixel lands there, not on the strip.
    TimerWidget *last = window->timers.last();
    // A card of height h has pixel rows 0 to h - 1, so h - 2 is still inside it. mapTo() takes the
    // scrolled position into account.
    const QPoint cardBottom =
        last->mapTo(window.get(), QPoint(last->width() / 2, last->height() - 2));
    QVERIFY(cardBottom.y() < strip.top());
    // childAt() returns the innermost child at the point, which may be a control on the card
    // instead of the card itself; both count as landing on the card.
    QVERIFY(last->isAncestorOf(window->childAt(cardBottom)) || window->childAt(cardBottom) == last);
    const QPoint barBottom = bar->mapTo(window.get(), QPoint(bar->width() / 2, bar->height() - 1));
    QCOMPARE(window->childAt(barBottom), bar);
    // The strip still opens the drawer.
    QCOMPARE(window->childAt(strip.center()), window->drawerHandle);
}

void TestDeskReadable::hidden_clock_leaves_no_line()
{
    QLineEdit *field = window->projectName;
    // The field must lose focus first: focused, it paints this same edge in another colour, and
    // the rule could not be read.
    window->addButton->setFocus();
    QTRY_VERIFY(!field->hasFocus());
    const QColor rule("#333");
    QCOMPARE(field->grab().toImage().pixelColor(3, 0), rule);

    // Set through the check box, so the path from the setting to the field's edge is tested too.
    window->settingsMenu->showClockCheck->setChecked(false);
    QVERIFY(!window->clock->isVisible());
    const QColor top = field->grab().toImage().pixelColor(3, 0);
    // Equal colours have a contrast of 1. By the usual WCAG formula #333 on black gives about
    // 1.66, so a rule left behind would fail here.
    QVERIFY2(contrast(top, Qt::black) < 1.1, qPrintable(top.name()));
    // The field still shows its focus along that edge.
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(field->grab().toImage().pixelColor(3, 0), QColor("#00aaff"));

    // And the rule is back with the clock.
    window->addButton->setFocus();
    QTRY_VERIFY(!field->hasFocus());
    window->settingsMenu->showClockCheck->setChecked(true);
    QCOMPARE(field->grab().toImage().pixelColor(3, 0), rule);
}

void TestDeskReadable::no_button_is_cut_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("clockShown");
    QTest::newRow("500 wide") << 500 << true;
    // A width of 1 is below the window's minimum. Qt enlarges it to that minimum, so the row gives
    // the narrowest window there is without naming a figure.
    QTest::newRow("as narrow as the window goes") << 1 << true;
    QTest::newRow("as narrow as it goes without the clock") << 1 << false;
}

void TestDeskReadable::no_button_is_cut()
{
    QFETCH(int, width);
    QFETCH(bool, clockShown);

    // The clock is switched before the resize, so that the width is held to the minimum that
    // applies with or without it.
    window->settingsMenu->showClockCheck->setChecked(clockShown);
    window->resize(width, 600);
    // Not an equality: the rows that ask for 1 get a wider window.
    QTRY_VERIFY(window->width() >= width);
    QCoreApplication::processEvents();
    SettingsMenu *drawer = window->settingsMenu;
    drawer->open_drawer();
    // Moves the sliding animation straight to its end value, so the drawer's buttons are measured
    // fully open and without waiting.
    drawer->animation->setCurrentTime(drawer->animation->duration());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    for (QPushButton *button :
         {window->addButton, window->settingsButton, drawer->saveButton, drawer->openButton,
          drawer->startAllButton, drawer->closeButton, drawer->infoButton}) {
        // The size hint covers the text and the style's padding; a larger minimum width, where one
        // is set, counts instead.
        const int needs = std::max(button->sizeHint().width(), button->minimumWidth());
        QVERIFY2(button->width() >= needs,
                 qPrintable(QStringLiteral("%1 at window width %2: %3 of %4")
                                .arg(button->objectName())
                                .arg(window->width())
                                .arg(button->width())
                                .arg(needs)));
    }
}

void TestDeskReadable::wheel_over_a_picker_data()
{
    QTest::addColumn<bool>("focused");
    QTest::newRow("picker without focus: the desk scrolls") << false;
    QTest::newRow("picker with focus: the picker turns") << true;
}

void TestDeskReadable::wheel_over_a_picker()
{
    QFETCH(bool, focused);
    fill(12);
    QScrollBar *bar = window->scrollArea->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    bar->setValue(0);

    QComboBox *picker = window->timers.first()->minuteCombo;
    // Well inside the list, so that a step is possible and shows as 31.
    picker->setCurrentIndex(30);
    if (focused) {
        picker->setFocus();
        QTRY_VERIFY(picker->hasFocus());
    } else {
        window->addButton->setFocus();
        QTRY_VERIFY(window->addButton->hasFocus());
    }
    // A turn towards the user: down the desk, or down the picker's list.
    const QPoint at(picker->width() / 2, picker->height() / 2);
    // An angle of -120 is one notch of a common wheel, in eighths of a degree: 15 degrees,
    // negative towards the user.
    QWheelEvent turn(at, picker->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // QApplication passes a wheel event that a widget ignores on to its parent. That is how a turn
    // the picker declines gets to the scroll area.
    QCoreApplication::sendEvent(picker, &turn);

    QCOMPARE(picker->currentIndex(), focused ? 31 : 30);
    QCOMPARE(bar->value() > 0, !focused);
    // A wheel turn does not give a picker the focus either.
    QVERIFY((picker->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
}

QTEST_MAIN(TestDeskReadable)
#include "tst_desk_readable.moc"

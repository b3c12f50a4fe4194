// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawer/settings_menu.h"

#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The drawer's slide inside a plain 900 x 600 window. The animation is driven
// by setting its current time; nothing here waits for real time to pass.
class TestDrawerMotion : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opens_from_below_to_above_bottom_edge_data();
    void opens_from_below_to_above_bottom_edge();
    void width_follows_window_data();
    void width_follows_window();
    void slide_eases_out();
    void closes_and_hides_once_finished();
    void toggle_twice_quickly_opens_once_closes_once();
    void second_close_during_closing_slide_restarts_it();
    void closing_does_nothing_while_closed();
    void reposition_while_open();
    void reposition_during_opening_slide_keeps_its_path();
    void reposition_while_closed_does_nothing();
    void height_stays_while_open();
    void handle_zone_presses_data();
    void handle_zone_presses();
    void close_button_closes();
    void without_window_nothing_moves();

private:
    void openFully();
    std::unique_ptr<QWidget> window;
    SettingsMenu *menu = nullptr;
};

void TestDrawerMotion::init()
{
    window = std::make_unique<QWidget>();
    window->resize(900, 600);
    menu = new SettingsMenu(window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestDrawerMotion::cleanup()
{
    window.reset();
    menu = nullptr;
}

void TestDrawerMotion::openFully()
{
    menu->open_drawer();
    menu->animation->setCurrentTime(300);
    QCOMPARE(menu->animation->state(), QAbstractAnimation::Stopped);
}

void TestDrawerMotion::opens_from_below_to_above_bottom_edge_data()
{
    QTest::addColumn<bool>("autoDelete");
    QTest::addColumn<QRect>("start");
    QTest::addColumn<QRect>("end");

    QTest::newRow("delay row hidden: 305 high")
        << false << QRect(190, 610, 520, 305) << QRect(190, 270, 520, 305);
    QTest::newRow("delay row shown: 331 high")
        << true << QRect(190, 610, 520, 331) << QRect(190, 244, 520, 331);
}

void TestDrawerMotion::opens_from_below_to_above_bottom_edge()
{
    QFETCH(bool, autoDelete);
    QFETCH(QRect, start);
    QFETCH(QRect, end);

    menu->autoDeleteCheck->setChecked(autoDelete);
    QSignalSpy opened(menu, &SettingsMenu::opened);
    QSignalSpy closed(menu, &SettingsMenu::closed);
    bool openAtSignal = false;
    connect(menu, &SettingsMenu::opened, this, [&] { openAtSignal = menu->is_open; });

    menu->open_drawer();
    QCOMPARE(opened.count(), 1);
    QVERIFY(openAtSignal);
    QVERIFY(menu->is_open);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->animation->state(), QAbstractAnimation::Running);
    QCOMPARE(menu->animation->startValue().toRect(), start);
    QCOMPARE(menu->animation->endValue().toRect(), end);
    QCOMPARE(menu->geometry(), start);
    // Raised above its siblings.
    QCOMPARE(window->children().last(), menu);

    menu->animation->setCurrentTime(300);
    QCOMPARE(menu->geometry(), end);
    QVERIFY(menu->is_open);
    QVERIFY(menu->isVisible());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(closed.count(), 0);

    // Everything fits inside the border: the last row keeps its full height.
    QWidget *last = autoDelete ? static_cast<QWidget *>(menu->autoDeleteDelayContainer)
                               : static_cast<QWidget *>(menu->autoDeleteRow);
    QCOMPARE(last->height(), 22);
    QVERIFY(last->geometry().bottom() <= end.height() - 2);
    QVERIFY(last->geometry().top() > menu->autoDeleteRow->geometry().top() ||
            last == menu->autoDeleteRow);
    // The handle zone is centred (the left margin is 4 px wider than the right).
    QCOMPARE(menu->handleZone->x(), (end.width() - 42 + 4) / 2);
    QCOMPARE(menu->handleZone->size(), QSize(42, 60));
}

void TestDrawerMotion::width_follows_window_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("width");

    QTest::newRow("400 wide: 98 percent") << QSize(400, 600) << 4 << 392;
    QTest::newRow("530 wide: 519, fraction dropped") << QSize(530, 600) << 5 << 519;
    QTest::newRow("531 wide: capped at 520") << QSize(531, 600) << 5 << 520;
    QTest::newRow("1200 wide: capped and centred") << QSize(1200, 600) << 340 << 520;
}

void TestDrawerMotion::width_follows_window()
{
    QFETCH(QSize, windowSize);
    QFETCH(int, x);
    QFETCH(int, width);

    window->resize(windowSize);
    openFully();
    QCOMPARE(menu->geometry(), QRect(x, windowSize.height() - 305 - 25, width, 305));
}

void TestDrawerMotion::slide_eases_out()
{
    menu->open_drawer();
    menu->animation->setCurrentTime(150);
    const int half = menu->y();
    // Out-cubic: by half time the drawer has gone much more than half the way.
    const int travelled = 610 - half;
    QVERIFY2(travelled > 288 * 3 / 4, qPrintable(QString::number(travelled)));
    QVERIFY(half > 296);
}

void TestDrawerMotion::closes_and_hides_once_finished()
{
    openFully();
    QSignalSpy closed(menu, &SettingsMenu::closed);

    menu->close_drawer();
    QCOMPARE(menu->animation->startValue().toRect(), QRect(190, 270, 520, 305));
    QCOMPARE(menu->animation->endValue().toRect(), QRect(190, 610, 520, 305));
    // Still open while sliding down.
    menu->animation->setCurrentTime(200);
    QVERIFY(menu->is_open);
    QVERIFY(menu->isVisible());
    QCOMPARE(closed.count(), 0);

    menu->animation->setCurrentTime(300);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!menu->is_open);
    QVERIFY(menu->isHidden());
    QCOMPARE(menu->geometry(), QRect(190, 610, 520, 305));
}

void TestDrawerMotion::toggle_twice_quickly_opens_once_closes_once()
{
    QSignalSpy opened(menu, &SettingsMenu::opened);
    QSignalSpy closed(menu, &SettingsMenu::closed);

    menu->toggle();
    menu->animation->setCurrentTime(100);
    const QRect midway = menu->geometry();
    QVERIFY(midway.y() < 610 && midway.y() > 296);

    menu->toggle();
    QVERIFY(menu->is_open);
    QCOMPARE(menu->animation->startValue().toRect(), midway);
    QCOMPARE(menu->animation->endValue().toRect(), QRect(190, 610, 520, 305));

    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 2000);
    QCOMPARE(opened.count(), 1);
    QVERIFY(!menu->is_open);
    QVERIFY(menu->isHidden());

    // The end of a later opening slide must not close the drawer again.
    menu->toggle();
    menu->animation->setCurrentTime(300);
    QCOMPARE(opened.count(), 2);
    QCOMPARE(closed.count(), 1);
    QVERIFY(menu->is_open);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->geometry(), QRect(190, 270, 520, 305));
}

void TestDrawerMotion::second_close_during_closing_slide_restarts_it()
{
    openFully();
    QSignalSpy opened(menu, &SettingsMenu::opened);
    QSignalSpy closed(menu, &SettingsMenu::closed);

    menu->close_drawer();
    menu->animation->setCurrentTime(100);
    const QRect midway = menu->geometry();

    QTest::mouseClick(menu->closeButton, Qt::LeftButton);
    QCOMPARE(menu->animation->state(), QAbstractAnimation::Running);
    QCOMPARE(menu->animation->currentTime(), 0);
    QCOMPARE(menu->animation->startValue().toRect(), midway);
    QCOMPARE(menu->animation->endValue().toRect(), QRect(190, 610, 520, 305));
    QCOMPARE(closed.count(), 0);
    QVERIFY(menu->is_open);

    menu->animation->setCurrentTime(300);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(opened.count(), 0);
    QVERIFY(!menu->is_open);
    QVERIFY(menu->isHidden());

    // Let any stray queued work run: still exactly one close.
    QCoreApplication::processEvents();
    QCOMPARE(closed.count(), 1);

    // No link to the end of the slide is left over for the next opening.
    openFully();
    QCOMPARE(closed.count(), 1);
    QVERIFY(menu->is_open);
    QVERIFY(menu->isVisible());
}

void TestDrawerMotion::closing_does_nothing_while_closed()
{
    QSignalSpy closed(menu, &SettingsMenu::closed);
    menu->close_drawer();
    QCOMPARE(menu->animation->state(), QAbstractAnimation::Stopped);
    QVERIFY(menu->isHidden());
    QCOMPARE(closed.count(), 0);
}

void TestDrawerMotion::reposition_while_open()
{
    openFully();

    window->resize(700, 500);
    menu->reposition();
    QCOMPARE(menu->geometry(), QRect(90, 500 - 305 - 25, 520, 305));

    window->resize(400, 700);
    menu->reposition();
    QCOMPARE(menu->geometry(), QRect(4, 700 - 305 - 25, 392, 305));
    QCOMPARE(menu->animation->state(), QAbstractAnimation::Stopped);
}

void TestDrawerMotion::reposition_during_opening_slide_keeps_its_path()
{
    menu->open_drawer();
    menu->animation->setCurrentTime(100);

    window->resize(700, 500);
    menu->reposition();
    QCOMPARE(menu->geometry(), QRect(90, 170, 520, 305));
    QCOMPARE(menu->animation->state(), QAbstractAnimation::Running);

    // The slide ends where it was headed when it started.
    menu->animation->setCurrentTime(300);
    QCOMPARE(menu->geometry(), QRect(190, 270, 520, 305));
}

void TestDrawerMotion::reposition_while_closed_does_nothing()
{
    const QRect before = menu->geometry();
    window->resize(700, 500);
    menu->reposition();
    QCOMPARE(menu->geometry(), before);
    QVERIFY(menu->isHidden());
}

void TestDrawerMotion::height_stays_while_open()
{
    openFully();
    const int handleTop = menu->handleZone->y();
    menu->autoDeleteCheck->setChecked(true);
    window->resize(800, 600);
    menu->reposition();
    QCOMPARE(menu->height(), 305);
    QVERIFY(menu->autoDeleteDelayContainer->isVisible());
    // Content stays top-aligned: the handle zone has not moved.
    QTRY_VERIFY(menu->autoDeleteDelayContainer->geometry().bottom() < menu->height());
    QCOMPARE(menu->handleZone->y(), handleTop);

    // The next opening takes the new height.
    menu->close_drawer();
    menu->animation->setCurrentTime(300);
    openFully();
    QCOMPARE(menu->geometry(), QRect(140, 600 - 331 - 25, 520, 331));

    menu->close_drawer();
    menu->animation->setCurrentTime(300);
    menu->autoDeleteCheck->setChecked(false);
    openFully();
    QCOMPARE(menu->height(), 305);
}

void TestDrawerMotion::handle_zone_presses_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("onBar");
    QTest::addColumn<bool>("closes");

    QTest::newRow("left press on the zone closes") << Qt::LeftButton << false << true;
    QTest::newRow("left press on the bar closes") << Qt::LeftButton << true << true;
    QTest::newRow("right press does nothing") << Qt::RightButton << false << false;
    QTest::newRow("middle press does nothing") << Qt::MiddleButton << false << false;
}

void TestDrawerMotion::handle_zone_presses()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, onBar);
    QFETCH(bool, closes);

    openFully();
    QSignalSpy closed(menu, &SettingsMenu::closed);

    QWidget *target = onBar ? static_cast<QWidget *>(menu->drawerHandle) : menu->handleZone;
    QTest::mousePress(target, button, {}, onBar ? QPoint(21, 2) : QPoint(21, 10));
    QTest::mouseRelease(target, button, {}, onBar ? QPoint(21, 2) : QPoint(21, 10));

    if (closes) {
        QCOMPARE(menu->animation->state(), QAbstractAnimation::Running);
        QCOMPARE(menu->animation->endValue().toRect(), QRect(190, 610, 520, 305));
        menu->animation->setCurrentTime(300);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!menu->is_open);
    } else {
        QCOMPARE(menu->animation->state(), QAbstractAnimation::Stopped);
        QCOMPARE(menu->geometry(), QRect(190, 270, 520, 305));
        QVERIFY(menu->is_open);
        QCOMPARE(closed.count(), 0);
    }
}

void TestDrawerMotion::close_button_closes()
{
    openFully();
    QSignalSpy closed(menu, &SettingsMenu::closed);
    QTest::mouseClick(menu->closeButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 2000);
    QVERIFY(menu->isHidden());
    QVERIFY(!menu->is_open);
}

void TestDrawerMotion::without_window_nothing_moves()
{
    SettingsMenu orphan;
    QSignalSpy opened(&orphan, &SettingsMenu::opened);
    orphan.open_drawer();
    orphan.toggle();
    orphan.reposition();
    QCOMPARE(opened.count(), 0);
    QVERIFY(!orphan.is_open);
    QVERIFY(orphan.isHidden());
    QCOMPARE(orphan.animation->state(), QAbstractAnimation::Stopped);
}

QTEST_MAIN(TestDrawerMotion)
#include "tst_drawer_motion.moc"

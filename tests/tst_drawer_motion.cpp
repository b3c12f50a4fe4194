// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawer/settings_menu.h"

#include <QLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

// The drawer's slide inside a plain 900 x 600 window. The animation is driven
// by setting its current time; nothing here waits for real time to pass. Where
// the drawer stands is worked out from its own measures and its layout's size
// hint, so a change of its contents or of a measure changes no number here.
class TestDrawerMotion : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and cleanup after it, and once per data row
    // for the table-driven ones, so no test sees a drawer that another one moved.
    void init();
    void cleanup();

    // A slot whose name ends in _data fills the table for the slot of the same name without the
    // ending. Rename both together, or the test loses its rows.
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
    // The height the drawer's contents ask for, as they are now.
    int wanted_height() const;
    // Where the drawer stands open in the window as it is now, and where it
    // waits below it when closed.
    QRect open_rect(int height) const;
    // Same size as open_rect for that height, so the slide changes nothing but the vertical
    // position.
    QRect closed_rect(int height) const;
    // Owns the drawer as well, because the drawer is created as its child.
    std::unique_ptr<QWidget> window;
    // Not owned here: it is deleted along with the window and is valid from init to cleanup.
    SettingsMenu *menu = nullptr;
};

void TestDrawerMotion::init()
{
    window = std::make_unique<QWidget>();
    window->resize(900, 600);
    // Added before the window is shown. The tests count on the drawer still being hidden after
    // that, since they start from a closed one.
    menu = new SettingsMenu(window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestDrawerMotion::cleanup()
{
    // Deleting the window deletes the drawer too, which leaves the raw pointer dangling until the
    // next line clears it.
    window.reset();
    menu = nullptr;
}

// Brings the drawer to rest in its open place without waiting. A failed check in here leaves just
// this helper, and the calling test carries on with its next line.
void TestDrawerMotion::openFully()
{
    menu->open_drawer();
    // Setting the time to the full duration stops the animation and emits its finished signal
    // inside this call, so the result can be checked on the next line without an event loop.
    menu->animation->setCurrentTime(SettingsMenu::slideMs);
    QCOMPARE(menu->animation->state(), QAbstractAnimation::Stopped);
}

int TestDrawerMotion::wanted_height() const
{
    // A row shown or hidden just before leaves the layout to be redone by a later event.
    // Activating it here brings the size hint up to date at once.
    menu->layout()->activate();
    return menu->layout()->sizeHint().height();
}

QRect TestDrawerMotion::open_rect(int height) const
{
    // Whole-number arithmetic that drops the fraction, with the cap applied afterwards. At 98
    // percent a 530 px window gives 519.4, so 519; the 11 px left over are halved to x = 5.
    const int width =
        std::min(SettingsMenu::maxWidth, window->width() * SettingsMenu::widthPercent / 100);
    return QRect((window->width() - width) / 2,
                 window->height() - height - SettingsMenu::bottomGap, width, height);
}

QRect TestDrawerMotion::closed_rect(int height) const
{
    QRect closed = open_rect(height);
    // The top edge goes below the window's lower edge, so no part of the drawer shows while it
    // waits there.
    closed.moveTop(window->height() + SettingsMenu::hiddenGap);
    return closed;
}

void TestDrawerMotion::opens_from_below_to_above_bottom_edge_data()
{
    QTest::addColumn<bool>("autoDelete");

    QTest::newRow("delay row hidden") << false;
    QTest::newRow("delay row shown") << true;
}

void TestDrawerMotion::opens_from_below_to_above_bottom_edge()
{
    QFETCH(bool, autoDelete);

    // Measured while the box is still unchecked. In the row that leaves it so, both readings are
    // equal and the comparison below expects false.
    const int rowHidden = wanted_height();
    menu->autoDeleteCheck->setChecked(autoDelete);
    const int height = wanted_height();
    // The delay row makes the drawer taller, and only it.
    QCOMPARE(height > rowHidden, autoDelete);
    // Both places are worked out before opening, so they are compared with what the drawer sets up
    // and not read back from it.
    const QRect start = closed_rect(height);
    const QRect end = open_rect(height);
    QSignalSpy opened(menu, &SettingsMenu::opened);
    QSignalSpy closed(menu, &SettingsMenu::closed);
    bool openAtSignal = false;
    // A spy just counts. This handler records the state at the moment of the signal, which proves
    // that is_open is set before opened goes out. It holds a reference to a local, and the
    // connection ends when cleanup deletes the drawer.
    connect(menu, &SettingsMenu::opened, this, [&] { openAtSignal = menu->is_open; });

    menu->open_drawer();
    // The signal belongs to the start of the slide: it has been sent while the drawer is still at
    // its lowest point, and reaching the top must not send it again.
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

    menu->animation->setCurrentTime(SettingsMenu::slideMs);
    QCOMPARE(menu->geometry(), end);
    QVERIFY(menu->is_open);
    QVERIFY(menu->isVisible());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(closed.count(), 0);

    // Everything fits inside the border: the last row keeps its full height.
    QWidget *last = autoDelete ? static_cast<QWidget *>(menu->autoDeleteDelayContainer)
                               : static_cast<QWidget *>(menu->autoDeleteRow);
    QCOMPARE(last->height(), 22);
    // QRect::bottom() is top + height - 1. In a drawer 300 px high the last pixel line is 299, so
    // the row may reach 298 at most and one line stays free for the border.
    QVERIFY(last->geometry().bottom() <= end.height() - 2);
    // The delay row has to lie below the row with the check box. The second half lets the other
    // case pass, where both are the same widget.
    QVERIFY(last->geometry().top() > menu->autoDeleteRow->geometry().top() ||
            last == menu->autoDeleteRow);
    // The handle zone is centred (the left margin is 4 px wider than the right).
    QCOMPARE(menu->handleZone->x(), (end.width() - menu->handleZone->width() + 4) / 2);
}

void TestDrawerMotion::width_follows_window_data()
{
    // Position and width are given as plain numbers here, so this table also checks the formula
    // that open_rect uses in the other tests.
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("width");

    // 400 * 98 / 100 is 392, and the remaining 8 px are split into 4 on either side.
    QTest::newRow("400 wide: 98 percent") << QSize(400, 600) << 4 << 392;
    QTest::newRow("530 wide: 519, fraction dropped") << QSize(530, 600) << 5 << 519;
    // One pixel more than the row above: 531 * 98 / 100 is cut to 520, where the cap takes over.
    // The 11 px left over again give x = 5.
    QTest::newRow("531 wide: capped") << QSize(531, 600) << 5 << SettingsMenu::maxWidth;
    QTest::newRow("1200 wide: capped and centred")
        << QSize(1200, 600) << (1200 - SettingsMenu::maxWidth) / 2 << SettingsMenu::maxWidth;
}

void TestDrawerMotion::width_follows_window()
{
    QFETCH(QSize, windowSize);
    QFETCH(int, x);
    QFETCH(int, width);

    // Resized before opening, because the drawer works out its place from the window when it
    // opens.
    window->resize(windowSize);
    const int height = wanted_height();
    openFully();
    QCOMPARE(menu->geometry(),
             QRect(x, windowSize.height() - height - SettingsMenu::bottomGap, width, height));
}

void TestDrawerMotion::slide_eases_out()
{
    const int height = wanted_height();
    // y grows downwards, so the start is the larger number and the distance travelled is from
    // minus a later y.
    const int from = closed_rect(height).y();
    const int to = open_rect(height).y();
    menu->open_drawer();
    menu->animation->setCurrentTime(SettingsMenu::slideMs / 2);
    const int half = menu->y();
    // Out-cubic: by half time the drawer has gone much more than half the way.
    const int travelled = from - half;
    // Out-cubic at half time gives 1 - 0.5³ = 0.875 of the way. For a path of 400 px that is 350,
    // against a limit of 300; an even slide would reach 200 and fail. The gap leaves room for
    // rounding.
    QVERIFY2(travelled > (from - to) * 3 / 4, qPrintable(QString::number(travelled)));
    QVERIFY(half > to);
}

void TestDrawerMotion::closes_and_hides_once_finished()
{
    openFully();
    // Created after the opening, so it counts signals from the closing alone.
    QSignalSpy closed(menu, &SettingsMenu::closed);

    const int height = menu->height();
    menu->close_drawer();
    QCOMPARE(menu->animation->startValue().toRect(), open_rect(height));
    QCOMPARE(menu->animation->endValue().toRect(), closed_rect(height));
    // Still open while sliding down.
    menu->animation->setCurrentTime(SettingsMenu::slideMs * 2 / 3);
    QVERIFY(menu->is_open);
    QVERIFY(menu->isVisible());
    QCOMPARE(closed.count(), 0);

    // Reaching the end runs the closing work at once: closed is sent, is_open is cleared and the
    // widget is hidden, all before this call returns.
    menu->animation->setCurrentTime(SettingsMenu::slideMs);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!menu->is_open);
    QVERIFY(menu->isHidden());
    QCOMPARE(menu->geometry(), closed_rect(height));
}

void TestDrawerMotion::toggle_twice_quickly_opens_once_closes_once()
{
    QSignalSpy opened(menu, &SettingsMenu::opened);
    QSignalSpy closed(menu, &SettingsMenu::closed);
    const int height = wanted_height();

    menu->toggle();
    menu->animation->setCurrentTime(SettingsMenu::slideMs / 3);
    const QRect midway = menu->geometry();
    QVERIFY(midway.y() < closed_rect(height).y() && midway.y() > open_rect(height).y());

    // is_open has been true since the slide began, so the second toggle means close. The drawer
    // turns round from where it is and does not jump to the open place first.
    menu->toggle();
    QVERIFY(menu->is_open);
    QCOMPARE(menu->animation->startValue().toRect(), midway);
    QCOMPARE(menu->animation->endValue().toRect(), closed_rect(height));

    // Here the slide runs out under the event loop, polled for up to two seconds, so the closing
    // is also seen to finish on its own.
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 2000);
    QCOMPARE(opened.count(), 1);
    QVERIFY(!menu->is_open);
    QVERIFY(menu->isHidden());

    // The end of a later opening slide must not close the drawer again.
    menu->toggle();
    menu->animation->setCurrentTime(SettingsMenu::slideMs);
    QCOMPARE(opened.count(), 2);
    QCOMPARE(closed.count(), 1);
    QVERIFY(menu->is_open);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->geometry(), open_rect(height));
}

void TestDrawerMotion::second_close_during_closing_slide_restarts_it()
{
    openFully();
    QSignalSpy opened(menu, &SettingsMenu::opened);
    QSignalSpy closed(menu, &SettingsMenu::closed);

    menu->close_drawer();
    menu->animation->setCurrentTime(SettingsMenu::slideMs / 3);
    const QRect midway = menu->geometry();

    // The drawer counts as open until the slide ends, so this second request is accepted. It
    // starts a new slide from the present position with the full duration, hence the current time
    // of 0 below.
    QTest::mouseClick(menu->closeButton, Qt::LeftButton);
    QCOMPARE(menu->animation->state(), QAbstractAnimation::Running);
    QCOMPARE(menu->animation->currentTime(), 0);
    QCOMPARE(menu->animation->startValue().toRect(), midway);
    QCOMPARE(menu->animation->endValue().toRect(), closed_rect(menu->height()));
    QCOMPARE(closed.count(), 0);
    QVERIFY(menu->is_open);

    menu->animation->setCurrentTime(SettingsMenu::slideMs);
    // Two requests to close, one signal: the work tied to the end of the slide must not be
    // connected twice.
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
    const int height = menu->height();

    // The test calls reposition itself after the resize. The new place is taken at once without a
    // slide, and open_rect follows because it reads the window's present size.
    window->resize(700, 500);
    menu->reposition();
    QCOMPARE(menu->geometry(), open_rect(height));

    // Narrower than the drawer's widest: the width follows the window.
    window->resize(400, 700);
    menu->reposition();
    QCOMPARE(menu->geometry(), open_rect(height));
    QVERIFY(menu->width() < SettingsMenu::maxWidth);
    QCOMPARE(menu->animation->state(), QAbstractAnimation::Stopped);
}

void TestDrawerMotion::reposition_during_opening_slide_keeps_its_path()
{
    // Kept from before the resize, since open_rect would give a different place for the smaller
    // window.
    const QRect headedFor = open_rect(wanted_height());
    menu->open_drawer();
    menu->animation->setCurrentTime(SettingsMenu::slideMs / 3);

    window->resize(700, 500);
    menu->reposition();
    // reposition puts the drawer straight into the new open place but leaves the animation and its
    // end value alone. The next step of the slide overwrites this geometry, so the drawer ends 100
    // px lower than the place checked here.
    QCOMPARE(menu->geometry(), open_rect(headedFor.height()));
    QCOMPARE(menu->animation->state(), QAbstractAnimation::Running);

    // The slide ends where it was headed when it started.
    menu->animation->setCurrentTime(SettingsMenu::slideMs);
    QCOMPARE(menu->geometry(), headedFor);
}

void TestDrawerMotion::reposition_while_closed_does_nothing()
{
    const QRect before = menu->geometry();
    window->resize(700, 500);
    menu->reposition();
    QCOMPARE(menu->geometry(), before);
    QVERIFY(menu->isHidden());
}

// The height is fixed at opening. A row that appears later has to fit into it, and the contents
// are measured anew at the next opening.
void TestDrawerMotion::height_stays_while_open()
{
    const int rowHidden = wanted_height();
    openFully();
    const int handleTop = menu->handleZone->y();
    // Makes the delay row visible while the drawer is open, so its contents now ask for more
    // height than it has.
    menu->autoDeleteCheck->setChecked(true);
    window->resize(800, 600);
    menu->reposition();
    QCOMPARE(menu->height(), rowHidden);
    QVERIFY(menu->autoDeleteDelayContainer->isVisible());
    // Content stays top-aligned: the handle zone has not moved.
    QTRY_VERIFY(menu->autoDeleteDelayContainer->geometry().bottom() < menu->height());
    QCOMPARE(menu->handleZone->y(), handleTop);

    // The next opening takes the new height.
    menu->close_drawer();
    menu->animation->setCurrentTime(SettingsMenu::slideMs);
    // The box is still checked, so this reading includes the delay row.
    const int rowShown = wanted_height();
    QVERIFY(rowShown > rowHidden);
    openFully();
    QCOMPARE(menu->geometry(), open_rect(rowShown));

    menu->close_drawer();
    menu->animation->setCurrentTime(SettingsMenu::slideMs);
    // The same in the other direction: a row hidden while closed makes the next opening shorter
    // again.
    menu->autoDeleteCheck->setChecked(false);
    openFully();
    QCOMPARE(menu->height(), rowHidden);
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

    // The middle of the bar, or of the zone above the bar.
    QWidget *target = onBar ? static_cast<QWidget *>(menu->drawerHandle) : menu->handleZone;
    // The point is in the target's own coordinates. Half of the bar's y falls in the strip above
    // the bar: with the bar at y = 8 the press lands at 4.
    const QPoint at = onBar ? menu->drawerHandle->rect().center()
                            : QPoint(menu->handleZone->width() / 2, menu->drawerHandle->y() / 2);
    QTest::mousePress(target, button, {}, at);
    QTest::mouseRelease(target, button, {}, at);

    const int height = menu->height();
    // A closing press has to start the slide down and send one signal at its end. Any other press
    // must leave the drawer at rest in its open place.
    if (closes) {
        QCOMPARE(menu->animation->state(), QAbstractAnimation::Running);
        QCOMPARE(menu->animation->endValue().toRect(), closed_rect(height));
        menu->animation->setCurrentTime(SettingsMenu::slideMs);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!menu->is_open);
    } else {
        QCOMPARE(menu->animation->state(), QAbstractAnimation::Stopped);
        QCOMPARE(menu->geometry(), open_rect(height));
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

// With no parent there is no window to measure against, so opening is refused before is_open is
// set or opened is sent.
void TestDrawerMotion::without_window_nothing_moves()
{
    SettingsMenu orphan;
    QSignalSpy opened(&orphan, &SettingsMenu::opened);
    orphan.open_drawer();
    // The drawer is still closed, so this toggle is a second attempt to open it.
    orphan.toggle();
    orphan.reposition();
    QCOMPARE(opened.count(), 0);
    QVERIFY(!orphan.is_open);
    QVERIFY(orphan.isHidden());
    QCOMPARE(orphan.animation->state(), QAbstractAnimation::Stopped);
}

// Creates the QApplication that widgets need and runs the private slots. The include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestDrawerMotion)
#include "tst_drawer_motion.moc"

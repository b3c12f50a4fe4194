// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/main_window.h"
#include "drawer/settings_menu.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>
#include <vector>

// The desk window's side of the drawer: the bottom strip and the resize handling.
class TestDeskDrawer : public QObject {
    Q_OBJECT

private slots:
    void init() { window = std::make_unique<MainWindow>(); }
    void cleanup() { window.reset(); }

    void stripLiesAlongTheBottomWhileClosed();
    void stripPaintsItsBar();
    void menuButtonOpensAndClosePutsTheStripBack();
    void stripPressOpensOnlyWithTheLeftButton_data();
    void stripPressOpensOnlyWithTheLeftButton();
    void resizeFollowsTheWindow();
    void firstPictureBringsTheLeastWidth();

private:
    void show()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void finishSlide()
    {
        auto *animation = window->settingsMenu->animation;
        animation->setCurrentTime(animation->duration());
    }
    bool stripShown() const { return window->drawerHandle->isVisibleTo(window.get()); }

    std::unique_ptr<MainWindow> window;
};

void TestDeskDrawer::stripLiesAlongTheBottomWhileClosed()
{
    QCOMPARE(window->drawerHandle->geometry(), QRect(0, 540, 900, 60));
    QVERIFY(stripShown());
    show();
    QCOMPARE(window->drawerHandle->geometry(), QRect(0, 540, 900, 60));
    QVERIFY(window->drawerHandle->isVisible());
    // Above the scroll area, so presses there reach the strip and not the cards.
    QCOMPARE(window->childAt(450, 570), window->drawerHandle);
}

void TestDeskDrawer::stripPaintsItsBar()
{
    show();
    const QImage image = window->drawerHandle->grab().toImage();
    QCOMPARE(image.size(), QSize(900, 60));
    QCOMPARE(image.pixelColor(450, 29), QColor("#555"));
    QCOMPARE(image.pixelColor(428, 28), QColor("#555"));
    QVERIFY(image.pixelColor(450, 20) != QColor("#555"));
    QVERIFY(image.pixelColor(420, 29) != QColor("#555"));
}

void TestDeskDrawer::menuButtonOpensAndClosePutsTheStripBack()
{
    show();
    SettingsMenu *drawer = window->settingsMenu;
    QSignalSpy opened(drawer, &SettingsMenu::opened);
    QSignalSpy closed(drawer, &SettingsMenu::closed);

    window->settingsButton->click();
    QCOMPARE(opened.count(), 1);
    QVERIFY(drawer->is_open);
    QVERIFY(!stripShown());
    finishSlide();
    QCOMPARE(drawer->geometry(), QRect(190, 270, 520, 305));

    drawer->closeButton->click();
    QVERIFY(!stripShown()); // hidden for the whole closing slide
    finishSlide();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!drawer->is_open);
    QVERIFY(drawer->isHidden());
    QVERIFY(stripShown());

    // The menu button toggles: open, then close during the opening slide.
    window->settingsButton->click();
    drawer->animation->setCurrentTime(100);
    window->settingsButton->click();
    QVERIFY(!stripShown());
    finishSlide();
    QCOMPARE(opened.count(), 2);
    QCOMPARE(closed.count(), 2);
    QVERIFY(stripShown());
}

void TestDeskDrawer::stripPressOpensOnlyWithTheLeftButton_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left") << Qt::LeftButton << true;
    QTest::newRow("right") << Qt::RightButton << false;
    QTest::newRow("middle") << Qt::MiddleButton << false;
}

void TestDeskDrawer::stripPressOpensOnlyWithTheLeftButton()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, opens);
    show();
    QSignalSpy opened(window->settingsMenu, &SettingsMenu::opened);
    QTest::mousePress(window->drawerHandle, button, {}, QPoint(100, 30));
    QCOMPARE(opened.count(), opens ? 1 : 0);
    QCOMPARE(window->settingsMenu->is_open, opens);
    QCOMPARE(stripShown(), !opens);
}

void TestDeskDrawer::resizeFollowsTheWindow()
{
    show();
    window->resize(700, 500);
    QTRY_COMPARE(window->drawerHandle->geometry(), QRect(0, 440, 700, 60));

    window->settingsButton->click();
    finishSlide();
    const int height = window->settingsMenu->height();
    QCOMPARE(window->settingsMenu->geometry(), QRect(90, 500 - height - 25, 520, height));

    // The window may not shrink below what its layouts need; follow what it got.
    window->resize(300, 650);
    QTRY_COMPARE(window->height(), 650);
    const int W = window->width();
    const int width = std::min(520, W * 98 / 100);
    QTRY_COMPARE(window->settingsMenu->geometry(),
                 QRect((W - width) / 2, 650 - height - 25, width, height));
    QCOMPARE(window->drawerHandle->geometry(), QRect(0, 590, W, 60));
    QVERIFY(!stripShown());
}

// The drawer's actions are measured once the window's first picture is
// shown, which is said once: from then on the window is never narrower than
// they need, so the drawer opened at the least width shows every button whole.
void TestDeskDrawer::firstPictureBringsTheLeastWidth()
{
    QSignalSpy pictures(window.get(), &MainWindow::first_picture_shown);
    SettingsMenu *drawer = window->settingsMenu;
    show();
    QTRY_COMPARE(pictures.count(), 1);
    QVERIFY(window->minimumSizeHint().width() * 98 / 100 >= drawer->narrowest_width());

    window->resize(1, 600);
    QTRY_COMPARE(window->width(), window->minimumSizeHint().width());
    window->settingsButton->click();
    finishSlide();
    for (QPushButton *button : {drawer->saveButton, drawer->openButton, drawer->startAllButton,
                                drawer->infoButton, drawer->closeButton}) {
        const QRect place(button->mapTo(drawer, QPoint(0, 0)), button->size());
        QVERIFY2(drawer->rect().contains(place), qPrintable(button->objectName()));
        QVERIFY(button->width() >= button->minimumSizeHint().width());
    }

    // Shown again, the window has no first picture to announce.
    window->hide();
    show();
    QCoreApplication::processEvents();
    QCOMPARE(pictures.count(), 1);
}

QTEST_MAIN(TestDeskDrawer)
#include "tst_desk_drawer.moc"

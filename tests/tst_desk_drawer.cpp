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

// How the drawer is first reached in atStartTheContentsComeAfterTheFirstPicture.
enum class Reach { FirstPicture, SettingsButton, LockKey };
Q_DECLARE_METATYPE(Reach)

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
    void atStartTheContentsComeAfterTheFirstPicture_data();
    void atStartTheContentsComeAfterTheFirstPicture();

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

void TestDeskDrawer::atStartTheContentsComeAfterTheFirstPicture_data()
{
    QTest::addColumn<Reach>("reach");
    QTest::newRow("the first picture") << Reach::FirstPicture;
    QTest::newRow("the menu button before it") << Reach::SettingsButton;
    QTest::newRow("the lock key before it") << Reach::LockKey;
}

// At the program's start the closed drawer's contents are made after the
// window's first picture, or as soon as something needs them. They then show
// what a drawer made with the window shows: the desk's settings of the
// meantime, the delay row and the window's least width; and they report
// nothing back to a desk that holds those settings already.
void TestDeskDrawer::atStartTheContentsComeAfterTheFirstPicture()
{
    QFETCH(Reach, reach);
    DeskSettings settings;
    settings.show_clock = false;
    settings.sort_urgent = true;
    settings.lock_desk = false;
    settings.auto_delete = true;
    settings.auto_delete_delay = 42;
    settings.sound = false;
    settings.show_timer_mode = false;

    MainWindow later(MainWindow::Start::FirstPictureFirst);
    SettingsMenu *drawer = later.settingsMenu;
    QVERIFY(drawer);
    QVERIFY(!drawer->has_contents());
    QVERIFY(!drawer->saveButton);
    QVERIFY(later.desk->set_settings(settings));
    QVERIFY(!drawer->has_contents());

    std::vector<std::unique_ptr<QSignalSpy>> reports;
    const auto report = [&](auto signal) {
        reports.push_back(std::make_unique<QSignalSpy>(drawer, signal));
    };
    report(&SettingsMenu::show_clock_changed);
    report(&SettingsMenu::show_timer_mode_changed);
    report(&SettingsMenu::sort_urgent_changed);
    report(&SettingsMenu::vibration_changed);
    report(&SettingsMenu::sound_changed);
    report(&SettingsMenu::auto_delete_changed);
    report(&SettingsMenu::auto_delete_delay_changed);
    QSignalSpy lockReports(drawer, &SettingsMenu::lock_changed);

    MainWindow whole;
    QVERIFY(whole.settingsMenu->has_contents());
    QVERIFY(whole.desk->set_settings(settings));

    const auto reachIn = [reach](MainWindow &w) {
        switch (reach) {
        case Reach::FirstPicture:
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            break;
        case Reach::SettingsButton:
            w.settingsButton->click();
            QVERIFY(w.settingsMenu->is_open);
            break;
        case Reach::LockKey:
            w.lockAction->trigger();
            QVERIFY(w.desk->settings().lock_desk);
            break;
        }
    };
    reachIn(later);
    QTRY_VERIFY(drawer->has_contents());
    reachIn(whole);

    for (const auto &spy : reports)
        QCOMPARE(spy->count(), 0);
    QCOMPARE(lockReports.count(), reach == Reach::LockKey ? 1 : 0);
    QCOMPARE(later.desk->settings(), whole.desk->settings());

    SettingsMenu *expected = whole.settingsMenu;
    const QList<std::pair<Switch *, Switch *>> switches = {
        {drawer->showClockCheck, expected->showClockCheck},
        {drawer->showTimerModeCheck, expected->showTimerModeCheck},
        {drawer->sortUrgentCheck, expected->sortUrgentCheck},
        {drawer->vibrationCheck, expected->vibrationCheck},
        {drawer->soundCheck, expected->soundCheck},
        {drawer->lockCheck, expected->lockCheck},
        {drawer->autoDeleteCheck, expected->autoDeleteCheck}};
    for (const auto &[made, reference] : switches) {
        QCOMPARE(made->objectName(), reference->objectName());
        QCOMPARE(made->isChecked(), reference->isChecked());
    }
    const QList<std::pair<SettingRow *, SettingRow *>> rows = {
        {drawer->showClockRow, expected->showClockRow},
        {drawer->showTimerModeRow, expected->showTimerModeRow},
        {drawer->lockRow, expected->lockRow}};
    for (const auto &[made, reference] : rows)
        QCOMPARE(made->label->text(), reference->label->text());
    QCOMPARE(drawer->showClockRow->label->text(), QStringLiteral("Show Clock"));
    QCOMPARE(drawer->autoDeleteSlider->value(), 42);
    QCOMPARE(drawer->autoDeleteDelayLabel->text(), expected->autoDeleteDelayLabel->text());
    QCOMPARE(drawer->autoDeleteDelayContainer->isVisibleTo(drawer),
             expected->autoDeleteDelayContainer->isVisibleTo(expected));
    QVERIFY(drawer->autoDeleteDelayContainer->isVisibleTo(drawer));
    QCOMPARE(drawer->accessibleName(), expected->accessibleName());
    QCOMPARE(drawer->saveButton->accessibleName(), expected->saveButton->accessibleName());

    // Both drawers open alike, and hold the window as wide as their buttons need.
    if (reach == Reach::FirstPicture) {
        QTRY_COMPARE(later.minimumSizeHint(), whole.minimumSizeHint());
        later.settingsButton->click();
        whole.settingsButton->click();
    }
    for (MainWindow *w : {&later, &whole}) {
        auto *animation = w->settingsMenu->animation;
        animation->setCurrentTime(animation->duration());
    }
    QCOMPARE(drawer->geometry(), expected->geometry());
    QCOMPARE(drawer->layout()->contentsMargins(), expected->layout()->contentsMargins());
    QCOMPARE(drawer->saveButton->geometry(), expected->saveButton->geometry());

    // Made once: reaching it again changes nothing.
    QPushButton *save = drawer->saveButton;
    drawer->make_contents();
    QCOMPARE(drawer->saveButton, save);
    QCOMPARE(drawer->findChildren<QPushButton *>().size(),
             expected->findChildren<QPushButton *>().size());
}

QTEST_MAIN(TestDeskDrawer)
#include "tst_desk_drawer.moc"

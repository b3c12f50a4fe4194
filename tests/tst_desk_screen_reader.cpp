// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/main_window.h"
#include "card/modeswitchtime.h"
#include "drawer/settings_menu.h"
#include "card/timer_widget.h"
#include "desk/undo_bar.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using local_clock::make;

// What a screen reader hears of the desk window's own controls, read through
// Qt's accessibility interfaces as an assistive tool reads them.
class TestDeskScreenReader : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window_controls_have_names_data();
    void window_controls_have_names();
    void clock_reads_the_time();
    void card_mode_switch_says_its_mode();
    void undo_bar_says_what_was_deleted();

private:
    std::unique_ptr<MainWindow> window;
};

void TestDeskScreenReader::init()
{
    // Hour, minute and second are all below ten, so the name read in clock_reads_the_time() also
    // shows that each is padded to two digits.
    local_clock::set_source([] { return make(2026, 12, 16, 9, 5, 7); });
    window = std::make_unique<MainWindow>();
    // The clock's text must stay as it was when the window was made; a tick could rewrite it while
    // it is read.
    window->timer->stop();
}

void TestDeskScreenReader::cleanup()
{
    window.reset();
    local_clock::set_source({});
}

// The first column holds object names, which window_controls_have_names() looks up; the row titles
// only describe the control.
void TestDeskScreenReader::window_controls_have_names_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("project name") << "projectName" << QAccessible::EditableText << "Project name";
    QTest::newRow("+ Timer") << "addButton" << QAccessible::Button << "+ Timer";
    // A button that shows just a sign has no words to read out, so its spoken name must be set
    // apart from its text.
    QTest::newRow("menu sign") << "settingsButton" << QAccessible::Button << "Settings";
    QTest::newRow("close sign") << "closeButton" << QAccessible::Button << "Close settings";
    QTest::newRow("info sign") << "infoButton" << QAccessible::Button << "Information";
    QTest::newRow("delay slider") << "autoDeleteSlider" << QAccessible::Slider
                                  << "Time before auto delete";
    QTest::newRow("lock switch") << "lockCheck" << QAccessible::CheckBox << "Lock desk";
}

void TestDeskScreenReader::window_controls_have_names()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    // Searches the window's whole tree by object name, so controls inside the closed drawer are
    // found as well. The window need not be shown for it.
    auto *widget = window->findChild<QWidget *>(control);
    QVERIFY(widget);
    // Qt keeps the interface and drops it with the widget; the test must not delete it.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void TestDeskScreenReader::clock_reads_the_time()
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window->clock);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::StaticText);
    // The time is the name and "Clock" the description, so a reader says the changing part first
    // and what it belongs to after it.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("09:05:07"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Clock"));
}

void TestDeskScreenReader::card_mode_switch_says_its_mode()
{
    window->add_timer();
    ModeSwitchTime *sw = window->timers.first()->modeSwitch;
    // Fetched once and read again after the press: the interface has to answer from the switch's
    // present state, not from values kept when it was made.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(sw);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Mode"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Target"));
    // Only a press is sent, with no release, so the mode has to change on the press itself.
    QTest::mousePress(sw, Qt::LeftButton, {}, QPoint(30, 27));
    QCOMPARE(window->timers.first()->mode, QStringLiteral("duration"));
    // The name stays the same in both modes and the value alone changes. A name that followed the
    // mode would make the switch sound like another control.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Mode"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Duration"));
    // Checked stands for "Duration", unchecked for "Target"; the state has to agree with the
    // spoken value.
    QVERIFY(iface->state().checked);
}

void TestDeskScreenReader::undo_bar_says_what_was_deleted()
{
    // isVisible() is true only when the parents are shown too, so the undo bar's check below needs
    // a shown window.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->add_timer();
    // A name of its own, so that finding "Tea" in the message proves that it names the deleted
    // card.
    window->timers.first()->name->setText(QStringLiteral("Tea"));
    window->timers.first()->deleteButton->click();

    QVERIFY(window->undoBar->isVisible());
    QAccessibleInterface *message = QAccessible::queryAccessibleInterface(window->undoBar->message);
    QAccessibleInterface *button =
        QAccessible::queryAccessibleInterface(window->undoBar->undoButton);
    QVERIFY(message && button);
    QVERIFY(message->text(QAccessible::Name).contains(QStringLiteral("Tea")));
    QCOMPARE(button->role(), QAccessible::Button);
    // The button's name repeats the message, so someone who tabs straight to it hears what would
    // be brought back, not a bare "Undo".
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Undo Tea deleted"));
    QVERIFY(button->state().focusable);
}

QTEST_MAIN(TestDeskScreenReader)
#include "tst_desk_screen_reader.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/flow_layout.h"
#include "desk/main_window.h"
#include "card/modeswitchtime.h"
#include "drawer/settings_menu.h"
#include "card/timer_widget.h"
#include "support/pickers.h"
#include "desk/undo_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using local_clock::make;
using namespace std::chrono;

namespace {

// The cards in the order the window keeps them, which is the order they were made in.
QStringList names(const QList<TimerWidget *> &cards)
{
    QStringList out;
    for (const TimerWidget *card : cards)
        out << card->name->text();
    return out;
}

// The cards in the order shown, read from the layout. It differs from names() when sorting is on.
// The cast holds only while the layout contains nothing but cards.
QStringList screen_names(const MainWindow &w)
{
    QStringList out;
    for (int i = 0; i < w.timerArea->count(); ++i)
        out << static_cast<TimerWidget *>(w.timerArea->itemAt(i)->widget())->name->text();
    return out;
}

} // namespace

// Bringing back a card removed by its delete button: Ctrl+Z or the bar's Undo.
class TestUndoDelete : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void brings_back_the_card_at_its_place_data();
    void brings_back_the_card_at_its_place();
    void brings_back_mode_and_running_state();
    void deletions_come_back_one_by_one();
    void an_opened_file_is_taken_back_first();
    void auto_delete_can_be_taken_back();
    void keyboard_deletion_leaves_the_focus_on_a_neighbour_data();
    void keyboard_deletion_leaves_the_focus_on_a_neighbour();
    void bar_goes_after_its_time_unless_pointed_at();

private:
    // Made anew for each test, so no undo steps carry over from one to the next.
    std::unique_ptr<MainWindow> window;
    // The time the window sees. A test adds to it and then calls update_time_engine() to have the
    // window act on it.
    LocalDateTime now;
};

void TestUndoDelete::init()
{
    now = make(2026, 12, 16, 9, 5, 7, 250000);
    // In place before the window is made, so the window never sees the real time.
    local_clock::set_source([this] { return now; });
    window = std::make_unique<MainWindow>();
    // With its own timer stopped, the window ticks only when a test calls update_time_engine(),
    // and nothing runs out between two steps of a test.
    window->timer->stop();
    window->show();
    // Shortcuts and keyboard focus work only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    for (const char *name : {"Tea", "Bread", "Laundry"}) {
        window->add_timer();
        window->timers.last()->name->setText(QString::fromLatin1(name));
    }
    QCoreApplication::processEvents();
}

void TestUndoDelete::cleanup()
{
    // The window goes first, while the source it may still ask for the time is in place. The
    // source reads a member of this object.
    window.reset();
    local_clock::set_source({});
}

void TestUndoDelete::brings_back_the_card_at_its_place_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+Z") << "key";
    QTest::newRow("the bar's Undo") << "bar";
}

void TestUndoDelete::brings_back_the_card_at_its_place()
{
    QFETCH(QString, how);

    TimerWidget *bread = window->timers.at(1);
    set_pickers(bread, 1, 2, 3);
    bread->start();
    // Copied now, because the card itself is gone by the time the value is compared.
    const std::optional<LocalDateTime> target = bread->target;
    QVERIFY(target);
    // Shown in another order than made: the started card first.
    window->settingsMenu->sortUrgentCheck->setChecked(true);
    // Sorting changes the screen only. The window's own list stays Tea, Bread, Laundry, so undo
    // has two places to get right.
    QCOMPARE(screen_names(*window), (QStringList{"Bread", "Tea", "Laundry"}));

    QTest::mouseClick(bread->deleteButton, Qt::LeftButton);
    QCOMPARE(names(window->timers), (QStringList{"Tea", "Laundry"}));
    QVERIFY(window->undoBar->isVisible());
    QVERIFY(window->undoBar->message->text().contains(QStringLiteral("Bread")));
    // Carries out pending deleteLater() calls now. What comes back then has to be rebuilt from
    // what was kept, and bread must not be used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (how == QLatin1String("key"))
        QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    else
        QTest::mouseClick(window->undoBar->undoButton, Qt::LeftButton);

    QVERIFY(!window->undoBar->isVisible());
    QCOMPARE(names(window->timers), (QStringList{"Tea", "Bread", "Laundry"}));
    QCOMPARE(screen_names(*window), (QStringList{"Bread", "Tea", "Laundry"}));
    // Looked up again, since the card brought back is another widget than the deleted one.
    TimerWidget *back = window->timers.at(1);
    QVERIFY(back != nullptr);
    QCOMPARE(back->hourCombo->currentIndex(), 1);
    QCOMPARE(back->minuteCombo->currentIndex(), 2);
    QCOMPARE(back->secondCombo->currentIndex(), 3);
    QCOMPARE(back->target, target);
    // It joins the desk as every card does: wired to be deleted again.
    QTest::mouseClick(back->deleteButton, Qt::LeftButton);
    QCOMPARE(names(window->timers), (QStringList{"Tea", "Laundry"}));

    // Back again, and away again by redo.
    QVERIFY(window->undo_remove());
    QCOMPARE(names(window->timers), (QStringList{"Tea", "Bread", "Laundry"}));
    // Redo works on the step just undone and takes Bread out again, not another card.
    window->redoAction->trigger();
    QCOMPARE(names(window->timers), (QStringList{"Tea", "Laundry"}));
}

void TestUndoDelete::brings_back_mode_and_running_state()
{
    TimerWidget *tea = window->timers.first();
    set_pickers(tea, 0, 10, 0);
    // A press alone, at a point on the switch, changes the mode. No release is sent.
    QTest::mousePress(tea->modeSwitch, Qt::LeftButton, {}, QPoint(30, 27));
    QCOMPARE(tea->mode, QStringLiteral("duration"));
    tea->start();
    const std::optional<LocalDateTime> target = tea->target;
    now += seconds(3);
    window->update_time_engine();
    // The text with 3 s gone, taken after the tick that wrote it.
    const QString counting = tea->counter->text();

    QTest::mouseClick(tea->deleteButton, Qt::LeftButton);
    QVERIFY(window->undo_remove());
    TimerWidget *back = window->timers.first();
    QCOMPARE(back->name->text(), QStringLiteral("Tea"));
    // The end is kept as a point in time. Starting the card afresh would put it 3 s later.
    QCOMPARE(back->target, target);
    QCOMPARE(back->mode, QStringLiteral("duration"));
    QVERIFY(back->running);
    // The switch holds a mode of its own beside the card's, and both have to be restored or the
    // card would show one mode and run in the other.
    QCOMPARE(back->modeSwitch->mode, QStringLiteral("duration"));
    // The time hasn't moved since the deletion, so this tick has to write the same text as before.
    window->update_time_engine();
    QCOMPARE(back->counter->text(), counting);
}

void TestUndoDelete::deletions_come_back_one_by_one()
{
    QTest::mouseClick(window->timers.at(0)->deleteButton, Qt::LeftButton);
    // With Tea gone the list is Bread, Laundry, so index 1 is Laundry.
    QTest::mouseClick(window->timers.at(1)->deleteButton, Qt::LeftButton);
    QCOMPARE(names(window->timers), (QStringList{"Bread"}));

    // The latest deletion comes back first: Laundry, then Tea.
    QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(names(window->timers), (QStringList{"Bread", "Laundry"}));
    QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(names(window->timers), (QStringList{"Tea", "Bread", "Laundry"}));
    // Redo repeats the step undone last, which was Tea's deletion, so Laundry stays.
    QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QCOMPARE(names(window->timers), (QStringList{"Bread", "Laundry"}));
}

void TestUndoDelete::an_opened_file_is_taken_back_first()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.json"));
    {
        // A second window serves only to write a file with one card. Its block ends before the
        // test's own window loads that file.
        MainWindow other;
        other.add_timer();
        other.timers.last()->name->setText(QStringLiteral("Other"));
        QVERIFY(other.save_timers_to(path));
    }
    // Deletion and loading make two steps on the same history. The first undo gives back the desk
    // as it was without Tea, the second gives back Tea.
    QTest::mouseClick(window->timers.at(0)->deleteButton, Qt::LeftButton);
    QVERIFY(window->load_timers_from(path));
    QCOMPARE(names(window->timers), (QStringList{"Other"}));
    QVERIFY(window->undoBar->isVisible());
    // The message has the file's name without its directory.
    QCOMPARE(window->undoBar->message->text(), QStringLiteral("Desk replaced by other.json"));

    QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(names(window->timers), (QStringList{"Bread", "Laundry"}));
    QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(names(window->timers), (QStringList{"Tea", "Bread", "Laundry"}));
}

void TestUndoDelete::auto_delete_can_be_taken_back()
{
    window->settingsMenu->autoDeleteCheck->setChecked(true);
    // At 0 a card is deleted in the very tick in which it runs out.
    window->settingsMenu->autoDeleteSlider->setValue(0);
    TimerWidget *tea = window->timers.first();
    TimerWidget *bread = window->timers.at(1);
    // The pickers hold a time of day here. From 9:05:07.25 the ends are under 3 and 4 s away, and
    // 5 s later, at 9:05:12.25, both have passed.
    set_pickers(tea, 9, 5, 10);
    set_pickers(bread, 9, 5, 11);
    tea->start();
    bread->start();
    now += seconds(5);
    window->update_time_engine();
    // Both ran out in the tick and left in it, as one change.
    QCOMPARE(names(window->timers), (QStringList{"Laundry"}));
    QVERIFY(window->undoBar->isVisible());
    QCOMPARE(window->undoBar->message->text(), QStringLiteral("2 timers deleted"));

    // One undo brings back both cards, matching the single message for the two.
    QVERIFY(window->undo_remove());
    QCOMPARE(names(window->timers), (QStringList{"Tea", "Bread", "Laundry"}));
    // Brought back, they stay, in overtime, until started again.
    now += seconds(5);
    // Auto delete is still on and both ends are now long past, so without an exemption for cards
    // brought back this tick would delete them again.
    window->update_time_engine();
    QCOMPARE(names(window->timers), (QStringList{"Tea", "Bread", "Laundry"}));
    QVERIFY(window->timers.first()->counter->text().endsWith(QStringLiteral("OVERTIME")));
}

// Each row names the way of deleting, the card that leaves and its control with the focus, then
// the card and control that should have it afterwards. An empty heir means no card is left, and
// the focus goes to the window's add button.
void TestUndoDelete::keyboard_deletion_leaves_the_focus_on_a_neighbour_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("leaving");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QString>("heir");
    QTest::addColumn<QString>("heirControl");

    QTest::newRow("a middle card: the next") << "space"
                                             << "Bread"
                                             << "deleteButton" << false << "Laundry"
                                             << "deleteButton";
    QTest::newRow("the last card: the one before") << "space"
                                                   << "Laundry"
                                                   << "deleteButton" << false << "Bread"
                                                   << "deleteButton";
    // Sorted, the screen shows Bread, Tea, Laundry. The heir is Tea, the next one seen, where the
    // order made would give Laundry.
    QTest::newRow("the next on screen, not in the order made") << "space"
                                                               << "Bread"
                                                               << "deleteButton" << true << "Tea"
                                                               << "deleteButton";
    QTest::newRow("from the name field, by the card's menu") << "menu"
                                                             << "Tea"
                                                             << "name" << false << "Bread"
                                                             << "name";
    QTest::newRow("the only card: + Timer") << "space"
                                            << "Tea"
                                            << "deleteButton" << false << ""
                                            << "addButton";
    QTest::newRow("taken by auto delete") << "tick"
                                          << "Bread"
                                          << "secondCombo" << false << "Laundry"
                                          << "secondCombo";
}

void TestUndoDelete::keyboard_deletion_leaves_the_focus_on_a_neighbour()
{
    QFETCH(QString, how);
    QFETCH(QString, leaving);
    QFETCH(QString, focused);
    QFETCH(bool, sorted);
    QFETCH(QString, heir);
    QFETCH(QString, heirControl);

    // Searches the current list on each call, so it finds the new widget after an undo and gives
    // null while the card is away. The names must differ for this to work.
    const auto card = [this](const QString &name) -> TimerWidget * {
        for (TimerWidget *c : std::as_const(window->timers))
            if (c->name->text() == name)
                return c;
        return nullptr;
    };
    if (heir.isEmpty()) {
        // A desk of one card.
        window->remove_timer(card(QStringLiteral("Bread")));
        window->remove_timer(card(QStringLiteral("Laundry")));
    }
    if (sorted) {
        // Bread becomes the only started card, which puts it first once sorting is on.
        set_pickers(card(leaving), 1, 0, 0);
        card(leaving)->start();
        window->settingsMenu->sortUrgentCheck->setChecked(true);
        QCOMPARE(screen_names(*window), (QStringList{"Bread", "Tea", "Laundry"}));
    }
    if (how == QLatin1String("tick")) {
        window->settingsMenu->autoDeleteCheck->setChecked(true);
        window->settingsMenu->autoDeleteSlider->setValue(0);
        // Runs out at 9:05:10, so the 5 s added further down end it in one tick.
        set_pickers(card(leaving), 9, 5, 10);
        card(leaving)->start();
    }
    QCoreApplication::processEvents();
    // Taken after the preparations, so the comparison at the end covers the one deletion under
    // test and not the cards removed to get a desk of one.
    const QStringList before = names(window->timers);

    TimerWidget *leavingCard = card(leaving);
    // Finds the control by its object name, so the names in the rows must match the ones set in
    // the card.
    auto *control = leavingCard->findChild<QWidget *>(focused);
    QVERIFY(control);
    control->setFocus(Qt::TabFocusReason);
    // The focus may sit on a child inside the control, hence the check against the whole card.
    QTRY_VERIFY(leavingCard->isAncestorOf(QApplication::focusWidget()));
    if (how == QLatin1String("space")) {
        QTest::keyClick(control, Qt::Key_Space);
    } else if (how == QLatin1String("menu")) {
        leavingCard->deleteAction->trigger();
    } else {
        now += seconds(5);
        window->update_time_engine();
    }
    // Exactly one card has left, so a key press that also reached the next card's delete button
    // would show here.
    QCOMPARE(window->timers.size(), before.size() - 1);
    QVERIFY(!card(leaving));

    // The focus is on the neighbour, not on the window or the undo offer.
    QWidget *expected = heir.isEmpty() ? static_cast<QWidget *>(window->addButton)
                                       : card(heir)->findChild<QWidget *>(heirControl);
    QVERIFY(expected);
    QWidget *focus = QApplication::focusWidget();
    // A widget may pass its focus on to a proxy. The chain is followed to its end before
    // comparing.
    while (focus && focus->focusProxy())
        focus = focus->focusProxy();
    // A widget inside the expected control counts too.
    QVERIFY2(focus == expected || (focus && expected->isAncestorOf(focus)),
             qPrintable(focus ? focus->objectName() : QStringLiteral("nothing")));
    // Removes what is left of the deleted card before Tab walks through the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The offer to take it back is on the way of Tab.
    QVERIFY(window->undoBar->isVisible());
    // Each Tab goes to whatever has the focus at that moment. The limit of 40 ends the search if
    // the button can't be reached, and the check after the loop then fails.
    for (int i = 0; i < 40 && !window->undoBar->undoButton->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(window->undoBar->undoButton->hasFocus());
    QTest::keyClick(window->undoBar->undoButton, Qt::Key_Return);
    QCOMPARE(names(window->timers), before);
    // Undo by keyboard also returns the focus to the restored card. The card is looked up on each
    // try, because it is a new widget.
    QTRY_VERIFY(card(leaving) && card(leaving)->isAncestorOf(QApplication::focusWidget()));
}

void TestUndoDelete::bar_goes_after_its_time_unless_pointed_at()
{
    UndoBar *bar = window->undoBar;
    QTest::mouseClick(window->timers.at(0)->deleteButton, Qt::LeftButton);
    QVERIFY(bar->isVisible());
    QVERIFY(bar->lifetime->isActive());
    // The offer stands for 8 seconds, given in milliseconds.
    QCOMPARE(bar->lifetime->interval(), 8000);
    // Over the strip at the bottom, not over the cards.
    QVERIFY(bar->geometry().top() >= window->drawerHandle->geometry().top());

    // While the pointer rests on it, it stays.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(bar, &enter);
    // Entering stops the countdown and leaving starts it again, so the bar can't vanish under the
    // pointer.
    QVERIFY(!bar->lifetime->isActive());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar, &leave);
    QVERIFY(bar->lifetime->isActive());

    // Shortened to 1 ms, so the test sees the bar go without waiting the 8 s.
    bar->lifetime->setInterval(1);
    bar->lifetime->start();
    QTRY_VERIFY(!bar->isVisible());
    // The key still brings the card back after the bar is gone.
    QVERIFY(window->undo_remove());
    // The bar is only the offer. Its going must not drop the step from the history.
    QCOMPARE(names(window->timers), (QStringList{"Tea", "Bread", "Laundry"}));
}

QTEST_MAIN(TestUndoDelete)
#include "tst_undo_delete.moc"

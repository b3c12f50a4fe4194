// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/timer_widget.h"
#include "core/local_clock.h"
#include "core/quick_timers.h"
#include "desk/add_menu.h"
#include "desk/main_window.h"
#include "desk/presets_dialog.h"
#include "desk/quick_entry.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace std::chrono;

// Starting a timer in one gesture on the desk: the typed field, the menu of
// "+ Timer" with the recent timers and the presets, the presets' editor, and
// the mode a new card takes.

class TestQuickEntry : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test and cleanup after it, so every test gets a new window
    // with an empty desk.
    void init();
    void cleanup();

    void enterStartsShiftEnterAddsStopped();
    void unreadableLineAddsNothingAndSaysWhy();
    void shortcutIsInThePlaceholderAndTakesTheFocus();
    void menuOffersRecentAndPresetsEachOneClickFromRunning();
    void menuOpensByRightClickAndMenuKey();
    void presetsAreRenamedAndRemovedInTheDialog();
    void newCardTakesTheModeChosenLast();
    void startButtonResumesAPausedCard();
    void cardSavesItselfAsAPreset();

private:
    std::unique_ptr<MainWindow> window;
    // The time the program sees during a test. It stands still until a test adds to it.
    LocalDateTime fakeNow;
    QAction *action_named(const QString &start) const;
};

void TestQuickEntry::init()
{
    // Eight in the morning, so the 17:30 used by several tests is still ahead on the same day.
    fakeNow = local_clock::make(2026, 12, 16, 8, 0, 0, 400000);
    // The function reads the member at each call, so a test moves the clock by changing fakeNow.
    // It is set before the window is built, which therefore never sees the real time.
    local_clock::set_source([this] { return fakeNow; });
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestQuickEntry::cleanup()
{
    // The window goes while the fixed clock is still in place; only then is the source, which
    // holds a pointer to this object, taken away.
    window.reset();
    local_clock::set_source({});
}

// Finds an entry of the "+ Timer" menu by the start of its text. The menu is filled anew at each
// call, so it shows the timers and presets of that moment. With no match the result is null, which
// callers must check before use.
QAction *TestQuickEntry::action_named(const QString &start) const
{
    window->addMenu->fill();
    for (QAction *a : window->addMenu->menu->actions())
        if (a->text().startsWith(start))
            return a;
    return nullptr;
}

void TestQuickEntry::enterStartsShiftEnterAddsStopped()
{
    QLineEdit *field = window->quickEntry->field;
    field->setFocus();
    // The line gives both parts: "pasta" becomes the name with a capital, and "9m" makes it a
    // duration.
    QTest::keyClicks(field, QStringLiteral("pasta 9m"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(window->desk->size(), 1);
    // A copy, so the checks below do not depend on what the desk does with its list later.
    const Timer pasta = window->desk->timers().constFirst();
    QCOMPARE(pasta.name, QStringLiteral("Pasta"));
    QCOMPARE(pasta.mode, TimerMode::Duration);
    QVERIFY(pasta.running);
    QCOMPARE(field->text(), QString());

    QTest::keyClicks(field, QStringLiteral("17:30 bus"));
    // The Enter of the number pad carries a modifier of its own, so Shift must be recognised
    // beside it and not only when it stands alone.
    QTest::keyClick(field, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    QCOMPARE(window->desk->size(), 2);
    const Timer bus = window->desk->timers().constLast();
    QCOMPARE(bus.name, QStringLiteral("Bus"));
    QCOMPARE(bus.mode, TimerMode::Target);
    QCOMPARE(bus.time_text(), QStringLiteral("17:30:00"));
    QVERIFY(!bus.running);
    // A card for each, and each is one step back.
    QVERIFY(window->card_of(bus.id));
    // The focus stays in the field after both lines, so the next timer can be typed at once.
    QVERIFY(field->hasFocus());
}

void TestQuickEntry::unreadableLineAddsNothingAndSaysWhy()
{
    QuickEntry *entry = window->quickEntry;
    // A count of zero on this signal shows that the failed line left the desk untouched.
    QSignalSpy modified(window->desk, &DeskModel::modified);
    entry->field->setFocus();
    // A bare 9 has no unit, so the line cannot be read as a time.
    QTest::keyClicks(entry->field, QStringLiteral("pasta 9"));
    QTest::keyClick(entry->field, Qt::Key_Return);
    QCOMPARE(modified.size(), 0);
    QCOMPARE(entry->field->text(), QStringLiteral("pasta 9"));
    QVERIFY(entry->reason->isVisible());
    QVERIFY2(entry->reason->text().contains(QStringLiteral("9 what?")),
             qPrintable(entry->reason->text()));
    // The reason is also the field's accessible description, so a screen reader can tell it while
    // the focus stays in the field.
    QCOMPARE(entry->field->accessibleDescription(), entry->reason->text());

    // Typing on clears the reason; a line read then adds its timer.
    QTest::keyClick(entry->field, Qt::Key_M);
    QVERIFY(entry->reason->isHidden());
    // The kept text plus the typed letter now reads "pasta 9m", so one timer is added and the
    // description is emptied.
    QTest::keyClick(entry->field, Qt::Key_Return);
    QCOMPARE(modified.size(), 1);
    QVERIFY(entry->field->accessibleDescription().isEmpty());
}

void TestQuickEntry::shortcutIsInThePlaceholderAndTakesTheFocus()
{
    QLineEdit *field = window->quickEntry->field;
    // Built in the platform's own spelling, as the placeholder must show it, so the test holds
    // where Ctrl is written differently.
    const QString key = QKeySequence(Qt::CTRL | Qt::Key_T).toString(QKeySequence::NativeText);
    QVERIFY2(field->placeholderText().contains(key), qPrintable(field->placeholderText()));
    // The focus is first put elsewhere, or the check after the shortcut would prove nothing.
    window->addButton->setFocus();
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 2000);
    QVERIFY(!field->accessibleName().isEmpty());
}

void TestQuickEntry::menuOffersRecentAndPresetsEachOneClickFromRunning()
{
    QVERIFY(window->quickEntry->field->text().isEmpty());
    window->quickEntry->field->setText(QStringLiteral("tea 3:30"));
    // The argument says whether the timer starts: true acts like Enter, false like Shift+Enter.
    QVERIFY(window->quickEntry->enter(true));
    window->quick->add_preset({QStringLiteral("Eggs"), TimerMode::Duration, 360});

    // Here 3:30 is read as a length, not as a time of day.
    QAction *tea = action_named(QStringLiteral("Tea, 3 minutes 30 seconds"));
    QVERIFY(tea);
    // This call fills the menu again, so the action for tea was checked before it and is not used
    // after it.
    QAction *eggs = action_named(QStringLiteral("Eggs, 6 minutes"));
    QVERIFY(eggs);
    eggs->trigger();
    QCOMPARE(window->desk->size(), 2);
    const Timer started = window->desk->timers().constLast();
    QCOMPARE(started.name, QStringLiteral("Eggs"));
    QVERIFY(started.running);
    // Read 600 milliseconds after the start, the count must still show the full six minutes.
    QCOMPARE(started.state_at(window->desk->settings(), fakeNow + milliseconds(600)).seconds_left,
             360);
    // Eggs ran: it heads the recent timers now.
    QCOMPARE(window->quick->recent().constFirst().name, QStringLiteral("Eggs"));

    // The click on "+ Timer" still adds a blank card.
    window->addButton->click();
    QCOMPARE(window->desk->size(), 3);
    QVERIFY(!window->desk->timers().constLast().running);
}

void TestQuickEntry::menuOpensByRightClickAndMenuKey()
{
    window->quick->add_preset({QStringLiteral("Eggs"), TimerMode::Duration, 360});
    QMenu *menu = window->addMenu->menu;
    QPushButton *add = window->addButton;
    // A right click, as the window system sends it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), add->mapToGlobal(QPoint(5, 5)));
    // Handing the event straight to the button tests its answer without relying on how each
    // platform turns a right press into a menu request.
    QApplication::sendEvent(add, &click);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 2000);
    // A right click must only open the menu and not also add the blank card of a left click.
    QCOMPARE(window->desk->size(), 0);
    // Closed again, so that the next check of its visibility can only be met by the key.
    menu->hide();

    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                          add->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(add, &key);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 2000);
    // Opened from the keyboard, the menu already has its first entry chosen. Nothing has run yet,
    // so with no recent timers that entry is the preset.
    QVERIFY(menu->activeAction());
    QCOMPARE(menu->activeAction()->text(), QStringLiteral("Eggs, 6 minutes"));
    menu->hide();

    // The arrow beside the button is a control of its own, for keyboard and screen reader.
    QToolButton *arrow = window->addMenu->arrow;
    QVERIFY(arrow->focusPolicy() & Qt::TabFocus);
    QVERIFY(!arrow->accessibleName().isEmpty());
    QCOMPARE(arrow->menu(), menu);
}

void TestQuickEntry::presetsAreRenamedAndRemovedInTheDialog()
{
    QuickTimers *quick = window->quick;
    quick->add_preset({QStringLiteral("Eggs"), TimerMode::Duration, 360});
    // For a target the number is the time of day in seconds: 17 * 3600 + 30 * 60 = 63000. For a
    // duration, as above, it is the length, 360 for six minutes.
    quick->add_preset({QStringLiteral("Bus"), TimerMode::Target, 63000});
    PresetsDialog dialog(quick, window.get());
    QCOMPARE(dialog.list->topLevelItemCount(), 2);
    QCOMPARE(dialog.list->topLevelItem(1)->text(1), QStringLiteral("at 17:30"));

    // Changing the item's text does what an edit in the list does, and the dialog must pass it on
    // to the presets at once.
    dialog.list->topLevelItem(0)->setText(0, QStringLiteral("Soft eggs"));
    QCOMPARE(quick->presets().constFirst().name, QStringLiteral("Soft eggs"));
    // An empty name is no name: the old one comes back.
    dialog.list->topLevelItem(0)->setText(0, QStringLiteral("  "));
    QCOMPARE(quick->presets().constFirst().name, QStringLiteral("Soft eggs"));
    QCOMPARE(dialog.list->topLevelItem(0)->text(0), QStringLiteral("Soft eggs"));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.list->setFocus();
    // The Delete key acts on the current row, so Bus is chosen and Soft eggs must be left.
    dialog.list->setCurrentItem(dialog.list->topLevelItem(1));
    QTest::keyClick(dialog.list, Qt::Key_Delete);
    QCOMPARE(quick->presets().size(), 1);
    QCOMPARE(dialog.list->topLevelItemCount(), 1);
    // No row is chosen here: the dialog itself must have made the remaining one current after the
    // removal.
    dialog.removeButton->click();
    QVERIFY(quick->presets().isEmpty());
    QVERIFY(!dialog.removeButton->isEnabled());
}

void TestQuickEntry::newCardTakesTheModeChosenLast()
{
    window->add_timer();
    const TimerId first = window->desk->timers().constFirst().id;
    // With no choice made yet, a new card counts to a time of day.
    QCOMPARE(window->desk->timer(first)->mode, TimerMode::Target);
    QVERIFY(window->desk->set_mode(first, TimerMode::Duration, fakeNow));
    window->add_timer();
    QCOMPARE(window->desk->timers().constLast().mode, TimerMode::Duration);
    // A typed clock time is no choice of mode for the cards after it.
    window->quickEntry->field->setText(QStringLiteral("bus at 17:30"));
    // Adds a target card between the two blank ones, to show that the next blank card does not
    // simply copy the last one.
    QVERIFY(window->quickEntry->enter(false));
    window->add_timer();
    QCOMPARE(window->desk->timers().constLast().mode, TimerMode::Duration);
}

void TestQuickEntry::startButtonResumesAPausedCard()
{
    window->quickEntry->field->setText(QStringLiteral("pasta 6m"));
    QVERIFY(window->quickEntry->enter(true));
    const TimerId id = window->desk->timers().constFirst().id;
    TimerWidget *card = window->card_of(id);
    QVERIFY(card);
    QCOMPARE(card->startButton->accessibleName(), QStringLiteral("Start Pasta"));

    fakeNow += seconds(16);
    QVERIFY(window->desk->pause(id, fakeNow));
    // After 16 seconds 345 are left, one more than 360 - 16 = 344.
    QCOMPARE(*window->desk->timer(id)->paused_seconds_left, 345);
    QCOMPARE(card->startButton->accessibleName(), QStringLiteral("Resume Pasta"));
    QCOMPARE(card->startButton->toolTip(), QStringLiteral("Resume Pasta"));

    // Minutes later, ▶ goes on from what the card held, not from 6 minutes.
    fakeNow += minutes(5);
    card->startButton->click();
    const Timer *t = window->desk->timer(id);
    QVERIFY(t->running && !t->paused());
    // No 600 milliseconds are added here: a resumed timer must show the held 345 at the very
    // moment of the click.
    QCOMPARE(t->state_at(window->desk->settings(), fakeNow).seconds_left, 345);
    QCOMPARE(card->startButton->accessibleName(), QStringLiteral("Start Pasta"));

    // Not paused, ▶ starts it afresh as before.
    fakeNow += seconds(30);
    card->startButton->click();
    // Going on from before would leave about 345 - 30 = 315, so 360 shows a new start.
    QCOMPARE(window->desk->timer(id)
                 ->state_at(window->desk->settings(), fakeNow + milliseconds(600))
                 .seconds_left,
             360);
}

void TestQuickEntry::cardSavesItselfAsAPreset()
{
    window->quickEntry->field->setText(QStringLiteral("bread at 17:30"));
    QVERIFY(window->quickEntry->enter(false));
    TimerWidget *card = window->card_of(window->desk->timers().constFirst().id);
    QVERIFY(card);
    QVERIFY(card->savePresetAction->text().contains(QStringLiteral("preset")));
    card->savePresetAction->trigger();
    // The name is capitalised and "at" is dropped; 17:30 is again 63000 seconds into the day.
    const QList<QuickTimer> presets{{QStringLiteral("Bread"), TimerMode::Target, 63000}};
    QCOMPARE(window->quick->presets(), presets);
    // The menu must offer the saved preset as soon as it is filled again.
    QVERIFY(action_named(QStringLiteral("Bread, at 17:30")));
}

QTEST_MAIN(TestQuickEntry)
#include "tst_quick_entry.moc"

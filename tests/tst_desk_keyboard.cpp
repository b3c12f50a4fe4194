// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/modeswitchtime.h"
#include "card/timer_widget.h"
#include "desk/add_menu.h"
#include "desk/flow_layout.h"
#include "desk/main_window.h"
#include "desk/quick_entry.h"
#include "desk/undo_bar.h"
#include "drawer/settings_menu.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QtTest>

#include <memory>

using local_clock::make;

namespace {

// The outcome a data row expects from its key; shortcuts_act() switches on it to choose what to
// check. Two rows may share a value, as the Return and Enter rows do with StartsAll.
enum class Effect { AddsTimer, StartsAll, LocksDesk, TogglesDrawer, Quits };

} // namespace

// Makes Effect known to Qt's meta-type system, so that addColumn<Effect>() can store it and QFETCH
// can read it back. The macro has to stand at global scope, which is why it comes after the
// unnamed namespace has closed.
Q_DECLARE_METATYPE(Effect)

// The desk window by keyboard: its shortcuts, Enter and Space on buttons,
// Tab in reading order and a focus that shows.
class TestDeskKeyboard : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shortcuts_act_data();
    void shortcuts_act();
    void file_shortcuts_ask_for_a_file_data();
    void file_shortcuts_ask_for_a_file();
    void tooltips_name_the_keys();
    void enter_and_space_press_the_focused_button_data();
    void enter_and_space_press_the_focused_button();
    void drawer_by_keyboard_takes_and_gives_back_the_focus();
    void escape_is_free_while_the_drawer_is_closed();
    void tab_walks_in_reading_order();
    void focus_shows_on_desk_buttons_data();
    void focus_shows_on_desk_buttons();
    void new_card_takes_the_focus_and_shows_data();
    void new_card_takes_the_focus_and_shows();
    void undo_redo_and_quit_are_actions_with_keys();

private:
    // Jumps the drawer's running slide to its last frame, so a test need not wait for it. The
    // slide must already have been started by open_drawer() or by a key, and tests that check
    // drawer->isHidden() call this first.
    void finish_slide()
    {
        auto *animation = window->settingsMenu->animation;
        animation->setCurrentTime(animation->duration());
    }

    // Built in init() and destroyed in cleanup(), so no cards, lock state or focus carry over from
    // one data row to the next.
    std::unique_ptr<MainWindow> window;
};

void TestDeskKeyboard::init()
{
    // Qt Test runs init() before each test function and again before each of its data rows. The
    // fixed clock is set before the window is built, so that anything the constructor reads from
    // it is already the fixed time.
    local_clock::set_source([] { return make(2026, 12, 16, 9, 5, 7); });
    window = std::make_unique<MainWindow>();
    // With the window's own timer stopped, its timeouts can't change the desk in the middle of a
    // test.
    window->timer->stop();
    window->show();
    // Keyboard focus and window shortcuts need an active window. If the window doesn't become
    // active in time, init() fails and Qt Test skips the test body instead of running it without
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestDeskKeyboard::cleanup()
{
    // The window goes first, so that its destructor still runs with the fixed clock in place; the
    // source is replaced after that.
    window.reset();
    local_clock::set_source({});
}

void TestDeskKeyboard::shortcuts_act_data()
{
    // Column names and types have to match the QFETCH lines in shortcuts_act(); Qt Test looks the
    // values up by name at run time, so a mismatch still compiles.
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<Effect>("effect");

    QTest::newRow("Ctrl+N adds a timer") << QKeySequence(Qt::CTRL | Qt::Key_N) << Effect::AddsTimer;
    QTest::newRow("Ctrl+Shift+Return starts all")
        << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return) << Effect::StartsAll;
    // Qt has separate key codes for the main Return key and the keypad's Enter, so a shortcut
    // bound to one doesn't answer to the other. Hence two rows with the same effect.
    QTest::newRow("Ctrl+Shift+Enter starts all")
        << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Enter) << Effect::StartsAll;
    QTest::newRow("Ctrl+L locks and unlocks")
        << QKeySequence(Qt::CTRL | Qt::Key_L) << Effect::LocksDesk;
    QTest::newRow("F10 opens and closes the drawer")
        << QKeySequence(Qt::Key_F10) << Effect::TogglesDrawer;
    QTest::newRow("Ctrl+Q quits") << QKeySequence(Qt::CTRL | Qt::Key_Q) << Effect::Quits;
}

void TestDeskKeyboard::shortcuts_act()
{
    QFETCH(QKeySequence, key);
    QFETCH(Effect, effect);

    // Whatever has the focus: here the project name field.
    window->projectName->setFocus();
    QTRY_VERIFY(window->projectName->hasFocus());
    SettingsMenu *drawer = window->settingsMenu;
    // Starts recording before the key is sent. In the LocksDesk case one press locks and one
    // unlocks, so exactly 2 signals must arrive; a toggle that reported itself twice would give 4.
    QSignalSpy locks(drawer, &SettingsMenu::lock_changed);

    switch (effect) {
    case Effect::AddsTimer:
        QTest::keySequence(window.get(), key);
        QCOMPARE(window->timers.size(), 1);
        QTest::keySequence(window.get(), key);
        QCOMPARE(window->timers.size(), 2);
        break;
    case Effect::StartsAll:
        // Two cards, so that a shortcut which started just one of them would fail the loop below.
        window->add_timer();
        window->add_timer();
        QTest::keySequence(window.get(), key);
        for (TimerWidget *card : std::as_const(window->timers))
            QVERIFY(card->running);
        break;
    case Effect::LocksDesk:
        QTest::keySequence(window.get(), key);
        QVERIFY(window->settings.lock_desk);
        QVERIFY(drawer->lockCheck->isChecked());
        QCOMPARE(drawer->lockRow->label->text(), QStringLiteral("Unlock desk"));
        QTest::keySequence(window.get(), key);
        QVERIFY(!window->settings.lock_desk);
        QCOMPARE(drawer->lockRow->label->text(), QStringLiteral("Lock desk"));
        QCOMPARE(locks.count(), 2);
        break;
    case Effect::TogglesDrawer:
        QTest::keySequence(window.get(), key);
        QVERIFY(drawer->is_open);
        // Ends the opening slide before F10 is pressed again, so the second press meets a fully
        // open drawer and not one still moving.
        finish_slide();
        QTest::keySequence(window.get(), key);
        finish_slide();
        QVERIFY(!drawer->is_open);
        QVERIFY(drawer->isHidden());
        break;
    case Effect::Quits: {
        // Quit ends the event loop, running timers or not.
        window->add_timer();
        window->start_all_timers();
        // The key is queued to go out once exec() is running. Sent before that, the quit request
        // would find no event loop to end, and exec() would then go on until the watchdog below
        // fires.
        QTimer::singleShot(0, window.get(), [&] { QTest::keySequence(window.get(), key); });
        // A watchdog: if Ctrl+Q doesn't end the loop within 5000 ms, it exits with code 1, so the
        // comparison with 0 fails and the test doesn't hang.
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        stuck.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        break;
    }
    }
}

void TestDeskKeyboard::file_shortcuts_ask_for_a_file_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("title");
    QTest::newRow("Ctrl+S saves") << QKeySequence(Qt::CTRL | Qt::Key_S) << "Save";
    QTest::newRow("Ctrl+O opens") << QKeySequence(Qt::CTRL | Qt::Key_O) << "Open";
}

void TestDeskKeyboard::file_shortcuts_ask_for_a_file()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, title);

    QString seen;
    // The file dialog runs its own loop; look at it from there and cancel it.
    QTimer poll;
    poll.setInterval(10);
    // Runs every 10 ms. While no modal dialog is up the cast yields null and nothing happens; once
    // one is, its title is noted and reject() ends the dialog's loop. The lambda refers to seen,
    // which is declared before poll and so outlives it.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            seen = dialog->windowTitle();
            dialog->reject();
        }
    });
    // Must run before the key is sent, because keySequence() may not return until the dialog has
    // been closed from the timer.
    poll.start();
    QTest::keySequence(window.get(), key);
    // Also covers a dialog that opens only after keySequence() has returned: the check is retried
    // while events, and so the poll timer, keep being handled.
    QTRY_VERIFY(!seen.isEmpty());
    QVERIFY2(seen.contains(title), qPrintable(seen));
}

void TestDeskKeyboard::tooltips_name_the_keys()
{
    // Compares with the key's native spelling, which differs between platforms, so the tooltip has
    // to be made in the same form and not with a fixed text such as "Ctrl+N".
    const auto names = [](QWidget *w, const QKeySequence &key) {
        return w->toolTip().contains(key.toString(QKeySequence::NativeText));
    };
    QVERIFY(names(window->addButton, QKeySequence(Qt::CTRL | Qt::Key_N)));
    QVERIFY(names(window->settingsButton, QKeySequence(Qt::Key_F10)));
    QVERIFY(names(window->settingsMenu->saveButton, QKeySequence(Qt::CTRL | Qt::Key_S)));
    QVERIFY(names(window->settingsMenu->openButton, QKeySequence(Qt::CTRL | Qt::Key_O)));
    QVERIFY(names(window->settingsMenu->startAllButton,
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return)));
    QVERIFY(names(window->settingsMenu->lockCheck, QKeySequence(Qt::CTRL | Qt::Key_L)));
    QVERIFY(names(window->settingsMenu->closeButton, QKeySequence(Qt::Key_Escape)));
    QVERIFY(names(window->undoBar->undoButton, QKeySequence(Qt::CTRL | Qt::Key_Z)));
}

void TestDeskKeyboard::enter_and_space_press_the_focused_button_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");

    // Crosses 3 keys with 4 buttons into 12 rows, named for example "Enter on + Timer". The key is
    // cast to int because the column was declared as int and Qt Test checks the type of each value
    // put in.
    for (const auto &[name, key] :
         {std::pair{"Enter", Qt::Key_Return}, std::pair{"keypad Enter", Qt::Key_Enter},
          std::pair{"Space", Qt::Key_Space}}) {
        for (const char *button : {"+ Timer", "Start ALL", "card's start", "lock switch"})
            QTest::addRow("%s on %s", name, button) << button << int(key);
    }
}

void TestDeskKeyboard::enter_and_space_press_the_focused_button()
{
    QFETCH(QString, button);
    QFETCH(int, key);

    window->add_timer();
    TimerWidget *card = window->timers.first();
    // Start ALL and the lock switch sit in the drawer, and a hidden widget can't hold the focus,
    // so the drawer is opened for all the rows.
    window->settingsMenu->open_drawer();
    finish_slide();

    QAbstractButton *target = nullptr;
    // Asks whether the button has had its effect. It is called before the key, where it must be
    // false, and after it, where it must be true. For "+ Timer" the count goes from the 1 card
    // added above to 2.
    std::function<bool()> pressed;
    if (button == QLatin1String("+ Timer")) {
        target = window->addButton;
        pressed = [&] { return window->timers.size() == 2; };
    } else if (button == QLatin1String("Start ALL")) {
        target = window->settingsMenu->startAllButton;
        pressed = [&] { return card->running; };
    } else if (button == QLatin1String("card's start")) {
        target = card->startButton;
        pressed = [&] { return card->running; };
    } else {
        // Takes whatever name is left, here "lock switch"; a new button name in the data needs its
        // own branch or it would be tested as the lock.
        target = window->settingsMenu->lockCheck;
        pressed = [&] { return window->settings.lock_desk; };
    }
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    QVERIFY(!pressed());

    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(pressed());
}

void TestDeskKeyboard::drawer_by_keyboard_takes_and_gives_back_the_focus()
{
    SettingsMenu *drawer = window->settingsMenu;
    window->projectName->setFocus();
    QTRY_VERIFY(window->projectName->hasFocus());

    QTest::keyClick(window->projectName, Qt::Key_F10);
    QVERIFY(drawer->is_open);
    // Checked before the slide is finished: the focus has to move as the drawer opens, not when it
    // comes to rest.
    QVERIFY(drawer->saveButton->hasFocus());
    finish_slide();

    QTest::keyClick(drawer->saveButton, Qt::Key_Escape);
    finish_slide();
    QVERIFY(!drawer->is_open);
    QVERIFY(drawer->isHidden());
    QVERIFY(window->projectName->hasFocus());
}

void TestDeskKeyboard::escape_is_free_while_the_drawer_is_closed()
{
    // A widget that handles Escape itself gets it while the drawer is closed;
    // with the drawer open, Escape closes the drawer.
    auto *catcher = new QLineEdit(window.get());
    catcher->show();
    int escapes = 0;
    // Counts Escape key presses that reach the field and returns false, so the field still handles
    // them. The filter is a local and dies before the field, which the window owns; Qt drops a
    // destroyed filter by itself.
    struct Catch : QObject {
        int *count;
        explicit Catch(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
                ++*count;
            return false;
        }
    } filter(&escapes);
    catcher->installEventFilter(&filter);
    catcher->setFocus();
    QTRY_VERIFY(catcher->hasFocus());

    QTest::keyClick(catcher, Qt::Key_Escape);
    QCOMPARE(escapes, 1);
    QVERIFY(!window->settingsMenu->is_open);

    window->settingsMenu->open_drawer();
    finish_slide();
    QTest::keyClick(catcher, Qt::Key_Escape);
    // Still 1 although the key was sent straight to the field: the open drawer's shortcut took it
    // before it became a key press there.
    QCOMPARE(escapes, 1);
    finish_slide();
    QVERIFY(!window->settingsMenu->is_open);
}

void TestDeskKeyboard::tab_walks_in_reading_order()
{
    window->add_timer();
    window->add_timer();
    // Handles events still pending from adding the cards before the walk begins.
    QCoreApplication::processEvents();
    window->settingsMenu->open_drawer();
    finish_slide();
    window->projectName->setFocus();
    QTRY_VERIFY(window->projectName->hasFocus());

    QList<QWidget *> visited{window->projectName};
    // Presses Tab until the focus is back at the project name. The limit of 100 keeps the loop
    // finite if it never gets there.
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        // A widget may hand its focus to another one, its proxy. Following the chain to its end
        // records the widget that really takes the keys, so it can be compared with the expected
        // ones.
        while (now && now->focusProxy())
            now = now->focusProxy();
        if (now == window->projectName)
            break;
        // Meeting a widget twice before the start comes round means that Tab is caught in a
        // smaller circle, and the test fails at once.
        QVERIFY2(!visited.contains(now), qPrintable(now ? now->objectName() : QString()));
        visited.append(now);
    }

    // Where each widget belongs: the top row, a card, the drawer.
    const auto part = [&](QWidget *w) {
        for (qsizetype i = 0; i < window->timers.size(); ++i)
            if (window->timers.at(i)->isAncestorOf(w))
                return QStringLiteral("card %1").arg(i);
        return window->settingsMenu->isAncestorOf(w) ? QStringLiteral("drawer")
                                                     : QStringLiteral("top");
    };
    QStringList parts;
    QList<QWidget *> outsideCards;
    for (QWidget *w : std::as_const(visited)) {
        // Adds a part only when it differs from the last one, so the stops top, top, card 0, card
        // 0, card 1, drawer shrink to four entries. A walk that left a part and came back would
        // list it twice and fail the comparison below.
        if (parts.isEmpty() || parts.last() != part(w))
            parts.append(part(w));
        if (!part(w).startsWith(QLatin1String("card")))
            outsideCards.append(w);
    }
    QCOMPARE(parts, (QStringList{"top", "card 0", "card 1", "drawer"}));

    SettingsMenu *d = window->settingsMenu;
    const QList<QWidget *> expected{window->projectName,    window->quickEntry->field,
                                    window->addButton,      window->addMenu->arrow,
                                    window->settingsButton, d->saveButton,
                                    d->openButton,          d->startAllButton,
                                    d->closeButton,         d->infoButton,
                                    d->showClockCheck,      d->showTimerModeCheck,
                                    d->sortUrgentCheck,     d->soundCheck,
                                    d->lockCheck,           d->autostartCheck,
                                    d->autoDeleteCheck};
    const auto objectNames = [](const QList<QWidget *> &list) {
        QStringList out;
        for (const QWidget *w : list)
            out << w->objectName();
        return out;
    };
    // Compared as one string of object names, so a failure prints both orders in readable form and
    // not as pointers.
    QCOMPARE(objectNames(outsideCards).join(QLatin1Char(' ')),
             objectNames(expected).join(QLatin1Char(' ')));
    // Each card's own controls are all on the way.
    for (TimerWidget *card : std::as_const(window->timers))
        for (QWidget *w :
             {static_cast<QWidget *>(card->name), static_cast<QWidget *>(card->startButton),
              static_cast<QWidget *>(card->deleteButton)})
            QVERIFY(visited.contains(w));

    // Shift+Tab walks back.
    QTest::keyClick(window->projectName, Qt::Key_Backtab);
    // The walk ended on the project name, the first stop, so one step back must wrap round to the
    // last one.
    QCOMPARE(QApplication::focusWidget(), d->autoDeleteCheck);
}

void TestDeskKeyboard::focus_shows_on_desk_buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("+ Timer") << "addButton";
    QTest::newRow("menu") << "settingsButton";
}

void TestDeskKeyboard::focus_shows_on_desk_buttons()
{
    QFETCH(QString, button);
    auto *b = window->findChild<QPushButton *>(button);
    QVERIFY(b);
    window->projectName->setFocus();
    QTRY_VERIFY(window->projectName->hasFocus());
    const QSize size = b->size();
    // Taken while the project name has the focus, as the picture to compare the focused one with.
    const QImage unfocused = b->grab().toImage();
    b->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(b->hasFocus());
    const QImage focused = b->grab().toImage();

    // The middle of the top edge, for example (45, 0) on a button 90 wide. It must be white with
    // the focus and another colour without, or a button that is white there anyway would pass.
    const QPoint top(b->width() / 2, 0);
    QCOMPARE(focused.pixelColor(top), QColor(Qt::white));
    QVERIFY(unfocused.pixelColor(top) != QColor(Qt::white));
    // The focus mark may not change the button's size, which would shift the widgets beside it.
    QCOMPARE(b->size(), size);
}

void TestDeskKeyboard::new_card_takes_the_focus_and_shows_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Ctrl+N on an empty desk") << 0 << false;
    QTest::newRow("Ctrl+N on a desk of 30: the new card is scrolled into view") << 30 << false;
    QTest::newRow("+ Timer by Space on a desk of 30") << 30 << true;
}

void TestDeskKeyboard::new_card_takes_the_focus_and_shows()
{
    QFETCH(int, before);
    QFETCH(bool, byButton);
    // Keeps the view small, so that the rows with 30 cards put scrolling to the test.
    window->resize(700, 400);
    for (int i = 0; i < before; ++i)
        window->add_timer();
    QCoreApplication::processEvents();
    // The focus on a card's start button, where a stray Space would restart it.
    if (before > 0) {
        window->timers.first()->startButton->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(window->timers.first()->startButton->hasFocus());
    }

    if (byButton) {
        window->addButton->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(window->addButton->hasFocus());
        QTest::keyClick(window->addButton, Qt::Key_Space);
    } else {
        QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_N));
    }
    QCOMPARE(window->timers.size(), before + 1);
    TimerWidget *card = window->timers.last();
    QTRY_VERIFY(card->name->hasFocus());
    // The whole name must be selected, so that typing replaces it. With the cursor merely placed
    // in the field, "Pasta" would be added to the old name.
    QCOMPARE(card->name->selectedText(), card->name->text());
    // Typing names the new card.
    QTest::keyClicks(card->name, QStringLiteral("Pasta"));
    QCOMPARE(card->name->text(), QStringLiteral("Pasta"));
    // Looks the timer up by its id in the desk's data as well, since the field could show the new
    // name without passing it on.
    QCOMPARE(window->desk->timer(card->timer_id())->name, QStringLiteral("Pasta"));
    const QRect shown = window->scrollArea->viewport()->rect();
    // Puts the card into the viewport's coordinates, where the visible area starts at (0, 0).
    // contains() wants the full rectangle inside, so a card that is partly cut off fails too.
    const QRect where(card->mapTo(window->scrollArea->viewport(), QPoint(0, 0)), card->size());
    QVERIFY2(shown.contains(where), "the new card lies outside the visible desk");
}

void TestDeskKeyboard::undo_redo_and_quit_are_actions_with_keys()
{
    const struct {
        QAction *action;
        QKeySequence key;
    } expected[] = {
        {window->undoAction, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {window->redoAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {window->quitAction, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {window->addTimerAction, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {window->saveAction, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {window->openAction, QKeySequence(Qt::CTRL | Qt::Key_O)},
    };
    for (const auto &[action, key] : expected) {
        QVERIFY(action->shortcuts().contains(key));
        // An action's shortcut works only once the action has been added to a widget, so having
        // the key set is not enough.
        QVERIFY2(window->actions().contains(action), qPrintable(action->text()));
        QVERIFY2(action->toolTip().contains(key.toString(QKeySequence::NativeText)),
                 qPrintable(action->toolTip()));
    }
    // The undo action names what it would take back.
    window->add_timer();
    window->timers.first()->deleteButton->click();
    QVERIFY(window->undoAction->isEnabled());
    QVERIFY2(window->undoAction->text().contains(QStringLiteral("New event deleted")),
             qPrintable(window->undoAction->text()));
}

// Supplies main(), which creates the application and runs the private slots. The moc file is
// included below because a Q_OBJECT class defined in a .cpp file needs its generated code in the
// same unit.
QTEST_MAIN(TestDeskKeyboard)
#include "tst_desk_keyboard.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "contrast.h"
#include "core/local_clock.h"
#include "desk/main_window.h"
#include "card/timer_widget.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace std::chrono;

namespace {

// These tests drive a real desk window with one running card against a clock they set by hand, so
// each expected text can be worked out to the second. The clock source reads the fixture's `now`;
// moving that and running the window's time engine stands in for time passing. Each test starts
// from the same five-minute "Pasta" card and then acts as a user would, by key, menu or command.
// Results are read from the card's widgets and from the desk model behind them. Only the menu
// readability test judges colours from drawn pixels.
const LocalDateTime morning = local_clock::make(2024, 5, 1, 10, 0, 0, 400'000);

QColor counter_colour(const TimerWidget &card)
{
    // Read from the palette, so a test sees a colour change without grabbing an image.
    return card.counter->palette().color(QPalette::WindowText);
}

} // namespace

// Pause, +1 minute and the card's menu and keys: what a card shows while held
// still, and that each command reaches the desk model.
class TestCardPause : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pausedCardShowsItsSecondsStill();
    void commandsReachTheModel_data();
    void commandsReachTheModel();
    void menuOffersWhatApplies_data();
    void menuOffersWhatApplies();
    void keyboardOpensTheCardsMenu_data();
    void keyboardOpensTheCardsMenu();
    void menuDeleteIsTheDeleteButton();
    void menuIsReadableOnTheDesk();
    void lockedDeskIgnoresTheKeys();

private:
    // A shown, active desk with one five-minute duration card "Pasta",
    // started at the morning.
    TimerWidget *pasta_on_desk();
    void tick(seconds after);

    LocalDateTime now;
    // Owns the desk and the cards on it; the card pointers used in the tests are good only while
    // this window lives.
    std::unique_ptr<MainWindow> window;
};

void TestCardPause::init()
{
    now = morning;
    // The source captures `this`, not a time, so assigning `now` later moves the clock without
    // installing a source again.
    local_clock::set_source([this] { return now; });
}

void TestCardPause::cleanup()
{
    // The window goes while the test's clock is still installed; the source is cleared next, so no
    // lambda pointing at this fixture stays behind.
    window.reset();
    local_clock::set_source({});
    // Objects released with deleteLater() wait for an event loop, and none runs here; sending the
    // deferred deletes now keeps them from reaching into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns null when the window never becomes active or the card never shows. QVERIFY can't be used
// in a function that returns a value, so each caller checks the pointer itself. The window has to
// be active for the focus and key tests to work.
TimerWidget *TestCardPause::pasta_on_desk()
{
    window = std::make_unique<MainWindow>();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    window->add_timer();
    TimerWidget *card = window->timers.constLast();
    card->name->setText(QStringLiteral("Pasta"));
    card->minuteCombo->setCurrentIndex(5);
    card->set_mode(QStringLiteral("duration"));
    // Started at 10:00:00.400, the card counts from the next whole second, 10:00:01, so its zero
    // second is 10:05:01. The expected texts rest on this, so mode and minutes are set before the
    // start.
    card->start();
    // The desk lays out a run of new cards after the last of them.
    if (!QTest::qWaitFor([card] { return card->isVisible(); }, 2000))
        return nullptr;
    return card;
}

// `after` is measured from `morning`, not from the last tick: tick(48) twice stays at the same
// moment. The clock moves first, so the engine runs at the new time.
void TestCardPause::tick(seconds after)
{
    now = morning + after;
    window->update_time_engine();
}

void TestCardPause::pausedCardShowsItsSecondsStill()
{
    TimerWidget *card = pasta_on_desk();
    QVERIFY(card);
    tick(seconds(48));
    // At 10:00:48 there are 4 min 13 s left to 10:05:01.
    QCOMPARE(card->counter->text(), QStringLiteral("00:04:13"));
    card->pause_or_resume();
    // The same moment again, so the card is redrawn as paused with no time gone by.
    tick(seconds(48));
    QCOMPARE(card->counter->text(), QStringLiteral("00:04:13 PAUSED"));
    // Ten minutes is longer than the 4:13 left, so a countdown still running underneath would show
    // overtime here.
    tick(seconds(600));
    QCOMPARE(card->counter->text(), QStringLiteral("00:04:13 PAUSED"));
    // Subdued, but readable on the card's background, and said in words.
    const QColor muted = counter_colour(*card);
    QCOMPARE(muted, QColor(QString::fromLatin1(TimerWidget::pausedColour)));
    QCOMPARE(card->border_color(), QString::fromLatin1(TimerWidget::pausedColour));
    QVERIFY2(contrast(muted, QColor(QStringLiteral("#111"))) >= 4.5,
             qPrintable(QString::number(contrast(muted, QColor(QStringLiteral("#111"))))));
    QVERIFY(card->accessibleDescription().contains(QStringLiteral("Paused")));
    QVERIFY(card->accessibleDescription().contains(QStringLiteral("00:04:13")));

    card->pause_or_resume();
    tick(seconds(605));
    // Resumed at 600 s and ticked at 605 s, the card has lost only those five seconds: 4:13
    // becomes 4:08.
    QCOMPARE(card->counter->text(), QStringLiteral("00:04:08"));
    QVERIFY(counter_colour(*card) != muted);
    QVERIFY(card->accessibleDescription().isEmpty());
}

void TestCardPause::commandsReachTheModel_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("inNameField"); // else on the start button
    QTest::addColumn<QString>("change");
    QTest::newRow("Ctrl+P pauses") << QKeySequence(Qt::CTRL | Qt::Key_P) << false << "Pasta paused";
    QTest::newRow("Ctrl+P also while typing the name")
        << QKeySequence(Qt::CTRL | Qt::Key_P) << true << "Pasta paused";
    QTest::newRow("Ctrl+Plus adds a minute")
        << QKeySequence(Qt::CTRL | Qt::Key_Plus) << false << "Pasta +1 minute";
    QTest::newRow("Ctrl+= adds a minute")
        << QKeySequence(Qt::CTRL | Qt::Key_Equal) << true << "Pasta +1 minute";
    QTest::newRow("Ctrl+D duplicates")
        << QKeySequence(Qt::CTRL | Qt::Key_D) << true << "Pasta duplicated";
    QTest::newRow("Ctrl+R restarts")
        << QKeySequence(Qt::CTRL | Qt::Key_R) << false << "Pasta restarted";
}

void TestCardPause::commandsReachTheModel()
{
    QFETCH(QKeySequence, key);
    QFETCH(bool, inNameField);
    QFETCH(QString, change);
    TimerWidget *card = pasta_on_desk();
    QVERIFY(card);
    tick(seconds(10));
    QWidget *focus = inNameField ? static_cast<QWidget *>(card->name) : card->startButton;
    focus->setFocus();
    // Focus can arrive late, and the keys must go to the widget the row names, so wait for it.
    QTRY_VERIFY(focus->hasFocus());
    const QString nameBefore = card->name->text();
    QList<DeskChange> changes;
    // Connected after the card was set up and started, so only what the key does is collected.
    connect(window->desk, &DeskModel::recorded, this,
            [&changes](const DeskChange &c) { changes.append(c); });
    QTest::keySequence(focus, key);
    // Exactly one: a key that reached the command twice, or not at all, fails here.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.constFirst().text, change);
    QCOMPARE(card->name->text(), nameBefore); // the field took no key
}

void TestCardPause::menuOffersWhatApplies_data()
{
    QTest::addColumn<int>("state"); // 0 stopped, 1 counting, 2 paused, 3 overtime
    QTest::addColumn<QString>("pauseText");
    QTest::addColumn<bool>("pauseEnabled");
    QTest::addColumn<QString>("restartText");
    QTest::addColumn<bool>("plusMinuteEnabled");
    QTest::newRow("stopped") << 0 << "Pause" << false << "Start" << false;
    QTest::newRow("counting") << 1 << "Pause" << true << "Restart" << true;
    QTest::newRow("paused") << 2 << "Resume" << true << "Restart" << true;
    QTest::newRow("overtime: nothing to pause") << 3 << "Pause" << false << "Restart" << true;
}

void TestCardPause::menuOffersWhatApplies()
{
    QFETCH(int, state);
    QFETCH(QString, pauseText);
    QFETCH(bool, pauseEnabled);
    QFETCH(QString, restartText);
    QFETCH(bool, plusMinuteEnabled);
    TimerWidget *card = pasta_on_desk();
    QVERIFY(card);
    if (state == 0) {
        // The Pasta card is already counting, so the stopped state needs a second card that was
        // never started.
        window->add_timer();
        card = window->timers.constLast();
    }
    // 400 s is past the zero second at 301 s, so the card is in overtime; at 10 s it is still
    // counting.
    tick(seconds(state == 3 ? 400 : 10));
    if (state == 2)
        card->pause_or_resume();
    QContextMenuEvent event(QContextMenuEvent::Mouse, card->counter->geometry().center(),
                            card->mapToGlobal(card->counter->geometry().center()));
    // sendEvent() delivers at once, and the checks below run with the menu open, so opening it
    // must not block until it closes.
    QApplication::sendEvent(card, &event);
    QVERIFY(card->menu);
    QTRY_VERIFY(card->menu->isVisible());
    // Adding or removing an entry means changing this count too.
    QCOMPARE(card->menu->actions().size(), 7); // six and a separator
    QCOMPARE(card->pauseAction->text(), pauseText);
    QCOMPARE(card->pauseAction->isEnabled(), pauseEnabled);
    QCOMPARE(card->restartAction->text(), restartText);
    QCOMPARE(card->plusMinuteAction->isEnabled(), plusMinuteEnabled);
    QVERIFY(card->duplicateAction->isEnabled() && card->deleteAction->isEnabled());
    QVERIFY(card->savePresetAction->isEnabled());
    for (QAction *a : card->menu->actions()) {
        if (!a->isSeparator())
            QVERIFY(!a->text().isEmpty() && !a->toolTip().isEmpty());
    }
    QVERIFY(!card->menu->accessibleName().isEmpty());
    card->menu->close();
}

void TestCardPause::keyboardOpensTheCardsMenu_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("Menu key") << QKeySequence(Qt::Key_Menu);
    QTest::newRow("Shift+F10") << QKeySequence(Qt::SHIFT | Qt::Key_F10);
}

void TestCardPause::keyboardOpensTheCardsMenu()
{
    QFETCH(QKeySequence, key);
    TimerWidget *card = pasta_on_desk();
    QVERIFY(card);
    // The name field has a menu of its own; the keys open the card's.
    card->name->setFocus();
    QTRY_VERIFY(card->name->hasFocus());
    QTest::keySequence(card->name, key);
    QVERIFY(card->menu);
    QTRY_VERIFY(card->menu->isVisible());
    // Chosen from the menu by the keyboard: the first entry, Pause.
    QTest::keyClick(card->menu, Qt::Key_Down);
    // The model is asked through the card's id, which shows that the choice went past the widget.
    QTest::keyClick(card->menu, Qt::Key_Return);
    QTRY_VERIFY(window->desk->timer(card->timer_id())->paused());
}

void TestCardPause::menuDeleteIsTheDeleteButton()
{
    TimerWidget *card = pasta_on_desk();
    QVERIFY(card);
    // Taken before the deletion, after which the card is not touched again.
    const TimerId id = card->timer_id();
    QSignalSpy removed(window->desk, &DeskModel::timer_removed);
    // Triggered without opening the menu, so the action has to exist before the menu is first
    // shown.
    card->deleteAction->trigger();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).value<DeskModel::Removal>(), DeskModel::Removal::ByUser);
    QVERIFY(!window->desk->timer(id));
    // Taken back as a deletion is.
    QVERIFY(window->undo_remove());
    // Undo has to bring the timer back under the same id, not as a new one.
    QVERIFY(window->desk->timer(id));
}

void TestCardPause::lockedDeskIgnoresTheKeys()
{
    TimerWidget *card = pasta_on_desk();
    QVERIFY(card);
    window->_lock_changed(true);
    card->name->setFocus();
    QTRY_VERIFY(card->name->hasFocus());
    // Spied on only after the lock is set, so changes made by locking don't count.
    QSignalSpy modified(window->desk, &DeskModel::modified);
    for (const QKeySequence &key :
         {QKeySequence(Qt::CTRL | Qt::Key_P), QKeySequence(Qt::CTRL | Qt::Key_Plus),
          QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::CTRL | Qt::Key_R)})
        QTest::keySequence(card->name, key);
    QCOMPARE(modified.count(), 0);
}

namespace {

// The text of a menu entry as drawn: against the entry's most common colour,
// the drawn colour that stands out most from it.
struct Drawn {
    QColor background;
    QColor text;
};

// Counts every pixel colour in the entry and takes the most frequent as background. Smoothed glyph
// edges give many in-between colours, so the text is the colour with the highest contrast to it.
Drawn drawn_entry(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    // QRect's bottom() and right() are the last pixels inside, hence `<=`: top 4 and height 20 end
    // at 23.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // Text starts as the background, so an entry drawn in a single colour comes back with both the
    // same and fails the contrast check.
    Drawn drawn{QColor(background), QColor(background)};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (contrast(QColor(it.key()), drawn.background) > contrast(drawn.text, drawn.background))
            drawn.text = QColor(it.key());
    }
    return drawn;
}

} // namespace

void TestCardPause::menuIsReadableOnTheDesk()
{
    TimerWidget *card = pasta_on_desk();
    QVERIFY(card);
    card->show_menu(card->mapToGlobal(card->counter->geometry().center()));
    QMenu *menu = card->menu;
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    // Pause and Delete can be chosen; on a counting card nothing is disabled,
    // so the test disables one entry itself to see the disabled look.
    card->duplicateAction->setEnabled(false);
    menu->setActiveAction(card->deleteAction);
    // One picture, taken after both changes, holds the normal, disabled and highlighted looks
    // together.
    const QImage image = menu->grab().toImage();
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const Drawn drawn = drawn_entry(image, menu->actionGeometry(action));
        const QByteArray what = action->text().toUtf8();
        QVERIFY2(contrast(drawn.text, drawn.background) >= 4.5, what.constData());
        // Delete is the active entry, so its background is the highlight and may be lighter than
        // the menu.
        if (action != card->deleteAction) {
            // The menu is as dark as the desk under it, not a light box on it.
            QVERIFY2(relative_luminance(drawn.background) < 0.02, what.constData());
        }
    }
    menu->close();
}

QTEST_MAIN(TestCardPause)
#include "tst_card_pause.moc"

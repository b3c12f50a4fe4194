// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/flow_layout.h"
#include "desk/main_window.h"
#include "card/modeswitchtime.h"
#include "drawer/settings_menu.h"
#include "card/timer_widget.h"
#include "desk/undo_bar.h"

#include "desk_screen.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

using local_clock::make;
using namespace std::chrono;

namespace {

// Everything written to standard output while fn runs.
template <typename Fn> QByteArray capture_stdout(Fn fn)
{
    // Text already waiting in stdio's buffer belongs to the time before fn, so it is pushed out
    // first; otherwise it would end up in the captured file.
    std::fflush(stdout);
    QTemporaryFile file;
    if (!file.open())
        return "cannot capture";
    // The duplicate keeps the real output reachable, because the dup2() below makes the standard
    // descriptor number refer to the file instead.
    const int saved = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
    fn();
    // This flush has to come before the descriptor is put back: lines still buffered would go to
    // the real output and be missing from the result.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    // Descriptors made by dup2() share one file position, which now stands behind the text fn
    // wrote, so reading needs a rewind.
    file.seek(0);
    return file.readAll();
}

// Each picker's rows start at 00 and go up by one, so the row index is the value itself: 8, 30, 0
// picks 08:30:00. A running card keeps its target until it is started again.
void set_pickers(TimerWidget *card, int h, int m, int s)
{
    card->hourCombo->setCurrentIndex(h);
    card->minuteCombo->setCurrentIndex(m);
    card->secondCombo->setCurrentIndex(s);
}

// Reads the order from the layout rather than from w.timers, since sorting rearranges the layout
// and leaves the list in creation order.
QList<QWidget *> screen_order(const MainWindow &w)
{
    QList<QWidget *> order;
    for (int i = 0; i < w.timerArea->count(); ++i)
        order << w.timerArea->itemAt(i)->widget();
    return order;
}

// QCOMPARE wants the same type on both sides, so a list of cards is turned into the widget list
// that screen_order() returns.
QList<QWidget *> widgets(const QList<TimerWidget *> &cards)
{
    return QList<QWidget *>(cards.begin(), cards.end());
}

// Carries out pending deleteLater() calls for every object at once. A test that stays inside its
// own function does not return to the event loop that would otherwise do it.
void flush_deletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Tests of the whole desk window under a clock that stands still. A test moves time by assigning
// fakeNow and then calls update_time_engine() itself to get a tick, so what each tick sees is
// exact to the microsecond.
class TestDesk : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function, and again for each data
    // row, so no row inherits a clock moved by another.
    void init();
    void cleanup();

    void cardsOnTheDeskWearTheirOwnLook();
    void cardWidgetsAreNotStyledBySheets();
    void deskLooksAsStyledBySheets_data();
    void deskLooksAsStyledBySheets();
    void newCardFollowsTheDeskSettings_data();
    void newCardFollowsTheDeskSettings();
    void handlersApplyToEveryCard();
    void handlersWorkWithoutCards();
    void deleteButtonRemovesTheCardLater();
    void removalDuringATick_data();
    void removalDuringATick();
    void autoDeleteTurnedOnRemovesExpiredCardsOnce();
    void loweringTheDelayRemovesOnTheNextTick();
    void sortPutsUrgentCardsFirst();
    void sortKeepsCreationOrderForEqualTargets();
    void sortOnlyWhenTurnedOn();
    void lockWritesTwoLines_data();
    void lockWritesTwoLines();
    void startAllRestartsRunningCards();
    void showClockKeepsTheTickWriting();
    void tickReadsTheClockOnceAndUpdatesCardsFirst();
    void cardsWrapWithoutAHorizontalScrollBar();

private:
    // The clock source reads this member through the captured this pointer, so an assignment
    // counts from the very next reading.
    LocalDateTime fakeNow;
};

void TestDesk::init()
{
    // The 400 ms matter: a start between two full seconds counts from the next one, so a card
    // started now begins its countdown at 08:00:01.
    fakeNow = make(2026, 12, 16, 8, 0, 0, 400000);
    local_clock::set_source([this] { return fakeNow; });
}

void TestDesk::cleanup()
{
    // The source set in init() refers to this object and its fake time, so it is taken out first.
    // Cards still waiting for deletion are then destroyed here and do not reach into the next
    // test.
    local_clock::set_source({});
    flush_deletions();
}

// The desk's own sheet (its buttons, its black scroll area) must not dress
// the cards: their buttons keep their colours and glyphs, their labels show
// the card's background.
void TestDesk::cardsOnTheDeskWearTheirOwnLook()
{
    MainWindow w;
    w.resize(900, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.add_timer();
    TimerWidget *card = w.timers.first();
    QTRY_VERIFY(card->isVisible());
    QCoreApplication::processEvents();
    // The whole window is grabbed, not the single card, so the picture includes whatever the
    // parents' styles do to the card.
    const QImage shot = w.grab().toImage();
    // The grabbed image is measured in device pixels while widget positions are logical. At a
    // ratio of 2, the window point (10, 20) is read at pixel (20, 40).
    const qreal scale = shot.devicePixelRatio();
    const auto at = [&](QWidget *widget, QPoint p) {
        const QPoint inWindow = widget->mapTo(&w, p);
        return shot.pixelColor(int(inWindow.x() * scale), int(inWindow.y() * scale));
    };
    // One pixel in from the left at half height is still inside the button but clear of the glyph
    // in its middle, so the plain background colour is expected there.
    const QPoint edge(1, card->startButton->height() / 2);
    QCOMPARE(at(card->startButton, edge), QColor(0x00, 0xaa, 0xff));
    QCOMPARE(at(card->deleteButton, edge), QColor(0xff, 0x00, 0x00));
    // The glyphs fit: the middle of a button is not all its background.
    int glyph = 0;
    // Counts the pixels along the button's middle row that are not background. Four pixels at
    // either end are left out, so that an edge cannot pass for a glyph.
    for (int x = 4; x < card->startButton->width() - 4; ++x)
        glyph += at(card->startButton, QPoint(x, card->startButton->height() / 2)) !=
                 QColor(0x00, 0xaa, 0xff);
    QVERIFY(glyph > 0);
    // Beside the counter's text: the card's background, not the desk's black.
    QCOMPARE(at(card->counter, QPoint(1, 1)), QColor(0x11, 0x11, 0x11));
}

// Qt's style-sheet engine styles every widget below one with a sheet, and
// keeps some 10 KB of its work per widget: no card widget may be under it,
// its popup lists included. The desk's own buttons are.
void TestDesk::cardWidgetsAreNotStyledBySheets()
{
    MainWindow w;
    QVERIFY(show_still_desk(w));
    w.add_timer();
    w.add_timer();
    // One started and one unstarted card put both looks under test.
    w.timers.last()->start();
    w.update_time_engine();
    settle();
    TimerWidget *card = w.timers.first();
    // A picker's list is not created until its popup is first opened, so without this the search
    // for child widgets below would not find it.
    card->hourCombo->showPopup();
    settle();
    card->hourCombo->hidePopup();
    QList<QWidget *> widgets;
    for (TimerWidget *c : std::as_const(w.timers))
        widgets << c << c->findChildren<QWidget *>();
    // Guards the loop below, which would pass without checking anything if the search came back
    // empty.
    QVERIFY(widgets.size() > 28);
    for (QWidget *widget : std::as_const(widgets))
        QVERIFY2(!widget->testAttribute(Qt::WA_StyleSheet),
                 qPrintable(widget->objectName() + QLatin1Char(' ') +
                            QLatin1String(widget->metaObject()->className())));
    // The opposite case: the attribute does get set on a widget that has a sheet, so its absence
    // on the cards means something.
    QVERIFY(w.addButton->testAttribute(Qt::WA_StyleSheet));
}

namespace {

// The desk styled the way it was before nothing above its cards carried a
// style sheet: the window's sheet, the scroll area's, and the cards' look on
// the cards' parent.
void style_by_sheets(MainWindow &w)
{
    // This sheet applies to every widget below the window, cards included, which is why the
    // narrower sheets that follow have to set the differences again.
    w.setStyleSheet(QStringLiteral(R"(
QWidget#mainWindow {
    background-color: #000;
    color: white;
    font-family: Arial;
}
QScrollArea {
    background-color: #000;
    border: none;
}
QScrollArea QWidget {
    background-color: #000;
}
QPushButton {
    background-color: #00aaff;
    color: black;
    border: none;
    border-radius: 8px;
    padding: 8px 15px;
    font-weight: bold;
}
QPushButton:hover {
    background-color: #666;
    color: #00aaff;
}
QPushButton:focus {
    border: 2px solid white;
    padding: 6px 13px;
}
)"));
    // The scroll bar's sheet moves up to the scroll area. It must be copied before the next line
    // clears it.
    w.scrollArea->setStyleSheet(w.scrollArea->verticalScrollBar()->styleSheet());
    w.scrollArea->verticalScrollBar()->setStyleSheet(QString());
    w.timerContainer->setStyleSheet(TimerWidget::look());
    // A widget's own sheet wins over an ancestor's, so the button's is emptied to let the window's
    // QPushButton rules take effect.
    w.addButton->setStyleSheet(QString());
    w.settingsButton->setStyleSheet(QStringLiteral("QPushButton:hover { color: black; }"));
    // Everything ahead of the undo bar's own frame rule is cut off, leaving the buttons there to
    // the window's sheet. If the marker text were absent, indexOf() would give -1 and mid(-1)
    // would keep the whole sheet.
    QString undoSheet = w.undoBar->styleSheet();
    const qsizetype buttons = undoSheet.indexOf(QLatin1String("QFrame#undoBar {"));
    w.undoBar->setStyleSheet(undoSheet.mid(buttons));
}

} // namespace

void TestDesk::deskLooksAsStyledBySheets_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<QString>("extra");
    QTest::newRow("empty") << 0 << "";
    QTest::newRow("cards, some running") << 3 << "";
    QTest::newRow("cards past the window, with the scroll bar") << 30 << "";
    QTest::newRow("pointer over the add button") << 1 << "hover";
    QTest::newRow("a button with the focus") << 1 << "focus";
    QTest::newRow("undo bar") << 3 << "undo";
    QTest::newRow("drawer open") << 2 << "drawer";
    QTest::newRow("a picker's list open") << 2 << "list";
}

// What the screen shows of the desk, card, buttons, scroll bar, undo bar and
// drawer, is what the style sheets it used to carry gave.
void TestDesk::deskLooksAsStyledBySheets()
{
    // Builds the same scene twice, first as the desk styles itself and then through
    // style_by_sheets(), photographs both from the screen and compares them pixel by pixel.
    QFETCH(int, cards);
    QFETCH(QString, extra);
    // A text cursor that does not blink shows the same in both pictures.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    // A failing QVERIFY returns from the function at once, so the application-wide flash time is
    // restored by a guard and not by a last line.
    const auto restore = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
    QImage shots[2];
    for (int styled = 0; styled < 2; ++styled) {
        // The window lives for one round, so the first is gone before the second is shown and
        // photographed.
        MainWindow w;
        if (styled)
            style_by_sheets(w);
        QVERIFY(show_still_desk(w));
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Cards with an odd index are started: of three cards just the middle one runs, of thirty
        // every second one. The tick after each start gives the card its running look before the
        // picture.
        for (int i = 0; i < cards; ++i) {
            w.add_timer();
            if (i % 2) {
                w.timers.last()->start();
                w.update_time_engine();
            }
        }
        settle();
        // The pointer comes from elsewhere: the other window left it where
        // the button is.
        QTest::mouseMove(&w, QPoint(5, 300));
        if (extra == QLatin1String("hover"))
            QTest::mouseMove(w.addButton, w.addButton->rect().center());
        else if (extra == QLatin1String("focus"))
            w.addButton->setFocus(Qt::TabFocusReason);
        else if (extra == QLatin1String("undo"))
            w.remove_timer(w.timers.at(1));
        else if (extra == QLatin1String("drawer"))
            w.settingsMenu->open_drawer();
        else if (extra == QLatin1String("list"))
            w.timers.first()->minuteCombo->showPopup();
        QTest::qWait(extra == QLatin1String("drawer") ? 500 : 50);
        settle();
        shots[styled] = on_screen(&w);
        // The popup is a top-level window of its own and so is not part of the desk's picture. It
        // is photographed separately and set to the right of it.
        if (extra == QLatin1String("list")) {
            // The list, its scroll bar and its current item, below the window.
            QWidget *list = w.timers.first()->minuteCombo->view()->window();
            QVERIFY(list->isVisible());
            const QImage popup = on_screen(list);
            // As wide as both pictures together and as high as the taller one.
            QImage both(shots[styled].width() + popup.width(),
                        std::max(shots[styled].height(), popup.height()), QImage::Format_RGB32);
            // A new QImage holds undefined pixels. Without the fill, the strip under the shorter
            // picture could differ between the rounds by chance.
            both.fill(Qt::black);
            QPainter painter(&both);
            painter.drawImage(0, 0, shots[styled]);
            painter.drawImage(shots[styled].width(), 0, popup);
            painter.end();
            shots[styled] = both;
            w.timers.first()->minuteCombo->hidePopup();
        }
    }
    // Sizes are compared first because the loops below use the first picture's bounds for both.
    QCOMPARE(shots[0].size(), shots[1].size());
    int differ = 0;
    QPoint first(-1, -1);
    // The counter is raised only for a pixel that differs, and its old value is 0 just once, so
    // first keeps the topmost difference. With differences at (5,2), (6,2) and (1,3), differ ends
    // at 3 and first at (5,2).
    for (int y = 0; y < shots[0].height(); ++y)
        for (int x = 0; x < shots[0].width(); ++x)
            if (shots[0].pixel(x, y) != shots[1].pixel(x, y) && differ++ == 0)
                first = QPoint(x, y);
    // On a mismatch both pictures are written to the working directory, with blanks in the row's
    // name replaced: "undo bar" gives desk-look-undo_bar.png and desk-look-undo_bar-expected.png.
    if (differ) {
        shots[0].save(QStringLiteral("desk-look-%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
        shots[1].save(QStringLiteral("desk-look-%1-expected.png").arg(QTest::currentDataTag()).replace(' ', '_'));
    }
    QVERIFY2(differ == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at %2,%3")
                                         .arg(differ)
                                         .arg(first.x())
                                         .arg(first.y())));
}

void TestDesk::newCardFollowsTheDeskSettings_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("autoDelete");
    QTest::addColumn<int>("delay");
    // Three values are needed because the setting is an optional: a desk where the switch was
    // never touched holds no value, which is not the same as holding true.
    QTest::addColumn<int>("timerMode"); // -1 never switched, 0 hidden, 1 shown

    QTest::newRow("fresh desk") << false << false << 10 << -1;
    QTest::newRow("locked, auto delete on, timer mode hidden") << true << true << 42 << 0;
    QTest::newRow("timer mode shown again") << false << true << 0 << 1;
}

void TestDesk::newCardFollowsTheDeskSettings()
{
    QFETCH(bool, locked);
    QFETCH(bool, autoDelete);
    QFETCH(int, delay);
    QFETCH(int, timerMode);

    // The settings are changed while the desk is still empty, so the card can only get them when
    // it is added, not from a handler that walks the existing cards.
    MainWindow w;
    w._lock_changed(locked);
    w._auto_delete_changed(autoDelete);
    w._auto_delete_delay_changed(delay);
    if (timerMode >= 0)
        w._show_timer_mode_changed(timerMode == 1);
    QCOMPARE(w.settings.show_timer_mode.has_value(), timerMode >= 0);

    w.addButton->click();
    QCOMPARE(w.timers.size(), 1);
    TimerWidget *card = w.timers.first();
    QCOMPARE(screen_order(w), QList<QWidget *>{card});
    QCOMPARE(card->parentWidget(), w.timerContainer);
    QCOMPARE(card->auto_delete, autoDelete);
    QCOMPARE(card->auto_delete_delay, delay);
    // The window is never shown here, so isVisible() would be false in any case; isVisibleTo()
    // tells whether the switch would appear if the card did. Both -1 and 1 expect it.
    QCOMPARE(card->modeSwitch->isVisibleTo(card), timerMode != 0);
    QCOMPARE(card->name->isReadOnly(), locked);
    QCOMPARE(card->startButton->isEnabled(), !locked);
    QVERIFY(!card->running);
    QVERIFY(!card->target);
}

void TestDesk::handlersApplyToEveryCard()
{
    MainWindow w;
    // Here the cards come first and the settings after, the reverse of
    // newCardFollowsTheDeskSettings().
    for (int i = 0; i < 3; ++i)
        w.add_timer();

    w._auto_delete_changed(true);
    w._auto_delete_delay_changed(77);
    w._show_timer_mode_changed(false);
    w._lock_changed(true);
    w._vibration_changed(true);
    for (TimerWidget *card : std::as_const(w.timers)) {
        QVERIFY(card->auto_delete);
        QCOMPARE(card->auto_delete_delay, 77);
        QVERIFY(!card->modeSwitch->isVisibleTo(card));
        QVERIFY(card->name->isReadOnly());
        QVERIFY(!card->deleteButton->isEnabled());
    }
    QVERIFY(w.settings.vibration);
    QCOMPARE(w.settings.auto_delete_delay, 77);

    // Switching both back shows that hiding and locking leave nothing behind on a card.
    w._show_timer_mode_changed(true);
    w._lock_changed(false);
    for (TimerWidget *card : std::as_const(w.timers)) {
        QVERIFY(card->modeSwitch->isVisibleTo(card));
        QVERIFY(!card->name->isReadOnly());
        QVERIFY(card->deleteButton->isEnabled());
    }
}

void TestDesk::handlersWorkWithoutCards()
{
    MainWindow w;
    w._show_clock_changed(false);
    QVERIFY(!w.settings.show_clock);
    // The window is not shown, so isHidden() is asked: it reports an explicit hide, while
    // isVisible() would be false either way.
    QVERIFY(w.clock->isHidden());
    w._sort_urgent_changed(true);
    QVERIFY(w.settings.sort_urgent);
    w._auto_delete_changed(true);
    w._auto_delete_delay_changed(0);
    QVERIFY(w.settings.auto_delete);
    QCOMPARE(w.settings.auto_delete_delay, 0);
    // Only the lock handler runs inside the capture, so the comparison also fails if it writes
    // anything beyond its two lines.
    const QByteArray out = capture_stdout([&] { w._lock_changed(true); });
    QCOMPARE(out, QByteArray("LOCK DESK = True\nTIMERS = 0\n"));
    QVERIFY(w.settings.lock_desk);
}

void TestDesk::deleteButtonRemovesTheCardLater()
{
    MainWindow w;
    w.add_timer();
    w.add_timer();
    // A QPointer turns null when its object is destroyed, which lets the test tell a card that has
    // left the desk from one that no longer exists.
    QPointer<TimerWidget> first = w.timers.first();
    TimerWidget *second = w.timers.last();

    first->deleteButton->click();
    // The card is out of the list and the layout as soon as the click returns; the object itself
    // goes later, since the click comes from the card's own button.
    QCOMPARE(w.timers, QList<TimerWidget *>{second});
    QCOMPARE(screen_order(w), QList<QWidget *>{second});
    QVERIFY(first); // still alive until control returns to the event loop
    flush_deletions();
    QVERIFY(!first);

    // A second request for a card no longer on the desk is harmless.
    w.remove_timer(second);
    // The pointer is still valid here: the first call leaves the destruction to the event loop,
    // and nothing has flushed it in between.
    w.remove_timer(second);
    QVERIFY(w.timers.isEmpty());
    QCOMPARE(w.timerArea->count(), 0);
}

void TestDesk::removalDuringATick_data()
{
    QTest::addColumn<QList<int>>("removed");
    QTest::newRow("first card") << QList<int>{0};
    QTest::newRow("middle card") << QList<int>{2};
    QTest::newRow("last card") << QList<int>{4};
    QTest::newRow("two cards, adjacent") << QList<int>{1, 2};
    QTest::newRow("every card") << QList<int>{0, 1, 2, 3, 4};
}

void TestDesk::removalDuringATick()
{
    QFETCH(QList<int>, removed);

    // Five duration-0 cards started at 08:00:00.400 are one second into
    // overtime at 08:00:02, where auto delete with a delay of 1 takes them;
    // those restarted at 08:00:01.500 are at their zero second there, and
    // blink, which flips blink_state once per update.
    MainWindow w;
    // A start counts from the next full second. Started at 08:00:00.400, a zero-length card has
    // its zero second at 08:00:01, so at 08:00:02.100 its overtime is 1, which reaches the delay
    // of 1.
    w._auto_delete_changed(true);
    w._auto_delete_delay_changed(1);
    for (int i = 0; i < 5; ++i) {
        w.add_timer();
        w.timers.last()->set_mode(QStringLiteral("duration"));
    }
    w.start_all_timers();
    fakeNow = make(2026, 12, 16, 8, 0, 1, 500000);
    // Restarting a card moves its zero second to 08:00:02 and so spares it; the ones listed in the
    // row keep the old start and expire.
    for (int i = 0; i < 5; ++i) {
        if (!removed.contains(i))
            w.timers[i]->start();
    }
    fakeNow = make(2026, 12, 16, 8, 0, 2, 100000);

    // A copy, because the tick takes cards out of w.timers and the checks below go by the original
    // positions.
    const QList<TimerWidget *> before = w.timers;
    QList<QPointer<TimerWidget>> guards;
    QList<bool> blinks;
    for (TimerWidget *card : before) {
        guards << card;
        blinks << card->blink_state;
    }
    // Two signals are counted: timer_removed comes once for each timer, recorded once for the
    // whole change. Removing cards 1 and 2 gives 2 and 1.
    QSignalSpy gone(w.desk, &DeskModel::timer_removed);
    QSignalSpy changes(w.desk, &DeskModel::recorded);

    w.update_time_engine();

    QList<TimerWidget *> remaining;
    for (int i = 0; i < before.size(); ++i) {
        QVERIFY(guards[i]); // nothing is destroyed inside the tick
        if (!removed.contains(i)) {
            remaining << before[i];
            // A second update in the same tick would flip the state back and so show up here as no
            // change.
            QCOMPARE(before[i]->blink_state, !blinks[i]); // updated exactly once
            QCOMPARE(before[i]->counter->text(), QStringLiteral("00:00:00"));
        }
    }
    QCOMPARE(gone.count(), removed.size());
    // The timers one tick takes are one change, taken back at once.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(w.timers, remaining);
    QCOMPARE(screen_order(w), widgets(remaining));

    flush_deletions();
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(guards[i].isNull(), removed.contains(i));
    // A single undo has to bring back whatever the tick took: in the "every card" row the desk
    // goes from none to five.
    QVERIFY(w.undo_remove());
    QCOMPARE(w.timers.size(), 5);
}

void TestDesk::autoDeleteTurnedOnRemovesExpiredCardsOnce()
{
    MainWindow w;
    for (int i = 0; i < 4; ++i) {
        w.add_timer();
        w.timers.last()->set_mode(QStringLiteral("duration"));
    }
    // The delay is set through the drawer's slider while auto delete is still off, so it must be
    // kept until the switch is turned on.
    w.settingsMenu->autoDeleteSlider->setValue(3);
    QCOMPARE(w.settings.auto_delete_delay, 3);
    w.start_all_timers();
    TimerWidget *late = w.timers.last();
    fakeNow = make(2026, 12, 16, 8, 0, 3, 0);
    // Even a start exactly on a full second counts from the following one, hence 08:00:04 and not
    // 08:00:03.
    late->start(); // zero second at 08:00:04
    fakeNow = make(2026, 12, 16, 8, 0, 6, 0); // the others are at +5 OVERTIME
    w.update_time_engine();
    QCOMPARE(w.timers.size(), 4); // auto delete is still off

    QSignalSpy gone(w.desk, &DeskModel::timer_removed);
    w.settingsMenu->autoDeleteCheck->setChecked(true);
    QVERIFY(w.settings.auto_delete);
    QCOMPARE(w.timers.size(), 4); // nothing happens before the next tick

    w.update_time_engine();
    // At 08:00:06 the late card is 2 seconds over, short of the delay of 3, while the other three
    // are 5 over.
    QCOMPARE(w.timers, QList<TimerWidget *>{late});
    QCOMPARE(late->counter->text(), QStringLiteral("+2 OVERTIME"));
    // A quarter second later the time still reads 08:00:06, so the late card stays and the count
    // of 3 shows that no removal is reported again.
    fakeNow += milliseconds{250};
    w.update_time_engine();
    QCOMPARE(gone.count(), 3);
}

void TestDesk::loweringTheDelayRemovesOnTheNextTick()
{
    MainWindow w;
    w._auto_delete_changed(true);
    w.add_timer();
    w.timers.last()->set_mode(QStringLiteral("duration"));
    w.start_all_timers();
    fakeNow = make(2026, 12, 16, 8, 0, 6, 0); // +5 OVERTIME, delay 10
    w.update_time_engine();
    QCOMPARE(w.timers.size(), 1);
    // The overtime is exactly 5, so a card goes when it reaches the delay, not only once it is
    // past it. The clock does not move between the two ticks; the setting alone decides.
    w._auto_delete_delay_changed(5);
    w.update_time_engine();
    QVERIFY(w.timers.isEmpty());
}

void TestDesk::sortPutsUrgentCardsFirst()
{
    MainWindow w;
    for (int i = 0; i < 3; ++i)
        w.add_timer();
    TimerWidget *ten = w.timers[0];
    TimerWidget *nine = w.timers[1];
    TimerWidget *never = w.timers[2];
    set_pickers(ten, 10, 0, 0);
    set_pickers(nine, 9, 0, 0);
    ten->start();
    nine->start();
    // Kept to show that sorting moves the cards on the screen but leaves w.timers in creation
    // order.
    const QList<TimerWidget *> creation = w.timers;

    w.settingsMenu->sortUrgentCheck->setChecked(true);
    QVERIFY(w.settings.sort_urgent);
    // A card that was never started has no target to compare and comes after those that have one.
    QCOMPARE(screen_order(w), (QList<QWidget *>{nine, ten, never}));
    QCOMPARE(w.timers, creation);

    // A card added while the sort is on goes to the end, whatever its target.
    w.add_timer();
    set_pickers(w.timers.last(), 8, 30, 0);
    w.timers.last()->start();
    QCOMPARE(screen_order(w), (QList<QWidget *>{nine, ten, never, w.timers.last()}));
}

void TestDesk::sortKeepsCreationOrderForEqualTargets()
{
    MainWindow w;
    for (int i = 0; i < 4; ++i)
        w.add_timer();
    // 0 and 2 share a target after 1 and 3, which share an earlier one.
    set_pickers(w.timers[0], 12, 0, 0);
    set_pickers(w.timers[1], 11, 0, 0);
    set_pickers(w.timers[2], 12, 0, 0);
    set_pickers(w.timers[3], 11, 0, 0);
    w.start_all_timers();
    w._sort_urgent_changed(true);
    // Targets of 11:00 put cards 1 and 3 ahead of 0 and 2 at 12:00. Within each pair the lower
    // index stays first, which a sort that is not stable would not guarantee.
    QCOMPARE(screen_order(w), (QList<QWidget *>{w.timers[1], w.timers[3], w.timers[0], w.timers[2]}));
}

void TestDesk::sortOnlyWhenTurnedOn()
{
    MainWindow w;
    for (int i = 0; i < 3; ++i)
        w.add_timer();
    set_pickers(w.timers[2], 9, 0, 0);
    w.timers[2]->start();
    w._sort_urgent_changed(true);
    // The arrangement is remembered so that the check after switching off can show that nothing
    // moved.
    const QList<QWidget *> sorted = screen_order(w);
    QCOMPARE(sorted.first(), w.timers[2]);

    // Off keeps the arrangement; starting a card does not move it.
    w._sort_urgent_changed(false);
    QVERIFY(!w.settings.sort_urgent);
    set_pickers(w.timers[1], 8, 30, 0);
    w.timers[1]->start();
    QCOMPARE(screen_order(w), sorted);
    // On again sorts again.
    w._sort_urgent_changed(true);
    QCOMPARE(screen_order(w), (QList<QWidget *>{w.timers[1], w.timers[2], w.timers[0]}));
}

void TestDesk::lockWritesTwoLines_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("cards");
    QTest::addColumn<QByteArray>("lines");
    QTest::newRow("lock with two cards") << true << 2 << QByteArray("LOCK DESK = True\nTIMERS = 2\n");
    QTest::newRow("unlock with none") << false << 0 << QByteArray("LOCK DESK = False\nTIMERS = 0\n");
    QTest::newRow("lock with twelve") << true << 12 << QByteArray("LOCK DESK = True\nTIMERS = 12\n");
}

void TestDesk::lockWritesTwoLines()
{
    QFETCH(bool, locked);
    QFETCH(int, cards);
    QFETCH(QByteArray, lines);
    MainWindow w;
    for (int i = 0; i < cards; ++i)
        w.add_timer();
    // Through the drawer's switch, as a user does it.
    if (!locked)
        w.settingsMenu->lockCheck->setChecked(true);
    // setChecked() signals only a change, so the unlock row has to lock the desk first. That
    // happens outside the capture, which keeps the lines of the first switch out of the
    // comparison.
    const QByteArray out =
        capture_stdout([&] { w.settingsMenu->lockCheck->setChecked(locked); });
    QCOMPARE(out, lines);
    QCOMPARE(w.settings.lock_desk, locked);
}

void TestDesk::startAllRestartsRunningCards()
{
    MainWindow w;
    w.add_timer();
    w.add_timer();
    TimerWidget *running = w.timers[0];
    TimerWidget *stopped = w.timers[1];
    running->set_mode(QStringLiteral("duration"));
    set_pickers(running, 0, 1, 0);
    running->start();
    // Started at 08:00:00.400, the minute runs from 08:00:01 and so ends at 08:01:01.
    QCOMPARE(running->target, make(2026, 12, 16, 8, 1, 1));

    fakeNow = make(2026, 12, 16, 8, 0, 30, 200000);
    set_pickers(running, 0, 2, 0);
    set_pickers(stopped, 9, 0, 0);
    w.settingsMenu->startAllButton->click();
    // The running card starts over with the new picker value: from 08:00:30.200 the count begins
    // at 08:00:31, and two minutes later it is 08:02:31.
    QCOMPARE(running->target, make(2026, 12, 16, 8, 2, 31));
    QCOMPARE(running->countdown_start, make(2026, 12, 16, 8, 0, 31));
    QVERIFY(stopped->running);
    // This card was left in its default mode, where the pickers name a time of day, so the target
    // is 09:00:00 itself whatever the moment of the start.
    QCOMPARE(stopped->target, make(2026, 12, 16, 9, 0, 0));
}

void TestDesk::showClockKeepsTheTickWriting()
{
    MainWindow w;
    w.settingsMenu->showClockCheck->setChecked(false);
    QVERIFY(w.clock->isHidden());
    QVERIFY(!w.projectName->isHidden());
    fakeNow = make(2026, 12, 16, 8, 0, 9, 0);
    w.update_time_engine();
    // The hidden label is still written on a tick, so it shows the right time at once when it is
    // switched on again.
    QCOMPARE(w.clock->text(), QStringLiteral("08:00:09"));
    w.settingsMenu->showClockCheck->setChecked(true);
    QVERIFY(!w.clock->isHidden());
}

void TestDesk::tickReadsTheClockOnceAndUpdatesCardsFirst()
{
    int reads = 0;
    // Replaces the source from init() with one that also counts its calls.
    local_clock::set_source([&] {
        ++reads;
        return fakeNow;
    });
    MainWindow w;
    for (int i = 0; i < 3; ++i) {
        w.add_timer();
        w.timers.last()->set_mode(QStringLiteral("duration"));
    }
    w._auto_delete_changed(true);
    w._auto_delete_delay_changed(1);
    w.start_all_timers();
    // The outer cards start again, to be at their zero second at the tick
    // in which auto delete takes the middle one; by then the clock must
    // still show the previous tick.
    fakeNow = make(2026, 12, 16, 8, 0, 1, 500000);
    w.timers[0]->start();
    w.timers[2]->start();
    QString clockSeenDuringCards;
    // The signal is sent while the tick is still running, so the slot sees what the clock label
    // shows at that moment, before the tick has written it.
    connect(w.desk, &DeskModel::timer_removed, &w,
            [&] { clockSeenDuringCards = w.clock->text(); });
    // One microsecond before the next second: the clock must show 08:00:02, so the fraction is
    // dropped and not rounded up.
    fakeNow = make(2026, 12, 16, 8, 0, 2, 999999);
    // Building the desk and starting the cards also read the clock; those readings are not the
    // tick's.
    reads = 0;
    w.update_time_engine();
    // With a single reading the cards and the clock label are given the same instant. Two readings
    // could fall on either side of a full second and disagree.
    QCOMPARE(reads, 1);
    QCOMPARE(clockSeenDuringCards, QStringLiteral("08:00:00"));
    QCOMPARE(w.clock->text(), QStringLiteral("08:00:02"));
    QCOMPARE(w.timers.size(), 2);
    for (const TimerWidget *card : std::as_const(w.timers))
        QCOMPARE(card->counter->text(), QStringLiteral("00:00:00"));
}

void TestDesk::cardsWrapWithoutAHorizontalScrollBar()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < 3; ++i)
        w.add_timer();
    QScrollBar *horizontal = w.scrollArea->horizontalScrollBar();
    QScrollBar *vertical = w.scrollArea->verticalScrollBar();
    const int cardWidth = w.timers.first()->sizeHint().width();
    // Checks the premise of the next step: at the window's initial width three cards and 20 more
    // pixels fit beside each other.
    QVERIFY(3 * cardWidth + 20 <= w.scrollArea->viewport()->width());
    // The layout places new cards when its events are handled, so the position is polled for and
    // not read once.
    QTRY_COMPARE(w.timers[2]->geometry().top(), w.timers[0]->geometry().top()); // one line
    QVERIFY(!vertical->isVisible());

    // Narrower than two cards: one card a line, still no horizontal bar.
    w.resize(2 * cardWidth, 600);
    // Exactly two card widths leave no room for anything besides the cards, so each one has to
    // start below the bottom of the one before.
    QTRY_VERIFY(w.timers[1]->geometry().top() > w.timers[0]->geometry().bottom());
    QVERIFY(w.timers[2]->geometry().top() > w.timers[1]->geometry().bottom());
    QVERIFY(!horizontal->isVisible());
    QVERIFY(!vertical->isVisible());

    // More cards than the height holds: only then a vertical bar.
    for (int i = 0; i < 6; ++i)
        w.add_timer();
    QTRY_VERIFY(vertical->isVisible());
    QVERIFY(!horizontal->isVisible());
    // The container has to be as high as the wrapped lines need at its present width; a smaller
    // height would cut off the last cards, a larger one would scroll into empty space.
    QCOMPARE(w.timerContainer->height(), w.timerArea->heightForWidth(w.timerContainer->width()));
    // The vertical bar takes some width from the viewport, so the cards are checked again. right()
    // is the last column a card covers, which makes "less than the width" the exact limit.
    for (const TimerWidget *card : std::as_const(w.timers))
        QVERIFY(card->geometry().right() < w.scrollArea->viewport()->width());
}

// Supplies main(), which creates the application and runs the private slots. The class is declared
// in a source file, so the code moc generates for it has to be included after it.
QTEST_MAIN(TestDesk)
#include "tst_desk.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// A desk too large to make all its cards at once: the cards in view come with
// the open, the rest a batch at a time while the window goes on, and every
// timer behaves as if its card had been there all along.
#include "desk/desk_history.h"
#include "desk/flow_layout.h"
#include "desk/main_window.h"
#include "card/timer_widget.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoStack>
#include <QtTest>

using local_clock::make;
using namespace std::chrono;

namespace {

constexpr int bigDesk = 300;

QList<TimerId> laid_out(const MainWindow &w)
{
    QList<TimerId> ids;
    for (int i = 0; i < w.timerArea->count(); ++i)
        ids << static_cast<TimerWidget *>(w.timerArea->itemAt(i)->widget())->timer_id();
    return ids;
}

QList<TimerId> collection(const MainWindow &w)
{
    QList<TimerId> ids;
    for (const TimerWidget *card : w.timers)
        ids << card->timer_id();
    return ids;
}

// The screen order of the cards laid out, whatever their order in the layout.
QList<TimerId> in_screen_order(const MainWindow &w)
{
    const QList<TimerId> cards = laid_out(w);
    QList<TimerId> ids;
    for (TimerId id : w.desk->screen_order()) {
        if (cards.contains(id))
            ids << id;
    }
    return ids;
}

} // namespace

class TestLargeDesk : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cardsInViewFirstTheRestInBatches_data();
    void cardsInViewFirstTheRestInBatches();
    void aCardBroughtForwardIsMadeAtOnce();
    void timerRunningOutWithoutACardIsAnnounced();
    void autoDeleteReachesTimersWithoutCards_data();
    void autoDeleteReachesTimersWithoutCards();
    void desksChangingBeforeTheCardsAreMade_data();
    void desksChangingBeforeTheCardsAreMade();
    void atStartTheFirstPictureWaitsOnlyForItsCards_data();
    void atStartTheFirstPictureWaitsOnlyForItsCards();

private:
    // A file of `count` timers named "Timer 0" ...; with `sorted`, running
    // ones, the last the most urgent, on a desk sorted urgent first.
    QString big_file(int count, bool sorted);
    std::unique_ptr<MainWindow> desk(bool shown);

    QTemporaryDir dir;
    LocalDateTime fakeNow;
    int files = 0;
};

void TestLargeDesk::init()
{
    fakeNow = make(2026, 12, 16, 8, 0, 0, 400000);
    local_clock::set_source([this] { return fakeNow; });
}

void TestLargeDesk::cleanup()
{
    local_clock::set_source({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString TestLargeDesk::big_file(int count, bool sorted)
{
    DeskModel model;
    model.set_project_name(QStringLiteral("Big"));
    if (sorted) {
        DeskSettings s = model.settings();
        s.sort_urgent = true;
        model.set_settings(s);
    }
    for (int i = 0; i < count; ++i) {
        Timer t;
        t.name = QStringLiteral("Timer %1").arg(i);
        t.mode = TimerMode::Duration;
        t.hour = sorted ? 1 + (count - i) / 60 : 1;
        t.minute = sorted ? (count - i) % 60 : 0;
        const TimerId id = model.add_timer(t);
        if (sorted)
            model.start(id, fakeNow);
    }
    const QString path = dir.filePath(QStringLiteral("big%1.json").arg(++files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(model.write().value()) < 0)
        return {};
    return path;
}

std::unique_ptr<MainWindow> TestLargeDesk::desk(bool shown)
{
    auto w = std::make_unique<MainWindow>();
    // The test ticks itself.
    w->timer->stop();
    if (shown) {
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        QCoreApplication::processEvents();
    }
    return w;
}

void TestLargeDesk::cardsInViewFirstTheRestInBatches_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("sorted");
    QTest::newRow("window shown") << true << false;
    QTest::newRow("window not shown yet") << false << false;
    QTest::newRow("sorted urgent first: the most urgent first") << true << true;
}

void TestLargeDesk::cardsInViewFirstTheRestInBatches()
{
    QFETCH(bool, shown);
    QFETCH(bool, sorted);
    const QString path = big_file(bigDesk, sorted);
    QVERIFY(!path.isEmpty());
    const auto w = desk(shown);
    QVERIFY(w);
    QSignalSpy made(w.get(), &MainWindow::cards_made);

    QString error;
    QVERIFY2(w->load_timers_from(path, &error), qPrintable(error));
    // The desk holds the whole file at once; the open did not wait for all
    // the cards, and those it made are the first on screen.
    QCOMPARE(w->desk->size(), bigDesk);
    const qsizetype first = w->timers.size();
    QVERIFY2(first > 0 && first < bigDesk, qPrintable(QString::number(first)));
    QCOMPARE(w->cards_to_make(), bigDesk - first);
    QCOMPARE(laid_out(*w), w->desk->screen_order().mid(0, first));
    QVERIFY(w->openProgress);
    QCOMPARE(w->openProgress->isVisible(), shown);
    QVERIFY(w->openProgress->isVisibleTo(w.get()));
    QCOMPARE(w->openProgress->maximum(), bigDesk);
    QCOMPARE(w->openProgress->value(), int(first));
    QCOMPARE(w->openProgress->text(), QStringLiteral("%1 of %2 timers").arg(first).arg(bigDesk));
    QCOMPARE(w->openProgress->accessibleName(), QStringLiteral("Opening timers"));
    QCOMPARE(made.count(), 0);

    // The progress only grows, and the cards made stay in screen order.
    int seen = w->openProgress->value();
    while (w->cards_to_make() > 0) {
        QVERIFY(QTest::qWaitFor(
            [&] { return w->openProgress->value() != seen || w->cards_to_make() == 0; }, 60000));
        if (w->cards_to_make() > 0) {
            QVERIFY2(w->openProgress->value() > seen, qPrintable(QString::number(seen)));
            seen = w->openProgress->value();
        }
    }
    QCOMPARE(made.count(), 1);
    QVERIFY(!w->openProgress->isVisibleTo(w.get()));
    QCOMPARE(laid_out(*w), w->desk->screen_order());
    QList<TimerId> model;
    for (const Timer &t : w->desk->timers())
        model << t.id;
    QCOMPARE(collection(*w), model);
    for (const TimerWidget *card : std::as_const(w->timers))
        QCOMPARE(card->name->text(), w->desk->timer(card->timer_id())->name);
}

// Whatever asks for a card by its timer (a notification's "Show", the undo
// of a deletion, a test) gets it at once, in its place on the desk.
void TestLargeDesk::aCardBroughtForwardIsMadeAtOnce()
{
    const QString path = big_file(bigDesk, false);
    const auto w = desk(true);
    QVERIFY(w);
    QVERIFY(w->load_timers_from(path));
    const qsizetype missing = w->cards_to_make();
    QVERIFY(missing > 2);

    const TimerId last = w->desk->screen_order().constLast();
    const TimerId middle = w->desk->screen_order().at(bigDesk / 2);
    for (TimerId id : {last, middle}) {
        QVERIFY(!w->card_of(id)); // asking does not make it
        w->bring_card_forward(id);
        TimerWidget *card = w->card_of(id);
        QVERIFY(card);
        QCOMPARE(card->timer_id(), id);
        QCOMPARE(card->name->text(), w->desk->timer(id)->name);
        QCOMPARE(w->card_of(id), card);
        QVERIFY(w->timers.contains(card));
    }
    QCOMPARE(w->cards_to_make(), missing - 2);
    // In screen order among the cards made so far.
    QCOMPARE(laid_out(*w), in_screen_order(*w));
    QCOMPARE(w->card_of(TimerId(999999)), nullptr);

    QTRY_COMPARE_WITH_TIMEOUT(w->cards_to_make(), 0, 60000);
    QCOMPARE(w->timers.size(), bigDesk);
    QCOMPARE(w->timerContainer->findChildren<TimerWidget *>().size(), bigDesk);
    QCOMPARE(laid_out(*w), w->desk->screen_order());
}

// A timer far down a large desk that runs out before its turn to get a card
// is announced all the same, once: the desk rings, not the card.
void TestLargeDesk::timerRunningOutWithoutACardIsAnnounced()
{
    DeskModel model;
    for (int i = 0; i < bigDesk; ++i) {
        Timer t;
        t.name = QStringLiteral("Timer %1").arg(i);
        t.mode = TimerMode::Duration;
        t.second = i == bigDesk - 1 ? 5 : 0;
        t.minute = i == bigDesk - 1 ? 0 : 10;
        model.add_timer(t);
    }
    // All running: the others run out ten minutes later.
    for (const Timer &t : QList<Timer>(model.timers()))
        model.start(t.id, fakeNow);
    const TimerId soon = model.timers().constLast().id;
    const QString path = dir.filePath(QStringLiteral("soon.json"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(model.write().value());
    }

    const auto w = desk(true);
    QVERIFY(w);
    QSignalSpy timesUp(w->desk, &DeskModel::time_up);
    // No batch runs in between: nothing makes the card.
    QVERIFY(w->load_timers_from(path));
    w->update_time_engine();
    const auto made = [&w, soon] {
        for (const TimerWidget *card : std::as_const(w->timers)) {
            if (card->timer_id() == soon)
                return true;
        }
        return false;
    };
    QVERIFY(!made());
    const qsizetype missing = w->cards_to_make();

    for (int tick = 0; tick < 24; ++tick) {
        fakeNow += milliseconds{250};
        w->update_time_engine();
    }
    QCOMPARE(timesUp.count(), 1);
    QCOMPARE(timesUp.at(0).at(0).value<TimerId>(), soon);
    QVERIFY(!made());
    QCOMPARE(w->cards_to_make(), missing);
}

void TestLargeDesk::autoDeleteReachesTimersWithoutCards_data()
{
    QTest::addColumn<bool>("autoDelete");
    QTest::newRow("auto delete on: every timer goes at the tick") << true;
    QTest::newRow("auto delete off: the tick makes no card") << false;
}

// A desk of timers that ran out a minute before it was opened.
void TestLargeDesk::autoDeleteReachesTimersWithoutCards()
{
    QFETCH(bool, autoDelete);
    DeskModel model;
    DeskSettings settings = model.settings();
    settings.auto_delete = autoDelete;
    settings.auto_delete_delay = 10;
    model.set_settings(settings);
    for (int i = 0; i < bigDesk; ++i) {
        Timer t;
        t.mode = TimerMode::Duration;
        t.minute = 1;
        model.start(model.add_timer(t), fakeNow - minutes{2});
    }
    const QString path = dir.filePath(QStringLiteral("ran-out.json"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(model.write().value());
    }

    const auto w = desk(true);
    QVERIFY(w);
    QVERIFY(w->load_timers_from(path));
    const qsizetype missing = w->cards_to_make();
    QVERIFY(missing > 0);
    fakeNow += milliseconds{250};
    w->update_time_engine();
    QCOMPARE(w->desk->size(), autoDelete ? 0 : bigDesk);
    QCOMPARE(w->cards_to_make(), autoDelete ? 0 : missing);
}

void TestLargeDesk::desksChangingBeforeTheCardsAreMade_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another file opened") << QStringLiteral("open");
    QTest::newRow("the open taken back") << QStringLiteral("undo");
    QTest::newRow("a timer without a card deleted") << QStringLiteral("delete");
}

void TestLargeDesk::desksChangingBeforeTheCardsAreMade()
{
    QFETCH(QString, change);
    const QString path = big_file(bigDesk, false);
    const QString small = big_file(3, false);
    const auto w = desk(true);
    QVERIFY(w);
    w->add_timer();
    w->add_timer();
    QSignalSpy made(w.get(), &MainWindow::cards_made);
    QVERIFY(w->load_timers_from(path));
    QVERIFY(w->cards_to_make() > 0);

    qsizetype expected = 0;
    if (change == QLatin1String("open")) {
        QVERIFY(w->load_timers_from(small));
        expected = 3;
    } else if (change == QLatin1String("undo")) {
        QVERIFY(w->undo_remove());
        expected = 2;
    } else {
        const TimerId last = w->desk->screen_order().constLast();
        QVERIFY(w->desk->remove_timer(last));
        QVERIFY(!w->card_of(last));
        expected = bigDesk - 1;
    }
    QCOMPARE(w->desk->size(), expected);
    QTRY_COMPARE_WITH_TIMEOUT(w->cards_to_make(), 0, 60000);
    // A batch still due would make a card of the desk before.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w->timers.size(), expected);
    QCOMPARE(w->timerContainer->findChildren<TimerWidget *>().size(), expected);
    QCOMPARE(laid_out(*w), w->desk->screen_order());
    QVERIFY(!w->openProgress->isVisible());
    QCOMPARE(made.count(), change == QLatin1String("delete") ? 1 : 0);
}

void TestLargeDesk::atStartTheFirstPictureWaitsOnlyForItsCards_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QSize>("window");
    QTest::newRow("a window never shown: the rest without a picture")
        << false << false << QSize(900, 600);
    QTest::newRow("the program's start") << true << false << QSize(900, 600);
    QTest::newRow("the program's start, sorted urgent first") << true << true << QSize(900, 600);
    QTest::newRow("the program's start, narrow and tall") << true << false << QSize(500, 900);
    QTest::newRow("the program's start, wide and low") << true << false << QSize(1300, 420);
}

// A desk of a few dozen timers opened before the window's first picture, as
// at the program's start: the cards that picture shows are made before it,
// the others come right after it, with no progress bar for so short a wait.
void TestLargeDesk::atStartTheFirstPictureWaitsOnlyForItsCards()
{
    QFETCH(bool, shown);
    QFETCH(bool, sorted);
    QFETCH(QSize, window);
    constexpr int timers = 40;
    const QString path = big_file(timers, sorted);
    QVERIFY(!path.isEmpty());
    const auto w = desk(false);
    QVERIFY(w);
    w->resize(window);
    QString error;
    QVERIFY2(w->load_timers_from(path, &error), qPrintable(error));
    QCOMPARE(w->desk->size(), timers);

    const qsizetype first = w->timers.size();
    QVERIFY2(first > 0 && first < timers, qPrintable(QString::number(first)));
    QCOMPARE(laid_out(*w), w->desk->screen_order().mid(0, first));
    QVERIFY(!w->openProgress || !w->openProgress->isVisibleTo(w.get()));
    if (!shown) {
        // No picture to wait for: the rest come from the event loop.
        QTRY_COMPARE(w->cards_to_make(), 0);
        QCOMPARE(laid_out(*w), w->desk->screen_order());
        QVERIFY(!w->openProgress || !w->openProgress->isVisibleTo(w.get()));
        return;
    }

    // Shown, the window paints those cards first and makes the rest after.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_COMPARE(w->cards_to_make(), 0);
    QVERIFY(!w->openProgress || !w->openProgress->isVisibleTo(w.get()));
    QCOMPARE(laid_out(*w), w->desk->screen_order());
    QCOMPARE(w->size(), window);
    // Cards added to a shown window show, and take their place, a turn of
    // the event loop later.
    QTRY_VERIFY(w->timerArea->itemAt(timers - 1)->widget()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The first picture had every card it shows: the first card made after it
    // lies below the card area's visible part, and at most one row wholly
    // below that part was made before it.
    w->scrollArea->verticalScrollBar()->setValue(0);
    const int visible = w->scrollArea->viewport()->height();
    const QRect firstLater = w->timerArea->itemAt(int(first))->widget()->geometry();
    QVERIFY2(firstLater.top() >= visible, qPrintable(QStringLiteral("card %1 at %2, %3 visible")
                                                         .arg(first)
                                                         .arg(firstLater.top())
                                                         .arg(visible)));
    const QRect lastEarly = w->timerArea->itemAt(int(first) - 1)->widget()->geometry();
    QVERIFY2(lastEarly.top() < visible + lastEarly.height(),
             qPrintable(QStringLiteral("card %1 at %2, %3 visible")
                            .arg(first - 1)
                            .arg(lastEarly.top())
                            .arg(visible)));
    QCOMPARE(w->timers.size(), timers);
    for (const TimerWidget *card : std::as_const(w->timers))
        QCOMPARE(card->name->text(), w->desk->timer(card->timer_id())->name);

    // A desk opened after the first picture makes all its cards at once again.
    const QString again = big_file(timers, sorted);
    QVERIFY2(w->load_timers_from(again, &error), qPrintable(error));
    QCOMPARE(w->cards_to_make(), 0);
    QCOMPARE(w->timers.size(), timers);
}

QTEST_MAIN(TestLargeDesk)
#include "tst_large_desk.moc"

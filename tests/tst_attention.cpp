// SPDX-License-Identifier: GPL-3.0-or-later
#include "attention.h"
#include "main_window.h"
#include "timer_widget.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using local_clock::make;
using namespace std::chrono;

// The window title that names the most urgent running card, so a taskbar
// shows it while the window is minimized or behind others.

namespace {

struct CardSpec {
    QString name;
    QString mode;
    int seconds; // on the pickers
    bool started;
};

} // namespace

Q_DECLARE_METATYPE(QList<CardSpec>)

class TestAttention : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void titleNamesTheMostUrgentRunningCard_data();
    void titleNamesTheMostUrgentRunningCard();
    void titleChangesOnlyWhenItsTextDoes();
    void titleFollowsTheWindowsOwnTick();

private:
    LocalDateTime fakeNow;
};

void TestAttention::init()
{
    fakeNow = make(2026, 12, 16, 8, 0, 0, 400000);
    local_clock::set_source([this] { return fakeNow; });
}

void TestAttention::cleanup()
{
    local_clock::set_source({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestAttention::titleNamesTheMostUrgentRunningCard_data()
{
    QTest::addColumn<QList<CardSpec>>("cards");
    QTest::addColumn<int>("afterMs"); // after the starts at 08:00:00.400
    QTest::addColumn<QString>("title");

    const auto pasta = [](int seconds, bool started = true) {
        return CardSpec{QStringLiteral("Pasta"), QStringLiteral("duration"), seconds, started};
    };
    // A duration started at 08:00:00.4 counts from 08:00:01.
    QTest::newRow("no card") << QList<CardSpec>{} << 0 << "Kelvo Timers";
    QTest::newRow("stopped cards only")
        << QList<CardSpec>{pasta(300, false)} << 5000 << "Kelvo Timers";
    QTest::newRow("before the first second")
        << QList<CardSpec>{pasta(300)} << 100 << "00:05:00 \u00b7 Pasta \u2013 Kelvo Timers";
    QTest::newRow("counting down")
        << QList<CardSpec>{pasta(300)} << 48'700 << "00:04:12 \u00b7 Pasta \u2013 Kelvo Timers";
    QTest::newRow("zero second") << QList<CardSpec>{pasta(300)} << 300'700
                                 << "00:00:00 \u00b7 Pasta \u2013 Kelvo Timers";
    QTest::newRow("overtime in seconds")
        << QList<CardSpec>{pasta(300)} << 312'700 << "+12 s \u00b7 Pasta \u2013 Kelvo Timers";
    QTest::newRow("overtime last second before a minute")
        << QList<CardSpec>{pasta(300)} << 359'700 << "+59 s \u00b7 Pasta \u2013 Kelvo Timers";
    QTest::newRow("overtime in minutes")
        << QList<CardSpec>{pasta(300)} << 365'700 << "+1:05 \u00b7 Pasta \u2013 Kelvo Timers";
    QTest::newRow("overtime in hours") << QList<CardSpec>{pasta(300)} << (300 + 3725) * 1000 + 700
                                       << "+1:02:05 \u00b7 Pasta \u2013 Kelvo Timers";
    QTest::newRow("unnamed card") << QList<CardSpec>{{QString(), QStringLiteral("duration"), 60,
                                                      true}}
                                  << 10'700 << "00:00:50 \u00b7 Timer \u2013 Kelvo Timers";
    QTest::newRow("earliest end wins, whatever the order")
        << QList<CardSpec>{pasta(300),
                           {QStringLiteral("Tea"), QStringLiteral("duration"), 180, true},
                           {QStringLiteral("Idle"), QStringLiteral("duration"), 10, false}}
        << 600 << "00:03:00 \u00b7 Tea \u2013 Kelvo Timers";
    QTest::newRow("a card in overtime is the most urgent")
        << QList<CardSpec>{pasta(300), {QStringLiteral("Egg"), QStringLiteral("duration"), 5, true}}
        << 12'700 << "+7 s \u00b7 Egg \u2013 Kelvo Timers";
    QTest::newRow("target card") << QList<CardSpec>{{QStringLiteral("Call"),
                                                     QStringLiteral("target"), 8 * 3600 + 1800,
                                                     true}}
                                 << 700 << "00:29:59 \u00b7 Call \u2013 Kelvo Timers";
}

void TestAttention::titleNamesTheMostUrgentRunningCard()
{
    QFETCH(QList<CardSpec>, cards);
    QFETCH(int, afterMs);
    QFETCH(QString, title);

    MainWindow w;
    w.setWindowTitle(QStringLiteral("stale"));
    Attention attention(&w, nullptr);
    for (const CardSpec &spec : cards) {
        w.add_timer();
        TimerWidget *card = w.timers.last();
        card->name->setText(spec.name);
        card->set_mode(spec.mode);
        card->hourCombo->setCurrentIndex(spec.seconds / 3600);
        card->minuteCombo->setCurrentIndex(spec.seconds % 3600 / 60);
        card->secondCombo->setCurrentIndex(spec.seconds % 60);
        if (spec.started)
            card->start();
    }
    fakeNow += milliseconds{afterMs};
    w.update_time_engine();
    attention.update_title();
    QCOMPARE(w.windowTitle(), title);
    // The title tells what the card shows.
    if (title.contains(QLatin1Char(':')) && !title.startsWith(QLatin1Char('+'))) {
        const QString shown = title.left(title.indexOf(QLatin1Char(' ')));
        QVERIFY(std::any_of(w.timers.cbegin(), w.timers.cend(), [&](const TimerWidget *card) {
            return card->counter->text() == shown;
        }));
    }
}

void TestAttention::titleChangesOnlyWhenItsTextDoes()
{
    MainWindow w;
    Attention attention(&w, nullptr);
    QSignalSpy changes(&w, &QWidget::windowTitleChanged);
    attention.update_title();
    QCOMPARE(changes.count(), 0); // nothing runs: it stays "Kelvo Timers"

    w.add_timer();
    TimerWidget *card = w.timers.last();
    card->name->setText(QStringLiteral("Pasta"));
    card->minuteCombo->setCurrentIndex(5);
    card->set_mode(QStringLiteral("duration"));
    card->start();
    // Ticks every 200 ms up to 08:00:02.0: the whole length shows until the
    // countdown's first second is over.
    for (int tick = 0; tick < 8; ++tick) {
        fakeNow += milliseconds{200};
        attention.update_title();
    }
    QCOMPARE(changes.count(), 2); // "00:05:00", then "00:04:59"
    QCOMPARE(w.windowTitle(), QStringLiteral("00:04:59 \u00b7 Pasta \u2013 Kelvo Timers"));

    card->name->setText(QStringLiteral("Rice"));
    attention.update_title();
    QCOMPARE(changes.count(), 3);
    QCOMPARE(w.windowTitle(), QStringLiteral("00:04:59 \u00b7 Rice \u2013 Kelvo Timers"));

    w.remove_timer(card);
    attention.update_title();
    attention.update_title();
    QCOMPARE(changes.count(), 4);
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvo Timers"));
}

void TestAttention::titleFollowsTheWindowsOwnTick()
{
    MainWindow w;
    Attention attention(&w, nullptr);
    w.add_timer();
    TimerWidget *card = w.timers.last();
    card->name->setText(QStringLiteral("Pasta"));
    card->secondCombo->setCurrentIndex(30);
    card->set_mode(QStringLiteral("duration"));
    card->start();
    fakeNow += seconds{10};
    QTRY_COMPARE_WITH_TIMEOUT(w.windowTitle(),
                              QStringLiteral("00:00:21 \u00b7 Pasta \u2013 Kelvo Timers"), 2000);
}

QTEST_MAIN(TestAttention)
#include "tst_attention.moc"

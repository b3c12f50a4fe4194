// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/main_window.h"
#include "card/timer_widget.h"

#include <QTimer>
#include <QtTest>

#include <malloc.h>

// Cards that come and go must not leave memory behind. This runs in a process
// of its own, with the desk as its first window, as the program starts:
// Qt's style-sheet caches behave differently once another top-level window
// has been shown and destroyed first, which a long test program does.
class TestDeskMemory : public QObject {
    Q_OBJECT

private slots:
    void cardsThatComeAndGoLeaveNothingBehind_data();
    void cardsThatComeAndGoLeaveNothingBehind();
};

void TestDeskMemory::cardsThatComeAndGoLeaveNothingBehind_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("desk not shown") << false;
    QTest::newRow("desk shown") << true;
}

void TestDeskMemory::cardsThatComeAndGoLeaveNothingBehind()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the heap figures are the sanitizer's, not the program's");
#else
    QFETCH(bool, shown);
    local_clock::set_source([] { return local_clock::make(2026, 12, 16, 8, 0, 0, 400000); });
    MainWindow w;
    w.timer->stop();
    if (shown) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    // A busy desk: twenty cards, the oldest removed as each new one comes.
    const auto turn_over = [&w](int cards) {
        for (int i = 0; i < cards; ++i) {
            w.add_timer();
            if (w.timers.size() > 20)
                w.remove_timer(w.timers.first());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    };
    const auto heap_in_use = [] {
        malloc_trim(0);
        return qint64(mallinfo2().uordblks);
    };
    turn_over(300);
    const qint64 before = heap_in_use();
    turn_over(600);
    const qint64 grown = heap_in_use() - before;
    QCOMPARE(w.timers.size(), 20);
    QCOMPARE(w.timerContainer->findChildren<TimerWidget *>().size(), 20);
    // A card takes tens of KiB; what one leaves behind must not even come
    // close to a hundred bytes.
    QVERIFY2(grown < 600 * 100,
             qPrintable(QStringLiteral("%1 bytes more after 600 cards").arg(grown)));
    local_clock::set_source({});
#endif
}

QTEST_MAIN(TestDeskMemory)
#include "tst_desk_memory.moc"

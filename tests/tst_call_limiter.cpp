// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/call_limiter.h"

#include <QtTest>

using namespace std::chrono;

// The budgets that keep one caller on the bus from taking the desk, on a
// clock of the test's own.
class TestCallLimiter : public QObject {
    Q_OBJECT

private slots:
    void burstThenTheSteadyRate();
    void oneCallersFloodLeavesOthersAlone();
    void workAndAnswersUseUpTheBudget_data();
    void workAndAnswersUseUpTheBudget();
    void manyCallersAreForgottenOnceIdle();

private:
    static CallLimiter::Budget small_budget()
    {
        CallLimiter::Budget b;
        b.calls_per_second = 10;
        b.call_burst = 5;
        return b;
    }
    const CallLimiter::Clock::time_point t0 = CallLimiter::Clock::time_point{} + hours{1};
};

void TestCallLimiter::burstThenTheSteadyRate()
{
    CallLimiter limiter(small_budget());
    const QString flood = QStringLiteral(":1.7");
    for (int i = 0; i < 5; ++i)
        QVERIFY(limiter.admit(flood, t0));
    QVERIFY(!limiter.admit(flood, t0));
    // A tenth of a second brings one call back, not more.
    QVERIFY(!limiter.admit(flood, t0 + 50ms));
    QVERIFY(limiter.admit(flood, t0 + 100ms));
    QVERIFY(!limiter.admit(flood, t0 + 100ms));
    // A pause refills the burst, never beyond it.
    int admitted = 0;
    while (limiter.admit(flood, t0 + 1h))
        ++admitted;
    QCOMPARE(admitted, 5);
}

void TestCallLimiter::oneCallersFloodLeavesOthersAlone()
{
    CallLimiter limiter(small_budget());
    for (int i = 0; i < 1000; ++i)
        limiter.admit(QStringLiteral(":1.7"), t0 + milliseconds(i));
    QVERIFY(limiter.admit(QStringLiteral(":1.8"), t0 + 1s));
}

void TestCallLimiter::workAndAnswersUseUpTheBudget_data()
{
    QTest::addColumn<int>("busyMs");
    QTest::addColumn<qint64>("replyBytes");
    QTest::addColumn<bool>("refusedAfter");
    QTest::newRow("a quick call with a short answer") << 1 << qint64(100) << false;
    QTest::newRow("a call that takes the desk a whole second") << 1000 << qint64(100) << true;
    QTest::newRow("an answer of 64 MiB") << 1 << qint64(64) * 1024 * 1024 << true;
}

void TestCallLimiter::workAndAnswersUseUpTheBudget()
{
    QFETCH(int, busyMs);
    QFETCH(qint64, replyBytes);
    QFETCH(bool, refusedAfter);
    CallLimiter limiter;
    const QString caller = QStringLiteral(":1.9");
    QVERIFY(limiter.admit(caller, t0));
    limiter.charge(caller, milliseconds(busyMs), replyBytes, t0);
    QCOMPARE(!limiter.admit(caller, t0), refusedAfter);
    // Paid back over time.
    QVERIFY(limiter.admit(caller, t0 + 1h));
}

void TestCallLimiter::manyCallersAreForgottenOnceIdle()
{
    CallLimiter limiter(small_budget());
    for (int i = 0; i < 10000; ++i)
        limiter.admit(QStringLiteral(":1.%1").arg(i), t0 + seconds(i));
    // Callers long idle start with a full budget again, as new ones.
    int admitted = 0;
    while (limiter.admit(QStringLiteral(":1.3"), t0 + seconds(10000)))
        ++admitted;
    QCOMPARE(admitted, 5);
}

QTEST_GUILESS_MAIN(TestCallLimiter)
#include "tst_call_limiter.moc"

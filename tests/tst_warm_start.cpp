// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desk_model.h"
#include "desktop/warm_start.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

long thread_faults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Takes `bytes` of the heap in pieces of the size widgets and strings are, and
// writes to all of it, as a window being made does.
std::vector<void *> take(std::size_t bytes)
{
    constexpr std::size_t piece = 200;
    std::vector<void *> pieces;
    pieces.reserve(bytes / piece);
    for (std::size_t taken = 0; taken < bytes; taken += piece) {
        void *p = std::malloc(piece);
        std::memset(p, 0x5a, piece);
        pieces.push_back(p);
    }
    return pieces;
}

bool kernel_makes_pages_ready()
{
    const long page = sysconf(_SC_PAGESIZE);
    void *probe = mmap(nullptr, size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                       -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const bool ready = madvise(probe, size_t(page), MADV_POPULATE_WRITE) == 0;
    munmap(probe, size_t(page));
    return ready;
}

} // namespace

class TestWarmStart : public QObject {
    Q_OBJECT

private slots:
    void heapForTheDeskAtStart_data();
    void heapForTheDeskAtStart();
    void theWindowFindsTheHeapsPagesReady();
};

void TestWarmStart::heapForTheDeskAtStart_data()
{
    QTest::addColumn<int>("timers");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("cards");
    QTest::newRow("no desk") << -1 << false << 0;
    QTest::newRow("a kept desk with no timers") << 0 << false << 0;
    QTest::newRow("three timers as the program writes them") << 3 << false << 3;
    QTest::newRow("twenty written on one line each") << 20 << true << 20;
    QTest::newRow("more than a large window shows") << 200 << false << 24;
}

// What the window takes before its first picture: the window's 1.5 MB and
// 75 KB for each card it shows, counted in the desk's file.
void TestWarmStart::heapForTheDeskAtStart()
{
    QFETCH(int, timers);
    QFETCH(bool, compact);
    QFETCH(int, cards);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("desk.json"));
    if (timers >= 0) {
        DeskModel desk;
        for (int i = 0; i < timers; ++i)
            desk.add_timer();
        QByteArray document = desk.write().value();
        if (compact) {
            // One timer a line, as a hand-made file or a script may write it.
            document.replace("\n        ", "").replace("\n    ", "");
            QVERIFY(document.count('\n') < timers + 8);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(document), document.size());
    }
    QCOMPARE(WarmStart::heap_for_desk(path), std::size_t(1536 + cards * 75) * 1024);
}

// The pages the window then takes are ready when it takes them: the faults
// of its thread are a fraction of what the same work costs without.
void TestWarmStart::theWindowFindsTheHeapsPagesReady()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer's allocator keeps freed blocks aside instead of handing them out again");
#endif
    if (!kernel_makes_pages_ready())
        QSKIP("This kernel cannot make pages ready ahead (MADV_POPULATE_WRITE, Linux 5.14)");
    constexpr std::size_t bytes = 4 << 20;
    const long beforeCold = thread_faults();
    const std::vector<void *> cold = take(bytes);
    const long coldFaults = thread_faults() - beforeCold;

    WarmStart warm(bytes + (256 << 10));
    warm.join();
    const long beforeWarm = thread_faults();
    const std::vector<void *> warmed = take(bytes);
    const long warmFaults = thread_faults() - beforeWarm;

    for (void *p : cold)
        std::free(p);
    for (void *p : warmed)
        std::free(p);
    const long pages = long(bytes) / sysconf(_SC_PAGESIZE);
    QVERIFY2(coldFaults > pages / 2, qPrintable(QString::number(coldFaults)));
    QVERIFY2(warmFaults < coldFaults / 8,
             qPrintable(QStringLiteral("%1 faults with the pages made ready, %2 without")
                            .arg(warmFaults)
                            .arg(coldFaults)));
}

QTEST_MAIN(TestWarmStart)
#include "tst_warm_start.moc"

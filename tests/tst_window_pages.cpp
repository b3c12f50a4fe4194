// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/window_pages.h"

#include <QBackingStore>
#include <QExposeEvent>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace {

const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));

// Fresh anonymous memory, none of it touched yet; unmapped at the end.
struct Fresh {
    explicit Fresh(std::size_t pages) : bytes(pages * page)
    {
        void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base = p == MAP_FAILED ? nullptr : static_cast<char *>(p);
    }
    ~Fresh()
    {
        if (base)
            munmap(base, bytes);
    }
    // Which of its pages are in memory.
    std::vector<bool> resident() const
    {
        std::vector<unsigned char> in(bytes / page);
        std::vector<bool> out;
        if (mincore(base, bytes, in.data()) == 0)
            for (unsigned char c : in)
                out.push_back(c & 1);
        return out;
    }
    char *base = nullptr;
    std::size_t bytes;
};

bool kernel_makes_pages_ready()
{
    Fresh probe(1);
    const std::atomic<bool> go{false};
    return probe.base && WindowPages::make_ready(probe.base, page, go);
}

QString pattern(const std::vector<bool> &pages)
{
    QString s;
    for (bool in : pages)
        s += in ? QLatin1Char('#') : QLatin1Char('.');
    return s;
}

// Records the image that the window's first paint goes into, and, once told
// of a WindowPages, whether its thread was joined before each later paint.
class Window : public QWidget {
public:
    const uchar *firstPaintBits = nullptr;
    qsizetype firstPaintBytes = 0;
    const WindowPages *watched = nullptr;
    int paintsWatched = 0;
    bool joinedBeforeEachPaint = true;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (watched) {
            ++paintsWatched;
            if (!watched->finished() || watched->busy())
                joinedBeforeEachPaint = false;
        }
        if (firstPaintBits || !backingStore())
            return;
        QPaintDevice *device = backingStore()->paintDevice();
        if (device && device->devType() == QInternal::Image) {
            const auto *image = static_cast<const QImage *>(device);
            firstPaintBits = image->constBits();
            firstPaintBytes = image->sizeInBytes();
        }
    }
};

} // namespace

class TestWindowPages : public QObject {
    Q_OBJECT

private slots:
    void pagesMadeReady_data();
    void pagesMadeReady();
    void readyFromTheEndBack();
    void firstPaintUsesThePagesMadeReady();
    void laterEventsStopTheWork_data();
    void laterEventsStopTheWork();
};

void TestWindowPages::pagesMadeReady_data()
{
    QTest::addColumn<int>("offset"); // bytes into the first page
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("stopped"); // stop set before the start
    QTest::addColumn<int>("firstReady"); // of 40 pages; -1: none
    QTest::addColumn<int>("lastReady");

    const int p = int(page);
    QTest::newRow("within one step") << 0 << 3 * p << false << 4 << 6;
    QTest::newRow("more than one step") << 0 << 20 * p << false << 4 << 23;
    QTest::newRow("starting and ending inside pages") << 100 << 20 * p << false << 4 << 24;
    QTest::newRow("one byte") << p - 1 << 1 << false << 4 << 4;
    QTest::newRow("stopped before the start") << 0 << 20 * p << true << -1 << -1;
}

void TestWindowPages::pagesMadeReady()
{
    if (!kernel_makes_pages_ready())
        QSKIP("this kernel cannot make pages ready (Linux 5.14 and later can)");
    QFETCH(int, offset);
    QFETCH(int, bytes);
    QFETCH(bool, stopped);
    QFETCH(int, firstReady);
    QFETCH(int, lastReady);

    Fresh memory(40);
    QVERIFY(memory.base);
    QCOMPARE(pattern(memory.resident()), QString(40, QLatin1Char('.')));
    const std::atomic<bool> stop{stopped};
    QVERIFY(WindowPages::make_ready(memory.base + 4 * page + offset, std::size_t(bytes), stop));
    QString expected(40, QLatin1Char('.'));
    if (firstReady >= 0)
        expected.replace(firstReady, lastReady - firstReady + 1,
                         QString(lastReady - firstReady + 1, QLatin1Char('#')));
    QCOMPARE(pattern(memory.resident()), expected);
    // Made ready, not written: the memory still reads as zero.
    for (std::size_t i = 0; i < memory.bytes; i += 512)
        QCOMPARE(int(memory.base[i]), 0);
}

void TestWindowPages::readyFromTheEndBack()
{
    if (!kernel_makes_pages_ready())
        QSKIP("this kernel cannot make pages ready (Linux 5.14 and later can)");
    // A page that cannot be written, 20 pages before the end of 40: the steps
    // of 16 pages from the end reach it in the second, which fails. The
    // pages after the failed step are ready, the ones before it untouched.
    Fresh memory(40);
    QVERIFY(memory.base);
    QCOMPARE(mprotect(memory.base + 20 * page, page, PROT_READ), 0);
    const std::atomic<bool> go{false};
    QVERIFY(!WindowPages::make_ready(memory.base, memory.bytes, go));
    const QString got = pattern(memory.resident());
    QCOMPARE(got.mid(24), QString(16, QLatin1Char('#')));
    QCOMPARE(got.left(8), QString(8, QLatin1Char('.')));
}

void TestWindowPages::firstPaintUsesThePagesMadeReady()
{
    Window window;
    window.resize(900, 600);
    // Made before the window is shown: the resize and show that come before
    // the first expose do not stop it.
    window.winId();
    WindowPages pages(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (window.devicePixelRatio() != 1.0)
        QSKIP("a scaled screen's store has no image before its first paint");

    QVERIFY(pages.start());
    // The store Qt painted into is the one whose pages were made ready: it
    // was not made again at another size.
    QVERIFY(window.firstPaintBits);
    QCOMPARE(static_cast<const void *>(window.firstPaintBits), pages.start());
    QCOMPARE(std::size_t(window.firstPaintBytes), pages.size());
    QCOMPARE(std::size_t(window.firstPaintBytes), std::size_t(900 * 600 * 4));
    QTRY_VERIFY(!pages.busy());
}

void TestWindowPages::laterEventsStopTheWork_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("update") << QStringLiteral("update");
    QTest::newRow("resize") << QStringLiteral("resize");
    QTest::newRow("hide") << QStringLiteral("hide");
}

void TestWindowPages::laterEventsStopTheWork()
{
    QFETCH(QString, what);
    Window window;
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (window.devicePixelRatio() != 1.0)
        QSKIP("a scaled screen's store has no image before its first paint");
    QCoreApplication::processEvents();
    WindowPages pages(&window);
    // An expose as the window system sends it, with nothing handled after it.
    QExposeEvent expose{QRegion(window.rect())};
    QCoreApplication::sendEvent(window.windowHandle(), &expose);
    QVERIFY(pages.start());
    QVERIFY(!pages.finished());

    // Each may have Qt make the store again; the thread is joined before
    // the paint that would.
    window.watched = &pages;
    if (what == QLatin1String("update")) {
        window.update();
        QTRY_VERIFY(window.paintsWatched > 0);
        QVERIFY(window.joinedBeforeEachPaint);
    } else if (what == QLatin1String("resize")) {
        window.resize(700, 500);
        QTRY_COMPARE(window.backingStore()->size(), QSize(700, 500));
        QTRY_VERIFY(window.paintsWatched > 0);
        QVERIFY(window.joinedBeforeEachPaint);
    } else {
        window.hide();
        QVERIFY(pages.finished());
    }
    QVERIFY(!pages.busy());
}

QTEST_MAIN(TestWindowPages)
#include "tst_window_pages.moc"

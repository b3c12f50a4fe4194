// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/warm_start.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Below glibc's threshold for a block of its own (128 KB), so the blocks come
// from the heap.
constexpr std::size_t blockSize = 100 * 1024;

struct Range {
    void *start;
    std::size_t length;
};

// The whole pages inside a block.
Range pages_of(void *block)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto from = (std::uintptr_t(block) + page - 1) & ~(page - 1);
    const auto to = (std::uintptr_t(block) + blockSize) & ~(page - 1);
    return {reinterpret_cast<void *>(from), to > from ? std::size_t(to - from) : 0};
}

} // namespace

std::size_t WarmStart::heap_for_desk(const QString &deskPath)
{
    constexpr std::size_t window = 1536 * 1024;
    constexpr std::size_t perCard = 75 * 1024;
    // The default window shows 12 cards, a large one two dozen; a timer takes
    // up to 500 bytes of its file, whose start is enough to count them.
    constexpr int mostInView = 24;
    constexpr qint64 enoughToCount = mostInView * 512;
    int cards = 0;
    QFile file(deskPath);
    if (!deskPath.isEmpty() && file.open(QIODevice::ReadOnly)) {
        const QByteArray start = file.read(enoughToCount);
        for (qsizetype at = start.indexOf("\"id\""); at >= 0 && cards < mostInView;
             at = start.indexOf("\"id\"", at + 1))
            ++cards;
    }
    return window + std::size_t(cards) * perCard;
}

WarmStart::WarmStart(std::size_t heapBytes)
{
    // Blocks taken from the heap and given back at once: the heap keeps them
    // as one free stretch for what comes next (the fence after them keeps it
    // from the top). The pages are made ready where they lie, without writing
    // to them, so the main thread may use them meanwhile.
    std::vector<Range> ready;
    std::vector<void *> blocks;
    for (std::size_t made = 0; made < heapBytes; made += blockSize) {
        void *block = std::malloc(blockSize);
        if (!block)
            break;
        // One stretch with the block before when the heap laid them end to
        // end, the page across their border included.
        const Range pages = pages_of(block);
        const auto after = blocks.empty() ? std::uintptr_t(0)
                                          : std::uintptr_t(blocks.back()) + blockSize;
        if (!blocks.empty() && std::uintptr_t(block) >= after &&
            std::uintptr_t(block) - after <= 64 && pages.length > 0) {
            Range &last = ready.back();
            last.length = std::uintptr_t(pages.start) + pages.length - std::uintptr_t(last.start);
        } else {
            ready.push_back(pages);
        }
        blocks.push_back(block);
    }
    fence = std::malloc(blockSize);
    for (void *block : blocks)
        std::free(block);

    worker = std::thread([ready = std::move(ready)] {
        for (const Range &r : ready) {
            // Linux 5.14 and later; elsewhere the pages are made as used.
            if (r.length > 0 && madvise(r.start, r.length, MADV_POPULATE_WRITE) != 0)
                break;
        }
        // fontconfig keeps it for the process: Qt's own FcInit() finds it read.
        FcInit();
    });
}

WarmStart::~WarmStart()
{
    join();
    std::free(fence);
}

void WarmStart::join()
{
    if (worker.joinable())
        worker.join();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/window_pages.h"

#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

WindowPages::WindowPages(QWidget *window) : window(window)
{
    window->installEventFilter(this);
    if (QWindow *handle = window->windowHandle())
        handle->installEventFilter(this);
}

WindowPages::~WindowPages()
{
    finish();
}

bool WindowPages::busy() const
{
    return working.load();
}

bool WindowPages::make_ready(void *start, std::size_t bytes, const std::atomic<bool> &stop)
{
#ifdef MADV_POPULATE_WRITE
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = std::uintptr_t(start) & ~(page - 1);
    std::uintptr_t end = (std::uintptr_t(start) + bytes + page - 1) & ~(page - 1);
    const std::uintptr_t step = std::max<std::uintptr_t>(64 * 1024, page);
    while (end > first && !stop.load(std::memory_order_relaxed)) {
        const std::uintptr_t at = end - first > step ? (end - step) & ~(page - 1) : first;
        if (madvise(reinterpret_cast<void *>(at), end - at, MADV_POPULATE_WRITE) != 0)
            return false;
        end = at;
    }
    return true;
#else
    Q_UNUSED(start);
    Q_UNUSED(bytes);
    Q_UNUSED(stop);
    return false;
#endif
}

bool WindowPages::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Expose:
        // The first expose of the window is painted as it is handled, after
        // this filter; a later one may size the store anew.
        if (begun)
            finish();
        else if (window && watched == window->windowHandle() && window->windowHandle()->isExposed())
            begin();
        break;
    case QEvent::UpdateRequest:
    case QEvent::Resize:
    case QEvent::Hide:
    case QEvent::Close:
        if (begun)
            finish();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowPages::begin()
{
    begun = true;
    // Elsewhere (Wayland) the store has no image to ask for before its first paint.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && platform != QLatin1String("offscreen"))
        return;
    QBackingStore *store = window->backingStore();
    if (!store)
        return;
    // What Qt's paint would do first; it finds the store at this size.
    store->resize(window->size());
    // With a scaled screen the image is made at the paint: nothing to do.
    QPaintDevice *device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto *image = static_cast<const QImage *>(device);
    // Only the kernel touches the pages, and it leaves their contents alone.
    from = const_cast<uchar *>(image->constBits());
    length = std::size_t(image->sizeInBytes());
    working = true;
    try {
        worker = std::thread([this] {
            make_ready(from, length, stop);
            working = false;
        });
    } catch (const std::system_error &) {
        // No thread to be had: the paint faults the pages in itself.
        working = false;
    }
}

void WindowPages::finish()
{
    stop = true;
    if (worker.joinable())
        worker.join();
    working = false;
    if (window) {
        window->removeEventFilter(this);
        if (QWindow *handle = window->windowHandle())
            handle->removeEventFilter(this);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstddef>
#include <thread>

class QWidget;

// Makes the pages of a window's first picture ready on a second core.
//
// Qt makes a window's backing store at its first paint: 2 MB for a window of
// 900 x 600, which the X server hands over as fresh shared memory. Each of its
// 528 pages costs the first write to it a page fault, several microseconds
// apiece on a virtual machine, and the paint's first fill writes them all.
//
// Told of the window's first expose, just before Qt paints it within the same
// event, this sizes the backing store itself (Qt then finds it sized) and has
// a thread fault its pages in from the last one back, while the paint fills
// the window from the top. The thread is stopped and joined before anything
// could make Qt size the store again: the window's next update, expose,
// resize or hide, or the end of this object.
//
// Only where the store's image is there to be asked for before the first
// paint: X11 (xcb) and the offscreen platform. Elsewhere it does nothing.
class WindowPages : public QObject {
public:
    explicit WindowPages(QWidget *window);
    ~WindowPages() override;

    // Whether the thread is still making pages ready.
    bool busy() const;
    // Whether it was stopped: nothing it is told of after that starts it.
    bool finished() const { return stop.load(); }
    // The bytes it was given: the store's image at the first expose.
    const void *start() const { return from; }
    std::size_t size() const { return length; }

    // Faults in the pages of [start, start + bytes) for writing, without
    // writing to them, from the end back in steps of 64 KB, until done or
    // `stop` is set. False when the kernel cannot (before Linux 5.14).
    static bool make_ready(void *start, std::size_t bytes, const std::atomic<bool> &stop);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void begin();
    void finish();

    QPointer<QWidget> window;
    bool begun = false;
    void *from = nullptr;
    std::size_t length = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> working{false};
    std::thread worker;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <thread>

class QString;

// The start's work that needs no window, done on a second core while the main
// thread connects to the display:
// - the heap's next pages are made ready (a virtual machine takes about 10 us
//   for each page a process first writes to, and the window and its first
//   cards take a few hundred of them);
// - fontconfig reads its configuration, a few dozen XML files, which the
//   window's first text needs.
class WarmStart {
public:
    explicit WarmStart(std::size_t heapBytes);
    ~WarmStart();
    WarmStart(const WarmStart &) = delete;
    WarmStart &operator=(const WarmStart &) = delete;

    // Waits for the work: before the window is made.
    void join();

    // About what the window takes of the heap before its first picture with
    // the desk in the file at `deskPath` (none when empty): 1.5 MB, and 75 KB
    // for each card in view, counted at the start of the file.
    static std::size_t heap_for_desk(const QString &deskPath);

private:
    // The block after the heap's ready pages; held, it keeps them from
    // joining the heap's top, which free() would hand back to the system.
    void *fence = nullptr;
    std::thread worker;
};

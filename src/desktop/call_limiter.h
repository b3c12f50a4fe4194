// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <chrono>

// Keeps one caller from taking the desk for itself: each sender on the bus
// has a budget of calls, refilled at a steady rate, a budget of the desk's
// own time, which the work of its calls uses up, and one of the bytes of
// its answers. A call beyond either
// is refused, which costs next to nothing, so a peer that floods the desk
// with calls (and never reads the answers) gets errors while the window and
// the other callers go on. The times are the caller's, so a test can set them.
class CallLimiter {
public:
    using Clock = std::chrono::steady_clock;

    struct Budget {
        // Calls a second, and how many may come at once.
        double calls_per_second = 100;
        double call_burst = 200;
        // The share of the desk's time one sender may take, and how much of
        // it at once.
        double busy_share = 0.1;
        std::chrono::milliseconds busy_burst{250};
        // The bytes of answers a second, and at once: answers that a caller
        // does not read pile up in the desk's queue to the bus.
        double reply_bytes_per_second = 1024 * 1024;
        double reply_burst = 4 * 1024 * 1024;
    };

    CallLimiter() = default;
    explicit CallLimiter(const Budget &budget) : budget(budget) {}

    // Takes `budget` from now on, every sender starting afresh.
    void set_budget(const Budget &budget);
    const Budget &current_budget() const { return budget; }

    // Whether `sender` may make a call at `now`; it counts as one call.
    bool admit(const QString &sender, Clock::time_point now);
    // The desk worked `spent` on a call of `sender`, and answered with
    // about `replyBytes`.
    void charge(const QString &sender, Clock::duration spent, qint64 replyBytes,
                Clock::time_point now);

private:
    Budget budget;
    struct Account {
        double calls = 0;
        double busy_ms = 0;
        double reply_bytes = 0;
        Clock::time_point refilled;
    };
    Account &account(const QString &sender, Clock::time_point now);
    void forget_idle(Clock::time_point now);

    QHash<QString, Account> accounts;
};

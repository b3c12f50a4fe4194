// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/call_limiter.h"

#include <algorithm>

using namespace std::chrono;

// Returns the sender's account refilled up to `now`; a new sender starts with full budgets. Idle
// accounts are dropped before the lookup, so erasing cannot invalidate the iterator found here.
CallLimiter::Account &CallLimiter::account(const QString &sender, Clock::time_point now)
{
    // A bus has many short-lived callers: those whose budgets are full again
    // need no account, so there are never many.
    if (accounts.size() > 256)
        forget_idle(now);
    auto it = accounts.find(sender);
    if (it == accounts.end()) {
        it = accounts.insert(sender, Account{budget.call_burst, double(budget.busy_burst.count()),
                                             budget.reply_burst, now});
        return *it;
    }
    Account &a = *it;
    const double elapsed = duration<double>(now - a.refilled).count();
    // A `now` no later than the last refill changes nothing, so no stretch of time is credited
    // twice.
    if (elapsed > 0) {
        a.calls = std::min(budget.call_burst, a.calls + elapsed * budget.calls_per_second);
        // With a share of 0.1, one second gives back 100 ms, up to the burst of 250 ms.
        a.busy_ms = std::min(double(budget.busy_burst.count()),
                             a.busy_ms + elapsed * 1000 * budget.busy_share);
        a.reply_bytes =
            std::min(budget.reply_burst, a.reply_bytes + elapsed * budget.reply_bytes_per_second);
        a.refilled = now;
    }
    return a;
}

void CallLimiter::forget_idle(Clock::time_point now)
{
    // The longest time an empty budget takes to fill: by default 2 s for calls, 2.5 s for busy
    // time and 4 s for replies, so 4 s.
    const double fullAfter = std::max({budget.call_burst / budget.calls_per_second,
                                       double(budget.busy_burst.count()) / 1000 / budget.busy_share,
                                       budget.reply_burst / budget.reply_bytes_per_second});
    for (auto it = accounts.begin(); it != accounts.end();) {
        if (duration<double>(now - it->refilled).count() >= fullAfter)
            it = accounts.erase(it);
        else
            ++it;
    }
}

void CallLimiter::set_budget(const Budget &replacement)
{
    budget = replacement;
    // The old accounts hold amounts measured against the old bursts.
    accounts.clear();
}

bool CallLimiter::admit(const QString &sender, Clock::time_point now)
{
    Account &a = account(sender, now);
    // What a call costs in time and bytes is known only afterwards, so anything above zero admits
    // it, and charge() may then push the balance below zero. A refused call takes nothing off.
    if (a.calls < 1 || a.busy_ms <= 0 || a.reply_bytes <= 0)
        return false;
    a.calls -= 1;
    return true;
}

void CallLimiter::charge(const QString &sender, Clock::duration spent, qint64 replyBytes,
                         Clock::time_point now)
{
    Account &a = account(sender, now);
    a.busy_ms -= duration<double, std::milli>(spent).count();
    a.reply_bytes -= double(replyBytes);
}

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# bus_flood.py PID [SECONDS]: what one peer that floods the desk with calls and
# never reads the answers costs the desk whose process is PID, on the session
# bus of the environment. A child process sends ListTimers as fast as it can
# for SECONDS (10) and reads nothing; meanwhile a well-behaved client asks for
# the list every 0.2 s and times each answer, and the desk's resident memory
# is sampled every 0.1 s. Then the flood ends, and SIGTERM ends the desk.
# Prints one line of figures. Needs python3-dbus (scripts/install-deps.sh bench).
import os
import signal
import sys
import time

import dbus
import dbus.lowlevel

SERVICE = "io.github.kelvo.Timers"
PATH = "/io/github/kelvo/Timers"
IFACE = "io.github.kelvo.Timers.Desk"


def rss_mb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def flood(seconds):
    # A connection of its own, with no main loop: nothing ever reads what
    # comes back, so the answers pile up wherever the bus lets them.
    bus = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
    sent = 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for _ in range(200):
            bus.send_message(dbus.lowlevel.MethodCallMessage(SERVICE, PATH, IFACE, "ListTimers"))
            sent += 1
        bus.flush()
    os.write(1, ("%d\n" % sent).encode())
    os._exit(0)


def main():
    pid = int(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    probe = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
    desk = dbus.Interface(probe.get_object(SERVICE, PATH), IFACE)
    timers = len(desk.ListTimers())
    # A desk of many cards grows for some seconds after it shows: the figure
    # before is taken once it holds still.
    before = rss_mb(pid)
    for _ in range(60):
        time.sleep(1.0)
        now = rss_mb(pid)
        if abs(now - before) < 1.0:
            break
        before = now

    out_r, out_w = os.pipe()
    child = os.fork()
    if child == 0:
        os.close(out_r)
        os.dup2(out_w, 1)
        flood(seconds)
    os.close(out_w)

    peak = before
    slowest = 0.0
    failed = 0
    asked = 0
    last_probe = 0.0
    while True:
        done, _ = os.waitpid(child, os.WNOHANG)
        if done:
            break
        now = time.monotonic()
        peak = max(peak, rss_mb(pid) or 0)
        if now - last_probe >= 0.2:
            last_probe = now
            asked += 1
            t0 = time.monotonic()
            try:
                desk.ListTimers(timeout=2.0)
            except dbus.DBusException:
                failed += 1
            slowest = max(slowest, time.monotonic() - t0)
        time.sleep(0.1)
    sent = int(os.read(out_r, 64).decode().strip() or 0)
    for _ in range(30):
        peak = max(peak, rss_mb(pid) or 0)
        time.sleep(0.1)
    after = rss_mb(pid)

    t0 = time.monotonic()
    os.kill(pid, signal.SIGTERM)
    while rss_mb(pid) is not None and time.monotonic() - t0 < 300:
        time.sleep(0.05)
    quit_s = time.monotonic() - t0
    print("timers=%d flood_calls=%d rss_before=%.0fMB rss_peak=%.0fMB rss_after=%.0fMB "
          "probe_calls=%d probe_failed=%d probe_slowest=%.2fs sigterm_exit=%.1fs"
          % (timers, sent, before, peak, after, asked, failed, slowest, quit_s))


main()

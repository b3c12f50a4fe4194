#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench/idle.sh [SECONDS]: what the program costs while it waits, from the
# kernel's accounting of all its threads: the share of one core (the
# scheduler's nanoseconds, /proc/PID/task/*/schedstat) and the wakeups a
# second (voluntary and involuntary context switches, /proc/PID/task/*/status).
# Each case runs on a private Xvfb and session bus, with a panel's tray
# (bench/sni-watcher.py), and is sampled for SECONDS (default 30) after 5 s
# to settle:
#   shown, empty desk        the window on screen, no timer
#   shown, 1 running         the window on screen, one timer counting an hour
#   hidden, 10 running       started with --background, ten timers counting
#                            one to ten hours, the window never shown
#
#   KELVO=path/to/kelvo-timers   the program (default $BUILD/kelvo-timers,
#                                BUILD defaulting to build)
#   KELVO_BEFORE=path            another build (the one before a change),
#                                measured alike; a build without --background
#                                quits when closed, and has no hidden case
#
# Installs what it needs (Xvfb, dbus, python3-dbus, python3-gi) when missing;
# CI does not run it.
set -euo pipefail
self=$(realpath "$0")

# Inside the virtual display and session bus: one case of one program.
if [ "${1:-}" = --measure ]; then
    program=$2 case=$3 seconds=$4 desk=$5
    dir=$(mktemp -d /tmp/kelvo-idle-run.XXXXXX)
    mkdir -p "$dir/home" "$dir/data/kelvo-timers" "$dir/config" "$dir/cache" "$dir/runtime"
    chmod 700 "$dir/runtime"
    [ -n "$desk" ] && cp "$desk" "$dir/data/kelvo-timers/desk.json"
    /usr/bin/python3 "$(dirname "$self")/sni-watcher.py" & watcher=$!
    sleep 1
    args=()
    [ "$case" = hidden ] && args=(--background)
    HOME=$dir/home XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config \
        XDG_CACHE_HOME=$dir/cache XDG_RUNTIME_DIR=$dir/runtime \
        "$program" "${args[@]}" 2>"$dir/stderr" & pid=$!
    sleep 5
    ns() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%d\n", n }'; }
    sw() { cat /proc/"$pid"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
    c0=$(ns) w0=$(sw) t0=$(date +%s%N)
    sleep "$seconds"
    c1=$(ns) w1=$(sw) t1=$(date +%s%N)
    alive=yes
    kill -0 "$pid" 2>/dev/null || alive=no
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    kill "$watcher" 2>/dev/null || true
    awk -v c=$((c1 - c0)) -v w=$((w1 - w0)) -v t=$((t1 - t0)) -v a="$alive" \
        'BEGIN { if (a == "no") print "ended"; else printf "%.3f %.2f\n", 100 * c / t, w / (t / 1e9) }'
    rm -rf "$dir"
    exit 0
fi

cd "$(dirname "$0")/.."
seconds=${1:-30}
build=${BUILD:-build}
kelvo=$(realpath -m "${KELVO:-$build/kelvo-timers}")
[ -x "$kelvo" ] || { echo "idle.sh: no program at $kelvo (build it, or set KELVO)" >&2; exit 1; }
programs=("$kelvo")
names=(after)
if [ -n "${KELVO_BEFORE:-}" ]; then
    before=$(realpath -m "$KELVO_BEFORE")
    [ -x "$before" ] || { echo "idle.sh: no program at $before" >&2; exit 1; }
    programs=("$before" "$kelvo")
    names=(before after)
fi

need=()
for p in xvfb xauth dbus python3-dbus python3-gi; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
    echo "Installing: ${need[*]}"
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

work=$(mktemp -d /tmp/kelvo-idle.XXXXXX)
trap 'rm -rf "$work"' EXIT

# A kept desk of $1 running duration timers of one to ten hours: none runs
# out while it is measured.
make_desk() {
    awk -v n="$1" -v now=$(($(date +%s) * 1000)) 'BEGIN {
        printf "{\"version\": \"1.0\", \"envName\": \"Idle\", \"events\": [\n"
        for (i = 1; i <= n; i++) {
            h = 1 + (i - 1) % 10
            printf "{\"id\": \"%d\", \"name\": \"Timer %d\", \"time\": \"%02d:00:00\", ", i, i, h
            printf "\"target\": %.0f, \"mode\": \"duration\", \"running\": true}%s\n", now + h * 3600000, (i < n ? "," : "")
        }
        printf "]}\n"
    }'
}
make_desk 1 >"$work/desk-1.json"
make_desk 10 >"$work/desk-10.json"

run() { # program case desk
    xvfb-run -a -s "-screen 0 1366x768x24 -nolisten tcp" \
        dbus-run-session -- "$self" --measure "$1" "$2" "$seconds" "$3" \
        2> >(grep -v 'Failed to set fd limit' >&2)
}

echo "Idle cost over ${seconds} s (share of one core; wakeups a second, all threads):"
echo "| build  | case                | core    | wakeups/s |"
echo "|--------|---------------------|---------|-----------|"
for i in "${!programs[@]}"; do
    p=${programs[$i]}
    for c in "shown empty" "shown 1" "hidden 10"; do
        read -r how count <<<"$c"
        desk=""
        [ "$count" != empty ] && desk=$work/desk-$count.json
        label="$how, $([ "$count" = empty ] && echo "empty desk" || echo "$count running")"
        if [ "$how" = hidden ] && ! "$p" --help 2>/dev/null | grep -q -- --background; then
            printf '| %-6s | %-19s | %7s | %9s |\n' "${names[$i]}" "$label" "-" "-"
            continue
        fi
        read -r core wakeups <<<"$(run "$p" "$how" "$desk")"
        printf '| %-6s | %-19s | %6s%% | %9s |\n' "${names[$i]}" "$label" "$core" "$wakeups"
    done
done

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench/startup.sh [N]: how long the program takes from exec to its window on
# screen, against a bare Qt window (one QLabel) built with the same Qt, and
# how much memory it holds then. Runs both N times each (default 7),
# interleaved, on a private Xvfb and session bus, for an empty desk and kept
# desks of 20 and 1,000 running cards, and prints the medians and, for each
# case, the median of its ratio to the bare window's run of the same round.
#
#   KELVO=path/to/kelvo-timers   the program (default $BUILD/kelvo-timers,
#                                BUILD defaulting to build)
#   KELVO_BEFORE=path            another build of it (the one before a change),
#                                measured in the same runs, in turn with the
#                                others
#   KELVO_DESKS="20 1000 2000"   the sizes of the kept desks (default "20 1000")
#   KELVO_NORESET=1              keeps the X server from resetting between runs
#
# Without KELVO_NORESET, the X server resets whenever its last client goes,
# which is after every run: each run's first drawing then goes into freshly
# allocated framebuffer memory, some 12 ms of the server's work that the
# bare window and the program pay alike. A desktop's server never resets
# between programs; KELVO_NORESET measures against such a server.
#
# Every run has its own HOME and XDG folders, so the kept desk is the one the
# case gives it. Installs what it needs to measure (Xvfb and the X DAMAGE
# extension's headers) when missing; CI does not run it.
set -euo pipefail
self=$(realpath "$0")
# Inside the virtual display and session bus: the runs themselves.
if [ "${1:-}" = --measure ]; then
    # One run of case $1 (bare, empty, 20, 1000); appends its figures to
    # $KELVO_WORK/$1.
    one_run() {
        local case=$1 dir
        dir=$(mktemp -d "$KELVO_WORK/run.XXXXXX")
        mkdir -p "$dir/home" "$dir/data/kelvo-timers" "$dir/config" "$dir/cache" "$dir/runtime"
        chmod 700 "$dir/runtime"
        local program=("$KELVO_PROGRAM") desk=${case#before-}
        [ "$case" != "$desk" ] && program=("$KELVO_BEFORE")
        case $desk in
        bare) program=("$KELVO_BARE") ;;
        empty) ;;
        *) cp "$KELVO_WORK/desk-$desk.json" "$dir/data/kelvo-timers/desk.json" ;;
        esac
        HOME=$dir/home XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config \
            XDG_CACHE_HOME=$dir/cache XDG_RUNTIME_DIR=$dir/runtime \
            "$KELVO_WAIT" "${program[@]}" >>"$KELVO_WORK/$case" 2>"$dir/stderr"
        # A kept desk that did not read would be set aside, and the run would
        # have measured an empty desk.
        if grep -q 'could not be read' "$dir/stderr" || compgen -G "$dir/data/kelvo-timers/*unreadable*" >/dev/null; then
            echo "startup.sh: the kept desk of case $case did not open:" >&2
            cat "$dir/stderr" >&2
            exit 1
        fi
        rm -rf "$dir"
    }

    read -ra desks <<<"$KELVO_DESKS"
    cases=(bare empty "${desks[@]}")
    if [ -n "${KELVO_BEFORE:-}" ]; then
        cases+=(before-empty)
        for d in "${desks[@]}"; do cases+=("before-$d"); done
    fi
    # One of each first, not counted: the first start of a program after it
    # was built reads it from disk.
    for case in "${cases[@]}"; do one_run "$case"; done
    for case in "${cases[@]}"; do : >"$KELVO_WORK/$case"; done
    for ((i = 0; i < $2; ++i)); do
        for case in "${cases[@]}"; do one_run "$case"; done
    done
    exit 0
fi

cd "$(dirname "$0")/.."
runs=${1:-7}
build=${BUILD:-build}
kelvo=$(realpath -m "${KELVO:-$build/kelvo-timers}")
[ -x "$kelvo" ] || { echo "startup.sh: no program at $kelvo (build it, or set KELVO)" >&2; exit 1; }
export KELVO_DESKS=${KELVO_DESKS:-20 1000}
read -ra desks <<<"$KELVO_DESKS"
cases=(bare empty "${desks[@]}")
if [ -n "${KELVO_BEFORE:-}" ]; then
    KELVO_BEFORE=$(realpath -m "$KELVO_BEFORE")
    [ -x "$KELVO_BEFORE" ] || { echo "startup.sh: no program at $KELVO_BEFORE" >&2; exit 1; }
    export KELVO_BEFORE
    cases+=(before-empty)
    for d in "${desks[@]}"; do cases+=("before-$d"); done
fi

need=()
for p in xvfb xauth libx11-dev libxdamage-dev dbus; do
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

tools=$build/startup-tools
cmake -S bench/startup -B "$tools" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$tools" >/dev/null

work=$(mktemp -d /tmp/kelvo-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT

# A kept desk of $1 running cards, each a countdown of one to ten hours, so
# that none runs out during the run.
make_desk() {
    local now_ms
    now_ms=$(($(date +%s) * 1000))
    awk -v n="$1" -v now="$now_ms" 'BEGIN {
        printf "{\n    \"version\": \"1.0\",\n    \"envName\": \"Start-up %d\",\n    \"events\": [\n", n
        for (i = 1; i <= n; i++) {
            h = 1 + i % 10
            printf "        {\"id\": \"%d\", \"name\": \"Card %d\", \"time\": \"%02d:00:00\", ", i, i, h
            printf "\"target\": %.0f, \"fired\": false, \"deleteIn\": null, \"remaining\": null, ", now + h * 3600000
            printf "\"expiredAt\": null, \"duration\": null, \"mode\": \"duration\", \"running\": true}%s\n", (i < n ? "," : "")
        }
        printf "    ],\n    \"settings\": {\"showClock\": true, \"sortUrgentFirst\": false, \"vibration\": false, "
        printf "\"locked\": false, \"autoDelete\": false, \"autoDeleteDelay\": 30}\n}\n"
    }'
}
for d in "${desks[@]}"; do make_desk "$d" >"$work/desk-$d.json"; done

KELVO_BARE=$(realpath "$tools/bare-window")
KELVO_WAIT=$(realpath "$tools/window-wait")
export KELVO_BARE KELVO_WAIT
export KELVO_PROGRAM=$kelvo KELVO_WORK=$work

server="-screen 0 1366x768x24 -nolisten tcp"
[ -n "${KELVO_NORESET:-}" ] && server+=" -noreset"
xvfb-run -a -s "$server" \
    dbus-run-session -- "$self" --measure "$runs" 2> >(grep -v 'Failed to set fd limit' >&2)

# Medians of each column, and of each run's ratio to the bare window's run
# of the same round: the machine's load moves both alike, so those ratios
# hold steadier than the times.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
column() { awk -v c="$2" '{ print $c }' "$work/$1" | median; }
ratio() { paste -d ' ' "$work/$1" "$work/bare" | awk -v c="$2" '{ print $c / $(c + 5) }' | median; }
for case in "${cases[@]}"; do
    echo "$case $(column "$case" 1) $(ratio "$case" 1) $(column "$case" 2) $(ratio "$case" 2)" \
        "$(column "$case" 4) $(column "$case" 5)"
done >"$work/medians"

[ -n "${KELVO_NORESET:-}" ] && echo "On an X server that does not reset between runs (KELVO_NORESET)."
echo "Start-up, medians of $runs runs each, interleaved (ms from exec; memory in MB;"
echo "a ratio is the median of each round's ratio to the bare window's run):"
awk '
    NR == 1 { br = $6 }
    { desk = $1; sub(/^before-/, "", desk)
      name = (desk == "bare" ? "bare window" : desk == "empty" ? "empty desk" : desk " running cards")
      if ($1 ~ /^before-/) name = name ", before"
      rows[NR] = sprintf("| %-26s | %7.1f | %5.2fx | %7.1f | %5.2fx | %6.1f | %+6.1f | %6.1f |",
                         name, $2, $3, $4, $5, $6 / 1024, ($6 - br) / 1024, $7 / 1024) }
    END {
        print "| case                       | mapped  | ratio  | drawn   | ratio  | RSS    | +bare  | HWM    |"
        print "|----------------------------|---------|--------|---------|--------|--------|--------|--------|"
        for (i = 1; i <= NR; ++i) print rows[i]
    }' "$work/medians"

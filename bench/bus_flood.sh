#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bus_flood.sh BINARY [TIMERS] [SECONDS]: starts the desk BINARY on a private
# session bus (offscreen, with a data folder of its own) holding TIMERS (20)
# running timers, and runs bus_flood.py against it for SECONDS (10).
set -euo pipefail
binary=$(realpath "$1")
timers=${2:-20}
seconds=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/home" "$dir/data" "$dir/config"
export HOME="$dir/home" XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config"
export QT_QPA_PLATFORM=offscreen
/usr/bin/python3 - "$dir/desk.json" "$timers" <<'PY'
import json, sys, time
target = int(time.time() * 1000) + 3600 * 1000
events = [{"name": "Timer %d" % (i + 1), "time": "01:00:00", "target": target,
           "mode": "duration", "running": True} for i in range(int(sys.argv[2]))]
json.dump({"version": "1.0", "envName": "Flood", "events": events}, open(sys.argv[1], "w"))
PY
export BINARY="$binary" HERE="$here" DESK="$dir/desk.json" SECONDS_="$seconds"
dbus-run-session -- bash -c '
  "$BINARY" "$DESK" 2>"$DESK.log" & pid=$!
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.NameHasOwner string:io.github.kelvo.Timers 2>/dev/null |
      grep -q "boolean true" && break
    sleep 0.1
  done
  /usr/bin/python3 "$HERE/bus_flood.py" "$pid" "$SECONDS_"
  wait "$pid" || true'

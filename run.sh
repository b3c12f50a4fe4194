#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Kelvo Timers if needed (the program only; ./test.sh builds the tests)
# and starts it.
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: start it under a virtual one with 'xvfb-run -a ./run.sh' (package xvfb)." >&2
    exit 1
fi
scripts/build.sh kelvo-timers
exec "${BUILD:-build}/kelvo-timers" "$@"

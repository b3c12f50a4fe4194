#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Kelvo Timers and its tests and runs them without a display. Arguments
# go to ctest: ./test.sh -LE long leaves out the long tests, ./test.sh -R desk
# runs the tests whose names contain "desk".
set -euo pipefail
cd "$(dirname "$0")"
scripts/build.sh
cd "${BUILD:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"

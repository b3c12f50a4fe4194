#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything (library, program, every test) with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs the whole
# ctest suite there without a display. Any report fails its test, and so this
# script.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_ASAN:-build-asan}

scripts/install-deps.sh sanitize
source scripts/configure.sh
# Debug keeps assert() and Qt's inline Q_ASSERTs; -O1 keeps the suite quick.
configure_tree "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DKELVO_SANITIZE=ON -DKELVO_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"

supp=$PWD/scripts/lsan.supp
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"

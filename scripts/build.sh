#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, configures the tree named by BUILD (default build/)
# when it is new or its build type (BUILD_TYPE, default Release) changed, and
# builds the given targets, or without any the program and the tests. The
# benchmark is built only by name (make bench).
#   scripts/build.sh [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/configure.sh
build=${BUILD:-build}
type=${BUILD_TYPE:-Release}

# An existing tree reconfigures itself when a CMakeLists.txt changes.
if [ "$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null)" != "$type" ]; then
    configure_tree "$build" -DCMAKE_BUILD_TYPE="$type"
fi
targets=()
if [ $# -gt 0 ]; then targets=(--target "$@"); fi
cmake --build "$build" -j "$(nproc)" "${targets[@]}"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a Release tree in build-package/ (or $PACKAGE_BUILD) with Debian's hardening
# flags and makes the Debian package of the program with CPack; its
# dependencies come from dpkg-shlibdeps. Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
build=${PACKAGE_BUILD:-build-package}

# Debian's build flags with all its hardening (fortified functions, stack
# protector, read-only relocations, immediate binding).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)

# Only the program goes in the package: no tests, no benchmark.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    -DBUILD_TESTING=OFF -DKELVO_BUILD_BENCH=OFF -DKELVO_DEBIAN_PACKAGE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/kelvo-timers_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$PWD/$build"/kelvo-timers_*.deb

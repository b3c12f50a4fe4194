#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package of the program with CPack, from a Release tree
# built with Debian's hardening flags; its dependencies come from
# dpkg-shlibdeps. Prints the package's path last.
#   scripts/package.sh          a tree of the program alone, in build-package/
#                               (or $PACKAGE_BUILD)
#   scripts/package.sh TREE     TREE as it is, tests and all, as CI does with the
#                               tree it has just built and tested with these flags
#                               (a tree built with other flags is rebuilt first)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
source scripts/configure.sh
debian_flags

# CPack installs what the program needs, built below, without building
# every target of the tree first.
options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
    -DCMAKE_CXX_FLAGS="$deb_cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$deb_ldflags"
    -DKELVO_DEBIAN_PACKAGE=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON)
if [ $# -gt 0 ]; then
    build=$1
else
    build=${PACKAGE_BUILD:-build-package}
    # Only the program goes in the package: no tests, no benchmark.
    options+=(-DBUILD_TESTING=OFF -DKELVO_BUILD_BENCH=OFF)
fi
configure_tree "$build" "${options[@]}"
cmake --build "$build" -j "$(nproc)" --target kelvo-timers
rm -f "$build"/kelvo-timers_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$(cd "$build" && pwd)"/kelvo-timers_*.deb

# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the build scripts from the checkout's top folder.
#   configure_tree FOLDER [CMake options...]
# configures FOLDER, a new one with Ninja where it is installed (a build with
# nothing to do then takes a blink), and compiles through ccache where that is
# installed.

if command -v ccache >/dev/null; then
    # Paths under the checkout are hashed relative to it, so a fresh clone, or
    # another worktree, of the same sources finds the objects compiled before.
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
    export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
    # What ccache needs to cache sources compiled with a precompiled header.
    export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi

configure_tree() {
    local folder=$1
    shift
    local options=()
    if [ ! -f "$folder/CMakeCache.txt" ] && command -v ninja >/dev/null; then
        options+=(-G Ninja)
    fi
    if command -v ccache >/dev/null; then
        options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S . -B "$folder" "${options[@]}" "$@" >/dev/null
}

# Sets deb_cxxflags and deb_ldflags to Debian's build flags with all its
# hardening (fortified functions, stack protector, read-only relocations,
# immediate binding), for a tree whose program goes into the package. Without
# -g and the maps of the build's path: the packaged program is stripped, so
# debug information would only cost build time, and a path in the flags would
# keep another clone from the compiler cache.
debian_flags() {
    local options="hardening=+all reproducible=-fixfilepath,-fixdebugpath"
    local cxxflags cppflags
    cxxflags=$(DEB_BUILD_MAINT_OPTIONS=$options dpkg-buildflags --get CXXFLAGS)
    cppflags=$(DEB_BUILD_MAINT_OPTIONS=$options dpkg-buildflags --get CPPFLAGS)
    cxxflags=$(sed -E 's/(^| )-g( |$)/\1/' <<<"$cxxflags")
    deb_cxxflags="$cxxflags $cppflags"
    deb_ldflags=$(DEB_BUILD_MAINT_OPTIONS=$options dpkg-buildflags --get LDFLAGS)
}

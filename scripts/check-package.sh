#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package (scripts/package.sh, of the tree given or of its
# own) and checks it: its file list, its dependencies (found by
# dpkg-shlibdeps) and lintian, which must report no error.
#   scripts/check-package.sh [TREE]
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(scripts/package.sh "$@" | tail -n 1)
id=io.github.kelvo.Timers
fail() {
    echo "check-package: $*" >&2
    exit 1
}

expected=(
    "./usr/bin/kelvo-timers"
    "./usr/share/applications/$id.desktop"
    "./usr/share/dbus-1/interfaces/$id.Desk.xml"
    "./usr/share/dbus-1/services/$id.service"
    "./usr/share/doc/kelvo-timers/changelog.Debian.gz"
    "./usr/share/doc/kelvo-timers/copyright"
    "./usr/share/gnome-shell/search-providers/$id.search-provider.ini"
    "./usr/share/icons/hicolor/scalable/apps/$id.svg"
    "./usr/share/krunner/dbusplugins/$id.desktop"
    "./usr/share/man/man1/kelvo-timers.1.gz"
    "./usr/share/man/de/man1/kelvo-timers.1.gz"
    "./usr/share/metainfo/$id.metainfo.xml"
)
for size in 16 22 24 32 48 64 128 256 512; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
# dpkg-deb -c lists "mode owner size date time path"; folders end in "/".
listing=$(dpkg-deb -c "$deb")
files=$(awk '$6 !~ /\/$/ { print $6 }' <<<"$listing" | sort)
if [ "$files" != "$(printf '%s\n' "${expected[@]}" | sort)" ]; then
    diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$files") >&2 || true
    fail "the package's files are not the expected ones (- missing, + extra)"
fi
awk '$2 != "root/root" { bad = 1; print } END { exit bad }' <<<"$listing" ||
    fail "files not owned by root"
awk '$6 !~ /\/$/ && $1 != "-rw-r--r--" && $1 != "-rwxr-xr-x" { bad = 1; print }
     $6 ~ /\/$/ && $1 != "drwxr-xr-x" { bad = 1; print } END { exit bad }' <<<"$listing" ||
    fail "files or folders with unusual permissions"

version=$(dpkg-deb -f "$deb" Version)
[ "$version" = "$(dpkg-parsechangelog -l dist/debian/changelog -S Version)" ] ||
    fail "the package is $version, dist/debian/changelog's last entry is not"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libcanberra0 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q '\bsound-theme-freedesktop\b' <<<"$recommends" ||
    fail "Recommends lacks sound-theme-freedesktop (the alarm sound): $recommends"
grep -q '\bqt6-translations-l10n\b' <<<"$recommends" ||
    fail "Recommends lacks qt6-translations-l10n (Qt's dialogs translated): $recommends"

# Errors fail; warnings and the rest are shown for reading.
lintian --fail-on error --display-level '>=warning' "$deb"
echo "check-package: $deb: files, dependencies and lintian are fine"
echo "Depends: $depends"

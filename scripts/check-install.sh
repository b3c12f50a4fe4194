#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs an already built tree (default build/) into temporary folders, once
# under /usr and once under another prefix, and checks what was installed:
# every file in its place, the icon's PNGs at their sizes, the desktop entry
# with desktop-file-validate and the AppStream data with appstreamcli (alone,
# and with the desktop entry it names).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
build=${1:-${BUILD:-build}}
id=io.github.kelvo.Timers
sizes=(16 22 24 32 48 64 128 256 512)
# The project's version, which the AppStream data must have a release for.
KELVO_VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$KELVO_VERSION" ] || { echo "check-install: $build is not a configured build" >&2; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
    echo "check-install: $*" >&2
    exit 1
}

for prefix in /usr /opt/kelvo-timers; do
    dest=$root$prefix
    DESTDIR=$root cmake --install "$build" --prefix "$prefix" >/dev/null

    expected=(
        "bin/kelvo-timers"
        "share/applications/$id.desktop"
        "share/metainfo/$id.metainfo.xml"
        "share/icons/hicolor/scalable/apps/$id.svg"
        "share/man/man1/kelvo-timers.1.gz"
        "share/man/de/man1/kelvo-timers.1.gz"
        "share/doc/kelvo-timers/copyright"
        "share/dbus-1/interfaces/$id.Desk.xml"
        "share/dbus-1/services/$id.service"
        "share/gnome-shell/search-providers/$id.search-provider.ini"
        "share/krunner/dbusplugins/$id.desktop"
    )
    for size in "${sizes[@]}"; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
    done
    for file in "${expected[@]}"; do
        [ -f "$dest/$file" ] || fail "$prefix/$file was not installed"
    done
    [ -x "$dest/bin/kelvo-timers" ] || fail "$prefix/bin/kelvo-timers is not executable"
    # Nothing else: no headers, static libraries or test programs.
    unexpected=$(cd "$dest" && find . -type f | sed 's|^\./||' | sort |
        comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
    [ -z "$unexpected" ] || fail "unexpected files under $prefix: $unexpected"

    for size in "${sizes[@]}"; do
        png=$dest/share/icons/hicolor/${size}x${size}/apps/$id.png
        file -b "$png" | grep -q "PNG image data, $size x $size," ||
            fail "$png is not a $size x $size PNG: $(file -b "$png")"
    done
    for page in man1/kelvo-timers.1.gz de/man1/kelvo-timers.1.gz; do
        gzip -t "$dest/share/man/$page" || fail "the manual page $page is not gzip"
        zcat "$dest/share/man/$page" | head -n 1 | grep -qF "\"Kelvo Timers $KELVO_VERSION\"" ||
            fail "the first line of the manual page $page does not name version $KELVO_VERSION"
        # The manual page formats without a warning.
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$dest/share/man/$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man warns about the manual page $page: $warnings"
    done

    # The bus starts the program installed under this prefix, by its own name,
    # without a window: a search in the desktop's overview starts it unasked.
    service=$dest/share/dbus-1/services/$id.service
    grep -qxF "Name=$id" "$service" || fail "$service does not name $id"
    grep -qxF "Exec=$prefix/bin/kelvo-timers --background" "$service" ||
        fail "$service does not start $prefix/bin/kelvo-timers: $(grep '^Exec=' "$service")"

    # The desktop's searches ask the program's bus name, at the paths it
    # serves them on, and the Shell names the program's desktop entry.
    provider=$dest/share/gnome-shell/search-providers/$id.search-provider.ini
    for line in "[Shell Search Provider]" "DesktopId=$id.desktop" "BusName=$id" \
        "ObjectPath=/io/github/kelvo/Timers/SearchProvider" "Version=2"; do
        grep -qxF "$line" "$provider" || fail "$provider lacks the line $line"
    done
    runner=$dest/share/krunner/dbusplugins/$id.desktop
    for line in "X-Plasma-API=DBus" "X-Plasma-DBusRunner-Service=$id" \
        "X-Plasma-DBusRunner-Path=/io/github/kelvo/Timers/Runner" "X-KDE-ServiceTypes=Plasma/Runner"; do
        grep -qxF "$line" "$runner" || fail "$runner lacks the line $line"
    done

    # Clean means no hint either (a hint names, for example, a category
    # without its main one).
    report=$(desktop-file-validate "$dest/share/applications/$id.desktop" 2>&1) ||
        fail "desktop-file-validate: $report"
    [ -z "$report" ] || fail "desktop-file-validate: $report"
    for key in 'GenericName[de]' 'Comment[de]' 'Keywords[de]'; do
        grep -qF "$key=" "$dest/share/applications/$id.desktop" || fail "the desktop entry lacks $key"
    done
    metainfo=$dest/share/metainfo/$id.metainfo.xml
    # Clean means no error, warning or information; only the pedantic note
    # on the capital letter of the id, which the reverse-DNS name keeps.
    report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli: $report"
    ! grep -E '^[IWE]:' <<<"$report" || fail "appstreamcli reports the above"
    for element in '<summary>' '<summary xml:lang="de">' '<p xml:lang="de">' '<description>' '<screenshot type="default">' \
        '<release version="'"$KELVO_VERSION"'"' '<content_rating type="oars-1.1"' \
        '<launchable type="desktop-id">'"$id"'.desktop<' '<project_license>GPL-3.0-or-later<'; do
        grep -qF "$element" "$metainfo" || fail "the AppStream data lack $element"
    done
done
# The AppStream data and the desktop entry it launches, as a system installs them.
appstreamcli validate-tree --no-net "$root"

echo "check-install: installs under /usr and /opt/kelvo-timers are complete and valid"

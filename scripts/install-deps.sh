#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building and testing need, only those
# that are missing, as root or through sudo. Extra groups on the command line:
#   sanitize  the AddressSanitizer/UBSan runtimes of g++ (scripts/sanitize.sh)
#   fuzz      clang 14 with libFuzzer and its symbolizer (scripts/fuzz.sh)
#   package   the .deb and the checks of what is installed: dpkg-shlibdeps,
#             file, lintian, desktop-file-validate, appstreamcli
#             (scripts/package.sh, .ci/run)
#   icons     rsvg-convert, to render the icon's PNGs (scripts/icons.sh)
#   shots     a virtual display, input and capture for scripts/screenshots.sh
set -euo pipefail

packages=(
    g++ make cmake pkg-config
    qt6-base-dev libgl-dev
    qt6-tools-dev qt6-l10n-tools # lupdate and lrelease: the translations
    qt6-translations-l10n # Qt's own dialogs and buttons in the user's language
    nlohmann-json3-dev
    libcanberra-dev # the alarm sound
    sound-theme-freedesktop # its alarm-clock-elapsed, for trying the sound by hand
    libbenchmark-dev
    dbus # dbus-run-session: a private session bus for the notification tests
    fonts-liberation2 fonts-dejavu-core fonts-noto-color-emoji fonts-symbola tzdata
)
for group in "$@"; do
    case $group in
    sanitize) packages+=(libasan8 libubsan1 liblsan0) ;;
    fuzz) packages+=(clang-14 libclang-rt-14-dev llvm-14) ;;
    package) packages+=(dpkg-dev file lintian desktop-file-utils appstream) ;;
    icons) packages+=(librsvg2-bin) ;;
    shots) packages+=(xvfb xauth xdotool imagemagick) ;;
    *)
        echo "install-deps.sh: unknown group '$group' (sanitize, fuzz, package, icons, shots)" >&2
        exit 2
        ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "Missing packages (${missing[*]}) and no sudo: install them as root." >&2
        exit 1
    fi
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's and the AppStream data's screenshots from the real
# program: builds it, starts it on a virtual display, puts a desk together with
# xdotool (cards started a few seconds apart in their countdowns, so they show
# several colours at once, one in overtime) and captures the window into
# docs/images/desk.png, then again with the drawer open into
# docs/images/drawer.png; then the same in German, into desk-de.png and
# drawer-de.png. Re-run after any visible change.
#
# The clicks land at fixed places in the 900 x 600 window the program opens
# with; a change of the desk's layout means new places below.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh shots
scripts/build.sh kelvo-timers >/dev/null
program=$PWD/${BUILD:-build}/kelvo-timers
out=$PWD/docs/images

if [ -z "${KELVO_SHOTS_DISPLAY:-}" ]; then
    # Again, inside a virtual display of its own (no window manager, so the
    # window opens at the top left without a frame).
    exec env KELVO_SHOTS_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

# A data folder of its own, so a desk kept from other runs stays out of the
# pictures and these runs leave nothing behind.
scratch=$(mktemp -d)
pid=
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export LANG=C.UTF-8 TZ=UTC
export LANGUAGE

# One run of the program in a language (LANGUAGE, "en" or "de"), with the
# cards' and the desk's names in it, captured into desk$1.png and drawer$1.png.
shoot() {
    local suffix=$1 project=$2
    shift 2
    local cards=("$@")
    rm -rf "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
    "$program" >"$scratch/program.log" 2>&1 &
    pid=$!
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name 'Kelvo Timers$' 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "screenshots.sh: the window did not show" >&2; cat "$scratch/program.log" >&2; exit 1; }
    sleep 1

    # The cards: name, hours, minutes, seconds, mode ("d" duration, "t" target),
    # started or not. Three cards a row; card i's left edge is 78 + 252 * (i % 3),
    # its top 105 + ROW * (i / 3).
    row=130
    type_into 381 87 "$project"
    for _ in "${cards[@]}"; do click 800 54; done

    for i in "${!cards[@]}"; do
        IFS='|' read -r name hours minutes seconds mode _ <<<"${cards[$i]}"
        x=$((78 + 252 * (i % 3)))
        y=$((105 + row * (i / 3)))
        type_into $((x + 100)) $((y + 16)) "$name"
        type_into $((x + 22)) $((y + 45)) "$hours"
        type_into $((x + 82)) $((y + 45)) "$minutes"
        type_into $((x + 140)) $((y + 45)) "$seconds"
        # The mode switch shows "Target" when a card is made.
        [ "$mode" = d ] && click $((x + 47)) $((y + 87))
    done
    # Away from the fields, so no text cursor shows.
    click 450 300

    # Started together, so the seconds below hold for all of them.
    for i in "${!cards[@]}"; do
        case ${cards[$i]} in
        *start) click $((78 + 252 * (i % 3) + 188)) $((105 + row * (i / 3) + 45)) ;;
        esac
    done
    click 450 300
    # Four seconds on: the first card in overtime, the second red, the third
    # orange, the fourth yellow, the fifth blue.
    sleep 4
    import -window "$window" "$out/desk$suffix.png"

    click 868 54
    sleep 1
    import -window "$window" "$out/drawer$suffix.png"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "screenshots.sh: wrote $out/desk$suffix.png and $out/drawer$suffix.png"
}

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.15; }
# Replaces the text of the field at x y.
type_into() {
    click "$1" "$2"
    xdotool key --window "$window" ctrl+a
    xdotool type --window "$window" --delay 20 "$3"
    xdotool key --window "$window" Return
    sleep 0.1
}

LANGUAGE=en shoot "" "Saturday dinner" \
    "Pasta|00|00|01|d|start" "Tea|00|00|06|d|start" "Bread|00|00|12|d|start" \
    "Eggs|00|00|19|d|start" "Laundry|00|45|00|d|start" "Standup|09|30|00|t|stopped"
LANGUAGE=de shoot "-de" "Abendessen am Samstag" \
    "Nudeln|00|00|01|d|start" "Tee|00|00|06|d|start" "Brot|00|00|12|d|start" \
    "Eier|00|00|19|d|start" "Kuchen|00|45|00|d|start" "Termin|09|30|00|t|stopped"

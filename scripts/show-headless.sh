#!/usr/bin/env bash
# show-headless.sh EXECUTABLE SCREENSHOT.png
#
# For a machine without a display: starts EXECUTABLE in a private virtual X session, waits until
# its window (titled with the executable's name) is up, saves a picture of that window with its
# title bar to SCREENSHOT.png, prints the picture's path, and ends the program.
#
# SHOW_HEADLESS_TIMEOUT (seconds, default 60) bounds the wait for the window.
set -euo pipefail

say() { echo "show-headless: $*" >&2; }
fail() {
    say "$*"
    exit 1
}

if [ "${1:-}" != --in-session ]; then
    if [ $# -ne 2 ]; then
        echo "usage: ${0##*/} EXECUTABLE SCREENSHOT.png" >&2
        exit 2
    fi
    executable=$(realpath -- "$1") || fail "$1 does not exist"
    if [ ! -f "$executable" ] || [ ! -x "$executable" ]; then
        fail "$1 is not an executable file"
    fi
    # Absolute, since the session gives the program another HOME; the directory is made here so
    # that a typo fails before the session starts.
    screenshot=$(realpath -m -- "$2")
    mkdir -p -- "$(dirname -- "$screenshot")"
    self=$(realpath -- "$0")
    # The program shows the caller's own settings and snippets, not the session's empty home.
    xdg_dir() { case "${1:-}" in /*) echo "$1" ;; *) echo "$HOME/$2" ;; esac; }
    export SHOW_HEADLESS_CONFIG_HOME=$(xdg_dir "${XDG_CONFIG_HOME:-}" .config)
    export SHOW_HEADLESS_DATA_HOME=$(xdg_dir "${XDG_DATA_HOME:-}" .local/share)
    export SHOW_HEADLESS_STATE_HOME=$(xdg_dir "${XDG_STATE_HOME:-}" .local/state)
    exec "$(dirname -- "$self")/desktop-session.sh" "$self" --in-session "$executable" "$screenshot"
fi

executable=$2
screenshot=$3
title=$(basename -- "$executable")
timeout_s=${SHOW_HEADLESS_TIMEOUT:-60}

for tool in xdotool xprop import convert; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-packages.sh installs it)"
done
# Qt finds fonts through fontconfig; without a Japanese one the captions turn into boxes.
if ! fc-list :lang=ja family 2>/dev/null | grep -q .; then
    say "warning: no Japanese font found (fonts-ipafont-gothic), Japanese text will not render"
fi

now_ms() {
    local t=${EPOCHREALTIME/./}
    echo $((t / 1000))
}

# The window's id when a window with exactly this title is mapped and managed by the window
# manager; a tray icon or a hidden helper window of the same name does not count.
find_window() {
    local pattern id managed listed
    pattern="^$(printf '%s' "$title" | sed 's/[][\.*^$+?(){}|/]/\\&/g')\$"
    # "_NET_CLIENT_LIST: window id # 0x400003, 0xa00006"
    managed=$(xprop -root -notype _NET_CLIENT_LIST 2>/dev/null) || return 1
    for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
        listed="[#,] $(printf '0x%x' "$id")(,|\$)"
        if [[ $managed =~ $listed ]]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

XDG_CONFIG_HOME=$SHOW_HEADLESS_CONFIG_HOME XDG_DATA_HOME=$SHOW_HEADLESS_DATA_HOME \
    XDG_STATE_HOME=$SHOW_HEADLESS_STATE_HOME "$executable" >&2 &
program=$!

stop_program() {
    local i
    kill -TERM "$program" 2>/dev/null || return 0
    for ((i = 0; i < 50; i++)); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
}
trap stop_program EXIT

deadline=$(($(now_ms) + timeout_s * 1000))
until window=$(find_window); do
    if ! kill -0 "$program" 2>/dev/null; then
        status=0
        wait "$program" || status=$?
        fail "$title ended with status $status before its window appeared"
    fi
    (($(now_ms) < deadline)) || fail "no window titled $title after ${timeout_s} s"
    sleep 0.1
done

# A window is mapped before it is painted: take pictures until two in a row are the same (PPM,
# which carries no time stamp), so that the saved one is not an empty frame.
work=$(mktemp -d)
trap 'stop_program; rm -rf "$work"' EXIT
previous=""
for ((i = 0; i < 25; i++)); do
    sleep 0.2
    import -silent -frame -window "$window" "ppm:$work/shot.ppm"
    current=$(md5sum <"$work/shot.ppm")
    [ "$current" = "$previous" ] && break
    previous=$current
done
convert "$work/shot.ppm" "$screenshot"
echo "$screenshot"

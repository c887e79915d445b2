#!/usr/bin/env bash
# desktop-session.sh COMMAND [ARGS...]
#
# Runs COMMAND inside a private virtual X session (Xvfb, a session bus, openbox, trayer) with its
# own HOME and XDG directories, and returns COMMAND's exit status. Every process started here is
# stopped again, also when COMMAND fails or this script is interrupted. Several sessions can run at
# once: Xvfb picks a free display number itself.
#
# DESKTOP_SESSION_TIMEOUT (seconds, default 20) bounds the wait for each part to come up.

# shellcheck disable=SC2317  # the clean-up functions run from traps
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: ${0##*/} COMMAND [ARGS...]" >&2
    exit 2
fi

timeout_s=${DESKTOP_SESSION_TIMEOUT:-20}
root=""
pids=() # in start order; stopped in reverse
command_pid=""
watchdog_pid=""
display=""
bus_address=""

say() { echo "desktop-session: $*" >&2; }

# shellcheck source=scripts/session-processes.sh
. "$(dirname "$(realpath "$0")")/session-processes.sh"

cleanup() {
    local status=${1:-$?}
    # A second Ctrl-C must not cut the clean-up short and leave an X server behind.
    trap '' INT TERM
    if [ -n "$watchdog_pid" ]; then
        stop_tree "$watchdog_pid"
    fi
    if [ -n "$command_pid" ]; then
        # COMMAND runs in its own process group, so programs it started go with it.
        # shellcheck disable=SC2046  # one PID a word
        stop_pids $({ descendants "$command_pid"; pgrep -g "$command_pid"; } | grep -vx "$command_pid")
        stop_pids "$command_pid"
        kill -KILL -- "-$command_pid" 2>/dev/null || true
    fi
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        stop_tree "${pids[i]}"
    done
    if [ -n "$root" ]; then
        find_strays
        if [ ${#stray_pids[@]} -gt 0 ]; then
            say "stopping processes left in the session: ${stray_pids[*]}"
            stop_pids "${stray_pids[@]}"
        fi
    fi
    # Reap our own children so that none is left as a zombie.
    wait 2>/dev/null || true
    if [ -n "$root" ] && [ -d "$root" ]; then
        chmod -R u+w "$root" 2>/dev/null || true
        rm -rf "$root"
    fi
    exit "$status"
}

on_signal() {
    say "interrupted by SIG$1, stopping the session"
    trap - EXIT
    cleanup "$2"
}

trap cleanup EXIT
trap 'on_signal INT 130' INT
trap 'on_signal TERM 143' TERM

fail() {
    say "$*"
    exit 1
}

now_ms() {
    local t=${EPOCHREALTIME/./}
    echo $((t / 1000))
}

# Polls CHECK until it succeeds; fails when the process PID dies or the time runs out.
wait_until() {
    local what=$1 pid=$2 log=$3
    shift 3
    local deadline=$(($(now_ms) + timeout_s * 1000))
    until "$@" >/dev/null 2>&1; do
        if ! alive "$pid"; then
            tail -n 20 "$log" >&2 || true
            fail "$what exited before it was ready"
        fi
        if (($(now_ms) > deadline)); then
            tail -n 20 "$log" >&2 || true
            fail "$what was not ready after ${timeout_s} s"
        fi
        sleep 0.05
    done
}

# Starts a daemon that reports readiness by writing a line to fd 3, and reads that line into the
# variable named by $2. The daemon stays our child, so it is reaped and never lingers as a zombie.
start_with_report() {
    local name=$1 var=$2 fifo="$root/$1.fifo" line=""
    shift 2
    mkfifo "$fifo"
    "$@" 3>"$fifo" </dev/null >"$root/$name.log" 2>&1 &
    pids+=($!)
    # Opening blocks until the daemon has opened its end; EOF means it died before reporting.
    exec {report}<"$fifo"
    if ! read -r -t "$timeout_s" -u "$report" line || [ -z "$line" ]; then
        exec {report}<&-
        tail -n 20 "$root/$name.log" >&2 || true
        alive "${pids[-1]}" || fail "$name exited before it was ready"
        fail "$name was not ready after ${timeout_s} s"
    fi
    exec {report}<&-
    rm -f "$fifo"
    printf -v "$var" '%s' "$line"
}

start_daemon() {
    local name=$1
    shift
    "$@" </dev/null >"$root/$name.log" 2>&1 &
    pids+=($!)
}

for tool in Xvfb dbus-daemon openbox trayer xprop xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-packages.sh installs it)"
done

# ctest ends a test that overran its time by killing all its processes at once, which leaves that
# session's root behind; the next session removes it.
for stale in "${TMPDIR:-/tmp}"/desktop-session.*; do
    if [ ! -d "$stale" ] || [ ! -O "$stale" ]; then
        continue
    fi
    # A root without a PID yet belongs to a session that is just starting.
    owner=$(cat "$stale/session.pid" 2>/dev/null) || continue
    [ -n "$owner" ] || continue
    args=$(ps -o args= -p "$owner" 2>/dev/null) || args=""
    [[ $args == *desktop-session* ]] && continue
    rm -rf "$stale"
done

root=$(mktemp -d "${TMPDIR:-/tmp}/desktop-session.XXXXXX")
echo $$ >"$root/session.pid"
export HOME="$root/home"
export XDG_RUNTIME_DIR="$root/runtime"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export NO_AT_BRIDGE=1

# No trap runs on a SIGKILL to this script alone (a kill by timeout -s KILL or for memory), so a
# watchdog outlives it and then stops whatever the session left. It starts no process while it
# waits (a read with a time-out on a FIFO nobody writes), so that none is orphaned when it stops.
mkfifo "$root/watchdog.fifo"
(
    exec {idle}<>"$root/watchdog.fifo"
    while read -r stat </proc/$$/stat && [[ ${stat##*) } != Z* ]]; do
        read -r -t 1 -u "$idle" || true
    done
    find_strays
    if [ ${#stray_pids[@]} -gt 0 ]; then
        kill -KILL "${stray_pids[@]}" 2>/dev/null || true
    fi
    rm -rf "$root"
) </dev/null >/dev/null 2>&1 &
watchdog_pid=$!

export XDG_SESSION_TYPE=x11
# Nothing of the caller's own desktop may leak in: Qt would pick Wayland, a platform theme or the
# real session manager, and xdg-open the caller's desktop.
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME XAUTHORITY SESSION_MANAGER \
    XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION DBUS_SESSION_BUS_ADDRESS

start_with_report Xvfb display Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset
export DISPLAY=":$display"

# Without a bus of our own Qt autolaunches one that outlives the session. --nofork rather than
# --fork keeps the daemon our child: an orphan would be left as a zombie here.
start_with_report dbus-daemon bus_address \
    dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-address=3
export DBUS_SESSION_BUS_ADDRESS="$bus_address"

wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
start_daemon openbox openbox --sm-disable
wait_until openbox "${pids[-1]}" "$root/openbox.log" wm_ready

start_daemon trayer trayer --edge top --align right --widthtype request --height 24 \
    --SetDockType true --SetPartialStrut true --transparent false
wait_until trayer "${pids[-1]}" "$root/trayer.log" xdotool search --classname trayer

# COMMAND runs in the background so that a signal to this script is handled at once rather than
# after COMMAND ends, and in its own process group so that whatever it starts can be stopped too.
if { true <&0; } 2>/dev/null; then
    setsid "$@" <&0 &
else
    setsid "$@" </dev/null &
fi
command_pid=$!
status=0
wait "$command_pid" || status=$?
# The group may still hold programs that COMMAND left behind; cleanup stops them.
exit "$status"

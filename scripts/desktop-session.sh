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

# shellcheck source=scripts/session-common.sh
. "$(dirname "$(realpath "$0")")/session-common.sh"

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

#!/usr/bin/env bash
# wayland-session.sh COMMAND [ARGS...]
#
# Runs COMMAND inside a private headless KDE Wayland session (a session bus, kwin_wayland on a
# virtual output, the desktop portal with its KDE backend, a stand-in tray watcher) with its own
# HOME and XDG directories, and returns COMMAND's exit status. Every process started here is
# stopped again, also when COMMAND fails or this script is interrupted. Several sessions can run at
# once: each has its own runtime directory, and so its own bus and display socket.
#
# WAYLAND_SESSION_TIMEOUT (seconds, default 30) bounds the wait for each part to come up.

# shellcheck disable=SC2317  # the clean-up functions run from traps
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: ${0##*/} COMMAND [ARGS...]" >&2
    exit 2
fi

timeout_s=${WAYLAND_SESSION_TIMEOUT:-30}
here=$(cd "$(dirname "$0")" && pwd)
root=""
pids=() # in start order; stopped in reverse
command_pid=""
watchdog_pid=""
display=""
bus_address=""

say() { echo "wayland-session: $*" >&2; }

# shellcheck source=scripts/session-common.sh
. "$(dirname "$(realpath "$0")")/session-common.sh"

portal_backend=$(ls /usr/lib/*/libexec/xdg-desktop-portal-kde 2>/dev/null | head -n 1) || true
portal=/usr/libexec/xdg-desktop-portal
for tool in dbus-daemon kwin_wayland busctl /usr/bin/python3 "$portal" "$portal_backend"; do
    command -v "$tool" >/dev/null || fail "${tool:-xdg-desktop-portal-kde} is missing (scripts/install-packages.sh installs it)"
done

# ctest ends a test that overran its time by killing all its processes at once, which leaves that
# session's root behind; the next session removes it.
for stale in "${TMPDIR:-/tmp}"/wayland-session.*; do
    if [ ! -d "$stale" ] || [ ! -O "$stale" ]; then
        continue
    fi
    # A root without a PID yet belongs to a session that is just starting.
    owner=$(cat "$stale/session.pid" 2>/dev/null) || continue
    [ -n "$owner" ] || continue
    args=$(ps -o args= -p "$owner" 2>/dev/null) || args=""
    [[ $args == *wayland-session* ]] && continue
    rm -rf "$stale"
done

root=$(mktemp -d "${TMPDIR:-/tmp}/wayland-session.XXXXXX")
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

export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
export QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-session
# Nothing of the caller's own desktop may leak in: Qt would pick X11, a platform theme or the real
# session manager.
unset DISPLAY XAUTHORITY QT_QPA_PLATFORMTHEME SESSION_MANAGER XDG_SESSION_DESKTOP DESKTOP_SESSION \
    DBUS_SESSION_BUS_ADDRESS

# Without a bus of our own Qt autolaunches one that outlives the session. --nofork rather than
# --fork keeps the daemon our child: an orphan would be left as a zombie here.
start_with_report dbus-daemon bus_address \
    dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-address=3
export DBUS_SESSION_BUS_ADDRESS="$bus_address"

has_name() { busctl --user status "$1"; }

# kwin_wayland carries a file capability; where the bounding set lacks it (a container) the
# kernel refuses to run it at all, while a copy without the capability runs.
kwin=$(command -v kwin_wayland)
if ! "$kwin" --version >/dev/null 2>&1; then
    cp "$kwin" "$root/kwin_wayland"
    kwin=$root/kwin_wayland
fi
# The permission checks would keep the tests' key injector away from kwin's fake input.
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 start_daemon kwin env -u QT_QPA_PLATFORM "$kwin" --virtual \
    --no-lockscreen --socket "$WAYLAND_DISPLAY" --width 1280 --height 800
# kwin runs the shortcut service itself: once it is on the bus, the portal can bind keys.
wait_until kwin "${pids[-1]}" "$root/kwin.log" has_name org.kde.kglobalaccel

start_daemon portal-backend "$portal_backend"
wait_until xdg-desktop-portal-kde "${pids[-1]}" "$root/portal-backend.log" \
    has_name org.freedesktop.impl.portal.desktop.kde
start_daemon portal "$portal"
wait_until xdg-desktop-portal "${pids[-1]}" "$root/portal.log" has_name org.freedesktop.portal.Desktop

# kwin alone hosts no tray: Qt registers its tray item only where a watcher runs.
start_daemon tray-watcher /usr/bin/python3 "$here/status-notifier-watcher.py"
wait_until tray-watcher "${pids[-1]}" "$root/tray-watcher.log" has_name org.kde.StatusNotifierWatcher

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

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

# shellcheck disable=SC2317  # the readiness checks run from wait_until
set -euo pipefail

session=wayland-session
timeout_s=${WAYLAND_SESSION_TIMEOUT:-30}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=scripts/session-common.sh
. "$(dirname "$(realpath "$0")")/session-common.sh"

need_command "$@"
portal_backend=$(ls /usr/lib/*/libexec/xdg-desktop-portal-kde 2>/dev/null | head -n 1) || true
portal=/usr/libexec/xdg-desktop-portal
require_tools dbus-daemon kwin_wayland busctl /usr/bin/python3 "$portal" \
    "${portal_backend:-xdg-desktop-portal-kde}"
open_session

export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
export QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-session
# Nothing of the caller's own desktop may leak in: Qt would pick X11, a platform theme or the real
# session manager.
unset DISPLAY XAUTHORITY QT_QPA_PLATFORMTHEME SESSION_MANAGER XDG_SESSION_DESKTOP DESKTOP_SESSION \
    DBUS_SESSION_BUS_ADDRESS

start_session_bus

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

run_command "$@"

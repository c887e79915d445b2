#!/usr/bin/env bash
# desktop-session.sh COMMAND [ARGS...]
#
# Runs COMMAND inside a private virtual X session (Xvfb, a session bus, openbox, trayer) with its
# own HOME and XDG directories, and returns COMMAND's exit status. Every process started here is
# stopped again, also when COMMAND fails or this script is interrupted. Several sessions can run at
# once: Xvfb picks a free display number itself.
#
# DESKTOP_SESSION_TIMEOUT (seconds, default 20) bounds the wait for each part to come up.

# shellcheck disable=SC2317  # the readiness checks run from wait_until
set -euo pipefail

session=desktop-session
timeout_s=${DESKTOP_SESSION_TIMEOUT:-20}
display=""

# shellcheck source=scripts/session-common.sh
. "$(dirname "$(realpath "$0")")/session-common.sh"

need_command "$@"
require_tools Xvfb dbus-daemon openbox trayer xprop xdotool
open_session

export XDG_SESSION_TYPE=x11
# Nothing of the caller's own desktop may leak in: Qt would pick Wayland, a platform theme or the
# real session manager, and xdg-open the caller's desktop.
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME XAUTHORITY SESSION_MANAGER \
    XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION DBUS_SESSION_BUS_ADDRESS

# -r: no auto-repeat. xdotool releases a key a moment after pressing it; should a loaded machine
# hold xdotool up in between, the key would repeat (and a Ctrl+V paste twice).
start_with_report Xvfb display Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset -r
export DISPLAY=":$display"

start_session_bus

wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
start_daemon openbox openbox --sm-disable
wait_until openbox "${pids[-1]}" "$root/openbox.log" wm_ready

start_daemon trayer trayer --edge top --align right --widthtype request --height 24 \
    --SetDockType true --SetPartialStrut true --transparent false
wait_until trayer "${pids[-1]}" "$root/trayer.log" xdotool search --classname trayer

run_command "$@"

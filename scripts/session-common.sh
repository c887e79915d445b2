# What the two test sessions share (desktop-session.sh, wayland-session.sh): the session's root
# with its own HOME and XDG directories, its watchdog and its private bus, starting daemons and
# waiting for them, running COMMAND, and stopping everything the session started. Sourced after
# $session (the script's name, which names its roots and its messages) and timeout_s are set; it
# installs the clean-up traps.

# shellcheck disable=SC2317  # the functions run from traps

root=""
pids=() # in start order; stopped in reverse
command_pid=""
watchdog_pid=""

say() { echo "$session: $*" >&2; }

# A zombie still answers kill -0, and PID 1 here does not reap orphans, so look at the state too.
alive() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [[ $state != Z* ]]
}

# Children of the session's processes (the bus activates services, Xvfb runs xkbcomp) are not
# recorded, so they are looked up before their parent goes and stopped with it.
descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        descendants "$child"
        echo "$child"
    done
}

# TERM to PIDs, then KILL to those still there after a bounded wait; all at once, so that several
# stubborn processes cost one wait, not one each. Then a short wait for their parents to reap them:
# a zombie whose parent goes first stays a zombie for good here.
stop_pids() {
    local pid i left
    [ $# -gt 0 ] || return 0
    # shellcheck disable=SC2046  # one PID a word
    set -- $(printf '%s\n' "$@" | sort -un)
    for pid in "$@"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for ((i = 0; i < 50; i++)); do
        left=()
        for pid in "$@"; do
            alive "$pid" && left+=("$pid")
        done
        [ ${#left[@]} -eq 0 ] && break
        sleep 0.1
    done
    if [ ${#left[@]} -gt 0 ]; then
        say "killing ${left[*]}, still running 5 s after TERM"
        kill -KILL "${left[@]}" 2>/dev/null || true
    fi
    for ((i = 0; i < 10; i++)); do
        ps -p "$(IFS=,; echo "$*")" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
}

# Children before their parent, so that the parent is still there to reap them.
stop_tree() {
    # shellcheck disable=SC2046  # one PID a word
    stop_pids $(descendants "$1")
    stop_pids "$1"
}

# Fills stray_pids with whatever still carries this session's runtime directory in its
# environment, such as a program that detached itself from COMMAND's process group.
stray_pids=()
find_strays() {
    local files file pid
    # Command substitution waits for grep, so grep itself is gone when the list is checked.
    files=$(grep -lzxF -- "XDG_RUNTIME_DIR=$root/runtime" /proc/[0-9]*/environ 2>/dev/null) || true
    stray_pids=()
    while IFS= read -r file; do
        pid=${file#/proc/}
        pid=${pid%/environ}
        if [ -n "$pid" ] && [ "$pid" != $$ ] && [ "$pid" != "$BASHPID" ] && alive "$pid"; then
            stray_pids+=("$pid")
        fi
    done <<<"$files"
}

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
    # The document portal, started by the bus, mounts its file system in the runtime directory.
    if [ -n "$root" ] && mountpoint -q "$root/runtime/doc" 2>/dev/null; then
        fusermount3 -u -z "$root/runtime/doc" 2>/dev/null || umount -l "$root/runtime/doc" 2>/dev/null || true
    fi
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

need_command() {
    if [ $# -eq 0 ]; then
        echo "usage: ${0##*/} COMMAND [ARGS...]" >&2
        exit 2
    fi
}

require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-packages.sh installs it)"
    done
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

# ctest ends a test that overran its time by killing all its processes at once, which leaves that
# session's root behind; the next session removes it.
remove_stale_roots() {
    local stale owner args
    for stale in "${TMPDIR:-/tmp}/$session".*; do
        if [ ! -d "$stale" ] || [ ! -O "$stale" ]; then
            continue
        fi
        # A root without a PID yet belongs to a session that is just starting.
        owner=$(cat "$stale/session.pid" 2>/dev/null) || continue
        [ -n "$owner" ] || continue
        args=$(ps -o args= -p "$owner" 2>/dev/null) || args=""
        [[ $args == *"$session"* ]] && continue
        rm -rf "$stale"
    done
}

# No trap runs on a SIGKILL to this script alone (a kill by timeout -s KILL or for memory), so a
# watchdog outlives it and then stops whatever the session left. It starts no process while it
# waits (a read with a time-out on a FIFO nobody writes), so that none is orphaned when it stops.
start_watchdog() {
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
}

# The session's root, with the HOME and XDG directories of the session's user, guarded by the
# watchdog.
open_session() {
    remove_stale_roots
    root=$(mktemp -d "${TMPDIR:-/tmp}/$session.XXXXXX")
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
    start_watchdog
}

# Without a bus of our own Qt autolaunches one that outlives the session. --nofork rather than
# --fork keeps the daemon our child: an orphan would be left as a zombie here.
start_session_bus() {
    local bus_address
    start_with_report dbus-daemon bus_address \
        dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-address=3
    export DBUS_SESSION_BUS_ADDRESS="$bus_address"
}

# Runs COMMAND and exits with its status. It runs in the background so that a signal to this
# script is handled at once rather than after COMMAND ends, and in its own process group so that
# whatever it starts can be stopped too: the group may still hold programs that COMMAND left
# behind, which cleanup stops.
run_command() {
    if { true <&0; } 2>/dev/null; then
        setsid "$@" <&0 &
    else
        setsid "$@" </dev/null &
    fi
    command_pid=$!
    local status=0
    wait "$command_pid" || status=$?
    exit "$status"
}

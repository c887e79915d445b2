# Stopping what a test session started, shared by desktop-session.sh and wayland-session.sh,
# which source it after defining say() and while $root names the session's directory.

# shellcheck disable=SC2317  # the functions run from traps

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

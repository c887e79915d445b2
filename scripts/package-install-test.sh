#!/usr/bin/env bash
# Installs the Debian package for real and uses it as a user would: builds it
# (scripts/package.sh), installs it with apt-get, runs the installed viewer as an unprivileged
# user in a virtual X session (scripts/desktop-session.sh), opens a .snippet file through
# xdg-open and waits for the expander's window, removes the package, and checks that the user's
# settings and snippets are still there. Exits non-zero with a message on the first failure.
#
# Run as root on a disposable machine (CI does): it changes the system's packages and adds the
# user QUILLARY_TEST_USER (default quillary-test), which it removes again. An existing user is
# refused, since the test starts from an empty home.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
user=${QUILLARY_TEST_USER:-quillary-test}

say() { echo "package-install-test: $*" >&2; }
fail() {
  say "FAILED: $*"
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "run me as root (I install and remove the package)"

deb=$(bash "$root/scripts/package.sh") || fail "the package could not be built"
say "installing $deb"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q -o DPkg::Lock::Timeout=300 "$deb" >&2 || fail "apt-get install failed"
[ -x /usr/bin/Quillary ] && [ -x /usr/bin/Fillora ] || fail "the programs are not in /usr/bin"

# A user who has never run the programs; never someone else's files.
id "$user" >/dev/null 2>&1 && fail "the user $user exists already; name a new one in QUILLARY_TEST_USER"
useradd --create-home --shell /bin/bash "$user" || fail "cannot create the user $user"
home=$(getent passwd "$user" | cut -d: -f6)

# The session script and what runs in it must be readable by the user wherever the tree lies.
work=$(mktemp -d)
trap 'rm -rf "$work"; userdel --remove "$user" 2>/dev/null || true' EXIT
cp "$root/scripts/desktop-session.sh" "$root/scripts/session-common.sh" "$work/"
cat >"$work/as-user.sh" <<'EOF'
#!/usr/bin/env bash
# Inside the session, whose private HOME and XDG directories go with it: the user's own home is
# used instead, so that what the programs write is still there afterwards.
set -euo pipefail
export HOME=$USER_HOME
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share \
  XDG_STATE_HOME=$HOME/.local/state XDG_CACHE_HOME=$HOME/.cache
unset XDG_DATA_DIRS XDG_CONFIG_DIRS
export BROWSER=no-such-browser
cd "$HOME"

fail() {
  echo "package-install-test (as $(id -un)): FAILED: $*" >&2
  exit 1
}
# Polls "$@" for up to a minute: a loaded machine may take long to map a first window.
wait_for() {
  local i
  for ((i = 0; i < 600; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
# A mapped window titled $1 among those the window manager lists: a tray icon is not one.
window_titled() {
  local id
  for id in $(xprop -root -notype _NET_CLIENT_LIST | sed -n 's/.*# //p' | tr -d ' ' | tr ',' ' '); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] || continue
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}

ini=$XDG_CONFIG_HOME/Quillary/Quillary.ini
snippets=$XDG_DATA_HOME/Quillary/snippet

/usr/bin/Quillary &
viewer=$!
wait_for window_titled Quillary || fail "the installed Quillary shows no window"
kill -0 "$viewer" 2>/dev/null || fail "Quillary ended"
[ -f "$ini" ] || fail "Quillary wrote no $ini"
grep -qxF "BaseDirectory=$snippets" "$ini" || fail "$ini does not name $snippets"
[ -d "$snippets" ] || fail "Quillary made no $snippets"

snippet=$snippets/greeting.snippet
printf 'Hello ${name}!\n' >"$snippet"
xdg-open "$snippet" &
opener=$!
wait_for window_titled Fillora || fail "xdg-open $snippet brought up no Fillora window"
expander=$(pgrep -u "$(id -u)" -x Fillora | head -n 1) || fail "no Fillora process"
tr '\0' '\n' <"/proc/$expander/cmdline" | grep -qxF "$snippet" ||
  fail "Fillora was not given $snippet"

kill -TERM "$expander" "$viewer"
wait "$viewer" || true
wait "$opener" || true
echo "package-install-test: Quillary and Fillora ran from the package as $(id -un)" >&2
EOF
chmod -R a+rX "$work"

say "running the installed programs as $user"
runuser -u "$user" -- env -i PATH=/usr/local/bin:/usr/bin:/bin USER="$user" LOGNAME="$user" \
  HOME="$home" USER_HOME="$home" LANG="${LANG:-C.UTF-8}" \
  bash "$work/desktop-session.sh" bash "$work/as-user.sh" || fail "the programs did not run as expected"

say "removing the package"
apt-get remove -y -q -o DPkg::Lock::Timeout=300 quillary >&2 || fail "apt-get remove failed"
[ ! -e /usr/bin/Quillary ] || fail "/usr/bin/Quillary is still there after the removal"
ini=$home/.config/Quillary/Quillary.ini
[ -f "$ini" ] || fail "the user's $ini went with the package"
[ -f "$home/.local/share/Quillary/snippet/greeting.snippet" ] ||
  fail "the user's snippet went with the package"
grep -qF 'Hello ${name}!' "$home/.local/share/Quillary/snippet/greeting.snippet" ||
  fail "the user's snippet changed"

say "passed: installed, used by $user, removed; the user's files stayed"

#!/usr/bin/env bash
# Builds the Debian package (build/package/quillary_*.deb), checks it as the archive would, and
# prints its path. Its library dependencies are computed from the binaries by dpkg-shlibdeps.
# Fails when lintian reports an error or the desktop entries or AppStream metadata it installs
# do not validate; lintian's warnings are shown but pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Only the programs and the package, not the tests; its output would mix with the path.
bash "$root/scripts/build.sh" DebianPackage >&2
deb=$(sed -n 's/^QUILLARY_DEB:INTERNAL=//p' "$root/build/CMakeCache.txt")
[ -f "$deb" ] || { echo "package.sh: the build made no package at '$deb'" >&2; exit 1; }

tree=$(mktemp -d "${TMPDIR:-/tmp}/quillary-package.XXXXXX")
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"

failed=0
# lintian frowns on root but checks the same; its exit status counts errors only.
echo "lintian:" >&2
lintian_status=0
lintian_output=$(lintian --fail-on error "$deb" 2>&1) || lintian_status=$?
grep -v 'running with root privileges' <<<"$lintian_output" >&2 || true
[ "$lintian_status" -eq 0 ] || { echo "package.sh: lintian reports errors" >&2; failed=1; }
echo "desktop-file-validate:" >&2
desktop-file-validate "$tree"/usr/share/applications/*.desktop >&2 || failed=1
echo "appstreamcli validate:" >&2
appstreamcli validate --no-net "$tree"/usr/share/metainfo/*.xml >&2 || failed=1
[ "$failed" -eq 0 ] || { echo "package.sh: $deb does not pass its checks" >&2; exit 1; }
echo "$deb"

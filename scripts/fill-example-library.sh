#!/usr/bin/env bash
# Before the viewer's first start, fills its default snippet directory with the example library,
# so that a newcomer sees snippets rather than an empty tree. Once the viewer has written its
# settings the library is the user's: nothing is copied again, even into an emptied directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
viewer_dir="$root/build/viewer"

# A copy with its settings beside it is portable and keeps everything there.
[ -e "$viewer_dir/Quillary.ini" ] && exit 0
# Relative XDG values are invalid and mean the defaults.
xdg_dir() { case "${1:-}" in /*) echo "$1" ;; *) echo "$HOME/$2" ;; esac; }
config_home=$(xdg_dir "${XDG_CONFIG_HOME:-}" .config)
data_home=$(xdg_dir "${XDG_DATA_HOME:-}" .local/share)

[ -e "$config_home/Quillary/Quillary.ini" ] && exit 0
snippet_dir="$data_home/Quillary/snippet"
mkdir -p "$snippet_dir"
if [ -z "$(ls -A "$snippet_dir")" ]; then
  cp -R "$root/examples/snippet/." "$snippet_dir/"
  echo "Example snippets copied to $snippet_dir"
fi

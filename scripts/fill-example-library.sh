#!/usr/bin/env bash
# Copies the example library into the viewer's snippet directory while that is still empty,
# so that a first start shows snippets rather than an empty tree. Never touches a directory
# that holds anything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
viewer_dir="$root/build/viewer"

base_dir=""
if [ -f "$viewer_dir/Quillary.ini" ]; then
  base_dir=$(awk -F= '
    /^\[/ { in_setting = (tolower($0) ~ /^\[setting\][[:space:]]*\r?$/) }
    in_setting && tolower($1) ~ /^[[:space:]]*basedirectory[[:space:]]*$/ {
      sub(/^[^=]*=/, ""); sub(/\r$/, ""); print; exit }' "$viewer_dir/Quillary.ini")
fi
[ -n "$base_dir" ] || base_dir="$viewer_dir/snippet"

mkdir -p "$base_dir"
if [ -z "$(ls -A "$base_dir")" ]; then
  cp -R "$root/examples/snippet/." "$base_dir/"
  echo "Example snippets copied to $base_dir"
fi

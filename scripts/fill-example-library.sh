#!/usr/bin/env bash
# Before the viewer's first start, fills its default snippet directory with the example library,
# so that a newcomer sees snippets rather than an empty tree. Once the viewer has written its
# settings the library is the user's: nothing is copied again, even into an emptied directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
viewer_dir="$root/build/viewer"
snippet_dir="$viewer_dir/snippet"

[ -e "$viewer_dir/Quillary.ini" ] && exit 0
mkdir -p "$snippet_dir"
if [ -z "$(ls -A "$snippet_dir")" ]; then
  cp -R "$root/examples/snippet/." "$snippet_dir/"
  echo "Example snippets copied to $snippet_dir"
fi

#!/usr/bin/env bash
# Installs what is missing, builds, and starts the snippet viewer. Without a display it
# starts the viewer on a virtual one and saves a screenshot of its window instead.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

bash "$root/scripts/build.sh" Quillary Fillora

viewer="$root/build/viewer/Quillary"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$viewer"
fi
echo "No display: starting the viewer on a virtual one."
screenshot=$(bash "$root/scripts/show-headless.sh" "$viewer" "$root/build/screenshots/Quillary.png")
echo "Screenshot of the viewer's window: $screenshot"

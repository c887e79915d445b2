#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite: unit, widget and desktop tests.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

bash "$root/scripts/build.sh"
ctest --test-dir "$root/build" --output-on-failure -j2 "$@"

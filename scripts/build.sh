#!/usr/bin/env bash
# Installs what is missing and builds into build/: the targets given (such as Quillary
# Fillora), or everything, the tests and the benchmark included. The second run only rebuilds
# what changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/install-packages.sh"
if [ ! -f "$root/build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$root/build" -j2 "${targets[@]}"

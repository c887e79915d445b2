#!/usr/bin/env bash
# Builds the fuzzing harnesses (fuzz/) with clang into build-fuzz/ and runs each for the seconds
# given (20 by default), starting from a scratch copy of its seeds in fuzz/corpus/ so that the
# checked-in seeds stay as they are. Prints the executions of each; exits non-zero when any
# harness finds a crash, a sanitizer report, a broken property, a leak, a timeout or an
# allocation beyond the limits. Findings are kept in build-fuzz/findings/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build="$root/build-fuzz"

bash "$root/scripts/install-packages.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLARY_FUZZ=ON
fi
cmake --build "$build" -j2 --target FuzzHarnesses

# In memory where there is one: the INI harnesses write and sync a file per input.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/findings"
# The file harnesses write into the temporary directory; give them one that is cleared.
export TMPDIR="$work"
export ASAN_OPTIONS="halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
failed=()
for corpus in "$root"/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  mkdir -p "$work/$name"
  cp "$corpus"* "$work/$name/"
  # An allocation past a few times what a harness's largest text may take is a finding: the
  # placeholder engine replaces up to 16 Mi characters (32 MiB), the replacement harness sets
  # its own limit of 4 Ki characters and leaves room for the regex's backtracking frames.
  case "$name" in
    FuzzReplacement) malloc_limit=8 ;;
    *) malloc_limit=256 ;;
  esac
  if "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1536 \
       -malloc_limit_mb="$malloc_limit" -max_len=4096 -print_final_stats=1 \
       -artifact_prefix="$build/findings/$name-" "$work/$name" >"$work/$name.log" 2>&1; then
    result=ok
  else
    result=FAILED
    failed+=("$name")
    tail -n 60 "$work/$name.log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log" | tail -n 1)
  printf '%-24s %12s executions in %ss  %s\n' "$name" "${runs:-?}" "$seconds" "$result"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: ${failed[*]} (inputs in $build/findings/)" >&2
  exit 1
fi

#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# them; any finding fails the run. Runs the unit and widget labels, or the ctest label
# expression given ("unit|widget|desktop").
# --unsigned-char builds into build-asan-unsigned-char/ with char unsigned, as it is on arm64,
# armhf, ppc64el and s390x, so that code that counts on a signed char shows here too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-asan"
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
if [ "${1:-}" = --unsigned-char ]; then
  build="$root/build-asan-unsigned-char"
  flags="-funsigned-char $flags"
  shift
fi
labels=${1:-unit|widget}

bash "$root/scripts/install-packages.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
else
  # Configured again, so that the list below holds the tests added since the last run.
  cmake "$build" >/dev/null
fi
# Only what the chosen tests run: the whole tree with sanitizers takes twice as long to build.
mapfile -t tests < <(ctest --test-dir "$build" -N -L "^($labels)\$" |
                     sed -n 's/^ *Test *#[0-9]*: *//p')
[ ${#tests[@]} -gt 0 ] || { echo "no tests labelled $labels" >&2; exit 1; }
targets=()
for test in "${tests[@]}"; do targets+=(--target "$test"); done
cmake --build "$build" -j2 "${targets[@]}"

# halt_on_error and a non-zero exit code make every finding a failed test.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:strict_init_order=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-leaks.supp:print_suppressions=0"
ctest --test-dir "$build" -L "^($labels)\$" --output-on-failure -j2

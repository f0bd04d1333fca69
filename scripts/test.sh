#!/usr/bin/env bash
# Builds the project twice (warnings as errors; then with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
jobs=$(nproc)

build_and_test() {
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" ${CTEST_ARGS:-})
}

# A bounded fuzzing run of the archive reader, the DEFLATE decoder and the settings, replay and
# state file readers.
bash "$top/tests/fuzz/run.sh" 60

build_and_test "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANE_WERROR=ON
# Leak detection stays on; only the system libraries named in lsan.supp are let off.
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0 \
LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
CTEST_ARGS="-LE bench" \
build_and_test "$top/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVORLANE_WERROR=ON -DVORLANE_SANITIZE=ON

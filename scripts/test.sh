#!/usr/bin/env bash
# Builds the project twice (warnings as errors; then with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds. Each phase prints how long it
# took; each build ends with a count of its test cases and the name of every case that failed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
jobs=$(nproc)
status=0
totals=()

phase_start=0
phase() { phase_start=$SECONDS; echo "vorlane tests: $1"; }
phase_end() { echo "vorlane tests: $1 took $((SECONDS - phase_start)) s"; }

build_and_test() {
  local label=$1 dir=$2; shift 2
  phase "$label build"
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  phase_end "$label build"
  phase "$label tests"
  rm -rf "$dir/tests/test_results"
  local ok=0
  (cd "$dir" && ctest --output-on-failure -j "$jobs" ${CTEST_ARGS:-}) || ok=$?
  phase_end "$label tests"
  local summary
  summary=$(python3 "$top/scripts/test_summary.py" "$label" "$dir") || ok=1
  echo "$summary"
  totals+=("$(tail -n 1 <<<"$summary")")
  if [ "$ok" -ne 0 ]; then status=1; fi
}

# A bounded fuzzing run of the archive reader, the DEFLATE decoder and the settings, replay and
# state file readers.
phase "fuzz pass"
bash "$top/tests/fuzz/run.sh" 60
phase_end "fuzz pass"

# Line tables are all the debug information a failing test's trace needs (-g1): full debug
# information would make the two builds take a third longer. The sanitizer build optimises
# lightly (-O1): the suite runs faster so, and its traces stay readable.
build_and_test release "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANE_WERROR=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
# Leak detection stays on; only the system libraries named in lsan.supp are let off. Uses of a
# function's locals after it has returned are looked for too, also on the task stacks (a task
# that is destroyed hands its stack of fake frames back first: platform/task.cpp): the sanitizer
# then keeps each local whose address is taken on a stack of its own, which is why the tests
# that measure how deep the native stack goes read frame addresses (__builtin_frame_address),
# never the address of a local.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "vorlane tests: sanitizer options: $ASAN_OPTIONS $LSAN_OPTIONS $UBSAN_OPTIONS"
# The benchmarks run in the release build only: the sanitizer build leaves them out.
CTEST_ARGS="-LE bench" build_and_test sanitizer "$top/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVORLANE_WERROR=ON \
  -DVORLANE_SANITIZE=ON -DVORLANE_BENCH=OFF "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"

for line in "${totals[@]}"; do echo "$line"; done
exit "$status"

#!/usr/bin/env bash
# Runs a bounded fuzzing pass of five file readers (tests/fuzz/run.sh) beside the first of two
# builds of the project (warnings as errors; then with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; the benchmarks' smoke runs run
# in the first build only. Run as root (as CI is), the first build's cases whose outcome depends
# on who runs them run again as an ordinary user (scripts/unprivileged_tests.sh). Each phase
# prints how long it took; each build ends with a count of its test cases and the name of every
# case that failed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
# setup.sh installed every program and library a case starts or loads (Xvfb, libXdamage, sox,
# zip, python3): a case that cannot find its tool fails here instead of being skipped, as it is
# for a developer without the tool (tests/support/required_tools.h).
export VORLANE_REQUIRE_TOOLS=1
jobs=$(nproc)
status=0
totals=()

phase_start=0
phase() { phase_start=$SECONDS; echo "vorlane tests: $1"; }
phase_end() { echo "vorlane tests: $1 took $((SECONDS - phase_start)) s"; }

configure_and_build() {
  local label=$1 dir=$2; shift 2
  phase "$label build"
  local ok=0
  { cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null &&
    ${build_nice:-} cmake --build "$dir" -j "$jobs"; } || ok=$?
  phase_end "$label build"
  return "$ok"
}

# Runs a build's tests; prints CTest's output (with the log of each failing batch), the count
# of the build's test cases and the name of every case that failed. CTest runs one entry more
# than there are cores: the game-end run, which starts first, mostly waits on the board's pace.
run_tests() {
  local label=$1 dir=$2
  rm -rf "$dir/tests/test_results"
  local ok=0
  (cd "$dir" && ctest --output-on-failure -j "$((jobs + 1))" ${CTEST_ARGS:-}) || ok=$?
  python3 "$top/scripts/test_summary.py" "$label" "$dir" || ok=1
  return "$ok"
}

record() {
  local label=$1 ok=$2 log=$3
  totals+=("$(tail -n 1 "$log")")
  if [ "$ok" -ne 0 ]; then status=1; fi
}

# A bounded fuzzing run of the archive reader, the DEFLATE decoder and the settings, replay and
# state file readers. It runs beside the release build, which yields to it (nice): the fuzz
# targets run one at a time, so they left a core idle for their whole minute. Its output
# follows the release build's; a failed fuzz pass ends the run there.
mkdir -p "$top/build"
fuzz_log="$top/build/fuzz_run.log"
fuzz_start=$SECONDS
{ echo "vorlane tests: fuzz pass"; bash "$top/tests/fuzz/run.sh" 60
  echo "vorlane tests: fuzz pass (beside the release build) took $((SECONDS - fuzz_start)) s"
} >"$fuzz_log" 2>&1 &
fuzz_pass=$!

# The release build takes the flags of the program's own build (scripts/build_flags.sh: line
# tables are all the debug information a failing test's trace needs, -g1; full debug
# information would make the two builds take a third longer), so a warning the player's build
# would print fails it. The sanitizer build optimises lightly (-O1): the suite runs faster so,
# and its traces stay readable.
source "$top/scripts/build_flags.sh"
release_built=0
build_nice="nice -n 19" configure_and_build release "$top/build/test" \
  "${release_build_flags[@]}" -DVORLANE_WERROR=ON || release_built=$?
ok=0
wait "$fuzz_pass" || ok=$?
cat "$fuzz_log"
if [ "$ok" -ne 0 ]; then
  echo "vorlane: the fuzz pass failed" >&2
  exit 1
fi
if [ "$release_built" -ne 0 ]; then exit "$release_built"; fi
# The release tests run beside the sanitizer build: their longest case is a window run paced
# at the board's rate, which leaves a core mostly idle for two minutes. Run as root, they are
# followed by the cases that depend on who runs them, again as an ordinary user
# (scripts/unprivileged_tests.sh): permissions do not stop the superuser. The check that each
# test file compiles alone (label each_alone) is left out: its six minutes of a core would take
# the run past twenty minutes on two cores. Their output follows the sanitizer build's.
release_log="$top/build/test/test_run.log"
unprivileged_log="$top/build/test/unprivileged_run.log"
release_start=$SECONDS
{ ok=0
  CTEST_ARGS="-LE each_alone" run_tests release "$top/build/test" >"$release_log" 2>&1 || ok=1
  if [ "$(id -u)" -eq 0 ]; then
    bash "$top/scripts/unprivileged_tests.sh" "$top/build/test" unprivileged \
      >"$unprivileged_log" 2>&1 || ok=$((ok + 2))
  fi
  exit "$ok"; } &
release_tests=$!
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
# A failed sanitizer build still lets the release tests finish and report.
sanitizer_built=0
configure_and_build sanitizer "$top/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVORLANE_WERROR=ON \
  -DVORLANE_SANITIZE=ON -DVORLANE_BENCH=OFF "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" || sanitizer_built=$?
ok=0
wait "$release_tests" || ok=$?
echo "vorlane tests: release tests (beside the sanitizer build) took $((SECONDS - release_start)) s"
cat "$release_log"
record release "$((ok & 1))" "$release_log"
if [ -f "$unprivileged_log" ] && [ "$(id -u)" -eq 0 ]; then
  cat "$unprivileged_log"
  record unprivileged "$((ok & 2))" "$unprivileged_log"
fi

if [ "$sanitizer_built" -ne 0 ]; then
  echo "vorlane: the sanitizer build failed; its tests did not run" >&2
  for line in "${totals[@]}"; do echo "$line"; done
  exit 1
fi
phase "sanitizer tests"
sanitizer_log="$top/build/asan/test_run.log"
ok=0
CTEST_ARGS="-LE bench" run_tests sanitizer "$top/build/asan" 2>&1 | tee "$sanitizer_log" || ok=$?
phase_end "sanitizer tests"
record sanitizer "$ok" "$sanitizer_log"

for line in "${totals[@]}"; do echo "$line"; done
exit "$status"

#!/usr/bin/env bash
# Builds the replay and state fuzz targets on the translated game itself (the game, the board
# and the sound board built with clang 16's libFuzzer and the address and undefined-behaviour
# checks) and the routine target (one registered routine of the game on a board the input
# fills, with a cycle budget), writes their seeds (the input logs of the attract cycle, a
# practice start, credited play and busy play on the readable set's program; an input per
# routine) and runs the three side by side, each for a bounded time. Too long a build for the
# tests' own fuzz pass (run.sh), so run on its own.
# Usage: tests/fuzz/run_game.sh [seconds per target, default 600]
# The build, the growing corpora and each target's log (replay.log, state.log, routine.log) live
# in build/fuzz_game (or $FUZZ_GAME_BUILD_DIR); the compiler is clang++-16 (or $FUZZ_GAME_CXX).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_GAME_BUILD_DIR:-$top/build/fuzz_game}
seconds=${1:-600}

cmake -S "$top/tests/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER="${FUZZ_GAME_CXX:-clang++-16}" -DVORLANE_FUZZ_GAME=ON >/dev/null
cmake --build "$build" -j 2 --target fuzz_game_replay fuzz_game_state fuzz_game_seeds \
      fuzz_game_routine

names="replay state routine"
for name in $names; do
  mkdir -p "$build/seeds/$name" "$build/corpus/$name"
done
"$build/fuzz_game_seeds" "$build/seeds/replay" "$build/seeds/state"
FUZZ_ROUTINE_SEEDS="$build/seeds/routine" "$build/fuzz_game_routine"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# An input re-runs at most the longest state loaded (1,500 frames of the game): seconds at
# most, so two minutes is a run without end, on any machine. A replay's input log may change
# both input words on every one of its 1,500 frames (17 bytes an event): 64 KB holds it.
"$build/fuzz_game_replay" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 "$build/corpus/replay" "$build/seeds/replay" \
    >"$build/replay.log" 2>&1 &
replay=$!
"$build/fuzz_game_state" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=2048 \
    -max_len=32768 -print_final_stats=1 "$build/corpus/state" "$build/seeds/state" \
    >"$build/state.log" 2>&1 &
state=$!
# A routine's run ends within a cycle budget of about a board frame: milliseconds, so two
# minutes is a routine without end. Its input: the pick, the board's seed, the 16 registers and
# patches of work RAM (tests/fuzz/fuzz_routine.cpp).
"$build/fuzz_game_routine" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 "$build/corpus/routine" "$build/seeds/routine" \
    >"$build/routine.log" 2>&1 &
routine=$!
failed=0
wait "$replay" || failed=1
wait "$state" || failed=1
wait "$routine" || failed=1
for name in $names; do
  echo "== fuzz_game_$name"
  summary='^(#[0-9]+[[:space:]]+DONE|stat::|==[0-9]+==ERROR|SUMMARY)|runtime error'
  grep -E "$summary" "$build/$name.log" || true
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz_game: a target failed; its log is in $build" >&2
  exit 1
fi
echo "fuzz_game: no failures in ${seconds} s a target"

#!/usr/bin/env bash
# Builds the libFuzzer targets (inflate_raw, the zip reader, the settings, replay and state
# file readers, the last two running the program's board on from what they load) with clang
# and runs each for a fifth of a bounded time.
# Usage: tests/fuzz/run.sh [total seconds, default 60]
# The build and the growing corpora live in build/fuzz (or $FUZZ_BUILD_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD_DIR:-$top/build/fuzz}
total=${1:-60}
targets=5
each=$(( total / targets > 0 ? total / targets : 1 ))

cmake -S "$top/tests/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"

for name in inflate zip settings replay state; do
  mkdir -p "$build/seeds/$name" "$build/corpus/$name"
done
"$build/fuzz_seeds" "$build/seeds/inflate" "$build/seeds/zip"
"$build/fuzz_host_seeds" "$build/seeds/settings" "$build/seeds/replay" "$build/seeds/state"
if command -v python3 >/dev/null; then
  # Dynamic-Huffman streams as further inflate seeds (capacity prefix, then raw DEFLATE).
  python3 - "$build/seeds/inflate" <<'PY'
import sys, zlib
data = bytes((i * i // 7) % 251 for i in range(4000)) + b"vorlane " * 200
for level in (1, 6, 9):
    c = zlib.compressobj(level, zlib.DEFLATED, -15)
    stream = c.compress(data) + c.flush()
    cap = (len(data) + 15) // 16
    open(f"{sys.argv[1]}/dynamic{level}", "wb").write(bytes([cap & 255, cap >> 8]) + stream)
PY
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# The file readers' targets write every input to a scratch file (and the writers sync theirs):
# in memory unless TMPDIR names another place.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# An input still being read after two minutes has sent a reader round without end: the
# slowest inputs take milliseconds, so a loaded machine makes none of them a timeout.
"$build/fuzz_inflate" -max_total_time="$each" -timeout=120 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 "$build/corpus/inflate" "$build/seeds/inflate"
"$build/fuzz_zip" -max_total_time="$each" -timeout=120 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 "$build/corpus/zip" "$build/seeds/zip"
"$build/fuzz_settings" -max_total_time="$each" -timeout=120 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 "$build/corpus/settings" "$build/seeds/settings"
"$build/fuzz_replay" -max_total_time="$each" -timeout=120 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 "$build/corpus/replay" "$build/seeds/replay"
"$build/fuzz_state" -max_total_time="$each" -timeout=120 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 "$build/corpus/state" "$build/seeds/state"
echo "fuzz: no failures in ${total} s"

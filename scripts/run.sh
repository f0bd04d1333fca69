#!/usr/bin/env bash
# Builds the program and runs it; arguments are passed to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
# The flags of the tests' warnings-as-errors build (scripts/build_flags.sh).
source "$top/scripts/build_flags.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja "${release_build_flags[@]}" \
      -DVORLANE_TESTS=OFF >/dev/null
cmake --build "$top/build/release" --target vorlane
exec "$top/build/release/host/vorlane" "$@"

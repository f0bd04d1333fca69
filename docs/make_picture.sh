#!/usr/bin/env bash
# Makes docs/title.png again: the program's own picture of the title screen (frame 560) of the
# readable synthetic ROM set, taken with --shot, which needs no display. It builds the program
# and make_synthetic_set in build/picture (or in the build folder given as its argument).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/picture}
"$top/scripts/setup.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLANE_BENCH=OFF >/dev/null
cmake --build "$build" --target vorlane make_synthetic_set
work=$(mktemp -d "${TMPDIR:-/tmp}/vorlane-picture.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/tests/make_synthetic_set" --readable "$work/set"
# The settings go to a file of their own, so a player's vorlane.ini plays no part.
(cd "$work" && "$build/host/vorlane" --settings "$work/vorlane.ini" --no-sound \
   --shot 560 "$work/title.bmp" "$work/set")
python3 "$top/docs/bmp_to_png.py" "$work/title.bmp" "$top/docs/title.png"
echo "vorlane: wrote $top/docs/title.png"

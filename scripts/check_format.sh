#!/usr/bin/env bash
# Checks that the hand-written C++ sources are formatted as .clang-format says. Generated files
# (their first line says "Generated") are left out. With --fix, formats them in place.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mode=(--dry-run --Werror)
if [ "${1:-}" = "--fix" ]; then mode=(-i); fi
files=()
while IFS= read -r f; do
  if ! head -n 1 "$f" | grep -q '^// Generated'; then files+=("$f"); fi
done < <(git ls-files '*.cpp' '*.h')
if printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format "${mode[@]}"; then
  echo "format: ${#files[@]} hand-written files checked"
else
  echo "vorlane: some files are not formatted; run scripts/check_format.sh --fix" >&2
  exit 1
fi

#!/usr/bin/env bash
# Usage: unprivileged_tests.sh BUILD_FOLDER [LABEL]
#
# Run as root (scripts/test.sh does, after a build's tests), runs the cases of the build whose
# outcome may depend on who runs them (scripts/user_dependent_cases.py lists them) again as the
# unprivileged user and group id 65534 (setpriv; no account is made or needed): permissions do
# not stop the superuser, so a case that passes only as root would otherwise pass unseen. Each
# test program runs once, in its own folder as under CTest, with a temporary folder, a home and
# the test sets of that user's; the build's tests folder is that user's for the run and its
# owner's again after it. Ends with the count of the cases and the name of each one that failed
# ("LABEL: N passed, N failed").
# VORLANE_UNPRIVILEGED_ALL=1 runs every case of every test program so (the benchmarks aside).
# Run as any other user, it does nothing: every case has run as that user already.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
label=${2:-unprivileged}
if [ "$(id -u)" -ne 0 ]; then
  echo "vorlane tests: run as $(id -un): every case ran as an ordinary user"
  exit 0
fi
user=65534
# The cases' own look at an ordinary user (tests/host/file_state.h) takes the same ids.
as_id() { setpriv --reuid="$user" --regid="$user" --clear-groups -- "$@"; }
tests=$build/tests
if [ "${VORLANE_UNPRIVILEGED_ALL:-0}" = 1 ]; then
  cases=$(for program in test_platform test_board test_romset test_sound game_program/test_game \
                         test_host test_updater test_media; do printf '%s\t*\n' "$program"; done)
else
  cases=$(python3 "$top/scripts/user_dependent_cases.py" "$top/tests")
fi
# Every folder above the build must let the user through: the programs read the source tree
# and the build by their paths.
for path in "$top/tests" "$tests"; do
  if ! as_id test -r "$path" -a -x "$path"; then
    echo "vorlane: the user id $user cannot enter $path (a folder above it is closed to" \
         "others): its cases cannot run as an ordinary user" >&2
    exit 1
  fi
done
owner=$(stat -c %u:%g "$tests")
work=$tests/unprivileged
restore() { chown -R "$owner" "$tests"; }
trap restore EXIT
rm -rf "$work"
chown -R "$user:$user" "$tests"
as_user() {
  as_id env -u XDG_RUNTIME_DIR HOME="$work" TMPDIR="$work/tmp" \
    VORLANE_TEST_SETS="$work/test_sets" "$@"
}
as_user mkdir -p "$work/tmp" "$work/tests/test_results"
as_user "$tests/write_test_sets" "$work/test_sets" >/dev/null
start=$SECONDS
pids=()
programs=()
while IFS=$'\t' read -r program filter; do
  name=${program##*/}
  programs+=("$name")
  (cd "$(dirname "$tests/$program")" &&
   as_user timeout --kill-after=10 900 "$tests/$program" --gtest_filter="$filter" \
     --gtest_output=xml:"$work/tests/test_results/$name.xml") >"$work/$name.log" 2>&1 &
  pids+=($!)
done <<<"$cases"
status=0
for i in "${!pids[@]}"; do
  ok=0
  wait "${pids[$i]}" || ok=$?
  if [ "$ok" -ne 0 ]; then
    echo "vorlane tests: ${programs[$i]} as user id $user ended with status $ok:"
    cat "$work/${programs[$i]}.log"
    status=1
  fi
done
echo "vorlane tests: the cases run as user id $user took $((SECONDS - start)) s"
python3 "$top/scripts/test_summary.py" "$label" "$work" || status=1
rm -rf "$work"
exit "$status"

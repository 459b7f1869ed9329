#!/usr/bin/env bash
# CI under ThreadSanitizer: builds the tsan preset's tests of the preferences store (its save thread,
# the progress setters, the prefs command) and of the not-saved notice (whole runs of the game that
# save, or cannot), and runs them. Any report of a data race or a lock misuse fails the run.
# Usage: scripts/ci_tsan.sh [--jobs N] [--build-dir DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
build="$root/build/tsan"
while [[ $# -gt 0 ]]; do
  case "$1" in
    --jobs) jobs=${2:?}; shift 2 ;;
    --build-dir) build=$(realpath -m "${2:?}"); shift 2 ;;
    -h|--help) sed -n '2,5p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

"$root/scripts/deps.sh"
export ALSOFT_DRIVERS=null
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:exitcode=66"
tests=(tests/prefs/prefs_store_tests tests/prefs/progress_tests tests/prefs/prefs_command_tests
       tests/hardening/unsaved_progress_tests)

section() { printf '\n== %s (%s)\n' "$1" "$(date +%T)"; }

section "build tsan"
SECONDS=0
if [[ ! -f "$build/build.ninja" ]]; then
  cmake --preset tsan -S "$root" -B "$build" -DPARVELLO_WERROR="${PARVELLO_WERROR:-ON}" >/dev/null
fi
cmake --build "$build" -j "$jobs" --target "${tests[@]##*/}"
echo "build: ${SECONDS}s"

# The sanitizer's shadow memory needs the fixed address layout that high-entropy address-space
# randomisation breaks on newer kernels; the tests run without it where the machine allows.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi

section "store and notice tests under tsan"
SECONDS=0
status=0
logs=$(mktemp -d "${TMPDIR:-/tmp}/parvello-tsan-XXXXXX")
trap 'rm -rf "$logs"' EXIT
for test in "${tests[@]}"; do
  while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do wait -n || true; done
  name=${test##*/}
  ( cd "$build" && "${norandom[@]}" "./$test" >"$logs/$name.log" 2>&1 ) || echo "$name" >>"$logs/failed" &
done
wait
for test in "${tests[@]}"; do
  name=${test##*/}
  if grep -q "WARNING: ThreadSanitizer\|FAILED TEST" "$logs/$name.log" || grep -qx "$name" "$logs/failed" 2>/dev/null; then
    echo "$name: failed under tsan"; grep -A30 "WARNING: ThreadSanitizer\|\[  FAILED" "$logs/$name.log" | head -60
    status=1
  else
    echo "$name: $(grep -o '\[  PASSED  \] [0-9]* tests*' "$logs/$name.log")"
  fi
done
echo "tests: ${SECONDS}s"
[[ $status -eq 0 ]] || { echo "tests under tsan failed"; exit 1; }

#!/usr/bin/env bash
# CI under AddressSanitizer and UBSan: builds the asan preset, runs the whole test suite there, then
# a soak of the real binary: every level played by the autopilot, the menu flows, and the ads
# failing in every way. Any sanitizer report fails the run.
# Usage: scripts/ci_asan.sh [--jobs N] [--build-dir DIR] [--skip-tests] [--skip-soak]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
build="$root/build/asan"
run_tests=1
run_soak=1
while [[ $# -gt 0 ]]; do
  case "$1" in
    --jobs) jobs=${2:?}; shift 2 ;;
    --build-dir) build=$(realpath -m "${2:?}"); shift 2 ;;
    --skip-tests) run_tests=0; shift ;;
    --skip-soak) run_soak=0; shift ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

"$root/scripts/deps.sh"
export ALSOFT_DRIVERS=null
asan_options="abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=0"
export ASAN_OPTIONS="detect_leaks=1:$asan_options"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Tests that open a real window (SDL, the X and bus libraries, Mesa) run without leak checks: those
# libraries keep allocations for the life of the process and are not ours. Every other test, and
# the whole soak, checks leaks.
windowed='Window|window_|Screenshot|screenshot|xvfb|GarageLineup|Photo'

section() { printf '\n== %s (%s)\n' "$1" "$(date +%T)"; }

section "build asan"
SECONDS=0
if [[ ! -f "$build/build.ninja" ]]; then
  cmake --preset asan -S "$root" -B "$build" -DPARVELLO_WERROR="${PARVELLO_WERROR:-ON}" >/dev/null
fi
cmake --build "$build" -j "$jobs"
echo "build: ${SECONDS}s"
game="$build/app/parvello"

if [[ $run_tests -eq 1 ]]; then
  section "tests under asan"
  SECONDS=0
  status=0
  (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 1500 -E "$windowed") || status=1
  (cd "$build" && ASAN_OPTIONS="detect_leaks=0:$asan_options" \
    ctest --output-on-failure -j "$jobs" --timeout 1500 -R "$windowed") || status=1
  echo "tests: ${SECONDS}s"
  [[ $status -eq 0 ]] || { echo "tests under asan failed"; exit 1; }
fi

[[ $run_soak -eq 1 ]] || exit 0
section "soak under asan"
SECONDS=0
soak=$(mktemp -d "${TMPDIR:-/tmp}/parvello-soak-XXXXXX")
trap 'rm -rf "$soak"' EXIT
# One run of the game in a data folder of its own, in the background (at most $jobs at once). A
# run fails the soak when it crashes or a sanitizer speaks; a level the autopilot does not win or
# a scenario step that fails is only noted (the test suite judges those).
run() {  # NAME ARGS...
  local name=$1; shift
  while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do wait -n || true; done
  (
    log="$soak/$name.log"
    rc=0
    "$game" --headless --data-dir "$soak/$name" "$@" >"$log" 2>&1 || rc=$?
    if grep -q "ERROR: AddressSanitizer\|runtime error:\|ERROR: LeakSanitizer" "$log"; then
      echo "soak: $name ($*): sanitizer report"; grep -A25 "ERROR: \|runtime error:" "$log" | head -40
      touch "$soak/$name.failed"
    elif [[ $rc -gt 1 ]]; then
      echo "soak: $name ($*): exit $rc"; tail -20 "$log"
      touch "$soak/$name.failed"
    elif [[ $rc -eq 1 ]]; then
      echo "soak: $name ($*): finished, not won or a step failed (clean under the sanitizers)"
    fi
  ) &
}

# Every level, the tutorial included, driven to its end by the autopilot; ads fault modes rotate.
modes=(fill nofill slow flaky)
levels=$(sed -n 's/.*kLevelCount = \([0-9]*\).*/\1/p' "$root/content/data/level_loader.h")
for ((n = 0; n < ${levels:-31}; n++)); do
  run "level$n" --autopilot --level "$n" --ads "${modes[$((n % 4))]}"
done
# The menu flows (first run, shop, rewards, settings), as their scripts set the ads up.
for scenario in "$root"/tests/scenarios/menu/*.scn; do
  run "$(basename "$scenario" .scn)" --skip-splash --scenario "$scenario"
done
# The headless demo and the splash scenes into the menu, with ads that fail.
run "demo-flaky" --demo --ads flaky
run "splash-to-menu-nofill" --ads nofill --run-for 20
wait
failed=$(find "$soak" -maxdepth 1 -name '*.failed' | wc -l)
runs=$(find "$soak" -maxdepth 1 -name '*.log' | wc -l)
echo "soak: $runs runs in ${SECONDS}s, $failed failure(s)"
[[ $failed -eq 0 ]]

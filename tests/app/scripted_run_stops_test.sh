#!/usr/bin/env bash
# SIGTERM and SIGINT end a scripted run (a scenario, the autopilot) as they end a plain one: the run
# stops at the next frame, says it was stopped, and what it stored before is on disk.
# The autopilot drives a level in well under a second of real time, so it is stopped at a known
# moment instead: by the preloaded kill_at_sync library, sending SIGTERM at the run's first save.
# Usage: scripted_run_stops_test.sh PARVELLO KILL_AT_SYNC_LIB
set -uo pipefail
game=${1:?parvello}
shim=${2:?kill_at_sync library}
export ALSOFT_DRIVERS=null
# An instrumented game refuses a preloaded library ahead of its runtime unless told it is fine.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
work=$(mktemp -d "${TMPDIR:-/tmp}/parvello-stop-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
# A scenario that would run for hours of game time, once it has stored a value.
printf 'play 1\nset pref probe int 4242\nwait 100000\n' >"$work/long.scn"

# run NAME SIGNAL EXPECTED_OUTPUT OPTIONS...: starts the run, signals it once it has begun, and
# gives it a generous while to end (a run that ignores the signal goes on for many minutes).
run() {
  local name=$1 signal=$2 expected=$3
  shift 3
  local dir="$work/$name" out="$work/$name.out"
  mkdir -p "$dir"
  "$game" --headless --data-dir "$dir" "$@" >"$out" 2>&1 &
  local pid=$!
  for _ in $(seq 100); do
    [[ -s "$dir/parvello.log" ]] && break
    sleep 0.1
  done
  sleep 0.5
  kill -"$signal" "$pid"
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [[ $waited -lt 60 ]]; do sleep 0.5; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"; wait "$pid" 2>/dev/null
    echo "$name: still running 30 s after SIG$signal"; failures=$((failures + 1)); return
  fi
  wait "$pid"
  local rc=$?
  if [[ $rc -eq 0 ]]; then
    echo "$name: exit 0 for a run that did not finish"; failures=$((failures + 1))
  elif ! grep -q -- "$expected" "$out"; then
    echo "$name: expected '$expected' in: $(tail -5 "$out")"; failures=$((failures + 1))
  else
    echo "$name: ok (exit $rc)"
  fi
}

run scenario_term TERM '"stopped": "by SIGTERM"' --scenario "$work/long.scn"
[[ $("$game" --data-dir "$work/scenario_term" prefs get probe) == 4242 ]] \
  || { echo "scenario_term: the stored value is not on disk"; failures=$((failures + 1)); }
run scenario_int INT '"stopped": "by SIGINT"' --scenario "$work/long.scn"
out=$(LD_PRELOAD="$shim" PARVELLO_KILL_AT_WAL_WRITE=1 PARVELLO_KILL_SIGNAL=15 \
  timeout 120 "$game" --headless --data-dir "$work/autopilot" --autopilot --level 29 2>&1)
rc=$?
if [[ $rc -ne 1 ]] || ! grep -q "stopped: the run was stopped" <<<"$out"; then
  echo "autopilot: exit $rc, expected 1 and the run reported stopped: $(tail -4 <<<"$out")"; failures=$((failures + 1))
else
  echo "autopilot: ok (exit $rc)"
fi
echo "$failures failed"
[[ $failures -eq 0 ]]

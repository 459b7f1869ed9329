#!/usr/bin/env bash
# Kills the game (SIGKILL) in the middle of a scenario and checks that the next start finds a
# consistent save: exactly one of the states the scenario allows, read back with `prefs list`.
#
# A scenario file declares, in comment lines:
#   # kill-seed: KEY TYPE VALUE     stored before the run (by `prefs set`, not killed)
#   # kill-args: OPTION...          extra options of the game for every run (e.g. --ads nofill)
#   # kill-keys: KEY...             the keys whose values must agree
#   # kill-before: V...             allowed states, one value per key: a value, "-" missing,
#   # kill-between: V...            "*" any value, alternatives joined with "|"
#   # kill-after: V...              (the state a clean run must end in)
#
# Kills: just after each file sync the run makes and just after each write to the store's log
# (every save ends in one, so this stops the game between any two saves and inside each; counted
# by the preloaded kill_at_sync library), and at a few random moments.
# Usage: kill_test.sh PARVELLO KILL_AT_SYNC_LIB RANDOM_KILLS SCENARIO...
set -uo pipefail
game=${1:?parvello}
shim=${2:?kill_at_sync library}
random_kills=${3:?random kill count}
shift 3
export ALSOFT_DRIVERS=null
# An instrumented game refuses a preloaded library ahead of its runtime unless told it is fine.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
work=$(mktemp -d "${TMPDIR:-/tmp}/parvello-kill-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

declared() { sed -n "s/^# $2: //p" "$1"; }

# The values of the keys in a data folder, space-separated, "-" for a missing key.
state_of() {
  local dir=$1; shift
  local listing
  listing=$("$game" --data-dir "$dir" prefs list) || { echo "unreadable"; return; }
  local out=() key value
  for key in "$@"; do
    # Spaces inside a value (a date) become "_" so a state stays one word per key.
    value=$(awk -F'\t' -v k="$key" '$1 == k { gsub(/ /, "_", $3); print $3; found = 1 } END { if (!found) print "-" }' <<<"$listing")
    out+=("$value")
  done
  echo "${out[*]}"
}

# Whether a state matches one pattern line.
matches() {
  local -a got want
  read -ra got <<<"$1"
  read -ra want <<<"$2"
  [[ ${#got[@]} -eq ${#want[@]} ]] || return 1
  local i alt
  for i in "${!got[@]}"; do
    local ok=1
    IFS='|' read -ra alts <<<"${want[$i]}"
    for alt in "${alts[@]}"; do
      if [[ "$alt" == "*" && "${got[$i]}" != "-" ]] || [[ "$alt" == "${got[$i]}" ]]; then ok=0; break; fi
    done
    [[ $ok -eq 0 ]] || return 1
  done
}

allowed() {
  local state=$1 scenario=$2 pattern
  while IFS= read -r pattern; do
    matches "$state" "$pattern" && return 0
  done < <(declared "$scenario" kill-before; declared "$scenario" kill-between; declared "$scenario" kill-after)
  return 1
}

seed() {
  local dir=$1 scenario=$2 line
  rm -rf "$dir"
  while IFS= read -r line; do
    # shellcheck disable=SC2086
    "$game" --data-dir "$dir" prefs set $line >/dev/null || { echo "cannot seed '$line'"; return 1; }
  done < <(declared "$scenario" kill-seed)
}

for scenario in "$@"; do
  name=$(basename "$scenario" .scn)
  read -ra keys <<<"$(declared "$scenario" kill-keys)"
  read -ra args <<<"$(declared "$scenario" kill-args)"
  after=$(declared "$scenario" kill-after)
  dir="$work/$name"

  # A clean run: the scenario passes and ends in the declared state; its syncs are counted.
  seed "$dir" "$scenario" || { failures=$((failures + 1)); continue; }
  PARVELLO_SYNC_COUNT_FILE="$work/syncs" LD_PRELOAD="$shim" \
    "$game" --headless "${args[@]}" --data-dir "$dir" --scenario "$scenario" >"$work/report.json" 2>"$work/stderr"
  rc=$?
  state=$(state_of "$dir" "${keys[@]}")
  if [[ $rc -ne 0 ]] || ! matches "$state" "$after"; then
    echo "$name: the clean run ended with exit $rc in state [$state], expected [$after]"
    grep -B2 -A3 '"passed": false' "$work/report.json" | head -20
    tail -5 "$work/stderr"
    failures=$((failures + 1))
    continue
  fi
  read -r syncs wal_writes <"$work/syncs" || { syncs=0; wal_writes=0; }

  kills=0 bad=0
  # $1: how it was killed (for the message); the rest: the command that runs the game, to which
  # the scenario's own arguments are added.
  run_killed() {
    local how=$1; shift
    seed "$dir" "$scenario" || return
    # In a subshell of its own, so the "Killed" notice goes with the game's output.
    ("$@" --headless "${args[@]}" --data-dir "$dir" --scenario "$scenario"; exit $?) >/dev/null 2>&1
    kills=$((kills + 1))
    local s
    s=$(state_of "$dir" "${keys[@]}")
    if ! allowed "$s" "$scenario"; then
      echo "$name: killed $how, the next start finds [$s] (keys: ${keys[*]})"
      bad=$((bad + 1))
    fi
  }
  for ((n = 1; n <= syncs; n++)); do
    run_killed "after sync $n of $syncs" env LD_PRELOAD="$shim" PARVELLO_KILL_AT_SYNC=$n "$game"
  done
  for ((n = 1; n <= wal_writes; n++)); do
    run_killed "after log write $n of $wal_writes" env LD_PRELOAD="$shim" PARVELLO_KILL_AT_WAL_WRITE=$n "$game"
  done
  # Random moments over the length of a clean run.
  start=$(date +%s%N)
  seed "$dir" "$scenario" && "$game" --headless "${args[@]}" --data-dir "$dir" --scenario "$scenario" >/dev/null 2>&1
  length_ms=$(( ($(date +%s%N) - start) / 1000000 + 1 ))
  for ((k = 0; k < random_kills; k++)); do
    delay_ms=$(( (RANDOM * 32768 + RANDOM) % length_ms ))
    run_killed "after $delay_ms ms of $length_ms" \
      timeout -s KILL "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))" "$game"
  done
  echo "$name: $kills kills ($syncs at syncs, $wal_writes at log writes, $random_kills at random), $bad inconsistent"
  failures=$((failures + bad))
done
[[ $failures -eq 0 ]]

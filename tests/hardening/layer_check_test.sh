#!/usr/bin/env bash
# The layer check against a small tree built with ninja's recorded header dependencies: an include of
# a higher layer fails it, includes downward (and from tests) pass.
# Usage: layer_check_test.sh CHECK_LAYERS
set -uo pipefail
check=${1:?check_layers}
work=$(mktemp -d "${TMPDIR:-/tmp}/parvello-layers-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# One case: the including source's layer, the included header's layer, the expected exit status.
run_case() {
  local from=$1 to=$2 expected=$3 tree="$work/$1-$2"
  mkdir -p "$tree/$from/core" "$tree/$to/inc" "$tree/build"
  echo 'inline int lower() { return 1; }' >"$tree/$to/inc/header.h"
  printf '#include "%s/inc/header.h"\nint use() { return lower(); }\n' "$to" >"$tree/$from/core/unit.cpp"
  cat >"$tree/build/build.ninja" <<NINJA
rule cxx
  command = c++ -I.. -MD -MF \$out.d -c \$in -o \$out
  depfile = \$out.d
  deps = gcc
build $from/core/unit.cpp.o: cxx ../$from/core/unit.cpp
NINJA
  echo '[{"file": "unit.cpp"}]' >"$tree/build/compile_commands.json"
  (cd "$tree/build" && ninja --quiet >/dev/null 2>&1) || { echo "FAIL $from -> $to: the small tree did not build"; failures=$((failures + 1)); return; }
  local output status
  output=$("$check" "$tree/build" 2>&1)
  status=$?
  if [[ $status -ne $expected ]]; then
    echo "FAIL $from -> $to: exit $status, expected $expected"
    echo "$output"
    failures=$((failures + 1))
  elif [[ $expected -ne 0 && "$output" != *"$to/ sits above $from/"* ]]; then
    echo "FAIL $from -> $to: the message does not name the layers: $output"
    failures=$((failures + 1))
  else
    echo "ok   $from -> $to: exit $status"
  fi
}

run_case engine game 1
run_case kit services 1
run_case game content 1
run_case content app 1
run_case game engine 0
run_case app content 0
run_case tests app 0
exit $((failures > 0))

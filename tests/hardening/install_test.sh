#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the installed game from / with no hint of where
# its data is: the binary, the data, the desktop entry and the icons are where a desktop expects
# them, and the installed copy reads its own data.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=${1:?build dir}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/parvello-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/parvello share/parvello/data/vehicles.json share/parvello/data/levels/level_00.json \
         share/applications/parvello.desktop share/metainfo/parvello.metainfo.xml share/man/man6/parvello.6 \
         share/doc/parvello/LICENSE share/doc/parvello/THIRD_PARTY.md; do
  [[ -e "$prefix/$f" ]] || fail "missing $f"
done
for size in 16 24 32 48 64 128 192 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/parvello.png"
  [[ -e "$icon" ]] || fail "missing the ${size} px icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  [[ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')" == "0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ]] \
    || fail "the ${size} px icon has another size"
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/parvello.metainfo.xml" >/dev/null \
    || fail "the metainfo file is not valid"
fi
grep -q '^Exec=parvello$' "$prefix/share/applications/parvello.desktop" || fail "desktop entry does not run parvello"
grep -q '^Icon=parvello$' "$prefix/share/applications/parvello.desktop" || fail "desktop entry has no icon"
[[ "$(head -c 8 "$prefix/share/icons/hicolor/256x256/apps/parvello.png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] \
  || fail "the icon is not a PNG"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/parvello.desktop" || fail "desktop entry is not valid"
fi

game=("$prefix/bin/parvello")
cd /
version=$(env -u PARVELLO_DATA "${game[@]}" --version) || fail "--version failed"
[[ "$version" == parvello\ * ]] || fail "--version printed '$version'"
help=$(env -u PARVELLO_DATA "${game[@]}" --help) || fail "--help failed"
grep -q -- "--data-dir" <<<"$help" || fail "--help does not list --data-dir"
# The manual documents every option and command the usage lists.
for word in $(grep -oE -- '--[a-z-]+|^  [a-z]+ ' <<<"$help" | sort -u); do
  grep -qF -- "$(sed 's/-/\\-/g' <<<"$word")" "$prefix/share/man/man6/parvello.6" || fail "the manual does not mention $word"
done

# The installed copy validates its own data (the message names the folder it read).
installed_data=$(cd "$prefix/share/parvello/data" && pwd -P)
validated=$(env -u PARVELLO_DATA "${game[@]}" validate) || fail "validate failed: $validated"
grep -qF "$installed_data" <<<"$validated" || fail "validate read another folder: $validated"

# And plays a few seconds headless from /, with its player data in a folder of its own.
env -u PARVELLO_DATA ALSOFT_DRIVERS=null "${game[@]}" --headless --skip-splash --data-dir "$prefix/player" \
  --run-for 3 >/dev/null || fail "the installed game did not run"
[[ -f "$prefix/player/prefs.db" ]] || fail "the installed game kept no player data"
# --log-level sets what reaches the log file, kept with the rest in the --data-dir folder.
env -u PARVELLO_DATA ALSOFT_DRIVERS=null "${game[@]}" --headless --skip-splash --data-dir "$prefix/player" \
  --run-for 1 --log-level=debug >/dev/null 2>&1 || fail "the installed game did not run with --log-level=debug"
grep -q '^\[debug\]' "$prefix/player/parvello.log" || fail "--log-level=debug wrote no debug line to the log file"

# No display: the installed game plays the demo and ends by itself.
demo=$(env -u PARVELLO_DATA -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null timeout 300 "${game[@]}" \
  --data-dir "$prefix/player") || fail "the installed game without a display did not end well"
grep -q "playing the headless demo" <<<"$demo" || fail "without a display it did not play the demo: $demo"

# Without its data the installed copy says so and stops, rather than reading the build tree.
rm -rf "$prefix/share/parvello/data"
rc=0
err=$(env -u PARVELLO_DATA "${game[@]}" --headless --run-for 1 --data-dir "$prefix/player" 2>&1) || rc=$?
[[ $rc -eq 1 ]] || fail "without its data the game exited with $rc, not 1"
grep -q "data folder is missing" <<<"$err" || fail "without its data the game said: $err"
echo "install test: passed ($prefix)"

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
         share/applications/parvello.desktop share/icons/hicolor/256x256/apps/parvello.png \
         share/icons/hicolor/48x48/apps/parvello.png; do
  [[ -e "$prefix/$f" ]] || fail "missing $f"
done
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

# The installed copy validates its own data (the message names the folder it read).
installed_data=$(cd "$prefix/share/parvello/data" && pwd -P)
validated=$(env -u PARVELLO_DATA "${game[@]}" validate) || fail "validate failed: $validated"
grep -qF "$installed_data" <<<"$validated" || fail "validate read another folder: $validated"

# And plays a few seconds headless from /, with its player data in a folder of its own.
env -u PARVELLO_DATA ALSOFT_DRIVERS=null "${game[@]}" --headless --skip-splash --data-dir "$prefix/player" \
  --run-for 3 >/dev/null || fail "the installed game did not run"
[[ -f "$prefix/player/prefs.db" ]] || fail "the installed game kept no player data"
echo "install test: passed ($prefix)"

#!/usr/bin/env bash
# Builds the Debian package from the working tree (dpkg-buildpackage -us -uc -b on a copy of the
# tracked files, so the tree gets no build litter; the build runs the test suite), checks it with
# lintian (any error or warning fails), builds it once more in another folder and compares the
# bytes, then unpacks it into a scratch root and runs the installed game there as the package's
# autopkgtest does: headless, with no display, it must play the demo and end by itself.
# Usage: scripts/package.sh [--out DIR]   (default build/deb; the .deb is left there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/deb"
while [[ $# -gt 0 ]]; do
  case "$1" in
    --out) out=$(realpath -m "${2:?}"); shift 2 ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
fail() { echo "package: $*" >&2; exit 1; }

"$root/scripts/deps.sh"
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
# One version: the changelog's is the build's (project(VERSION) in CMakeLists.txt).
project_version=$(sed -n 's/^project(parvello VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
[[ "${version%-*}" == "$project_version" ]] || fail "debian/changelog is at $version, CMakeLists.txt at $project_version"
if command -v ccache >/dev/null; then
  # debhelper gives the build a home of its own; the cache stays the user's.
  CCACHE_DIR=$(ccache -k cache_dir)
  export CCACHE_DIR
fi
arch=$(dpkg --print-architecture)
# One snapshot of the tracked files for both builds, so the tree may change while they run.
mkdir -p "$out"
snapshot="$out/tree.tar"
(cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf - --no-recursion) >"$snapshot"
# build FOLDER LOG [DEB_BUILD_OPTIONS...]: the package from a copy of the snapshot in FOLDER.
build() {
  local dir=$1 log=$2
  shift 2
  local src="$dir/parvello-$version"
  rm -rf "$dir"
  mkdir -p "$src"
  tar -xf "$snapshot" -C "$src"
  (cd "$src" && DEB_BUILD_OPTIONS="parallel=$(nproc) $*" dpkg-buildpackage -us -uc -b >"$log" 2>&1) \
    || { tail -40 "$log"; fail "dpkg-buildpackage failed (log: $log)"; }
  [[ -f "$dir/parvello_${version}_${arch}.deb" ]] || fail "no $dir/parvello_${version}_${arch}.deb"
}
# The same folder every time, so ccache recognises the compiles of the previous run.
rm -rf "$out/installed" "$out/unpacked-again"
build "$out/src" "$out/build.log"
deb="$out/src/parvello_${version}_${arch}.deb"
lintian --fail-on error,warning --tag-display-limit 0 "$out/src/parvello_${version}_${arch}.changes" \
  || fail "lintian found errors or warnings"
# The game forces EGL, which SDL loads at run time: no shared-library check sees that need.
dpkg-deb -f "$deb" Depends | grep -qw libegl1 || fail "the package does not depend on libegl1"

# Reproducible: the same tree built in another folder (without running the tests again) gives the
# same files, byte for byte.
build "$out/again" "$out/build-again.log" nocheck
mkdir -p "$out/unpacked-again"
dpkg -x "$out/again/parvello_${version}_${arch}.deb" "$out/unpacked-again"
dpkg -x "$deb" "$out/installed"
(cd "$out/installed" && find . -type f -print0 | sort -z) | while IFS= read -r -d '' f; do
  cmp -s "$out/installed/$f" "$out/unpacked-again/$f" || { echo "differs: $f"; exit 1; }
done || fail "two builds in different folders differ"
! grep -rqa -- "$out" "$out/installed" || fail "the package holds a path of the build folder"
rm -rf "$out/again" "$out/unpacked-again" "$snapshot"

# Install into a scratch root and play there, as a player on a machine without a display would.
game="$out/installed/usr/games/parvello"
[[ -x "$game" ]] || fail "the package holds no /usr/games/parvello"
! readelf -S "$game" | grep -q '\.symtab' || fail "the binary is not stripped"
home="$out/installed/home"
mkdir -p "$home"
# The package's autopkgtest, run by hand on the unpacked package (autopkgtest itself needs a testbed).
played=$(PARVELLO="$game" AUTOPKGTEST_TMP="$home" "$root/debian/tests/plays-the-demo" 2>&1) \
  || fail "the autopkgtest failed on the installed game: $played"
# Its files went where the XDG rules put them.
[[ -s "$home/.local/state/parvello/parvello.log" ]] || fail "no log file in ~/.local/state/parvello"
[[ -f "$home/.local/share/parvello/prefs.db" ]] || fail "no progress store in ~/.local/share/parvello"
validated=$(cd / && env -u PARVELLO_DATA "$game" validate) || fail "the installed data is not valid: $validated"
echo "package: $deb built with its tests, lintian clean, reproducible, installed game played the demo headless"

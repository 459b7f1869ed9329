#!/usr/bin/env bash
# Builds the Debian package from the working tree (dpkg-buildpackage -us -uc -b on a copy of the
# tracked files, so the tree gets no build litter), checks it with lintian (any error fails), then
# unpacks it into a scratch root and runs the installed game there headless, with no display: it
# must play the demo and end by itself.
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
src="$out/src/parvello-$version"
# The same folder every time, so ccache recognises the compiles of the previous run.
rm -rf "$out/src" "$out/installed"
mkdir -p "$src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf - --no-recursion) \
  | tar -xf - -C "$src"
if command -v ccache >/dev/null; then
  # debhelper gives the build a home of its own; the cache stays the user's.
  CCACHE_DIR=$(ccache -k cache_dir)
  export CCACHE_DIR
fi
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1) \
  || { tail -40 "$out/build.log"; fail "dpkg-buildpackage failed (log: $out/build.log)"; }
arch=$(dpkg --print-architecture)
deb="$out/src/parvello_${version}_${arch}.deb"
[[ -f "$deb" ]] || fail "no $deb"
lintian --fail-on error --tag-display-limit 0 "$out/src/parvello_${version}_${arch}.changes" \
  || fail "lintian found errors"

# Install into a scratch root and play there, as a player on a machine without a display would.
dpkg -x "$deb" "$out/installed"
game="$out/installed/usr/games/parvello"
[[ -x "$game" ]] || fail "the package holds no /usr/games/parvello"
! readelf -S "$game" | grep -q '\.symtab' || fail "the binary is not stripped"
home="$out/installed/home"
mkdir -p "$home"
played=$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u PARVELLO_DATA HOME="$home" ALSOFT_DRIVERS=null \
  timeout 300 "$game" 2>&1) || fail "the installed game failed: $played"
grep -q "Demo over" <<<"$played" || fail "the installed game did not play the demo: $played"
# Its files went where the XDG rules put them.
[[ -s "$home/.local/state/parvello/parvello.log" ]] || fail "no log file in ~/.local/state/parvello"
[[ -f "$home/.local/share/parvello/prefs.db" ]] || fail "no progress store in ~/.local/share/parvello"
validated=$(cd / && env -u PARVELLO_DATA "$game" validate) || fail "the installed data is not valid: $validated"
echo "package: $deb built, lintian clean, installed game played the demo headless"

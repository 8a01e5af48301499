#!/usr/bin/env bash
# Builds the Debian package and checks it as a fresh machine would see it:
# its file list and dependencies, then the player unpacked into a scratch
# folder (dpkg-deb -x) and run headless from there, on the assets it carries.
#   scripts/package-check.sh [build folder]     (default build/release)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build/release}
fail() { echo "package-check: $*" >&2; exit 1; }

(cd "$build" && cpack >/dev/null)
deb=$(ls -t "$build"/tarvex_*.deb | head -1)
echo "package-check: $deb ($(($(stat -c %s "$deb") / 1024)) KB)"

files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/tarvex ./usr/share/applications/tarvex.desktop ./usr/share/pixmaps/tarvex.png \
         ./usr/share/tarvex/demo.script ./usr/share/tarvex/demo.store.json \
         ./usr/share/tarvex/assets/fonts/system.ttf ./usr/share/tarvex/assets/Localized_en \
         ./usr/share/tarvex/assets/ogg/ ./usr/share/tarvex/gallery/title.json; do
    grep -qxF "$f" <<<"$files" || fail "the package lacks $f"
done
stray=$(grep -v '^\./$\|^\./usr/\(bin\|share\)/\?$\|^\./usr/$\|^\./usr/bin/tarvex$\|^\./usr/share/\(tarvex\|applications\|pixmaps\|doc\)\(/\|$\)' <<<"$files" || true)
[[ -z $stray ]] || fail "files outside the game's places: $stray"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 libpng16-16; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
echo "package-check: depends on $depends"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/unpacked"
player=$work/unpacked/usr/bin/tarvex
"$player" --version

# A picture of the title from the unpacked folder; an image taken out of
# that folder must then be missed, which shows the assets read are its own.
cat >"$work/title.script" <<'SCRIPT'
at 200 tap 320 412
at 300 dump
SCRIPT
env -u DISPLAY -u WAYLAND_DISPLAY "$player" --headless --script "$work/title.script" \
    --data-dir "$work/data" --dump-dir "$work/dumps" >"$work/out.txt" 2>"$work/err.txt" ||
    fail "the unpacked player failed: $(cat "$work/err.txt")"
[[ -s $work/dumps/frame-000300.png ]] || fail "no picture from the unpacked player"
grep -q '"text": "START"' "$work/dumps/frame-000300.json" || fail "the title did not show"
[[ ! -s $work/err.txt ]] || fail "the unpacked player complained: $(cat "$work/err.txt")"
rm "$work/unpacked/usr/share/tarvex/assets/title_back3.png"
env -u DISPLAY -u WAYLAND_DISPLAY "$player" --headless --script "$work/title.script" \
    --data-dir "$work/data2" --dump-dir "$work/dumps2" >/dev/null 2>"$work/err2.txt" || true
grep -q title_back3 "$work/err2.txt" || fail "the unpacked player did not read its own assets"
echo "package-check: the unpacked player ran headless on its own assets"

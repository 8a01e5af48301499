#!/usr/bin/env bash
# Renders the gallery and writes the README's pictures into docs/gallery/:
# a few screens in both languages, 360 px wide; then plays the demo and
# copies its animation to docs/demo.webp.
#   scripts/gallery-images.sh [path/to/tarvex]
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
tarvex=${1:-$repo/build/release/desktop/tarvex}
out=$repo/docs/gallery
width=360
max_bytes=$((150 * 1024))
# gallery picture stem -> README picture name
pictures=(
    "title-1080x1920-en:title-en"
    "menu-main-1080x1920-ja:menu-ja"
    "run-countdown-1920-1080x1920-en:run-countdown-en"
    "run-coins-1920-1080x1920-ja:run-ja"
    "run-pause-1920-1080x1920-en:pause-en"
    "menu-shop-1920-1080x1920-en:shop-en"
    "result-records-1920-1080x1920-ja:result-ja"
)

if [[ ! -x $tarvex ]]; then
    echo "gallery-images: no player at $tarvex (build with TARVEX_BUILD_DESKTOP=ON)" >&2
    exit 2
fi
command -v convert >/dev/null || { echo "gallery-images: needs ImageMagick's convert" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tarvex" --gallery "$work" >/dev/null

mkdir -p "$out"
for pair in "${pictures[@]}"; do
    src=$work/${pair%%:*}.png
    dst=$out/${pair##*:}.png
    [[ -f $src ]] || { echo "gallery-images: the gallery made no ${pair%%:*}.png" >&2; exit 1; }
    convert "$src" -resize "${width}x" -strip -define png:compression-level=9 "$dst"
    size=$(stat -c %s "$dst")
    if ((size > max_bytes)); then  # fewer colours keep a busy screen small
        convert "$src" -resize "${width}x" -strip -colors 255 "$dst"
        size=$(stat -c %s "$dst")
    fi
    echo "docs/gallery/${dst##*/}: $((size / 1024)) KB"
done

command -v img2webp >/dev/null || { echo "gallery-images: needs img2webp (Debian's webp) for the demo" >&2; exit 2; }
env -u DISPLAY -u WAYLAND_DISPLAY "$tarvex" --demo --data-dir "$work" >/dev/null
cp "$work/demo/demo.webp" "$repo/docs/demo.webp"
echo "docs/demo.webp: $(($(stat -c %s "$repo/docs/demo.webp") / 1024)) KB"

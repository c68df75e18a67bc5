#!/usr/bin/env bash
# Rasterises every SVG sprite source under resources/ to the PNG the game loads, at the size the
# SVG declares. A sprite with a sliced-frame description (X.sprite.json naming "X_tex") gets its
# texture as X_tex.png; any other X.svg becomes X.png beside it.
# Usage: tools/sprites/make_sprites.sh [resources-root]   (default: <repo>/resources)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="${1:-$here/../../resources}"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is needed (apt-get install librsvg2-bin)" >&2; exit 1; }

count=0
while IFS= read -r -d '' svg; do
  base="${svg%.svg}"
  png="$base.png"
  if [[ -f "$base.sprite.json" ]]; then
    png="${base}_tex.png"
  fi
  rsvg-convert "$svg" -o "$png"
  count=$((count + 1))
done < <(find "$root" -name '*.svg' -print0 | sort -z)
echo "make_sprites: $count sprites rasterised under $root"

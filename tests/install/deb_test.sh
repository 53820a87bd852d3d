#!/usr/bin/env bash
# The package holds what an installed game needs and its game runs from the unpacked root alone.
set -euo pipefail
build=$1
full_fonts=${2:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/pkg/velun_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0 libcurl4; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
# The fallback face travels with the game; the 42 MB font package is not pulled in for it.
grep -q fonts-noto-core <<<"$depends" && fail "Depends still names fonts-noto-core: $depends"
# The logger is compiled in; libnotify, opened at run time, is recommended, not required.
grep -qE 'libspdlog|libfmt|libnotify' <<<"$depends" && fail "Depends names a library the game does without: $depends"
grep -q libnotify4 <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks libnotify4"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/velun usr/share/velun/data/scenes/menu.json usr/share/applications/ir.velun.quiz.desktop \
  usr/share/metainfo/ir.velun.quiz.metainfo.xml usr/share/icons/hicolor/scalable/apps/ir.velun.quiz.svg \
  usr/share/velun/fonts/NotoSansArabic-Regular.ttf usr/share/velun/fonts/NotoSansArabic-Bold.ttf; do
  [ -e "$root/$f" ] || fail "the package has no $f"
done
# Only the faces the game opens.
if [ -e "$root/usr/share/velun/fonts/Vazirmatn-FD-Regular.ttf" ] &&
  ls "$root/usr/share/velun/fonts" | grep -qE '^Vazirmatn-(Regular|Bold)\.ttf$'; then
  fail "the package ships faces the game never opens"
fi
ls "$root"/usr/share/velun/data/rasters/*.png >/dev/null 2>&1 || fail "the package ships no first-frame rasters"
desktop-file-validate "$root/usr/share/applications/ir.velun.quiz.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/ir.velun.quiz.metainfo.xml" >/dev/null ||
  fail "metainfo does not validate"

# Run from elsewhere, with a home of its own, so nothing of the source tree or the cache helps.
run() { (cd / && HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" XDG_CACHE_HOME="$scratch/home/cache" \
  "$root/usr/bin/velun" --headless --seed 1 --max-time 5 --profile "$scratch/profile.db" "$@"); }
mkdir -p "$scratch/home"
run >"$scratch/trace.jsonl" 2>"$scratch/err.log" || { cat "$scratch/err.log"; fail "the installed game did not run"; }
grep -q '"ev":"scene","name":"menu"' "$scratch/trace.jsonl" || fail "the installed game did not open the menu"
[ -s "$scratch/profile.db" ] || fail "the installed game kept no profile"

# The cut faces hold every character of the game's texts (fonttools is Debian's, in Debian's python)...
fonts="$root/usr/share/velun/fonts"
if [ -n "$full_fonts" ] && [ -e "$full_fonts/Vazirmatn-FD-Regular.ttf" ]; then
  /usr/bin/python3 "$(dirname "$0")/font_cover.py" "$fonts" "$full_fonts" "$(cd "$(dirname "$0")/../.." && pwd)" ||
    fail "the package's faces lack characters the game shows"
  # ... and draw them as the whole faces do: the menu (its Persian texts in both weights) pixel for pixel.
  for faces in cut whole; do
    dir=$fonts
    [ $faces = whole ] && dir=$full_fonts
    (cd / && HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" XDG_CACHE_HOME="$scratch/home/cache" \
      "$root/usr/bin/velun" --headless --seed 1 --profile "$scratch/shot-$faces.db" --screenshot "$scratch/$faces.png" \
      --at 4 --set fontsDirectory="$dir" --trace /dev/null) >/dev/null 2>&1 || fail "no screenshot with the $faces faces"
  done
  cmp -s "$scratch/cut.png" "$scratch/whole.png" || fail "the menu draws otherwise with the cut faces"
fi

# A first launch in a window (SDL's dummy driver) reads the first frame's rasters from the package: they
# are what the sprites draw, and with them gone the first frame is drawn the same.
window() { (cd / && HOME="$scratch/home" VELUN_CACHE="$scratch/cache-$1" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$root/usr/bin/velun" --window 540x960 --frames 1 --http sim --profile "$scratch/window-$1.db" \
  --screenshot "$scratch/window-$1.png" --at 0 --trace /dev/null); }
window shipped >/dev/null 2>&1 || fail "the installed game did not open a window"
rasters="$root/usr/share/velun/data/rasters"
mv "$rasters" "$scratch/rasters"
window drawn >/dev/null 2>&1 || fail "the installed game did not open a window without its rasters"
mv "$scratch/rasters" "$rasters"
cmp -s "$scratch/window-shipped.png" "$scratch/window-drawn.png" ||
  fail "the first frame from the shipped rasters differs from the one drawn"
for f in "$rasters"/*.png; do
  name=$(basename "$f" .png)
  cmp -s "$scratch/cache-shipped/sprites/$name.raster" "$scratch/cache-drawn/sprites/$name.raster" ||
    fail "the shipped raster $name is not what drawing gives"
done

# Proof that it read the installed data: without the installed menu it cannot start.
mv "$root/usr/share/velun/data/scenes/menu.json" "$scratch/menu.json"
if run >/dev/null 2>&1; then fail "the installed game started without its installed menu scene"; fi
echo "ok: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"

#!/usr/bin/env bash
# The package holds what an installed game needs and its game runs from the unpacked root alone.
set -euo pipefail
build=$1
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

# Proof that it read the installed data: without the installed menu it cannot start.
mv "$root/usr/share/velun/data/scenes/menu.json" "$scratch/menu.json"
if run >/dev/null 2>&1; then fail "the installed game started without its installed menu scene"; fi
echo "ok: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"

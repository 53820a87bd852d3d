#!/usr/bin/env bash
# Installs everything Velun needs on Debian 12 (run as root, or with sudo on PATH); clang and its
# libFuzzer runtime build the sanitizer preset and its fuzzers.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libfribidi-dev libcurl4-openssl-dev libsqlite3-dev sqlite3 libnotify-dev
  nlohmann-json3-dev libcli11-dev libspdlog-dev libgtest-dev libgmock-dev libcpp-httplib-dev libebur128-dev
  fonts-noto-core xvfb xauth libgl1-mesa-dri ca-certificates curl python3 python3-pil
  desktop-file-utils appstream fonttools
  clang libclang-rt-14-dev
)
# npm fetches the font; a machine that already has one (outside apt) keeps it.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
# Prints those of the named packages that are not installed yet.
not_installed() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing < <(not_installed "${packages[@]}")
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web build (emscripten, the icons' rasteriser) and its tests in a real browser. The desktop
# does without them: if they cannot be had, the browser tests say so and are skipped.
web_packages=(emscripten dpkg-dev librsvg2-bin brotli chromium chromium-driver python3-selenium)
mapfile -t web_missing < <(not_installed "${web_packages[@]}")
if [ ${#web_missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${web_missing[@]}" ||
    echo "setup: the web build's packages could not be installed; the browser tests will be skipped" >&2
fi

# The Vazirmatn face comes from npm into a cache outside the repository.
cache="${VELUN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velun}"
fonts="$cache/fonts"
if [ ! -f "$fonts/Vazirmatn-FD-Regular.ttf" ]; then
  mkdir -p "$cache/npm" "$fonts"
  if (cd "$cache/npm" && npm pack --silent vazirmatn@33.0.3 >/dev/null 2>&1); then
    tar -xzf "$cache/npm"/vazirmatn-*.tgz -C "$cache/npm"
    for face in Vazirmatn-Regular Vazirmatn-Bold Vazirmatn-FD-Regular Vazirmatn-FD-Bold; do
      find "$cache/npm/package" -name "$face.ttf" | head -n 1 | xargs -I{} cp {} "$fonts/"
    done
    cp "$cache/npm/package/OFL.txt" "$fonts/" 2>/dev/null || true
  else
    echo "setup: could not fetch the vazirmatn font; text falls back to Noto Sans Arabic" >&2
  fi
fi
echo "setup: done (fonts in $fonts)"

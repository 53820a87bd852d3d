#!/usr/bin/env bash
# Builds the libraries of the web build (SDL2, SDL2_image, SDL2_ttf with FreeType, FriBidi)
# with Debian's emscripten, from the Debian source packages of the versions the desktop build uses.
# The sources come through a sources list of our own, so the machine's apt configuration stays as it is.
# Everything lands in a cache outside the repository and is built once; later runs return at once.
# Prints the prefix to use as VELUN_WEB_DEPS (also where cmake's web preset looks by default).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cache="${VELUN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velun}"
web="$cache/web"
prefix="$web/prefix"
# Bumped whenever the recipe below changes, so an old build is not taken for a current one (not for a library
# dropped: an older build still holds all the current one needs).
recipe=4
stamp="$prefix/.built-$recipe"
if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

# Emscripten's tools run their JavaScript with the node on PATH; a node not from Debian does not
# see Debian's modules (acorn and friends) unless told where they are.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
for tool in emcc emcmake emconfigure emmake dpkg-source; do
  command -v "$tool" >/dev/null || { echo "web-deps: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
done

jobs="${VELUN_JOBS:-$(nproc)}"
log="$web/fetch.log"
mkdir -p "$web"
: >"$log"
started=$(date +%s)
echo "web-deps: building the web libraries into $prefix" >&2

# Debian source packages, the versions of the installed -dev packages.
apt="$web/apt"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$web/src"
# The mirror the machine's own apt uses for Debian, where it names one (a CI may reach no other).
mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
  sed -n -e 's|^deb \(\[[^]]*\] \)\{0,1\}\(https\{0,1\}://[^ ]*/debian\)/\{0,1\} .*|\2|p' \
         -e 's|^URIs: *\(https\{0,1\}://[^ ]*/debian\)/\{0,1\} *$|\1|p' | head -n 1 || true)
mirror="${mirror:-http://deb.debian.org/debian}"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" >"$apt/sources.list"
aptopts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
# As root, apt would hand the download to its sandbox user, who cannot write into this cache.
[ "$(id -u)" -ne 0 ] || aptopts+=(-o APT::Sandbox::User=root)
apt-get "${aptopts[@]}" update -qq >>"$log" 2>&1 ||
  { echo "web-deps: Debian's source archive could not be reached (see $log)" >&2; exit 1; }

# source package, binary package whose installed version it must match
sources=(
  "libsdl2 libsdl2-dev"
  "libsdl2-image libsdl2-image-dev"
  "libsdl2-ttf libsdl2-ttf-dev"
  "freetype libfreetype-dev"
  "fribidi libfribidi-dev"
)
declare -A dirs
for pair in "${sources[@]}"; do
  read -r src bin <<<"$pair"
  version=$(dpkg-query -W -f='${Version}' "$bin" 2>/dev/null || true)
  # The exact version where the archive still has it, else the release's current one.
  (cd "$web/src" && { [ -n "$version" ] && apt-get "${aptopts[@]}" source --download-only "$src=$version" ||
    apt-get "${aptopts[@]}" source --download-only "$src"; } >>"$log" 2>&1)
  dsc=$(ls -t "$web/src/${src}_"*.dsc 2>/dev/null | head -n 1 || true)
  [ -n "$dsc" ] || { echo "web-deps: the source of $src could not be fetched (see $log)" >&2; exit 1; }
  out="$web/src/$(basename "$dsc" .dsc)"
  rm -rf "$out"
  dpkg-source --no-check -x "$dsc" "$out" >>"$log" 2>&1
  dirs[$src]="$out"
done

# A build of another recipe is started over; one broken off part way resumes after its last library.
[ "$(cat "$web/recipe" 2>/dev/null)" = "$recipe" ] || rm -rf "$prefix" "$web/build"
mkdir -p "$prefix" "$web/build"
echo "$recipe" >"$web/recipe"
flags="-O2"
# Each library logs to its own file, so that those built side by side do not mix their lines.
cmake_lib() {  # name source-dir cmake-options...
  local name=$1 src=$2
  shift 2
  [ -f "$web/build/$name.done" ] && return
  echo "web-deps: $name" >&2
  local out="$web/build/$name.log"
  emcmake cmake -S "$src" -B "$web/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$out" 2>&1
  cmake --build "$web/build/$name" -j "$jobs" >>"$out" 2>&1
  cmake --install "$web/build/$name" >>"$out" 2>&1
  touch "$web/build/$name.done"
}
# FriBidi's configure predates emscripten's triplet; emconfigure sets the compilers whatever the host says.
fribidi_lib() {
  [ -f "$web/build/fribidi.done" ] && return
  echo "web-deps: fribidi" >&2
  local build="$web/build/fribidi" out="$web/build/fribidi.log"
  rm -rf "$build"
  mkdir -p "$build"
  (cd "$build" && emconfigure "${dirs[fribidi]}/configure" --host=i686-pc-linux-gnu --prefix="$prefix" \
    --disable-shared --enable-static CFLAGS="$flags" >"$out" 2>&1 &&
    emmake make -C lib -j "$jobs" >>"$out" 2>&1 && emmake make -C lib install >>"$out" 2>&1)
  touch "$web/build/fribidi.done"
}
fail() {
  echo "web-deps: failed; see $web/build/*.log" >&2
  for f in "$web"/build/*.log; do
    [ -f "${f%.log}.done" ] || { echo "--- the end of $f:" >&2; tail -n 20 "$f" >&2; }
  done
  exit 1
}
# Waits for the libraries started in the background; false if any failed.
join() {
  local ok=0
  for pid in "$@"; do wait "$pid" || ok=1; done
  return $ok
}

# Most of the time goes to the configure checks, one compiler run after another: the libraries
# that do not need each other are built side by side, and SDL's checks only compile (linking each
# one runs emscripten's whole link); SDL_config.h comes out the same either way.
cmake_lib sdl2 "${dirs[libsdl2]}" -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY -DSDL_SHARED=OFF \
  -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF \
  -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF &
first=($!)
cmake_lib freetype "${dirs[freetype]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
first+=($!)
fribidi_lib &
first+=($!)
join "${first[@]}" || fail
cmake_lib sdl2_ttf "${dirs[libsdl2-ttf]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF &
second=($!)
# Sprites are SVG; nothing else is decoded.
cmake_lib sdl2_image "${dirs[libsdl2-image]}" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_PNG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF &
second+=($!)
join "${second[@]}" || fail

# Header-only libraries come from the Debian packages the desktop build compiles against.
mkdir -p "$prefix/include"
for h in nlohmann CLI spdlog fmt; do
  [ -d "/usr/include/$h" ] || { echo "web-deps: /usr/include/$h is missing (run scripts/setup.sh)" >&2; exit 1; }
  cp -r "/usr/include/$h" "$prefix/include/"
done

touch "$stamp"
echo "web-deps: built in $(( $(date +%s) - started )) s" >&2
echo "$prefix"

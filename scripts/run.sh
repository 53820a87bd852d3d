#!/usr/bin/env bash
# Sets up, builds and runs the game: a window where there is a display, else a headless
# autoplay match whose trace goes to standard output. Extra arguments go to the game.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh" >/dev/null
cmake --preset release -S "$here" >/dev/null
cmake --build "$here/build/release" --target velun velun-services >/dev/null
bin="$here/build/release/app/velun"
services="$here/build/release/app/services/velun-services"

# Without internet the game talks to the local services on loopback.
extra=()
if ! curl -s -m 5 -o /dev/null https://worldtimeapi.org/api/timezone/Asia/Tehran; then
  "$services" --port 8787 >/dev/null 2>&1 &
  trap 'kill $! 2>/dev/null || true' EXIT
  extra+=(--set services=loopback)
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$bin" "${extra[@]}" "$@"
else
  "$bin" --headless --scene game --room room10 --autoplay 0.7 --max-time 400 "${extra[@]}" "$@"
fi

#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
cmake --preset debug -S "$here"
cmake --build "$here/build/debug" -j "$(nproc)"
ctest --test-dir "$here/build/debug" --output-on-failure -j "$(nproc)"

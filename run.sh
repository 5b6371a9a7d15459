#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh

BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)"

if [ -x "$BUILD/app/vexelcad" ]; then
  exec "$BUILD/app/vexelcad" "$@"
fi
echo "run.sh: the build finished without making the program $BUILD/app/vexelcad." >&2
echo "Look at the build's messages above for what failed." >&2
exit 1

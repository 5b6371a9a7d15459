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
echo "The application is not built yet: only the drawing library exists so far." >&2
echo "Run ./test.sh to build and test the library." >&2
exit 1

#!/usr/bin/env bash
# Installs what is needed, builds every library and test program with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh

# The sources keep the format of .clang-format: a file that does not fails
# here (run `clang-format -i FILE` on it).
find src app tests tools bench fuzz \( -name '*.cpp' -o -name '*.h' \) -not -path 'tests/data/*' -print0 |
  xargs -0 clang-format --dry-run --Werror

BUILD=build/test
# The compiler cache keys on paths relative to the source tree and leaves the
# working folder out, so that a clone in another folder (as on the
# integration machine) is served from the same cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# A file not in the cache is compiled once: the compiler's dependency list
# stands for the separate preprocessor run ccache would make to look it up.
export CCACHE_DEPEND=1
JOBS=${VX_JOBS:-$(nproc)}
# The sanitized build is compiled with clang: it builds it in two thirds of
# the time GCC takes (the release build keeps the system's compiler).
# -O1 with line tables keeps sanitizer reports readable at half the compile
# time of -O2 -g.  The test programs' own sources (assertions around calls
# into the libraries) are compiled at -O0, which halves their compile time
# under the sanitizers; the libraries they test keep -O1.  Continuous
# integration skips the benchmark programs.
BENCH=ON
if [ "${CI:-}" = "true" ]; then BENCH=OFF; fi
# A build folder configured with another compiler (GCC by hand, say) is
# configured afresh: CMake would otherwise notice the change itself, throw
# the cache away and configure again without the options below, and the
# suite would build and pass without the sanitizers.  The compilers are
# told apart by what they say they are, not by their paths (a ccache link
# leads to ccache whichever compiler it stands for).
FRESH=()
if [ -f "$BUILD/CMakeCache.txt" ]; then
  CACHED=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
  WANTED=$(command -v clang++ || true)
  if ! ./tools/same-compiler.sh "$CACHED" "$WANTED"; then
    echo "test.sh: $BUILD was configured with ${CACHED:-another compiler}: configuring it afresh"
    FRESH=(--fresh)
  fi
fi
cmake "${FRESH[@]}" -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DVX_SANITIZE=ON -DVX_BUILD_BENCH="$BENCH" -DVX_TEST_SOURCES_O0=ON
# Whatever the folder held before, the suite runs sanitized or not at all.
if ! grep -q '^VX_SANITIZE:BOOL=ON$' "$BUILD/CMakeCache.txt"; then
  echo "test.sh: $BUILD is not configured with the sanitizers" >&2
  exit 1
fi
cmake --build "$BUILD" -j "$JOBS"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
# Every test program runs its tests in shuffled order (CTest passes
# --gtest_shuffle), so that a test leaning on what another left behind
# fails.  One seed serves the whole run; it is printed here and again when
# a test fails: VX_TEST_SEED=N ./test.sh runs the same orders again, and
# one program alone takes --gtest_shuffle --gtest_random_seed=N.
SEED=${VX_TEST_SEED:-$(((RANDOM * 32768 + RANDOM) % 99999 + 1))}
export GTEST_RANDOM_SEED=$SEED
echo "test.sh: the tests run in shuffled order, seed $SEED"
cd "$BUILD"
# A test program gets 25 minutes: on a host where every fresh page is a
# fault through the hypervisor, the painting tests that start worker
# threads (each with the sanitizer's fake stack) took close to 10 minutes.
if ! ctest --output-on-failure -j "$JOBS" --timeout 1500; then
  echo "test.sh: the tests ran in shuffled order with seed $SEED;" \
    "VX_TEST_SEED=$SEED ./test.sh runs the same orders again" >&2
  exit 1
fi

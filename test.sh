#!/usr/bin/env bash
# Installs what the build needs, builds, runs every test; then the sanitizer builds and a short
# fuzzing run. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/deps.sh
install_deps

JOBS=$(nproc)
ROOT=$PWD

echo "== build and test (Debug)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRB482_WITH_UI=ON -DRB482_TEST_DIRS= >/dev/null
ninja -C build -j "$JOBS"
(cd build && ctest --output-on-failure -j "$JOBS" --timeout 300)

echo "== desktop integration and the Debian package"
./scripts/package_checks.sh build

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: core, link and end-to-end tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRB482_WITH_UI=OFF \
  -DRB482_SANITIZE=ON -DRB482_TEST_DIRS="core;sim;e2e;cli" >/dev/null
ninja -C build-asan -j "$JOBS"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$JOBS" --timeout 300)

echo "== ThreadSanitizer: link and end-to-end tests"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRB482_WITH_UI=OFF \
  -DRB482_TSAN=ON -DRB482_TEST_DIRS="core/link;e2e;cli" >/dev/null
ninja -C build-tsan -j "$JOBS"
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --output-on-failure -j "$JOBS" --timeout 300)

echo "== fuzzing the receive path"
if command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DRB482_WITH_UI=OFF -DRB482_WITH_BENCH=OFF -DRB482_FUZZ=ON -DRB482_TEST_DIRS=none >/dev/null
  ninja -C build-fuzz -j "$JOBS" fuzzers
  for f in build-fuzz/fuzz/*_fuzz; do
    [ -x "$f" ] || continue
    corpus="build-fuzz/corpus/$(basename "$f")"
    mkdir -p "$corpus"
    "$f" -max_total_time="${RB482_FUZZ_SECONDS:-20}" -max_len=300 "$corpus" 2>&1 | tail -n 3
  done
else
  echo "clang++ not installed: fuzzing skipped"
fi
echo "== all tests passed"

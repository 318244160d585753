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

echo "== fuzzing every parser of outside input (a short run; scripts/fuzz.sh for long ones)"
./scripts/fuzz.sh "${RB482_FUZZ_SECONDS:-20}" 1
echo "== all tests passed"

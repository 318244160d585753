#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs, checks the formatting, builds and runs every test (Debug),
# then the sanitizer builds and a short fuzzing run, and ends with a summary. The detail of
# each step goes to a log under build/logs/; a failure prints the tail of its log.
set -uo pipefail
cd "$(dirname "$0")"
source ./scripts/deps.sh
install_deps test

JOBS=$(nproc)
LOGS=build/logs
mkdir -p "$LOGS"
SUMMARY=()
FAILED=0
TOTAL_PASSED=0
TOTAL_FAILED=0
STEP_START=0

fail_with_log() {  # what, log
  echo "!! $1 failed; the end of $2:"
  tail -n 40 "$2"
  FAILED=1
}

# Formatting of every tracked C++ file.
step_format() {
  local log=$LOGS/format.log
  git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run -Werror >"$log" 2>&1
  if [ $? -eq 0 ]; then
    SUMMARY+=("format:      every tracked .h and .cpp is clang-formatted")
  else
    SUMMARY+=("format:      FAILED: $(grep -c 'error:' "$log") places (clang-format -i the files in $log)")
    fail_with_log "format check" "$log"
  fi
}

# The licence identifier on every source file.
step_licence() {
  local log=$LOGS/licence.log
  if ./scripts/spdx.sh --check >"$log" 2>&1; then
    SUMMARY+=("licence:     every source file carries its SPDX identifier")
  else
    SUMMARY+=("licence:     FAILED: $(tail -n 1 "$log")")
    fail_with_log "licence check" "$log"
  fi
}

# build DIR NAME CMAKE-ARGS... : configures and builds; false on failure.
build() {
  local dir=$1 name=$2
  shift 2
  local log=$LOGS/build-$name.log
  echo "== build: $name"
  STEP_START=$SECONDS
  if ! { cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$@" && ninja -C "$dir" -j "$JOBS"; } \
    >"$log" 2>&1; then
    SUMMARY+=("$(printf '%-12s' "$name:") FAILED to build (log: $log)")
    fail_with_log "build $name" "$log"
    return 1
  fi
}

# suite DIR NAME [ENV...] : runs ctest and adds a summary line with the counts.
suite() {
  local dir=$1 name=$2
  shift 2
  local log=$LOGS/ctest-$name.log
  echo "== tests: $name"
  # A test that fails is run once more before it counts as failed: the widget and end-to-end
  # suites share the machine's cores with each other, and a rerun tells a fault from a test
  # that lost a race for a core. Every rerun is listed in the summary.
  env "$@" ctest --test-dir "$dir" --output-on-failure -j "$JOBS" --timeout 300 \
    --repeat until-pass:2 >"$log" 2>&1
  local rc=$?
  local total failed skipped passed
  total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n 1)
  skipped=$(grep -c '\*\*\*Skipped' "$log")
  total=${total:-0}
  failed=${failed:-0}
  passed=$((total - failed - skipped))
  TOTAL_PASSED=$((TOTAL_PASSED + passed))
  TOTAL_FAILED=$((TOTAL_FAILED + failed))
  SUMMARY+=("$(printf '%-12s' "$name:") $passed passed, $failed failed, $skipped skipped, $((SECONDS - STEP_START)) s with its build (log: $log)")
  # Tests that passed only on their second run.
  while read -r t; do
    SUMMARY+=("    passed on its second run: $t")
  done < <(awk '/\*\*\*Failed/ { for (i = 1; i <= NF; i++) if ($i ~ /^#[0-9]+:$/) print $(i + 1) }' \
    "$log" | sort -u | while read -r t; do
    grep -qE "Test +#[0-9]+: $t \.+ +Passed" "$log" && echo "$t"
  done)
  if [ "$skipped" -gt 0 ]; then
    # The reason each skipped test gave (GTEST_SKIP's message).
    local last="$dir/Testing/Temporary/LastTest.log"
    while read -r t; do
      local why
      why=$(awk -v t="$t" '$0 ~ "Test: "t"$" {f=1} f && /Skipped/ {getline; print; exit}' "$last" \
        2>/dev/null)
      SUMMARY+=("    skipped $t: ${why:-no reason given}")
    done < <(sed -n 's/.*Test *#[0-9]*: \([^ ]*\) .*\*\*\*Skipped.*/\1/p' "$log")
  fi
  if [ $rc -ne 0 ] || [ "$total" -eq 0 ]; then fail_with_log "tests $name" "$log"; fi
}

# The desktop entry, the AppStream metadata, the manual pages and the .deb of the Debug build.
step_package() {
  local log=$LOGS/package.log
  echo "== package checks"
  if ./scripts/package_checks.sh build >"$log" 2>&1; then
    SUMMARY+=("$(printf '%-12s' "package:") $(tail -n 1 "$log")")
  else
    SUMMARY+=("$(printf '%-12s' "package:") FAILED (log: $log)")
    fail_with_log "package checks" "$log"
  fi
}

step_format
step_licence

if build build debug -DRB482_WITH_UI=ON -DRB482_TEST_DIRS=; then
  suite build debug
  step_package
fi

# The core, link, command-line and end-to-end suites under AddressSanitizer and
# UndefinedBehaviorSanitizer; the link, end-to-end and command-line suites under
# ThreadSanitizer.
if build build-asan asan -DRB482_WITH_UI=OFF -DRB482_WITH_SERVICE=OFF -DRB482_SANITIZE=ON \
  -DRB482_TEST_DIRS="core;sim;e2e;cli"; then
  suite build-asan asan ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
fi
if build build-tsan tsan -DRB482_WITH_UI=OFF -DRB482_WITH_SERVICE=OFF -DRB482_TSAN=ON \
  -DRB482_TEST_DIRS="core/link;e2e;cli"; then
  suite build-tsan tsan TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
fi

# A short run of every fuzzer over its corpus.
if command -v clang++ >/dev/null; then
  if CC=clang CXX=clang++ build build-fuzz fuzz -DRB482_WITH_UI=OFF -DRB482_WITH_SERVICE=OFF \
    -DRB482_WITH_BENCH=OFF \
    -DRB482_FUZZ=ON -DRB482_TEST_DIRS=none; then
    # The fuzzers run side by side, one per core; each has its own corpus and log.
    rm -f "$LOGS"/fuzz-*.rc
    targets=()
    for f in build-fuzz/fuzz/*_fuzz; do
      [ -x "$f" ] || continue
      target=$(basename "$f")
      targets+=("$target")
      corpus="build-fuzz/corpus/$target"
      mkdir -p "$corpus"
      seeds=()
      [ -d "fuzz/corpus/$target" ] && seeds=("fuzz/corpus/$target")
      while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
      echo "== fuzzing: $target"
      (
        "$f" -max_total_time="${RB482_FUZZ_SECONDS:-20}" -max_len=4096 "$corpus" "${seeds[@]}" \
          >"$LOGS/fuzz-$target.log" 2>&1
        echo $? >"$LOGS/fuzz-$target.rc"
      ) &
    done
    wait
    for target in "${targets[@]}"; do
      log=$LOGS/fuzz-$target.log
      rc=$(cat "$LOGS/fuzz-$target.rc" 2>/dev/null || echo 1)
      runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$log")
      if [ "$rc" -eq 0 ]; then
        SUMMARY+=("$(printf '%-12s' "fuzz:") $target: ${runs:-?}, nothing found (log: $log)")
      else
        SUMMARY+=("$(printf '%-12s' "fuzz:") $target: FOUND A CRASH (log: $log)")
        TOTAL_FAILED=$((TOTAL_FAILED + 1))
        fail_with_log "fuzzer $target" "$log"
      fi
    done
  fi
else
  SUMMARY+=("fuzz:        skipped: clang++ is not installed")
fi

echo
echo "== summary ($((SECONDS / 60)) min $((SECONDS % 60)) s in all)"
printf '%s\n' "${SUMMARY[@]}"
echo "$TOTAL_PASSED passed, $TOTAL_FAILED failed"
if [ $FAILED -ne 0 ]; then
  echo "== FAILED"
  exit 1
fi
echo "== all tests passed"

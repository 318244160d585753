#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes every parser of outside input: scripts/fuzz.sh [SECONDS] [WORKERS].
# Builds the libFuzzer targets in build-fuzz (clang), then runs each target SECONDS long
# (default 600) with WORKERS forked workers (default 4), starting from the seeds kept in
# fuzz/corpus/<target>/ and a working corpus in build-fuzz/corpus/<target>/ that grows from
# run to run. For each target it prints the executions, the coverage and what it found;
# crash inputs are left in build-fuzz/findings/<target>/. Exits 1 when anything was found.
# ./test.sh runs every target briefly on its own; RB482_FUZZ_RUNS=N runs N executions per
# target instead of a time limit (one worker).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${1:-600}"
WORKERS="${2:-4}"
BUILD=build-fuzz

if ! command -v clang++ >/dev/null; then
  echo "clang++ not installed: fuzzing skipped"
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DRB482_WITH_UI=OFF -DRB482_WITH_BENCH=OFF -DRB482_FUZZ=ON -DRB482_TEST_DIRS=none >/dev/null
ninja -C "$BUILD" -j "$(nproc)" fuzzers >/dev/null

# Longest input worth trying for each target.
max_len() {
  case "$1" in
    mode_file_fuzz) echo 4096 ;;
    lang_table_fuzz) echo 12000 ;;
    profile_fuzz) echo 2048 ;;
    usb_report_fuzz) echo 976 ;;  # 16 reports
    remote_file_fuzz) echo 64 ;;
    eq_text_fuzz | key_file_fuzz) echo 4096 ;;
    *) echo 300 ;;
  esac
}

found=0
for f in "$BUILD"/fuzz/*_fuzz; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$BUILD/corpus/$name"
  findings="$BUILD/findings/$name"
  log="$BUILD/fuzz-$name.log"
  mkdir -p "$corpus" "$findings"
  args=(-max_len="$(max_len "$name")" -artifact_prefix="$findings/" -print_final_stats=1)
  if [ -n "${RB482_FUZZ_RUNS:-}" ]; then
    args+=(-runs="$RB482_FUZZ_RUNS")
  else
    args+=(-max_total_time="$SECONDS_PER_TARGET")
    [ "$WORKERS" -gt 1 ] && args+=(-fork="$WORKERS" -ignore_crashes=1)
  fi
  status=0
  "$f" "${args[@]}" "$corpus" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' |
    tail -n 1 || true)
  [ -n "$runs" ] || runs=$(grep -Eo '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
  cov=$(grep -Eo 'cov: [0-9]+' "$log" | tail -n 1 | grep -Eo '[0-9]+' || echo "?")
  crashes=$(find "$findings" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$crashes" -gt 0 ]; then
    found=1
    echo "$name: ${runs:-?} runs, coverage $cov edges: FOUND $crashes input(s) in $findings (log $log)"
    tail -n 20 "$log"
  else
    echo "$name: ${runs:-?} runs, coverage $cov edges, nothing found"
  fi
done
exit "$found"

// SPDX-License-Identifier: GPL-3.0-or-later
// Pushing a mode file that differs from the processor in one band, against the full write
// of the same file, over 127.0.0.1 to the simulated processor; both in the same run, with
// their ratio. The push includes its read-back and compare; the full write is its 70 pages
// and the end command, without the write-back thread's fixed pauses.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/support/loopback_rig.h"
#include "core/link/net_transport.h"
#include "core/link/senders.h"
#include "core/link/sync.h"
#include "core/model/eq_banks.h"
#include "core/sync/push.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace rb482;

using Rig = bench::LoopbackRig;

double Ms(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BM_PushOneBandVsFullWrite(benchmark::State& state) {
  Rig rig(/*read_all=*/true);
  if (!rig.ok) return state.SkipWithError("no link to the simulator");
  const BlockBytes a = rig.Mirror();
  BlockBytes b = a;
  EncodeBandRecord(4.5f, 1200, 2.0f, 1, &b[size_t(BandRecordOffset(8, 3))]);
  double push_ms = 0, full_ms = 0;
  int runs = 0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const BlockBytes& target = flip ? b : a;
    auto t0 = Clock::now();
    const PushResult r = PushBlock(rig.dev, target);
    push_ms += Ms(t0);
    if (r.outcome != PushOutcome::kConfirmed) return state.SkipWithError("push not confirmed");
    // The same file by the full write: the mirror holds it already, as after a file load.
    t0 = Clock::now();
    rig.dev.link.synchronised = false;
    const AnswerMark mark = MarkAnswers(rig.dev);
    WriteAll(rig.dev);
    const bool answered = AwaitAnswers(rig.dev, mark);
    rig.dev.link.synchronised = true;
    full_ms += Ms(t0);
    if (!answered) return state.SkipWithError("full write unanswered");
    ++runs;
  }
  state.counters["push_ms"] = push_ms / runs;
  state.counters["full_write_ms"] = full_ms / runs;
  state.counters["ratio"] = full_ms / push_ms;
}

BENCHMARK(BM_PushOneBandVsFullWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();

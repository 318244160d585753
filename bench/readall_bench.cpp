// SPDX-License-Identifier: GPL-3.0-or-later
// The full read against the simulated processor over 127.0.0.1, next to its floor: the
// fixed pauses plus the number of stop-and-wait exchanges times the measured round trip.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/loopback_rig.h"
#include "core/link/commands.h"
#include "core/link/net_transport.h"
#include "core/link/senders.h"
#include "core/link/sync.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace rb482;

// Identity (4), mode (1), block pieces (70), settings (1), remote data (1).
constexpr int kFullReadExchanges = 4 + 1 + int(kBlockPieces) + 1 + 1;

using Rig = bench::LoopbackRig;

// Mean time of one stop-and-wait exchange (0x07 and its answer), in ms.
double RoundTripMs(Device& dev, int n) {
  dev.link.synchronised = false;
  dev.link.ack.Wait(std::chrono::milliseconds(kAckTimeoutMs));  // nothing outstanding
  dev.link.ack.Set();
  const auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) SendCommand(dev, {+Cmd::kQueryMode, -1});
  dev.link.ack.Wait(std::chrono::milliseconds(kAckTimeoutMs));  // the last answer
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  dev.link.ack.Set();
  return ms / n;
}

Rig& TheRig() {
  static Rig rig(/*read_all=*/false);
  return rig;
}

// Median of several batches, so that one scheduling hiccup does not move the floor.
double MeasuredRoundTripMs() {
  static const double rtt = [] {
    std::vector<double> v;
    for (int i = 0; i < 7; ++i) v.push_back(RoundTripMs(TheRig().dev, 200));
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }();
  return rtt;
}

void Report(benchmark::State& state, double pauses_ms, double mean_ms) {
  const double rtt = MeasuredRoundTripMs();
  const double floor_ms = pauses_ms + kFullReadExchanges * rtt;
  state.counters["rtt_us"] = rtt * 1000.0;
  state.counters["floor_ms"] = floor_ms;
  state.counters["mean_ms"] = mean_ms;
  state.counters["ratio"] = mean_ms / floor_ms;
}

void BM_LoopbackRoundTrip(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ok) return state.SkipWithError("no link to the simulator");
  for (auto _ : state) benchmark::DoNotOptimize(RoundTripMs(rig.dev, 100));
  state.counters["rtt_us"] = MeasuredRoundTripMs() * 1000.0;
}

// ReadAll alone: one fixed pause of 50 ms at its end.
void BM_FullRead(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ok) return state.SkipWithError("no link to the simulator");
  MeasuredRoundTripMs();
  const SyncTiming timing;
  double total_ms = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!ReadAll(rig.dev, timing)) return state.SkipWithError("full read failed");
    total_ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    ++runs;
  }
  Report(state, double(timing.after.count()), total_ms / runs);
}

// The read-back thread body as after a connection: 100 ms before, 50 ms after.
void BM_ReadBack(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ok) return state.SkipWithError("no link to the simulator");
  MeasuredRoundTripMs();
  const SyncTiming timing;
  StopSignal stop;
  double total_ms = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SynchronizeData(rig.dev, timing, stop);
    total_ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    ++runs;
  }
  Report(state, double((timing.before + timing.after).count()), total_ms / runs);
}

BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FullRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

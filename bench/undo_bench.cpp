// SPDX-License-Identifier: GPL-3.0-or-later
// Undo of one band drag, from the key press to the band's record arriving at the simulated
// processor over 127.0.0.1 (p50 and p99 over many undo / redo pairs), and what a history
// of 1000 steps holds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/eq/eq_bank_ops.h"
#include "core/link/net_transport.h"
#include "core/link/sync.h"
#include "core/model/eq_banks.h"
#include "core/sync/history.h"
#include "core/sync/push.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace rb482;

BlockBytes Mirror(Device& dev) {
  std::lock_guard lk(dev.model_mutex);
  return MirrorBlock(dev.param);
}

void BM_UndoOfABandDragToTheWire(benchmark::State& state) {
  sim::ProcessorSim processor;
  sim::SimTcpServer server{processor};
  Device dev;
  NetTransport net{dev};
  std::string error;
  if (!server.Start(0, error)) return state.SkipWithError(error.c_str());
  dev.link.network_mode = true;
  dev.link.transport = &net;
  if (!net.NetConnect("127.0.0.1", server.Port()).Connected() || !ReadAll(dev, {}))
    return state.SkipWithError("no link to the simulator");
  // One drag: the band moves through twenty positions, as the graph sends them.
  History history;
  history.Reset(Mirror(dev));
  const BlockBytes before = Mirror(dev);
  for (int i = 0; i < 20; ++i)
    ApplyEqBand(dev, kFirstChannelBank, 2, 1, 1000 + 10 * i, 0.2f * i, 1.41f);
  history.Record(before, Mirror(dev));
  std::vector<double> ms;
  for (auto _ : state) {
    const bool undo = history.CanUndo();
    const int seen = processor.RequestCount();
    const auto t0 = Clock::now();
    const auto target = undo ? history.Undo() : history.Redo();
    const PushResult r = PushBlock(dev, *target, {.verify = false, .paced = false});
    // On the wire: the coefficients and the record have reached the processor.
    while (processor.RequestCount() < seen + 2) std::this_thread::yield();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (r.records_sent != 1) return state.SkipWithError("more than the band was sent");
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  net.NetDisconnect(false);
  server.Stop();
}

void BM_HistoryOf1000Steps(benchmark::State& state) {
  BlockBytes b{};
  for (auto _ : state) {
    History h;
    h.Reset(b);
    for (int i = 0; i < 1000; ++i) {
      BlockBytes next = b;
      next[size_t(i) % kBlockSize] ^= 0x5A;
      h.Record(b, next);
      b = next;
    }
    state.counters["steps"] = double(h.Steps());
    state.counters["MB"] = double(h.MemoryBytes()) / (1024.0 * 1024.0);
    benchmark::DoNotOptimize(h);
  }
}

BENCHMARK(BM_UndoOfABandDragToTheWire)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(400);
BENCHMARK(BM_HistoryOf1000Steps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

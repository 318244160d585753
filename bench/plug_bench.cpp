// SPDX-License-Identifier: GPL-3.0-or-later
// The plug read and a scene run against the simulated processor's Z-Wave module over
// 127.0.0.1, with the program's own waits (30 ms node-list polls, the 30 / 50 / 100 ms
// pauses of the read, 10 ms step polls, 20 ms after each step and after each received frame).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/link/net_transport.h"
#include "core/plugs/plug_model.h"
#include "core/plugs/plug_procedures.h"
#include "core/plugs/zwave.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"

namespace {

using namespace rb482;

constexpr int kPlugs = 10;

struct Rig {
  sim::ProcessorSim processor;
  sim::SimTcpServer server{processor};
  Device dev;
  NetTransport net{dev};
  StopSignal stop;
  bool ok = false;

  Rig() {
    for (int n = 2; n < 2 + kPlugs; ++n) {
      processor.ZWave().AddNode(n);
      processor.ZWave().SetMemory(NodeRecordOffset(n),
                                  EncodeNodeRecord(MakeNodeRecord(kTypeSwitch, "Plug")));
    }
    Scene s{};
    for (int i = 0; i < kPlugs; ++i) s[size_t(i)] = {uint8_t(2 + i), 99};
    processor.ZWave().SetMemory(SceneOffset(0), EncodeScene(s));
    std::string error;
    if (!server.Start(0, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return;
    }
    InstallZWaveHook(dev);
    dev.link.network_mode = true;
    dev.link.transport = &net;
    ok = net.NetConnect("127.0.0.1", server.Port()).Connected();
  }
  ~Rig() {
    net.NetDisconnect(false);
    server.Stop();
  }
};

Rig& TheRig() {
  static Rig rig;
  return rig;
}

void BM_PlugReadTcp(benchmark::State& state) {
  Rig& r = TheRig();
  if (!r.ok) {
    state.SkipWithError("no loopback link");
    return;
  }
  for (auto _ : state) {
    if (!SynchronizeReadZWAVEThreadProc(r.dev, PlugTiming{}, r.stop)) {
      state.SkipWithError("plug read failed");
      return;
    }
  }
  // 30 + 50 + 100 ms of pauses and up to one 30 ms poll: 180..210 ms.
  state.counters["plugs"] = kPlugs;
}
BENCHMARK(BM_PlugReadTcp)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SceneOfTenPlugsTcp(benchmark::State& state) {
  Rig& r = TheRig();
  if (!r.ok || !SynchronizeReadZWAVEThreadProc(r.dev, PlugTiming{}, r.stop)) {
    state.SkipWithError("no plugs");
    return;
  }
  for (auto _ : state) {
    const SceneRunReport rep = RunScene(r.dev, 0, PlugTiming{}, r.stop);
    if (rep.completed != kPlugs) state.SkipWithError("a step did not complete");
  }
  state.counters["steps"] = kPlugs;
}
BENCHMARK(BM_SceneOfTenPlugsTcp)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

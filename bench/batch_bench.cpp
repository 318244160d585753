// SPDX-License-Identifier: GPL-3.0-or-later
// `rb482ctl batch` of 1000 one-value writes against the simulated processor over 127.0.0.1,
// per line, next to the loopback round trip of one stop-and-wait exchange measured in the
// same run. Each line is one answered command, so its floor is one round trip.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/link/commands.h"
#include "core/link/net_transport.h"
#include "core/link/senders.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace rb482;

constexpr int kLines = 1000;

// Mean time of one stop-and-wait exchange (0x07 and its answer), in ms: the median of
// several runs against a simulator of its own.
double RoundTripMs() {
  sim::ProcessorSim processor;
  sim::SimTcpServer server(processor);
  std::string error;
  if (!server.Start(0, error)) return -1;
  Device dev;
  NetTransport net(dev);
  dev.link.network_mode = true;
  dev.link.transport = &net;
  if (!net.NetConnect("127.0.0.1", server.Port()).Connected()) return -1;
  dev.link.synchronised = false;
  std::vector<double> runs;
  for (int r = 0; r < 7; ++r) {
    const auto t0 = Clock::now();
    for (int i = 0; i < 200; ++i) SendCommand(dev, {+Cmd::kQueryMode, -1});
    dev.link.ack.Wait(std::chrono::milliseconds(kAckTimeoutMs));  // the last answer
    runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / 200);
    dev.link.ack.Set();
  }
  net.NetDisconnect(false);
  server.Stop();
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

void BM_BatchOfOneValueWrites(benchmark::State& state) {
  const double rtt = RoundTripMs();
  if (rtt <= 0) return state.SkipWithError("no link to the simulator");
  char dir[] = "/tmp/rb482_batch_bench_XXXXXX";
  if (mkdtemp(dir) == nullptr) return state.SkipWithError("no temporary folder");
  const std::string script = std::string(dir) + "/lines.txt";
  {
    std::ofstream f(script);
    // The noise gate: one DSP write and its answer per line, nothing read first.
    for (int i = 0; i < kLines; ++i) f << "gate " << (i % 2 != 0 ? 20 : 21) << "\n";
  }
  sim::ProcessorSim processor;
  sim::SimTcpServer server(processor);
  std::string error;
  if (!server.Start(0, error)) return state.SkipWithError(error.c_str());
  const std::string command = std::string(RB482_CTL) + " --host 127.0.0.1 --port " +
                              std::to_string(server.Port()) + " batch < " + script + " > /dev/null";
  double total_ms = 0;
  int runs = 0;
  bool failed = false;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    failed = failed || std::system(command.c_str()) != 0;
    total_ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    ++runs;
    // The simulator serves one host at a time: the next run waits until this one is gone.
    server.WaitForNoHost(std::chrono::milliseconds(5000));
  }
  server.Stop();
  std::remove(script.c_str());
  rmdir(dir);
  if (failed) return state.SkipWithError("batch failed");
  const double per_line_ms = total_ms / runs / kLines;
  state.counters["rtt_us"] = rtt * 1000.0;
  state.counters["per_line_us"] = per_line_ms * 1000.0;
  state.counters["ratio"] = per_line_ms / rtt;
}

BENCHMARK(BM_BatchOfOneValueWrites)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT bridge's figures: a command published on the broker until the write reaches the
// simulated processor (p50, p99), and 20 rooms on one broker (20 rb482d, each with its own
// simulated processor): CPU and memory of each service while idle.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/link/commands.h"
#include "service/mqtt/bridge.h"
#include "service/mqtt/room_adapter.h"
#include "service/room.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "support/mosquitto_broker.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace rb482;
using namespace std::chrono_literals;
using testing_support::MosquittoBroker;
using testing_support::MqttProbe;

// Sorts its own copy of the samples and takes the one at index q * size, without interpolation.
// With 500 samples 0.50 gives index 250 and 0.99 gives 495; 1.0 would give 500, one past the end,
// so the index is capped at 499, the maximum. With no samples the result is 0.
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// Looks through the requests the simulator has recorded for one that starts with the DSP write
// command. It cannot tell one write from another, so the latency loop clears the record before it
// publishes a new command.
bool WriteSeen(const sim::ProcessorSim& sim) {
  for (const auto& r : sim.Requests()) {
    if (!r.empty() && r[0] == +Cmd::kWriteDsp) return true;
  }
  return false;
}

void BM_MqttLatency(benchmark::State& state) {
  MosquittoBroker broker;
  sim::ProcessorSim sim;
  sim::SimTcpServer server{sim};
  std::string error;
  if (!broker.Start() || !server.Start(0, error)) {
    state.SkipWithError("no broker or simulator");
    return;
  }
  service::RoomOptions ro;
  ro.target = service::RoomOptions::Target::kHost;
  ro.port = server.Port();
  ro.read_plugs = false;
  ro.log = [](const std::string&) {};
  service::Room room(ro);
  room.Start();
  // Polls for the link for at most 3000 sleeps of 10 ms, about 30 s, so that connecting is not
  // part of a sample.
  for (int i = 0; i < 3000 && room.Phase() != service::LinkPhase::kConnected; ++i)
    std::this_thread::sleep_for(10ms);
  mqtt::RoomAdapter adapter(room);
  mqtt::BridgeOptions bo;
  bo.port = broker.port();
  bo.room = "bench";
  bo.log = [](const std::string&) {};
  mqtt::Bridge bridge(adapter, bo);
  MqttProbe probe(broker.port());
  if (!bridge.Start(error) || !probe.Subscribe("rb482/bench/availability") ||
      !probe.WaitForPayload("rb482/bench/availability", "online", 30s)) {
    state.SkipWithError("the bridge did not come online");
    return;
  }
  std::vector<double> ms;
  int v = 10;
  if (state.range(0) == 1) {
    // A change made by another client of the room (the web remote), until its state
    // message reaches a subscriber of the broker.
    probe.Subscribe("rb482/bench/volume/echo");
    for (auto _ : state) {
      // Runs 11, 12 and so on to 90, then starts again at 10, so two successive writes never carry
      // the same value.
      v = v >= 90 ? 10 : v + 1;
      // Taken before the write, so that state messages already delivered are not mistaken for the
      // one this write causes.
      const size_t from = probe.Count();
      const auto t0 = Clock::now();
      if (!room.Write("volume/echo", v).Ok()) {
        state.SkipWithError("the write failed");
        break;
      }
      Clock::time_point when;
      if (!probe.ArrivalAfter(from, "rb482/bench/volume/echo", when, 5000ms)) {
        state.SkipWithError("no state message");
        break;
      }
      const double d = std::chrono::duration<double, std::milli>(when - t0).count();
      ms.push_back(d);
      // Google Benchmark takes manual times in seconds; the stored sample stays in milliseconds
      // for the percentiles.
      state.SetIterationTime(d / 1000);
    }
  } else {
    for (auto _ : state) {
      v = v >= 90 ? 10 : v + 1;
      // Has to come before the publish: a DSP write left from the previous round would end the
      // wait at once and give a latency near zero.
      sim.ClearRequests();
      const auto t0 = Clock::now();
      probe.Publish("rb482/bench/set/volume/music", std::to_string(v));
      while (!WriteSeen(sim) && Clock::now() - t0 < 5s) std::this_thread::yield();
      const double d = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      ms.push_back(d);
      state.SetIterationTime(d / 1000);
      // The answer and the state publication finish before the next command.
      std::this_thread::sleep_for(5ms);
    }
  }
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = Percentile(ms, 1.0);
  bridge.Stop();
  room.Stop();
}
// Arg 0: a command on the broker until the write reaches the processor; arg 1: a write
// through the room (as the web remote makes it) until the broker delivers the new state.
BENCHMARK(BM_MqttLatency)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(500)
    ->Unit(benchmark::kMillisecond);

// CPU ticks (user + system) and resident memory of a process.
struct ProcUsage {
  long long ticks = 0;
  long rss_kb = 0;
};
ProcUsage Usage(pid_t pid) {
  ProcUsage u;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The second field of stat is the command name in parentheses, which may itself contain spaces
  // or parentheses. The last ')' is its real end, and close + 2 skips the bracket and the space to
  // land on field 3.
  const size_t close = line.rfind(')');
  if (close != std::string::npos) {
    std::istringstream rest(line.substr(close + 2));
    std::string f;
    // Counting starts at 3 to keep the kernel's field numbers: 14 is user time and 15 system time,
    // both in clock ticks.
    for (int i = 3; i <= 15 && rest >> f; ++i) {
      if (i == 14) u.ticks += std::stoll(f);
      if (i == 15) u.ticks += std::stoll(f);
    }
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  while (std::getline(status, line)) {
    // stol skips the blanks after the label and stops before the unit, so "VmRSS:   5120 kB" gives
    // 5120.
    if (line.rfind("VmRSS:", 0) == 0) u.rss_kb = std::stol(line.substr(6));
  }
  return u;
}

void BM_TwentyRoomsIdle(benchmark::State& state) {
  const int rooms = int(state.range(0));
  const auto window = std::chrono::seconds(state.range(1));
  MosquittoBroker broker;
  if (!broker.Start()) {
    state.SkipWithError("no broker");
    return;
  }
  MqttProbe probe(broker.port());
  probe.Subscribe("rb482/+/availability");
  std::vector<pid_t> pids;
  const std::string bin = RB482D_PATH;
  const std::string mqtt = "127.0.0.1:" + std::to_string(broker.port());
  for (int i = 0; i < rooms; ++i) {
    const std::string room = "room" + std::to_string(i + 1);
    const std::string listen = "127.0.0.1:" + std::to_string(testing_support::FreeLoopbackPort());
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execl(bin.c_str(), "rb482d", "--simulate", "--listen", listen.c_str(), "--mqtt", mqtt.c_str(),
            "--room", room.c_str(), static_cast<char*>(nullptr));
      // Reached when exec fails. _exit leaves without running the exit handlers and destructors
      // copied from the parent, which still owns the broker.
      _exit(127);
    }
    pids.push_back(pid);
  }
  // The wait below stands to the left of &&, so it runs for every room even after one has failed.
  bool all = true;
  for (int i = 0; i < rooms; ++i)
    all = probe.WaitForPayload("rb482/room" + std::to_string(i + 1) + "/availability", "online",
                               60s) &&
          all;
  for (auto _ : state) {
    if (!all) {
      // Leaves the loop instead of returning, so that the processes started above are still ended
      // below.
      state.SkipWithError("not every room came online");
      break;
    }
    std::this_thread::sleep_for(2s);  // past the first reads
    std::vector<ProcUsage> before;
    for (pid_t p : pids) before.push_back(Usage(p));
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(window);
    const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    const double hz = double(sysconf(_SC_CLK_TCK));
    std::vector<double> cpu, rss;
    for (size_t i = 0; i < pids.size(); ++i) {
      const ProcUsage after = Usage(pids[i]);
      // hz turns ticks into seconds, and the elapsed time turns those into a share of one core: 5
      // ticks at 100 a second over 10 s are 0.5 %.
      cpu.push_back(100.0 * double(after.ticks - before[i].ticks) / hz / secs);
      rss.push_back(double(after.rss_kb) / 1024.0);
    }
    double sum = 0;
    for (double c : cpu) sum += c;
    state.counters["cpu_pct_mean"] = sum / double(cpu.size());
    state.counters["cpu_pct_max"] = *std::max_element(cpu.begin(), cpu.end());
    double rsum = 0;
    for (double r : rss) rsum += r;
    state.counters["rss_mb_mean"] = rsum / double(rss.size());
    state.counters["rss_mb_max"] = *std::max_element(rss.begin(), rss.end());
  }
  // All are signalled before the first wait, so that the services shut down side by side; waitpid
  // then reaps them.
  for (pid_t p : pids) kill(p, SIGTERM);
  for (pid_t p : pids) waitpid(p, nullptr, 0);
}
BENCHMARK(BM_TwentyRoomsIdle)
    ->Args({20, 10})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// The room service's figures:
// - BM_PutVolumeUntilOnTheWire: a PUT of the music volume over a kept-alive HTTP connection
//   until the simulated processor holds the value (p50, p99), and until the answer is back.
// - BM_FiftyClientsFollowADrag: rb482d --simulate in its own process, 50 events clients,
//   one write per animation frame (60 a second) for 5 s: the service's share of a core
//   (the simulated processor runs in the benchmark, not in the service),
//   its memory, and how long the clients took to see each move (p50, p99).
// - BM_IdleService: the same process connected to the simulated processor and idle for 5 s:
//   its share of a core.
// Run: build/bench/service_bench
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "core/model/param_table.h"
#include "service/api_server.h"
#include "service/room.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace rb482;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// A kept-alive HTTP connection.
struct Client {
  explicit Client(uint16_t port) : stream(ioc) {
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    // Turns off Nagle's algorithm, so that a small request is not held back waiting for an
    // acknowledgement and counted as latency.
    stream.socket().set_option(tcp::no_delay(true));
    host = "127.0.0.1:" + std::to_string(port);
  }
  int Put(const std::string& target, const std::string& body) {
    http::request<http::string_body> req{http::verb::put, target, 11};
    req.set(http::field::host, host);
    req.set(http::field::content_type, "application/json");
    req.body() = body;
    // Sets Content-Length from the body, so it must follow the assignment of the body.
    req.prepare_payload();
    http::write(stream, req);
    http::response<http::string_body> res;
    http::read(stream, buf, res);
    return int(res.result_int());
  }
  asio::io_context ioc;
  beast::tcp_stream stream;
  // Kept between calls because a read may take in bytes beyond the current response; the next read
  // on this connection needs them.
  beast::flat_buffer buf;
  std::string host;
};

void BM_PutVolumeUntilOnTheWire(benchmark::State& state) {
  sim::ProcessorSim processor;
  sim::SimTcpServer server(processor);
  std::string error;
  if (!server.Start(0, error)) return state.SkipWithError(error.c_str());
  service::RoomOptions ro;
  ro.target = service::RoomOptions::Target::kHost;
  ro.port = server.Port();
  ro.read_plugs = false;
  service::Room room(ro);
  service::ServerOptions so;
  so.port = 0;
  service::ApiServer api(room, so);
  if (!api.Start(error)) return state.SkipWithError(error.c_str());
  room.Start();
  while (room.Phase() != service::LinkPhase::kConnected)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Client c(api.Port());
  // Where the music volume's word sits in the processor's memory.
  const DspRecordDef* rec = FindDspRecord(4, 34);
  const size_t at = rec->address + 3;
  auto word = [&] {
    const auto b = processor.Block();
    return std::vector<uint8_t>(b.begin() + long(at), b.begin() + long(at) + 4);
  };
  std::vector<double> wire, answered;
  int v = 10;
  for (auto _ : state) {
    // Alternates 90 and 10, so that a write differs from the one before it. The wait below ends
    // when the word in memory changes, and a repeated value would leave it unchanged.
    v = v == 10 ? 90 : 10;
    const auto before = word();
    const auto t0 = Clock::now();
    // Put blocks until the HTTP answer is back, so it runs in a thread of its own while this one
    // watches the processor's memory. The poll sleeps 20 us between looks, which limits how finely
    // the wire time is resolved.
    std::thread put(
        [&] { c.Put("/api/v1/volume/music", "{\"value\":" + std::to_string(v) + "}"); });
    while (word() == before) std::this_thread::sleep_for(std::chrono::microseconds(20));
    const auto t1 = Clock::now();
    // The answer time is taken after the join, and the next round may use the connection again
    // only once this exchange is over.
    put.join();
    const auto t2 = Clock::now();
    wire.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    answered.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
  }
  state.counters["wire_p50_ms"] = Percentile(wire, 0.50);
  state.counters["wire_p99_ms"] = Percentile(wire, 0.99);
  state.counters["answer_p50_ms"] = Percentile(answered, 0.50);
  state.counters["answer_p99_ms"] = Percentile(answered, 0.99);
  api.Stop();
  room.Stop();
}
BENCHMARK(BM_PutVolumeUntilOnTheWire)->Iterations(500)->Unit(benchmark::kMillisecond);

// rb482d as its own process, so that its CPU time and memory are its own; the simulated
// processor it holds runs in this program.
struct Daemon {
  explicit Daemon(uint16_t port) {
    std::string error;
    // Leaves ok false, so the destructor does not signal or wait for a process that was never
    // started.
    if (!server.Start(0, error)) return;
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const char* argv[] = {RB482D_PATH, "--host", host.c_str(), "--listen", listen.c_str(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // ok says that the process was spawned, not that it is serving; callers follow up with
    // WaitConnected.
    ok = posix_spawn(&pid, RB482D_PATH, &fa, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Daemon() {
    // The process is ended and reaped here, before the members are destroyed, so the simulator it
    // is connected to outlives it.
    if (!ok) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  // User and system time in seconds, from /proc.
  double CpuSeconds() const {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), {});
    // The command name in parentheses may contain spaces or ')', so splitting starts after the
    // last ')' and its space, at field 3.
    std::istringstream in(s.substr(s.rfind(')') + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
      if (i == 14) utime = std::stod(field);
      if (i == 15) stime = std::stod(field);
    }
    // Fields 14 and 15 are in clock ticks: 150 + 50 at 100 ticks a second are 2.0 s.
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
  }
  double RssMb() const {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
  }
  sim::ProcessorSim processor;
  sim::SimTcpServer server{processor};
  pid_t pid = 0;
  bool ok = false;
};

// Binding to port 0 lets the kernel choose a free port. The acceptor closes on return, which
// releases the port for rb482d to listen on.
uint16_t FreePort() {
  asio::io_context ioc;
  tcp::acceptor a(ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  return a.local_endpoint().port();
}

// Asks for the status on a new connection up to 500 times, with 20 ms between tries. A refused
// connection or an unreadable answer throws and counts as not ready yet. An answer alone is not
// enough: the service must report its own link to the processor as connected.
bool WaitConnected(uint16_t port) {
  for (int i = 0; i < 500; ++i) {
    try {
      asio::io_context ioc;
      beast::tcp_stream s(ioc);
      s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
      http::request<http::empty_body> req{http::verb::get, "/api/v1/status", 11};
      req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
      http::write(s, req);
      beast::flat_buffer b;
      http::response<http::string_body> res;
      http::read(s, b, res);
      if (json::parse(res.body())["link"] == "connected") return true;
    } catch (...) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void BM_FiftyClientsFollowADrag(benchmark::State& state) {
  const uint16_t port = FreePort();
  Daemon d(port);
  if (!d.ok || !WaitConnected(port)) return state.SkipWithError("rb482d did not start");
  constexpr int kClients = 50;
  asio::io_context ioc;
  std::vector<std::unique_ptr<websocket::stream<beast::tcp_stream>>> ws;
  // Sized once up front, so that the buffers stay in place while reads are pending on them.
  std::vector<beast::flat_buffer> bufs(kClients);
  // Guards sent and seen, which the drag loop and the io thread share.
  std::mutex mu;
  std::vector<Clock::time_point> sent(100);
  std::vector<double> seen;
  for (int i = 0; i < kClients; ++i) {
    ws.push_back(std::make_unique<websocket::stream<beast::tcp_stream>>(ioc));
    beast::get_lowest_layer(*ws.back())
        .connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    ws.back()->handshake("127.0.0.1:" + std::to_string(port), "/api/v1/events");
  }
  // A std::function, so that the handler can start the next read for the same client. An error,
  // such as the socket closing, ends that client's chain.
  std::function<void(int)> read = [&](int i) {
    ws[size_t(i)]->async_read(bufs[size_t(i)], [&, i](beast::error_code ec, size_t) {
      if (ec) return;
      const auto now = Clock::now();
      // With exceptions off, bad JSON gives a discarded value, for which contains() is false.
      json m = json::parse(beast::buffers_to_string(bufs[size_t(i)].data()), nullptr, false);
      // Empties the buffer; otherwise the next message would be appended to this one.
      bufs[size_t(i)].consume(bufs[size_t(i)].size());
      if (m.contains("values") && m["values"].contains("volume/music")) {
        const int v = m["values"]["volume/music"].get<int>();
        std::lock_guard lk(mu);
        seen.push_back(std::chrono::duration<double, std::milli>(now - sent[size_t(v)]).count());
      }
      read(i);
    });
  };
  // The reads are queued before the io thread starts, because run() returns at once when it has no
  // work.
  for (int i = 0; i < kClients; ++i) read(i);
  std::thread io([&] { ioc.run(); });
  Client c(port);
  double cpu = 0, wall = 0, rss = 0;
  for (auto _ : state) {
    const double cpu0 = d.CpuSeconds();
    const auto t0 = Clock::now();
    // A drag back and forth across the slider, one write per 60 Hz frame.
    int v = 0, dir = 1;
    auto next = t0;
    while (Clock::now() - t0 < std::chrono::seconds(5)) {
      v += dir;
      // Turns round at the ends, which keeps v within the 100 entries of sent: write 99 carries
      // 99, write 100 carries 98 and write 198 carries 0.
      if (v == 99 || v == 0) dir = -dir;
      {
        std::lock_guard lk(mu);
        // Stored before the PUT, since a client may see the new value before the PUT returns.
        sent[size_t(v)] = Clock::now();
      }
      c.Put("/api/v1/volume/music", "{\"value\":" + std::to_string(v) + "}");
      // Advances from the previous deadline rather than from now, so the time a PUT takes does not
      // slow the rate: 1 s / 60 is 16667 us, about 300 writes in 5 s.
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
    wall = std::chrono::duration<double>(Clock::now() - t0).count();
    cpu = d.CpuSeconds() - cpu0;
    rss = d.RssMb();
  }
  // Gives the last moves time to reach the clients before the sockets close.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (auto& w : ws) beast::get_lowest_layer(*w).socket().close();
  ioc.stop();
  // The handlers use this function's locals by reference, so the io thread must be finished before
  // they go.
  io.join();
  state.counters["service_core_pct"] = 100.0 * cpu / wall;
  state.counters["service_rss_mb"] = rss;
  std::lock_guard lk(mu);
  state.counters["seen_p50_ms"] = Percentile(seen, 0.50);
  state.counters["seen_p99_ms"] = Percentile(seen, 0.99);
  state.counters["messages_seen"] = double(seen.size());
}
BENCHMARK(BM_FiftyClientsFollowADrag)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleService(benchmark::State& state) {
  const uint16_t port = FreePort();
  Daemon d(port);
  if (!d.ok || !WaitConnected(port)) return state.SkipWithError("rb482d did not start");
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpu0 = d.CpuSeconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    wall = std::chrono::duration<double>(Clock::now() - t0).count();
    cpu = d.CpuSeconds() - cpu0;
  }
  // CPU time is counted in whole ticks: at 100 a second, one tick over 5 s is 0.2 %.
  state.counters["service_core_pct"] = 100.0 * cpu / wall;
  state.counters["service_rss_mb"] = d.RssMb();
}
BENCHMARK(BM_IdleService)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

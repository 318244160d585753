// SPDX-License-Identifier: GPL-3.0-or-later
// A room service under test: the simulated processor on a loopback port, a Room holding it
// and the API server on a free loopback port, with small HTTP and WebSocket clients.
#pragma once

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "core/model/param_model.h"
#include "core/plugs/plug_model.h"
#include "service/api_server.h"
#include "service/room.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"

namespace rb482::service::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;

// Polls `pred` every 5 ms up to `limit`.
template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  // The steady clock keeps the limit right even if the wall clock is set while a test waits.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One last look after the deadline: a condition that came true during the final sleep still
  // counts, and a zero limit still evaluates `pred` once.
  return pred();
}

// What Call got back. A status of 0 means that reading the answer failed; a failed connect or
// write throws instead and yields no answer at all.
struct HttpAnswer {
  int status = 0;
  std::string body;
  http::response<http::string_body> raw;
  // Parses without exceptions: a body that is not JSON gives a discarded value, which a test can
  // check with is_discarded().
  json Json() const { return json::parse(body, nullptr, false); }
};

// One request on a fresh connection.
inline HttpAnswer Call(uint16_t port, http::verb method, const std::string& target,
                       const std::string& body = "",
                       std::vector<std::pair<std::string, std::string>> headers = {}) {
  asio::io_context ioc;
  beast::tcp_stream stream(ioc);
  stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  http::request<http::string_body> req{method, target, 11};
  req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  // set() replaces a field of the same name, so a caller's header can override Host. A caller's
  // Content-Type, however, is replaced below when there is a body.
  for (auto& [k, v] : headers) req.set(k, v);
  if (!body.empty()) {
    req.set(http::field::content_type, "application/json");
    req.body() = body;
  }
  // Derives Content-Length from the body, so it has to come after the body is assigned.
  req.prepare_payload();
  http::write(stream, req);
  beast::flat_buffer buf;
  HttpAnswer a;
  beast::error_code ec;
  http::read(stream, buf, a.raw, ec);
  a.status = ec ? 0 : int(a.raw.result_int());
  a.body = a.raw.body();
  // Reuses `ec` after the status was taken from it, so a failed shutdown does not alter the
  // answer.
  stream.socket().shutdown(tcp::socket::shutdown_both, ec);
  return a;
}

inline HttpAnswer Get(uint16_t port, const std::string& path,
                      std::vector<std::pair<std::string, std::string>> headers = {}) {
  return Call(port, http::verb::get, path, "", std::move(headers));
}
// Even a null `body` dumps to the text "null", so a PUT sent here carries a payload and the JSON
// content type.
inline HttpAnswer Put(uint16_t port, const std::string& path, const json& body,
                      std::vector<std::pair<std::string, std::string>> headers = {}) {
  return Call(port, http::verb::put, path, body.dump(), std::move(headers));
}

// An events client: reads messages on its own thread.
class EventsClient {
 public:
  EventsClient(uint16_t port, std::vector<std::pair<std::string, std::string>> headers = {})
      : ws_(ioc_) {
    beast::get_lowest_layer(ws_).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    // The decorator edits the upgrade request, so it must be installed before the handshake sends
    // it. It holds its own copy of the headers.
    ws_.set_option(websocket::stream_base::decorator([headers](websocket::request_type& r) {
      for (auto& [k, v] : headers) r.set(k, v);
    }));
    beast::error_code ec;
    ws_.handshake("127.0.0.1:" + std::to_string(port), "/api/v1/events", ec);
    ok_ = !ec;
    // After a refused handshake no thread starts: Open() is false and the message list stays
    // empty.
    if (ok_) reader_ = std::thread([this] { ReadLoop(); });
  }
  ~EventsClient() {
    beast::error_code ec;
    // Shutting the socket down makes the blocking read in ReadLoop fail, which ends the thread.
    // Without it the join below could wait forever on a silent server.
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
    if (reader_.joinable()) reader_.join();
  }
  bool Open() const { return ok_; }
  std::vector<json> Messages() const {
    std::lock_guard lk(mu_);
    return messages_;
  }
  // Waits for a message for which pred is true.
  template <typename Pred>
  bool WaitFor(Pred pred, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    // Each poll searches a fresh copy of the whole list, so a message that arrived before the call
    // also matches, and `pred` runs without holding the lock.
    return WaitUntil(
        [&] {
          for (const json& m : Messages())
            if (pred(m)) return true;
          return false;
        },
        limit);
  }

 private:
  void ReadLoop() {
    for (;;) {
      beast::flat_buffer b;
      beast::error_code ec;
      ws_.read(b, ec);
      if (ec) return;
      // Parsed before the lock is taken, so readers are held up only for the append. Malformed
      // text is kept as a discarded value.
      json m = json::parse(beast::buffers_to_string(b.data()), nullptr, false);
      std::lock_guard lk(mu_);
      messages_.push_back(std::move(m));
    }
  }
  asio::io_context ioc_;
  websocket::stream<beast::tcp_stream> ws_;
  bool ok_ = false;
  std::thread reader_;
  // Guards messages_, which the reader thread appends to while the test thread copies it.
  mutable std::mutex mu_;
  std::vector<json> messages_;
};

// The processor's own memory, decoded as the program decodes a full read.
inline ParamModel SimParams(const sim::ProcessorSim& sim) {
  ParamModel m;
  m.block = sim.Block();
  DecodeDeviceBlock(m);
  return m;
}

struct ServiceRig {
  explicit ServiceRig(ServerOptions server_opt = {}, bool start_server = true,
                      bool read_plugs = false) {
    std::string error;
    server = std::make_unique<sim::SimTcpServer>(sim);
    // Port 0 lets the system choose a free port, so the real number can be read only after Start
    // succeeds.
    if (!server->Start(0, error)) throw std::runtime_error(error);
    sim_port = server->Port();
    RoomOptions o;
    o.target = RoomOptions::Target::kHost;
    o.host = "127.0.0.1";
    o.port = sim_port;
    o.first_retry = std::chrono::milliseconds(50);
    o.max_retry = std::chrono::milliseconds(200);
    o.attempts_before_lost = 3;
    o.read_plugs = read_plugs;
    room = std::make_unique<Room>(o);
    // Address and port are overwritten whatever the caller passed; the other server options go
    // through unchanged.
    server_opt.address = "127.0.0.1";
    server_opt.port = 0;
    api = std::make_unique<ApiServer>(*room, server_opt);
    if (!api->Start(error)) throw std::runtime_error(error);
    port = api->Port();
    // `start_server` governs the room, not the API server: with false the API already listens
    // while the room has not been started.
    if (start_server) room->Start();
  }
  ~ServiceRig() {
    // The API server works on a reference to the room, so it is stopped first.
    api->Stop();
    room->Stop();
  }
  bool WaitConnected() {
    return WaitUntil([&] { return room->Phase() == LinkPhase::kConnected; });
  }
  // Requests of one command the processor received since the last ClearRequests.
  int Received(uint8_t cmd) const {
    int n = 0;
    for (const auto& p : sim.Requests())
      if (!p.empty() && p[0] == cmd) ++n;
    return n;
  }

  // Declaration order matters: members are destroyed in reverse, so the API server goes before the
  // room it refers to, and the TCP server before the simulator it serves.
  sim::ProcessorSim sim;
  std::unique_ptr<sim::SimTcpServer> server;
  uint16_t sim_port = 0;
  std::unique_ptr<Room> room;
  std::unique_ptr<ApiServer> api;
  uint16_t port = 0;
};

}  // namespace rb482::service::testing

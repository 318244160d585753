// SPDX-License-Identifier: GPL-3.0-or-later
// The HTTP and WebSocket front of the room: the JSON API under /api/v1, the events
// WebSocket and the web remote's files, with the token rules, size limits and time limits.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "service/room.h"

namespace rb482::service {

inline constexpr uint16_t kDefaultApiPort = 8048;

struct ServerOptions {
  std::string address = "127.0.0.1";
  uint16_t port = kDefaultApiPort;  // 0 picks a free port
  // A listener that is not on loopback always needs the token; this asks for it on
  // loopback too (the tests, a reverse proxy on the same machine).
  bool require_token = false;
  std::string token;
  size_t max_body = 64 * 1024;                       // request bodies (a mode file is far smaller)
  size_t max_ws_message = 4096;                      // messages a WebSocket client sends
  size_t max_ws_backlog = 256;                       // messages waiting for a slow WebSocket client
  std::chrono::milliseconds request_timeout{10000};  // a request must arrive within this
  int max_connections = 256;
  int workers = 4;          // threads that wait for the processor's answers
  size_t max_queued = 512;  // waiting operations beyond which requests get 503
  std::chrono::milliseconds meter_interval{100};  // meters at most 10 times a second
  std::chrono::milliseconds batch_interval{50};   // changes merged into one message at most
                                                  // this often per client
  std::function<void(const std::string&)> log;
};

class ApiServer {
 public:
  ApiServer(Room& room, ServerOptions options);
  ~ApiServer();
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  // Binds and starts serving; false with `error`.
  bool Start(std::string& error);
  void Stop();
  uint16_t Port() const;
  // Whether requests need the token.
  bool TokenRequired() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace rb482::service

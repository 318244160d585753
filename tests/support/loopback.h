// SPDX-License-Identifier: GPL-3.0-or-later
// A host (Device + NetTransport + workers) talking to ProcessorSim over 127.0.0.1.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/link/net_transport.h"
#include "core/link/recording_transport.h"
#include "core/link/recording_view.h"
#include "core/link/sync.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"

namespace rb482::e2e {

using namespace std::chrono_literals;

// The link's waits shortened so that a lost answer or a silence costs milliseconds.
inline NetTiming FastTiming() {
  // Fields not set here keep the defaults of NetTiming.
  NetTiming t;
  t.ack_timeout = 250ms;
  t.silence = 250ms;
  t.check_period = 20ms;
  // Fifty steps of 5 ms add up to 250 ms, the same as ack_timeout.
  t.writer_step = 5ms;
  t.writer_max_steps = 50;
  t.connect_timeout = 1000ms;
  return t;
}

template <class Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds timeout = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so it is checked at least once and again after the
  // last sleep.
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

inline std::vector<uint8_t> Hex(const std::string& s) {
  std::vector<uint8_t> b;
  EXPECT_TRUE(ParseHexBytes(s, b)) << s;
  return b;
}

// A block the default one differs from in every piece.
inline std::array<uint8_t, kBlockSize> PatternBlock(uint8_t seed) {
  std::array<uint8_t, kBlockSize> b;
  // i * 7 alone repeats every 256 bytes; adding i >> 8 shifts each stretch by one. With seed 1,
  // byte 0 is 1 and byte 256 is 2.
  for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 7 + seed + (i >> 8));
  return b;
}

struct Loopback {
  explicit Loopback(sim::SimConfig cfg = {}, sim::SimFaults faults = {},
                    NetTiming timing = FastTiming(), sim::SimServerTiming st = {})
      : sim(cfg), server(sim, faults, st), net(dev, timing), workers(dev) {
    dev.view = &view;
    dev.link.network_mode = true;
    dev.link.transport = &net;
    InstallReadBackHook(dev, workers);
    std::string error;
    started = server.Start(0, error);
    EXPECT_TRUE(started) << error;
  }
  ~Loopback() {
    // The link is closed and the workers stopped before the hook that uses them is removed; the
    // server goes last.
    net.NetDisconnect(false);
    workers.Stop();
    UninstallReadBackHook(dev);
    server.Stop();
  }
  bool Connect() { return net.NetConnect("127.0.0.1", server.Port()).Connected(); }

  // Requests the simulator saw, as hex, channel byte stripped.
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const auto& r : sim.Requests()) out.push_back(HexBytes(r));
    return out;
  }
  int Count(int msg, intptr_t wparam) const {
    int n = 0;
    // Each comparison adds 0 or 1, so n is the number of messages matching both values.
    for (const auto& m : view.Messages()) n += m.msg == msg && m.wparam == wparam;
    return n;
  }
  bool WaitMessage(int msg, intptr_t wparam, int count = 1,
                   std::chrono::milliseconds timeout = 5000ms) const {
    // `count` is a total over the recorded messages, so earlier ones count too: waiting for a
    // second occurrence needs 2.
    return WaitFor([&] { return Count(msg, wparam) >= count; }, timeout);
  }
  std::array<uint8_t, kBlockSize> HostBlock() const {
    // The block is copied under the model's lock, so a test compares a snapshot that no lock
    // holder can change midway.
    std::lock_guard lk(dev.model_mutex);
    return dev.param.block;
  }

  // Members are built in this order: the server needs `sim`, and the transport and workers need
  // `dev`.
  sim::ProcessorSim sim;
  sim::SimTcpServer server;
  Device dev;
  RecordingView view;
  NetTransport net;
  SyncWorkers workers;
  bool started = false;
};

}  // namespace rb482::e2e

// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated processor on a free port of 127.0.0.1 and a host connected to it with the
// program's own link timings, for the benchmarks that time whole exchanges.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "core/link/net_transport.h"
#include "core/link/sync.h"
#include "core/sync/block_diff.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"

namespace rb482::bench {

struct LoopbackRig {
  sim::ProcessorSim processor;
  sim::SimTcpServer server{processor};
  Device dev;
  NetTransport net{dev};
  bool ok = false;  // connected (and, when asked for, fully read)

  explicit LoopbackRig(bool read_all) {
    std::string error;
    if (!server.Start(0, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return;
    }
    dev.link.network_mode = true;
    dev.link.transport = &net;
    ok = net.NetConnect("127.0.0.1", server.Port()).Connected() && (!read_all || ReadAll(dev, {}));
  }
  ~LoopbackRig() {
    net.NetDisconnect(false);
    server.Stop();
  }
  LoopbackRig(const LoopbackRig&) = delete;
  LoopbackRig& operator=(const LoopbackRig&) = delete;

  BlockBytes Mirror() {
    std::lock_guard lk(dev.model_mutex);
    return MirrorBlock(dev.param);
  }
};

}  // namespace rb482::bench

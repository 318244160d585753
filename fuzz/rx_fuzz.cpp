// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever arrives on the socket, in whatever chunks, the receive path (chunk handling,
// frame reassembly, dispatch) stays inside its buffers.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/link/commands.h"
#include "core/link/dispatcher.h"
#include "core/link/net_transport.h"

namespace {

// Answers (heartbeat replies, Z-Wave acknowledgements) go nowhere.
class NullTransport : public rb482::Transport {
 public:
  bool IsNetwork() const override { return true; }
  int SendSync(std::span<const uint8_t>) override { return 0; }
  int SendAsync(std::span<const uint8_t>) override { return 0; }
  void QueueWrite(std::span<const uint8_t>) override {}
};

class DispatchEvents : public rb482::NetRxEvents {
 public:
  explicit DispatchEvents(rb482::Device& dev) : dev_(dev) {}
  void OnHeartbeat() override {}
  void OnBusy() override {}
  void OnFrame(std::span<const uint8_t> payload, size_t length) override {
    if (payload.size() + 1 != length) __builtin_trap();
    // The Z-Wave branch pauses 20 ms per frame; dispatch_fuzz covers it.
    if (payload.size() >= 2 && payload[1] == +rb482::Ans::kZWave) return;
    rb482::DispatchPayload(dev_, payload, length);
  }

 private:
  rb482::Device& dev_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static rb482::Device dev;
  static rb482::NullView view;
  static NullTransport transport;
  dev.view = &view;
  dev.link.network_mode = true;
  dev.link.transport = &transport;
  dev.link.connected = true;
  rb482::NetRxBuffer rx;
  DispatchEvents ev(dev);
  // Each chunk is preceded by one byte that gives its length (1 ... 256), so the fuzzer
  // decides where the stream is cut as well as what it carries.
  size_t pos = 0;
  while (pos < size) {
    const size_t len = size_t(data[pos++]) + 1;
    const size_t n = len < size - pos ? len : size - pos;
    rx.HandleChunk(std::span<const uint8_t>(data + pos, n), ev);
    if (rx.Fill() > rb482::kNetRxBufferSize) __builtin_trap();
    pos += n;
  }
  return 0;
}

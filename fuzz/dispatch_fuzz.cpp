// SPDX-License-Identifier: GPL-3.0-or-later
// Any received payload, of any length and content, must stay inside the buffers it touches.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/link/dispatcher.h"
#include "core/link/recording_transport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static rb482::Device dev;
  static rb482::NullView view;
  static rb482::RecordingTransport transport(false);
  dev.view = &view;
  dev.link.transport = &transport;
  dev.link.connected = true;
  // The first byte picks the length argument: 61 as on USB, or a frame's length byte.
  const size_t length = size > 0 ? (data[0] & 1 ? 61 : size) : 0;
  rb482::DispatchPayload(dev, std::span<const uint8_t>(data, size), length);
  transport.Clear();
  return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// A stream of USB input reports as the read thread hands them on: every 61-byte report
// (report id first) goes to the dispatcher, and the read record only ever names pieces
// whose bytes came.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/link/commands.h"
#include "core/link/dispatcher.h"
#include "core/link/recording_transport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static rb482::Device dev;
  static rb482::NullView view;
  static rb482::RecordingTransport transport(false);
  dev.view = &view;
  dev.link.transport = &transport;
  dev.link.connected = true;
  {
    std::lock_guard lk(dev.model_mutex);
    dev.read.Clear();
  }
  for (size_t pos = 0; pos < size; pos += rb482::kUsbReportSize) {
    std::array<uint8_t, rb482::kUsbReportSize> report{};
    const size_t n = std::min(rb482::kUsbReportSize, size - pos);
    std::memcpy(report.data(), data + pos, n);
    // The Z-Wave branch pauses 20 ms per frame; dispatch_fuzz covers it.
    if (report[1] == +rb482::Ans::kZWave) continue;
    rb482::DispatchPayload(dev, report, rb482::kUsbReportSize);
  }
  transport.Clear();
  return 0;
}

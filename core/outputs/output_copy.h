// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing and copying the settings of two outputs, as the pair links do when a pair is
// linked while its outputs differ.
//
// Usage:
//   if (!OutputsEqual(dev, a, b)) CopyOutputSettings(dev, a, b);   // a's settings onto b
//   OutputSettings s = ReadOutputSettings(dev, a);                  // one consistent copy
#pragma once

#include <array>

#include "core/link/device.h"
#include "core/model/eq_banks.h"
#include "core/model/param_model.h"

namespace rb482 {

// What a link keeps equal. Role, surround level, polarity and mute are not part of it.
struct OutputSettings {
  std::array<int32_t, 4> sends{};  // parameters 20..23, percent
  int32_t eq_bypass = 0;           // 15
  int delay_mode = 0;              // kDelayHighFreq / kDelayWholeChannel
  int32_t delay_bypass = 0;        // 19
  int divider_index = 0;
  float delay_ms = 0.0f;  // 18
  CompressorValues comp;
  int32_t comp_bypass = 0;  // 28
  std::array<BandRecord, kChannelBands> bands{};

  bool operator==(const OutputSettings&) const;
};

// The output's values from the decoded block and the image (zeros for an unknown output).
OutputSettings ReadOutputSettings(const Device& dev, int out);
bool OutputsEqual(const Device& dev, int a, int b);
// Writes onto `dst`, in this order and each only where it differs: sends, equaliser bypass
// and delay bypass; divider row; delay mode; delay time; the compressor record; compressor
// bypass; then every equaliser band that differs. False for an unknown index or src == dst.
bool CopyOutputSettings(Device& dev, int src, int dst);

}  // namespace rb482

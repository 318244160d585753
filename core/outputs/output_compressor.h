// SPDX-License-Identifier: GPL-3.0-or-later
// The compressor of an output (and of the record output): its seven-word record, the
// decoded threshold, ratio, attack and release, and the slider ranges the pages offer.
//
// Usage:
//   SetOutputCompressor(dev, out, -20, 4, 10, 200);        // out 0..7, or kCompRecord (8)
//   CompressorValues c = OutputCompressorOf(dev, out);     // what the sliders show
//   SetCompressorActive(dev, out, true);                   // parameter 28 (record: 13, 11)
//   bool on = CompressorActive(dev, out);
#pragma once

#include <array>
#include <cstdint>

#include "core/link/device.h"
#include "core/model/param_model.h"

namespace rb482 {

inline constexpr int kCompRecordWords = 7;
// Slider ranges: threshold dB, ratio in tenths, attack ms, release ms.
inline constexpr int kCompThresholdMin = -60, kCompThresholdMax = 0;
inline constexpr int kCompRatioTenthsMin = 10, kCompRatioTenthsMax = 300;
inline constexpr int kCompAttackMin = 1, kCompAttackMax = 100;
inline constexpr int kCompReleaseMin = 1, kCompReleaseMax = 1000;

// threshold, 0.0, 1 - 1/ratio, 20.0, 0.05, 1 - e^(-1/(attack*48)), 1 - e^(-1/(release*48)),
// computed in double and stored as single precision, as wire words.
std::array<uint32_t, kCompRecordWords> CompressorWords(float threshold_db, float ratio,
                                                       float attack_ms, float release_ms);

// Index 0..7: an output (module index + 5, parameter 27); kCompRecord: module 13,
// parameter 10. Stores the four values in the decoded compressor values, then sends the
// record. False, and nothing stored or sent, for an unknown index or for a ratio, attack or
// release that is not a positive number.
bool SetOutputCompressor(Device& dev, int index, float threshold_db, float ratio, float attack_ms,
                         float release_ms);

// The decoded values of index 0..8 (defaults for another index).
CompressorValues OutputCompressorOf(const Device& dev, int index);
// The compressor bypass (output: parameter 28; record output: 13, 11): active when 0.
bool CompressorActive(const Device& dev, int index);
bool SetCompressorActive(Device& dev, int index, bool active);

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
// The features dialog's operations that are more than one parameter write: the microphone
// bass enhancement ("Mic Max Bass ") with its two write orders, and the low-pass band of the
// automatic subwoofer path at the spare music record.
//
//   float last_b = 0;                         // the dialog keeps the last value it sent
//   last_b = SetMicMaxBass(dev, amount, last_b);
#pragma once

#include <array>
#include <cstdint>

#include "core/link/device.h"

namespace rb482 {

inline constexpr int kMicBassMaxAmount = 40;  // dB
inline constexpr float kLpfQ = 0.707f;

// The six filter words of parameters 105 and 61 for a bass level of b dB.
std::array<uint32_t, 6> MicBassFilterWords(float b_db);

// Amount a (0..40 dB) as level b = -a: stores b (decoded and image 1802, sent), then module 1
// parameters 102 / 58 (1 / c), 103 / 59 (c) and 105 / 61 (filter words), in the order that
// the direction of the change asks for (rising b: 102, 105, 103, 58, 61, 59; otherwise 105,
// 103, 102, 61, 59, 58). Returns b, the value to pass as `previous_b` next time.
float SetMicMaxBass(Device& dev, int amount_db, float previous_b);

// "LPF Frequency": the spare record after the music equaliser as a low-pass at `freq_hz`.
bool SetSubLowPass(Device& dev, int freq_hz);
// The frequency of that record, as the slider shows it.
int SubLowPassFrequency(const Device& dev);

// The automatic music input level record (4, 36): the compressor record's seven words,
// its four values kept decoded (kCompMusic) like the compressors'.
void SetMusicLevelRecord(Device& dev, float level_db, float ratio, float attack_ms,
                         float release_ms);

// The decoded value of a parameter as a number in the unit the editors show (percent,
// milliseconds, the float itself, the byte).
double DecodedNumber(const Device& dev, uint8_t module, uint8_t param);

}  // namespace rb482

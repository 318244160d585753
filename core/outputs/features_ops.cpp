// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/features_ops.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>

#include "core/eq/eq_bank_ops.h"
#include "core/link/senders.h"
#include "core/model/byte_order.h"
#include "core/model/param_model.h"
#include "core/outputs/output_compressor.h"

namespace rb482 {

namespace {

// Turns feature edits that need several steps into model updates followed by DSP writes.
// SetMicMaxBass and SetMusicLevelRecord store their values under model_mutex, release it, then
// send words computed from the same arguments. The low-pass pair works on the spare equaliser
// record, which SubLowPassFrequency reads back from the image. No earlier microphone level is
// looked up here, so the caller must hand back the last returned one.
constexpr uint8_t kMicModule = 1;

uint32_t Word(float f) { return std::bit_cast<uint32_t>(f); }

}  // namespace

std::array<uint32_t, 6> MicBassFilterWords(float b) {
  const float c = std::pow(10.0f, b / 20.0f);
  // At b = 0 both gains are 1.0; at b = -20, c is 0.1 and w1 is 10^(-15.094 / 20), about 0.176.
  const float w1 = std::pow(10.0f, (0.0022594517f * b * b + 0.799902f * b) / 20.0f);
  return {Word(c), Word(w1), 0x3F7D554Au, 0xBFFEA8DCu, Word(c), Word(w1)};
}

float SetMicMaxBass(Device& dev, int amount, float previous_b) {
  const float b = float(-std::clamp(amount, 0, kMicBassMaxAmount));  // never -0.0
  {
    std::lock_guard lock(dev.model_mutex);
    dev.param.decoded.mic_bass_level = b;
    StoreBeFloat(dev.param.image.data() + kMicBassAddr, b);
  }
  WriteImageRange(dev, uint16_t(kMicBassAddr), 4);
  // The clamp keeps b within -40..0, so c lies in 0.01..1 and its inverse in 1..100, with no
  // division by zero.
  const float c = std::pow(10.0f, b / 20.0f);
  const std::array<uint32_t, 1> inverse{Word(1.0f / c)};
  const std::array<uint32_t, 1> gain{Word(c)};
  const auto filter = MicBassFilterWords(b);
  auto send = [&](uint8_t param) {
    switch (param) {
      case 102:
      case 58:
        StoreDspWords(dev, kMicModule, param, inverse);
        break;
      case 103:
      case 59:
        StoreDspWords(dev, kMicModule, param, gain);
        break;
      default:
        StoreDspWords(dev, kMicModule, param, filter);
        break;
    }
  };
  // The write order follows the direction of the change.
  const uint8_t rising[] = {102, 105, 103, 58, 61, 59};
  const uint8_t falling[] = {105, 103, 102, 61, 59, 58};
  // An unchanged level takes the falling order. With previous_b = -20, amount 10 gives b = -10 and
  // so the rising order.
  for (uint8_t p :
       b > previous_b ? std::span<const uint8_t>(rising) : std::span<const uint8_t>(falling)) {
    send(p);
  }
  return b;
}

bool SetSubLowPass(Device& dev, int freq_hz) {
  return ApplyEqBand(dev, kMusicBank, kMusicSpareBand, kFilterLowPass, freq_hz, 0.0f, kLpfQ);
}

int SubLowPassFrequency(const Device& dev) {
  std::lock_guard lock(const_cast<Device&>(dev).model_mutex);
  return int(DecodeBandRecord(dev.param.image.data() + kSpareRecordOffset).freq);
}

void SetMusicLevelRecord(Device& dev, float level_db, float ratio, float attack_ms,
                         float release_ms) {
  {
    std::lock_guard lock(dev.model_mutex);
    CompressorValues& c = dev.param.decoded.compressors[kCompMusic];
    // The decoded threshold keeps whole dB, cut toward zero: -12.5 is stored as -12, while the
    // words below carry -12.5.
    c.threshold = int32_t(level_db);
    c.ratio = ratio;
    c.attack_ms = attack_ms;
    c.release_ms = release_ms;
  }
  const auto words = CompressorWords(level_db, ratio, attack_ms, release_ms);
  StoreDspWords(dev, kModuleMusic, 36, words);
}

double DecodedNumber(const Device& dev, uint8_t module, uint8_t param) {
  const int row = FindDspRow(module, param);
  // An unknown parameter gives 0, which a caller cannot tell from a real value of 0.
  if (row < 0) return 0;
  std::lock_guard lock(const_cast<Device&>(dev).model_mutex);
  return SlotToNumber(DspRows()[size_t(row)].type, DecodedSlot(dev.param, module, param));
}

}  // namespace rb482

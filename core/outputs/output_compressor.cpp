// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/output_compressor.h"

#include <bit>
#include <cmath>

#include "core/link/senders.h"
#include "core/outputs/output_roles.h"

namespace rb482 {

namespace {
// Maps a compressor index to its DSP module and parameters, and keeps the decoded values and the
// sent record in step. A write is checked first, then stored under model_mutex, then sent as seven
// words once the lock is released. Reads come from the decoded model alone, so they show what was
// last stored there.
constexpr uint8_t kRecordCompParam = 10;
constexpr uint8_t kRecordCompBypass = 11;

// The same index selects the slot in decoded.compressors, where the record output follows the
// eight outputs as slot 8.
bool IsCompIndex(int index) { return index >= 0 && index <= kCompRecord; }
uint8_t CompModule(int index) { return index == kCompRecord ? kModuleRecord : OutputModule(index); }
uint8_t CompParam(int index) {
  return index == kCompRecord ? kRecordCompParam : uint8_t(kOutCompRecord);
}
uint8_t BypassParam(int index) {
  return index == kCompRecord ? kRecordCompBypass : uint8_t(kOutCompBypass);
}
uint32_t Word(double v) { return std::bit_cast<uint32_t>(float(v)); }
}  // namespace

std::array<uint32_t, kCompRecordWords> CompressorWords(float threshold_db, float ratio,
                                                       float attack_ms, float release_ms) {
  // The times become one-pole smoothing coefficients at 48 samples per millisecond. Ratio 4 gives
  // 0.75; attack 10 ms is 480 samples and gives 1 - e^(-1/480), about 0.00208.
  return {Word(threshold_db),
          Word(0.0),
          Word(1.0 - 1.0 / double(ratio)),
          Word(20.0),
          Word(0.05),
          Word(1.0 - std::exp(-1.0 / (double(attack_ms) * 48.0))),
          Word(1.0 - std::exp(-1.0 / (double(release_ms) * 48.0)))};
}

bool SetOutputCompressor(Device& dev, int index, float threshold_db, float ratio, float attack_ms,
                         float release_ms) {
  if (!IsCompIndex(index) || !std::isfinite(threshold_db)) return false;
  for (float v : {ratio, attack_ms, release_ms}) {
    // Written as !(v > 0) so that NaN is refused too, since every ordered comparison with NaN is
    // false. Zero would divide by zero in CompressorWords.
    if (!(v > 0.0f) || !std::isfinite(v)) return false;
  }
  {
    std::lock_guard lock(dev.model_mutex);
    CompressorValues& c = dev.param.decoded.compressors[size_t(index)];
    c.threshold = int32_t(threshold_db);
    c.ratio = ratio;
    c.attack_ms = attack_ms;
    c.release_ms = release_ms;
  }
  const auto words = CompressorWords(threshold_db, ratio, attack_ms, release_ms);
  StoreDspWords(dev, CompModule(index), CompParam(index), words);
  return true;
}

CompressorValues OutputCompressorOf(const Device& dev, int index) {
  if (!IsCompIndex(index)) return {};
  std::lock_guard lock(dev.model_mutex);
  return dev.param.decoded.compressors[size_t(index)];
}

bool CompressorActive(const Device& dev, int index) {
  if (!IsCompIndex(index)) return false;
  std::lock_guard lock(dev.model_mutex);
  // The stored byte is a bypass flag, so the sense is inverted here and in SetCompressorActive.
  return DecodedInt(dev.param, CompModule(index), BypassParam(index)) == 0;
}

bool SetCompressorActive(Device& dev, int index, bool active) {
  if (!IsCompIndex(index)) return false;
  return SetDspParameter(dev, CompModule(index), BypassParam(index), active ? 0 : 1);
}

}  // namespace rb482

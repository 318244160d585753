// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/output_delay.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/dsp_math/biquad.h"
#include "core/eq/eq_bank_ops.h"
#include "core/link/senders.h"
#include "core/model/eq_banks.h"
#include "core/model/param_model.h"
#include "core/outputs/output_roles.h"

namespace rb482 {

// Keeps an output's delay path and its two divider filters consistent with each other. The divider
// row is not stored as an index: DividerIndex recovers it from the frequency in slot 13, matched
// against a table built once on first use. SetDelayMode stores the flag, sends the path words and
// then calls SetDividerFrequency, which reads that flag to choose the filter types. Each function
// takes model_mutex for itself, so callers must not hold it.
const std::array<DividerRow, kDividerRows>& DividerFrequencyTable() {
  static const std::array<DividerRow, kDividerRows> table = [] {
    std::array<DividerRow, kDividerRows> t{};
    for (int i = 0; i < kDividerRows; ++i) t[size_t(i)] = {500 + 100 * i, 1000 + 100 * i};
    return t;
  }();
  return table;
}

int DelayModeOf(const Device& dev, int out) {
  if (!IsOutput(out)) return kDelayHighFreq;
  std::lock_guard lock(dev.model_mutex);
  return dev.param.decoded.delay_mode[size_t(out)] ? kDelayWholeChannel : kDelayHighFreq;
}

float DelayMsOf(const Device& dev, int out) {
  if (!IsOutput(out)) return 0.0f;
  std::lock_guard lock(dev.model_mutex);
  return DecodedFloat(dev.param, OutputModule(out), kOutDelay);
}

bool DelayActive(const Device& dev, int out) {
  if (!IsOutput(out)) return false;
  std::lock_guard lock(dev.model_mutex);
  return DecodedInt(dev.param, OutputModule(out), kOutDelayBypass) == 0;
}

int DividerIndex(const Device& dev, int out) {
  if (!IsOutput(out)) return 0;
  uint8_t rec[kBandRecordSize];
  {
    std::lock_guard lock(dev.model_mutex);
    // The record is copied out so that decoding and the table search run without the lock.
    std::memcpy(rec, dev.param.image.data() + BandRecordOffset(OutputBank(out), kDividerHighSlot),
                sizeof rec);
  }
  const int hz = int(std::trunc(DecodeBandRecord(rec).freq));
  for (int i = 0; i < kDividerRows; ++i) {
    // A slot at 1500 Hz gives row 10. A frequency off the table, such as 1550 Hz, falls through to
    // 0, the same answer as a true 500 Hz.
    if (DividerFrequencyTable()[size_t(i)].first_hz == hz) return i;
  }
  return 0;
}

bool SetDividerFrequency(Device& dev, int out, int index) {
  if (!IsOutput(out) || index < 0 || index >= kDividerRows) return false;
  const DividerRow row = DividerFrequencyTable()[size_t(index)];
  const bool whole = DelayModeOf(dev, out) == kDelayWholeChannel;
  const int bank = OutputBank(out);
  // Peaking sections at 0 dB leave the sound flat but still carry the row's frequencies, so the
  // row can be found again in whole-channel mode.
  ApplyEqBand(dev, bank, kDividerHighSlot, whole ? kFilterPeaking : kFilterHighPass, row.first_hz,
              0.0f, kDividerQ, 0.0f);
  ApplyEqBand(dev, bank, kDividerLowSlot, whole ? kFilterPeaking : kFilterLowPass, row.second_hz,
              0.0f, kDividerQ, 0.0f);
  return true;
}

bool SetDelayMode(Device& dev, int out, int mode) {
  if (!IsOutput(out) || (mode != kDelayHighFreq && mode != kDelayWholeChannel)) return false;
  {
    std::lock_guard lock(dev.model_mutex);
    // The flag must be stored before SetDividerFrequency runs, because that function picks the
    // filter types from it; the other way round, the slots would get the old mode's types.
    dev.param.decoded.delay_mode[size_t(out)] = mode == kDelayWholeChannel;
  }
  const uint32_t words[2] = {std::bit_cast<uint32_t>(1.0f),
                             std::bit_cast<uint32_t>(mode == kDelayHighFreq ? 1.0f : 0.0f)};
  StoreDspWords(dev, OutputModule(out), kOutDelayPath, words);
  return SetDividerFrequency(dev, out, DividerIndex(dev, out));
}

}  // namespace rb482

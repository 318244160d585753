// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/eq/eq_bank_ops.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <span>

#include "core/dsp_math/biquad.h"
#include "core/link/commands.h"
#include "core/link/senders.h"
#include "core/model/debug_out.h"

namespace rb482 {

namespace {

// The output channel reset: nine peaking bands and a Butterworth 24 dB low-pass at 100 Hz.
struct ChannelResetBand {
  int freq;
  int type;
};
// Rows are in band order, so row 9 is the crossover head and 10..12 its members. Codes 18 and 20
// have Q 1.307 and 0.541 and together make the fourth-order Butterworth; the last two rows stay
// flat because the reset applies gain 0.
constexpr std::array<ChannelResetBand, kChannelBands> kChannelReset{{
    {31, 1},
    {62, 1},
    {250, 1},
    {500, 1},
    {1000, 1},
    {2000, 1},
    {4000, 1},
    {8000, 1},
    {16000, 1},
    {100, 18},
    {100, 20},
    {100, 1},
    {100, 1},
}};

int CopyCount(int bank) {
  return IsChannelBank(bank) ? kChannelCopyBands : EqBanks()[bank].band_count;
}

}  // namespace

bool ApplyEqBand(Device& dev, int bank, int band, int type, int freq_hz, float gain_db, float q,
                 float overall_db) {
  const int offset = BandRecordOffset(bank, band);
  // The only refusal, made before any side effect, so a rejected band leaves both the processor
  // and the image as they were.
  if (offset < 0) return false;
  const BiquadCoefficients c =
      DesignBiquad(type, gain_db, freq_hz, q, overall_db, kDesignSampleRate);
  // The design runs in double and is narrowed to float only here, after the last arithmetic step.
  WriteBiquad(dev, EqBanks()[bank].module, uint8_t(BandSectionNumber(bank, band)), float(c.b0),
              float(c.b1), float(c.b2), float(c.a1), float(c.a2));
  std::array<uint8_t, kBandRecordSize> rec;
  EncodeBandRecord(gain_db, freq_hz, q, type, rec.data());
  {
    // Held for the copy alone; the record is encoded before it and the page is written after it,
    // so other users of the image do not wait for the link.
    std::lock_guard lock(dev.model_mutex);
    std::memcpy(dev.param.image.data() + offset, rec.data(), rec.size());
  }
  // The offset goes out as high and low byte: 0x0123 becomes 0x01 and 0x23.
  WritePage(dev, +Cmd::kWriteImage, uint8_t(offset >> 8), uint8_t(offset & 0xFF), rec);
  return true;
}

bool ResendEqBank(Device& dev, int bank) {
  if (!IsEqBank(bank)) {
    DebugOut("ZD_CopyEQ src over range");
    return false;
  }
  for (int b = 0; b < EqBanks()[bank].band_count; ++b) {
    const int offset = BandRecordOffset(bank, b);
    std::array<uint8_t, kBandRecordSize> rec;
    {
      // Each record is copied out under its own short lock, because ApplyEqBand takes model_mutex
      // itself and must not be called while it is held here.
      std::lock_guard lock(dev.model_mutex);
      std::memcpy(rec.data(), dev.param.image.data() + offset, rec.size());
    }
    const BandRecord r = DecodeBandRecord(rec.data());
    // Goes through the full path again, so the coefficients are designed afresh from the stored
    // record and the same record is written back.
    ApplyEqBand(dev, bank, b, r.type, int(r.freq), r.gain, r.q, 0.0f);
  }
  return true;
}

std::span<const int> ResetFrequencies(int bank) {
  if (!IsEqBank(bank)) return {};
  if (IsChannelBank(bank)) return kBandFreqs13;
  if (bank == kRecordBank) return kBandFreqs5;
  if (bank >= 2 && bank <= 5) return kBandFreqs7;
  // What is left once the channel, record and 2..5 banks are taken out: the banks with the long
  // table.
  return kResetBandFreqs32;
}

bool ResetEqBank(Device& dev, int bank) {
  if (!IsEqBank(bank)) return false;
  const std::span<const int> freqs = ResetFrequencies(bank);
  // The length of the frequency table sets how many bands are reset, and each is sent as soon as
  // it is designed.
  for (int b = 0; b < int(freqs.size()); ++b) {
    ApplyEqBand(dev, bank, b, kFilterPeaking, freqs[b], 0.0f, kResetQ, 0.0f);
  }
  return true;
}

bool ResetChannelEq(Device& dev, int channel) {
  // The bound is the number of channel banks less one, so channel 7 is the last accepted; channel
  // 2 becomes bank 9.
  if (channel < 0 || channel > kLastChannelBank - kFirstChannelBank) return false;
  const int bank = channel + kFirstChannelBank;
  for (int b = 0; b < kChannelBands; ++b) {
    ApplyEqBand(dev, bank, b, kChannelReset[b].type, kChannelReset[b].freq, 0.0f, kResetQ, 0.0f);
  }
  return true;
}

int EqCopyBandCount(int src, int dst) {
  if (!IsEqBank(src) || !IsEqBank(dst)) return 0;
  // Two channel banks share one layout and copy every band, the crossover group included. Any
  // other pairing is limited to the smaller of the two CopyCount values.
  if (IsChannelBank(src) && IsChannelBank(dst)) return kChannelBands;
  return std::min(CopyCount(src), CopyCount(dst));
}

int CopyEqBank(Device& dev, int src, int dst) {
  if (!IsEqBank(src)) {
    DebugOut("ZD_CopyEQ src over range");
    return 0;
  }
  if (!IsEqBank(dst)) {
    DebugOut("ZD_CopyEQ dst over range");
    return 0;
  }
  const size_t bytes = size_t(EqCopyBandCount(src, dst)) * kBandRecordSize;
  {
    // Covers the whole move, so no reader that takes the lock sees a half-copied bank. It has to
    // be released before ResendEqBank, which locks the same mutex.
    std::lock_guard lock(dev.model_mutex);
    uint8_t* image = dev.param.image.data();
    // memmove: a bank copied onto itself overlaps.
    std::memmove(image + EqBanks()[dst].first_offset, image + EqBanks()[src].first_offset, bytes);
  }
  // Sends every band of dst, so those beyond the copied count go out again with the records they
  // already had.
  ResendEqBank(dev, dst);
  return 1;
}

}  // namespace rb482

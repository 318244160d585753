// SPDX-License-Identifier: GPL-3.0-or-later
// The bank operations: the one path by which a band reaches the processor (coefficients,
// then the record), and the resend, reset and copy of whole banks.
#pragma once

#include <span>

#include "core/dsp_math/biquad.h"
#include "core/link/device.h"
#include "core/model/eq_banks.h"

namespace rb482 {

// Designs the band at 48 kHz, sends -a1, -a2, b0, b1, b2 (0x09), stores the record in the
// image and writes it to the processor's image (0x85). False, and nothing sent or stored,
// when the band is not applicable.
bool ApplyEqBand(Device& dev, int bank, int band, int type, int freq_hz, float gain_db, float q,
                 float overall_db = 0.0f);
// Applies every band of the bank from its image records. False for an unknown bank.
bool ResendEqBank(Device& dev, int bank);
// The reset's peaking bands: gain 0, Q kResetQ, these frequencies in band order (empty for
// an unknown bank).
inline constexpr float kResetQ = 1.41f;
std::span<const int> ResetFrequencies(int bank);
// Applies the default peaking band set of the bank. False for an unknown bank.
bool ResetEqBank(Device& dev, int bank);
// The output channel reset (channel 0..7, bank channel + 7): peaking bands and a
// Butterworth 24 dB low-pass crossover at 100 Hz. False for an unknown channel.
bool ResetChannelEq(Device& dev, int channel);
// Number of bands CopyEqBank copies from src to dst (0 when an index is out of range).
int EqCopyBandCount(int src, int dst);
// Copies the records of src onto dst in the image, then resends all of dst.
// Returns 1 on success, 0 when an index is out of range.
int CopyEqBank(Device& dev, int src, int dst);

// The bank index last copied ("Copy EQ"), shared by all editors; -1 when nothing was copied.
// The main view owns one and hands it to the pages.
struct EqClipboard {
  int bank = -1;
  void Copy(int src_bank) { bank = src_bank; }
  // "Paste EQ": CopyEqBank(bank, dst) when something was copied; 0 when empty. Pasting
  // does not clear the clipboard.
  int Paste(Device& dev, int dst_bank) const {
    return bank < 0 ? 0 : CopyEqBank(dev, bank, dst_bank);
  }
};

}  // namespace rb482

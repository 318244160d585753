// SPDX-License-Identifier: GPL-3.0-or-later
// Delay of an output: the delay path (high-frequency or whole-channel delay), the
// high-frequency divider held in slots 13 and 14 of the output's band records, and the
// delay time limits the pages offer.
//
// Usage:
//   int i = DividerIndex(dev, out);                  // row of DividerFrequencyTable()
//   SetDelayMode(dev, out, kDelayWholeChannel);      // path words, then both divider slots
//   SetDividerFrequency(dev, out, 25);               // 3000 Hz / 3500 Hz sections
//   SetDspParameter(dev, OutputModule(out), kOutDelay, 12.5);   // milliseconds
//   bool whole = DelayModeOf(dev, out);
#pragma once

#include <array>

#include "core/link/device.h"

namespace rb482 {

// Delay mode flag of an output: 0 delays the high frequencies only, 1 the whole channel.
inline constexpr int kDelayHighFreq = 0;
inline constexpr int kDelayWholeChannel = 1;

// The divider slots of a channel bank: a high-pass then a low-pass section.
inline constexpr int kDividerHighSlot = 13;
inline constexpr int kDividerLowSlot = 14;
inline constexpr float kDividerQ = 0.707f;

struct DividerRow {
  int first_hz;   // slot 13
  int second_hz;  // slot 14, always 500 Hz above
};
inline constexpr int kDividerRows = 26;
// Row i = (500 + 100 i, 1000 + 100 i) Hz, i = 0..25.
const std::array<DividerRow, kDividerRows>& DividerFrequencyTable();

// The delay slider of the output page counts tenths of a millisecond.
inline constexpr int kDelayTenthsMin = 14;
inline constexpr int kDelayTenthsMax = 1000;
// The delay page's edits and markers hold 1.5 .. 100 ms.
inline constexpr float kDelayEditMinMs = 1.5f;
inline constexpr float kDelayEditMaxMs = 100.0f;

// The decoded delay mode flag: kDelayHighFreq or kDelayWholeChannel.
int DelayModeOf(const Device& dev, int out);
// The decoded delay time in milliseconds.
float DelayMsOf(const Device& dev, int out);
// True while the delay is active (parameter 19 is 0).
bool DelayActive(const Device& dev, int out);
// The row whose first frequency equals the truncated frequency of slot 13; 0 when none does.
int DividerIndex(const Device& dev, int out);

// Writes both divider sections of row `index`: high-pass and low-pass in high-frequency
// mode, flat peaking sections in whole-channel mode. False (nothing sent) for an unknown
// output or row.
bool SetDividerFrequency(Device& dev, int out, int index);
// Sets the decoded flag, sends the two path words (parameter 17) and rewrites the divider
// at the output's current row. False for an unknown output or mode.
bool SetDelayMode(Device& dev, int out, int mode);

}  // namespace rb482

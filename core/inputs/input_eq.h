// SPDX-License-Identifier: GPL-3.0-or-later
// The equalisers of the input pages: the bank and bypass flag each music page mode and each
// effects page shows, the overview bands of the effect equalisers, and the band records of
// a bank as the graph loads them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/inputs/mic_inputs.h"
#include "core/link/device.h"
#include "core/model/eq_banks.h"
#include "core/model/param_model.h"

namespace rb482 {

// An equaliser as a page shows it: its bank and the DSP parameter of its bypass flag.
struct EqTarget {
  int bank;
  uint8_t bypass_module;
  uint8_t bypass_param;
};
// Music page modes 0, 1, 2: "Mic A EQ", "Mic B EQ", "Music EQ".
EqTarget MusicPageEq(int mode);
// Effects pages 0..3: "Reverb A EQ", "Reverb B EQ", "Echo A EQ", "Echo B EQ".
inline constexpr int kEfxPageCount = 4;
EqTarget EfxPageEq(int page);
constexpr int EfxPageOf(int sub) { return sub >= 0 && sub < kEfxPageCount ? sub : 0; }
// The effects page the music page's overviews open: reverb or echo of the mode's channel;
// nothing in music mode.
std::optional<int> EfxPageForOverview(int mode, bool reverb);

bool EqBypassed(const ParamModel& m, const EqTarget& eq);
// Writes the negation of the current flag; returns the new flag.
bool ToggleEqBypassFlag(Device& dev, const EqTarget& eq);

// The band records of a bank from the parameter image, in band order (its band count).
std::vector<BandRecord> BankRecords(const ParamModel& m, int bank);

// One band of an effect equaliser overview, decoded as the overview shows it: the echo
// overview takes a type outside 0..5 as 0; a peaking band starts at Q 1.41, a low-pass or
// high-pass band at gain 0 and Q 0.7; a record Q that is not 0 then replaces the default.
struct OverviewBand {
  int type = 1;
  float freq = 0.0f;
  float gain = 0.0f;
  float q = 1.414f;
};
inline constexpr int kOverviewBands = 7;
// The overviews of the mode: reverb (bank 4 / 5) or echo (bank 2 / 3) of the mode's channel.
// Music mode reads no records and gives seven flat bands.
std::array<OverviewBand, kOverviewBands> OverviewBands(const ParamModel& m, int mode, bool reverb);
// The overview's "PASS" flag: the bypass of that equaliser, never in music mode.
bool OverviewPassShown(const ParamModel& m, int mode, bool reverb);

}  // namespace rb482

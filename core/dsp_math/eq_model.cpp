// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dsp_math/eq_model.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/model/eq_banks.h"

namespace rb482 {

namespace {

constexpr std::array<float, 7> kSevenBandLayout{31, 62, 125, 250, 500, 1000, 2000};

constexpr float kQMin = 0.1f;
constexpr float kQMaxPeaking = 30.0f;
constexpr float kQMaxOther = 2.0f;

bool GainIsFixedAtZero(int code) {
  // Leaves a free gain to codes 0, 1, 4 and 5. For the pass filters the gain would shift the whole
  // pass band.
  return code == kFilterLowPass || code == kFilterHighPass || code > kFilterHighShelf;
}

void ComputeOneCurve(EqPanelModel& panel, EqBandSlot& b) {
  // Repeated here because a linked member can be off while its head is not.
  if (b.type == kFilterOff) return;
  BandCurve(b.type, b.gain, b.freq, b.q, panel.Grid(), b.curve);
}

}  // namespace

void EqPanelModel::SetGraphRect(const GraphRect& rect) {
  // The first rectangle counts as a change even when its width equals the default, as nothing has
  // been computed before it.
  const bool width_changed = !has_window_ || rect.Width() != graph_.Width();
  graph_ = rect;
  // Both fields must be set before RecomputeAll: ComputeBandCurve returns at once without a
  // window, and Grid reads the new width from graph_.
  has_window_ = true;
  if (width_changed) RecomputeAll();
}

void EqPanelModel::RecomputeAll() {
  // band_count is a public field, so the bound keeps the index inside the 40 slots.
  for (int b = 0; b < std::min(band_count, kMaxEqBands); ++b) ComputeBandCurve(*this, b);
}

const CurveGrid& EqPanelModel::Grid() {
  const int w = graph_.Width();
  // Built on demand, so a change of the public axis fields is picked up at the next curve. The
  // returned reference shows the new values after a rebuild.
  if (!grid_.Matches(axis_freq_min, axis_freq_max, w, kDesignSampleRate)) {
    grid_ = CurveGrid(axis_freq_min, axis_freq_max, w, kDesignSampleRate);
  }
  return grid_;
}

void EqPanelModel::SetEqType(int bank) {
  bank_type = bank;
  std::span<const int> freqs;
  if (bank == 0 || bank == 1 || bank == kMusicBank) {
    freqs = kGraphBandFreqs32;
  } else if (bank >= 2 && bank <= 5) {
    freqs = kBandFreqs7;
  } else if (bank == kRecordBank) {
    freqs = kBandFreqs5;
  } else {
    freqs = kBandFreqs13;
  }
  band_count = int(freqs.size());
  // Clears all 40 slots and not just the new bank's, because a channel bank shown earlier leaves
  // links on band 9 and hidden handles on 10..12.
  for (EqBandSlot& b : bands) {
    b.link_count = 0;
    b.links = {-1, -1, -1};
    b.handle_visible = true;
  }
  for (int i = 0; i < band_count; ++i) {
    EqBandSlot& b = bands[i];
    b.index = i;
    // Fields are written directly instead of through SetBandType, which would compute a curve for
    // each band before the links are in place.
    b.type = kFilterPeaking;
    b.freq = float(freqs[size_t(i)]);
    b.gain = 0.0f;
    b.q = kPeakingDefaultQ;
  }
  if (IsChannelBank(bank)) {
    EqBandSlot& head = bands[kChannelCrossover.head];
    head.link_count = kLinkedMembers;
    head.links = kChannelCrossover.members;
    for (int m : kChannelCrossover.members) bands[m].handle_visible = false;
  }
  // Has to follow the linking: computing the head gives members 10..12 the head's frequency, and
  // they come after it in the loop, so their own table frequencies are replaced first.
  RecomputeAll();
}

void EqPanelModel::SetSevenBandLayout() {
  band_count = int(kSevenBandLayout.size());
  for (int i = 0; i < band_count; ++i) {
    EqBandSlot& b = bands[i];
    b.index = i;
    b.type = kFilterPeaking;
    b.freq = kSevenBandLayout[i];
    b.gain = 0.0f;
    b.q = kPeakingDefaultQ;
  }
  RecomputeAll();
}

void EqPanelModel::SetBandType(int band, int code) {
  if (!ValidBand(band)) return;
  EqBandSlot& b = bands[band];
  b.type = code;
  if (code == kFilterPeaking) {
    b.q = kPeakingDefaultQ;
  } else if (code >= kFilterLowPass && code <= kFilterHighShelf) {
    // Codes from 6 up reach neither branch and keep the old gain, which is why the crossover
    // setters below clear the head's gain themselves.
    b.gain = 0.0f;
    b.q = kFilterDefaultQ;
  }
  ComputeBandCurve(*this, band);
}

void EqPanelModel::SetBandGain(int band, float gain_db) {
  // std::clamp would hand a NaN straight back, since every comparison with it is false.
  if (!ValidBand(band) || std::isnan(gain_db)) return;
  EqBandSlot& b = bands[band];
  b.gain = GainIsFixedAtZero(b.type) ? 0.0f : std::clamp(gain_db, gain_limit_min, gain_limit_max);
  ComputeBandCurve(*this, band);
}

void EqPanelModel::SetBandQ(int band, float q) {
  // Also refuses NaN: a NaN Q would make every coefficient NaN.
  if (!ValidBand(band) || !(std::fabs(q) >= 1e-7f)) return;
  EqBandSlot& b = bands[band];
  // The check above looks at the absolute value, so a negative Q gets here and becomes 0.1. A Q of
  // 12 stays 12 on a peaking band and becomes 2 on the others.
  b.q = std::clamp(q, kQMin, b.type == kFilterPeaking ? kQMaxPeaking : kQMaxOther);
  ComputeBandCurve(*this, band);
}

void EqPanelModel::SetBandTypeFromMenu(int band, int entry) {
  if (!ValidBand(band) || entry < 0 || entry >= kMenuEntryCount) return;
  EqBandSlot& b = bands[band];
  if (b.link_count == 0) {
    // Entries 0..5 and filter codes 0..5 mean the same types, so the entry is passed on as the
    // code.
    SetBandType(band, entry);
    return;
  }
  const SectionCodes codes = MenuDefaultSections(entry);
  b.gain = 0.0f;
  // The head goes first: its recomputation gives the members its frequency, and each member's own
  // call then redraws it with the new type.
  SetBandType(band, codes[0]);
  for (int i = 0; i < kLinkedMembers; ++i) SetBandType(b.links[i], codes[i + 1]);
}

void EqPanelModel::SetCrossoverFamily(int head, int family) {
  if (!ValidBand(head)) return;
  EqBandSlot& b = bands[head];
  if (b.link_count == 0) return;
  // The column must be read before SetBandType replaces the head's code. A head of code 19 given
  // family 1 gets 13, 13, 1, 1; a peaking head, code 1, is odd and also takes the high-pass
  // column.
  const SectionCodes codes = FamilyCodes(family, IsLowPassHead(b.type));
  b.gain = 0.0f;
  SetBandType(head, codes[0]);
  for (int i = 0; i < kLinkedMembers; ++i) SetBandType(b.links[i], codes[i + 1]);
}

void ComputeBandCurve(EqPanelModel& panel, int band) {
  if (!panel.has_window() || band < 0 || band >= kMaxEqBands) return;
  EqBandSlot& b = panel.bands[band];
  // A head that is off returns before its links are followed, so its members keep their
  // frequencies as well as their curves.
  if (b.type == kFilterOff) return;
  // Members follow the head's frequency; they carry no links of their own.
  for (int i = 0; i < std::min(b.link_count, kLinkedMembers); ++i) {
    const int m = b.links[i];
    if (m < 0 || m >= kMaxEqBands || m == band) continue;
    // Changes the member's stored frequency, not just its drawing. The member's curve is computed
    // without following links, so this cannot recurse.
    panel.bands[m].freq = b.freq;
    ComputeOneCurve(panel, panel.bands[m]);
  }
  ComputeOneCurve(panel, b);
}

Curve SumCurves(const EqPanelModel& panel) {
  Curve total{};
  for (int i = 0; i < std::min(panel.band_count, kMaxEqBands); ++i) {
    const EqBandSlot& b = panel.bands[i];
    // A band that is off still holds its last curve, which would otherwise be counted.
    if (b.type == kFilterOff) continue;
    // Adding decibels is multiplying magnitudes, which is how sections in series combine.
    for (int p = 0; p < kCurvePoints; ++p) total[p] += b.curve[p];
  }
  return total;
}

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/inputs/input_eq.h"

#include "core/link/senders.h"

namespace rb482 {

// Links the music and effects pages to their equaliser banks and bypass flags, and decodes band
// records from the parameter image for display. EfxPageForOverview turns a music page mode into an
// effects page, EfxPageEq turns that page into an EqTarget, and both overview functions follow
// this path. The functions taking a ParamModel do no locking of their own.
EqTarget MusicPageEq(int mode) {
  switch (MusicModeOf(mode)) {
    case kModeMicB:
      return {1, kModuleMic, 94};
    case kModeMusic:
      return {kMusicBank, kModuleMusic, 33};
    default:
      return {0, kModuleMic, 50};
  }
}

EqTarget EfxPageEq(int page) {
  static constexpr EqTarget kPages[kEfxPageCount] = {
      {4, kModuleReverb, 7}, {5, kModuleReverb, 19}, {2, kModuleEcho, 7}, {3, kModuleEcho, 21}};
  return kPages[EfxPageOf(page)];
}

std::optional<int> EfxPageForOverview(int mode, bool reverb) {
  if (mode != kModeMicA && mode != kModeMicB) return std::nullopt;
  // Pages run reverb A, reverb B, echo A, echo B, so echo in mode B gives 2 + 1 = 3. The order
  // must match kPages in EfxPageEq.
  return (reverb ? 0 : 2) + (mode == kModeMicB ? 1 : 0);
}

bool EqBypassed(const ParamModel& m, const EqTarget& eq) {
  return DecodedInt(m, eq.bypass_module, eq.bypass_param) != 0;
}

bool ToggleEqBypassFlag(Device& dev, const EqTarget& eq) {
  bool now = false;
  {
    // The lock covers only the read and is released before SetDspParameter is called.
    std::lock_guard lk(dev.model_mutex);
    now = EqBypassed(dev.param, eq);
  }
  SetDspParameter(dev, eq.bypass_module, eq.bypass_param, now ? 0 : 1);
  return !now;
}

std::vector<BandRecord> BankRecords(const ParamModel& m, int bank) {
  std::vector<BandRecord> out;
  if (!IsEqBank(bank)) return out;
  const int n = EqBanks()[size_t(bank)].band_count;
  for (int b = 0; b < n; ++b) {
    const int off = BandRecordOffset(bank, b);
    // A band without an offset still adds a default record, so that index b in the result stays
    // band b.
    out.push_back(off < 0 ? BandRecord{} : DecodeBandRecord(m.image.data() + off));
  }
  return out;
}

std::array<OverviewBand, kOverviewBands> OverviewBands(const ParamModel& m, int mode, bool reverb) {
  static constexpr float kFlatFreqs[kOverviewBands] = {31, 62, 125, 250, 500, 1000, 2000};
  std::array<OverviewBand, kOverviewBands> out{};
  // Filled in before the early return, so that music mode gets its flat bands with usable
  // frequencies.
  for (int b = 0; b < kOverviewBands; ++b) out[size_t(b)].freq = kFlatFreqs[b];
  const std::optional<int> page = EfxPageForOverview(mode, reverb);
  if (!page) return out;
  const int bank = EfxPageEq(*page).bank;
  for (int b = 0; b < kOverviewBands; ++b) {
    const BandRecord r = DecodeBandRecord(m.image.data() + BandRecordOffset(bank, b));
    OverviewBand& o = out[size_t(b)];
    o.type = r.type;
    if (!reverb && (o.type < 0 || o.type > 5)) o.type = 0;
    o.q = 1.414f;
    if (o.type == 1) o.q = 1.41f;
    o.gain = r.gain;
    if (o.type == 2 || o.type == 3) {
      o.gain = 0.0f;
      o.q = 0.7f;
    }
    o.freq = r.freq;
    // Has to come after the type defaults: a low-pass band with a record Q of 0 stays at 0.7,
    // while one with 1.2 ends at 1.2. Its gain remains 0 either way.
    if (r.q != 0.0f) o.q = r.q;
  }
  return out;
}

bool OverviewPassShown(const ParamModel& m, int mode, bool reverb) {
  const std::optional<int> page = EfxPageForOverview(mode, reverb);
  return page && EqBypassed(m, EfxPageEq(*page));
}

}  // namespace rb482

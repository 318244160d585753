// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/output_copy.h"

#include <cstring>

#include "core/eq/eq_bank_ops.h"
#include "core/link/senders.h"
#include "core/outputs/output_compressor.h"
#include "core/outputs/output_delay.h"
#include "core/outputs/output_roles.h"

namespace rb482 {

namespace {
// Takes snapshots of an output's linkable settings, compares them, and brings one output into line
// with another by sending only the differences. ReadOutputSettings gathers values from the decoded
// model, the delay flag and compressor slots, and the image's band records. CopyOutputSettings
// reads both outputs before its first write, then passes each difference to the setter that owns
// it. Comparisons of floats are exact, with no tolerance.
bool SameBand(const BandRecord& a, const BandRecord& b) {
  return a.gain == b.gain && a.freq == b.freq && a.q == b.q && a.type == b.type;
}
bool SameComp(const CompressorValues& a, const CompressorValues& b) {
  return a.threshold == b.threshold && a.ratio == b.ratio && a.attack_ms == b.attack_ms &&
         a.release_ms == b.release_ms;
}
}  // namespace

bool OutputSettings::operator==(const OutputSettings& o) const {
  if (sends != o.sends || eq_bypass != o.eq_bypass || delay_mode != o.delay_mode ||
      delay_bypass != o.delay_bypass || divider_index != o.divider_index ||
      delay_ms != o.delay_ms || !SameComp(comp, o.comp) || comp_bypass != o.comp_bypass) {
    return false;
  }
  for (int b = 0; b < kChannelBands; ++b) {
    if (!SameBand(bands[size_t(b)], o.bands[size_t(b)])) return false;
  }
  return true;
}

OutputSettings ReadOutputSettings(const Device& dev, int out) {
  OutputSettings s;
  // An unknown output yields the default-constructed settings, without touching the model.
  if (!IsOutput(out)) return s;
  // DividerIndex locks model_mutex itself, so it has to run before this function takes the same
  // mutex; inside the lock, one thread would be locking it twice.
  s.divider_index = DividerIndex(dev, out);
  const uint8_t m = OutputModule(out);
  std::lock_guard lock(dev.model_mutex);
  const ParamModel& p = dev.param;
  for (size_t i = 0; i < kOutSends.size(); ++i) s.sends[i] = DecodedInt(p, m, kOutSends[i]);
  s.eq_bypass = DecodedInt(p, m, kOutEqBypass);
  s.delay_mode = p.decoded.delay_mode[size_t(out)] ? kDelayWholeChannel : kDelayHighFreq;
  s.delay_bypass = DecodedInt(p, m, kOutDelayBypass);
  s.delay_ms = DecodedFloat(p, m, kOutDelay);
  s.comp = p.decoded.compressors[size_t(out)];
  s.comp_bypass = DecodedInt(p, m, kOutCompBypass);
  for (int b = 0; b < kChannelBands; ++b) {
    // Bands are decoded from the image bytes, so the lock must still be held here.
    s.bands[size_t(b)] = DecodeBandRecord(p.image.data() + BandRecordOffset(OutputBank(out), b));
  }
  return s;
}

bool OutputsEqual(const Device& dev, int a, int b) {
  return ReadOutputSettings(dev, a) == ReadOutputSettings(dev, b);
}

bool CopyOutputSettings(Device& dev, int src, int dst) {
  if (!IsOutput(src) || !IsOutput(dst) || src == dst) return false;
  const OutputSettings s = ReadOutputSettings(dev, src);
  // This is the destination as it was before any write, and every test below uses it. Slots 13 and
  // 14 may be rewritten by the divider and mode steps; if they differed from the source at the
  // start, the band loop still sends the source's records over them.
  const OutputSettings d = ReadOutputSettings(dev, dst);
  const uint8_t m = OutputModule(dst);
  for (size_t i = 0; i < kOutSends.size(); ++i) {
    if (s.sends[i] != d.sends[i]) SetDspParameter(dev, m, kOutSends[i], s.sends[i]);
  }
  if (s.eq_bypass != d.eq_bypass) SetDspParameter(dev, m, kOutEqBypass, s.eq_bypass);
  if (s.delay_bypass != d.delay_bypass) SetDspParameter(dev, m, kOutDelayBypass, s.delay_bypass);
  if (s.divider_index != d.divider_index) SetDividerFrequency(dev, dst, s.divider_index);
  // SetDelayMode reads the divider row back from slot 13 and rewrites both slots, so it comes
  // after the divider row has been set.
  if (s.delay_mode != d.delay_mode) SetDelayMode(dev, dst, s.delay_mode);
  if (s.delay_ms != d.delay_ms) SetDspParameter(dev, m, kOutDelay, s.delay_ms);
  if (!SameComp(s.comp, d.comp)) {
    SetOutputCompressor(dev, dst, float(s.comp.threshold), s.comp.ratio, s.comp.attack_ms,
                        s.comp.release_ms);
  }
  if (s.comp_bypass != d.comp_bypass) SetDspParameter(dev, m, kOutCompBypass, s.comp_bypass);
  for (int b = 0; b < kChannelBands; ++b) {
    const BandRecord& r = s.bands[size_t(b)];
    if (SameBand(r, d.bands[size_t(b)])) continue;
    ApplyEqBand(dev, OutputBank(dst), b, r.type, int(r.freq), r.gain, r.q, 0.0f);
  }
  return true;
}

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/block_check.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/catalogue/param_catalogue.h"
#include "core/dsp_math/biquad.h"
#include "core/link/device.h"
#include "core/model/eq_banks.h"
#include "core/model/texts.h"

namespace rb482 {
namespace {

// The band editor's limits.
constexpr float kFreqMin = 20, kFreqMax = 20000;
constexpr float kGainMin = -15, kGainMax = 15;
constexpr float kQMin = 0.1f, kQMax = 30;

// Room for the rounding of a stored float and of a record's codes.
bool Inside(double v, double lo, double hi, double step) {
  // Half a step, or a millionth of the larger limit if that is more. A gain limit of 15 with step
  // 0.1 gives 0.05, so 15.04 passes and 15.06 does not. A frequency limit of 20000 with step 1
  // gives 0.5, as the other term is only 0.02.
  const double slack = std::max(step / 2, 1e-6 * std::max(std::fabs(lo), std::fabs(hi)));
  return std::isfinite(v) && v >= lo - slack && v <= hi + slack;
}

std::string Number(double v) {
  if (!std::isfinite(v)) return "not a number";
  return Format("%g", v);
}

// ReadParam has already rounded a number to its control's step. On a 0 to 100 control with step 1,
// a stored 100.4 arrives as 100 and passes, while 101 lies beyond the slack of 0.5 and is reported
// as 101. The search stops at the first failure.
std::optional<BadRecord> BadParameter(const Device& dev) {
  for (const ParamEntry& e : ParamCatalogue()) {
    // The values a control shows straight from one parameter; the others are made of
    // several records, each checked by its own entry or by the band check.
    if (e.kind != ParamKind::kNumber && e.kind != ParamKind::kChoice) continue;
    const double v = ReadParam(dev, e);
    if (Inside(v, e.min, e.max, e.step)) continue;
    const std::string unit = e.unit.empty() ? "" : " " + e.unit;
    const std::string range = Number(e.min) + " to " + Number(e.max) + unit;
    return BadRecord{
        Format("%s is %s%s (%s)", e.en.c_str(), Number(v).c_str(), unit.c_str(), range.c_str()),
        Format("%s 为 %s%s (%s)", e.zh.c_str(), Number(v).c_str(), unit.c_str(), range.c_str())};
  }
  return std::nullopt;
}

std::optional<BadRecord> BadBand(std::span<const uint8_t, kBlockSize> block) {
  for (int bank = 0; bank < kEqBankCount; ++bank) {
    const EqBankInfo& info = EqBanks()[size_t(bank)];
    for (int band = 0; band < info.band_count; ++band) {
      const int at = BandRecordOffset(bank, band);
      // A band whose offset is negative or whose record would run past the equaliser area has no
      // record to decode and is passed over.
      if (at < 0 || size_t(at) + kBandRecordSize > kEqAreaSize) continue;
      const BandRecord r = DecodeBandRecord(block.data() + at);
      const char* what = nullptr;
      double value = 0;
      // The type comes first because the other checks depend on it: a band that is off may hold
      // any frequency or Q, but its gain is still checked. Only the first fault of a band is
      // named.
      if (r.type < kFilterOff || r.type > kFilterLastCode) {
        what = "type";
        value = r.type;
      } else if (r.type != kFilterOff && !Inside(r.freq, kFreqMin, kFreqMax, 1)) {
        what = "frequency";
        value = r.freq;
      } else if (!Inside(r.gain, kGainMin, kGainMax, 0.1)) {
        what = "gain";
        value = r.gain;
      } else if (r.type != kFilterOff && !Inside(r.q, kQMin, kQMax, 0.001)) {
        what = "Q";
        value = r.q;
      }
      if (what == nullptr) continue;
      return BadRecord{
          Format("band %d of %s has %s %s", band + 1, info.name_en, what, Number(value).c_str()),
          Format("%s 第%d段 %s 为 %s", info.name_zh, band + 1, what, Number(value).c_str())};
    }
  }
  return std::nullopt;
}

}  // namespace

// The parameters are judged on the decoded device and the bands on the raw bytes, so the decode
// has to come before BadParameter. A bad parameter hides bad bands until it is corrected.
std::optional<BadRecord> FirstBadRecord(std::span<const uint8_t, kBlockSize> block) {
  // The values are decoded as a load would decode them, on a scratch device of their own.
  auto dev = std::make_unique<Device>();
  std::copy(block.begin(), block.end(), dev->param.block.begin());
  DecodeDeviceBlock(dev->param);
  if (auto bad = BadParameter(*dev)) return bad;
  return BadBand(block);
}

std::string BadRecordText(int lang, const BadRecord& bad) {
  return Tx(lang,
            "模式文件含有编辑器无法设置的值: ", "Mode file has a value the editor cannot make: ") +
         (lang == 0 ? bad.zh : bad.en);
}

}  // namespace rb482

namespace rb482 {

// The lambda captures nothing, so the hook holds no reference to this device. An empty string
// means that the body is accepted.
void InstallModeBodyCheck(Device& dev) {
  dev.hooks.mode_body_refusal = [](std::span<const uint8_t> block, int lang) -> std::string {
    // The length must match before the fixed-size span is made: the checks read kBlockSize bytes,
    // and a shorter block would be read past its end.
    if (block.size() != kBlockSize)
      return BadRecordText(lang, {"a body of the wrong size", "大小不对"});
    const auto bad = FirstBadRecord(std::span<const uint8_t, kBlockSize>(block.data(), kBlockSize));
    return bad ? BadRecordText(lang, *bad) : std::string();
  };
}

}  // namespace rb482

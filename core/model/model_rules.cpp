// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/model_rules.h"

#include <strings.h>

#include <array>

#include "core/model/texts.h"

namespace rb482 {

namespace {

// Answers questions that depend on the connected model, and builds the texts of the information
// box. Source clamping, the choice of settings dialog and the HDMI mute question share one table
// lookup, and each has its own answer for a model that is not listed. For the box, codes from the
// status record become names from these lists, pass through NameShown for the language, and are
// formatted with the identity texts. NameShown matches whole strings, so a changed word here must
// be changed there too.
constexpr std::array<const char*, 6> kMicChips = {"未知",   "AK5358", "PCM4202",
                                                  "AK5720", "CS5381", "未知"};
constexpr std::array<const char*, 4> kMusicChips = {"未知", "NONE", "PCM4202", "AK5720"};
constexpr std::array<const char*, 5> kOutputChips = {"未知", "AK4396", "CS4398", "耳放板",
                                                     "PCM1794"};

template <size_t N>
const char* ChipName(const std::array<const char*, N>& names, uint8_t code) {
  // Entry 0 is the fallback, so a code past the end never reads outside the list.
  return code < N ? names[code] : names[0];
}

constexpr uint16_t Sources(std::initializer_list<int> list) {
  uint16_t mask = 0;
  // Source n sets bit n, so {5, 11} gives 0x0820. Numbers from 16 up would be lost in the cast to
  // 16 bits.
  for (int s : list) mask = uint16_t(mask | (1u << s));
  return mask;
}

constexpr uint16_t k0to3 = Sources({0, 1, 2, 3});
constexpr uint16_t k482 = Sources({0, 1, 2, 3, 5, 6, 11});
constexpr uint16_t kPz482 = Sources({0, 1, 2, 3, 5, 6, 11, 12});
constexpr uint16_t k5and11 = Sources({5, 11});

// In each row the replacement is itself an allowed source, so clamping twice gives the same result
// as clamping once. The array size must equal the number of rows: a spare row would hold a null
// name, which strcasecmp in FindModelRule cannot take.
const std::array<ModelRule, 18> kModels = {{
    {"RB4.9", 527, Sources({0, 1, 2, 3, 5}), 0, false},
    {"RB159", 528, Sources({5, 8, 11}), 11, true},
    {"RB164", 538, k5and11, 11, true},
    {"N936", 538, k5and11, 11, true},
    {"RB273", 529, Sources({5, 6, 11}), 11, true},
    {"RB482", 530, k482, 0, false},
    {"PZ482", 532, kPz482, 3, false},
    {"6Z482XB", 534, kPz482, 3, false},
    {"6Z482XBC", 537, Sources({0, 1, 2, 3, 4, 5, 6, 11, 12}), 5, false},
    {"N947KX", 535, Sources({5, 6, 8, 9, 11}), 11, true},
    {"LA6.3", 536, Sources({0, 1, 2, 5}), 0, false},
    {"LA9.4", 536, Sources({0, 1, 2, 5}), 0, false},
    {"LA9.4XB", 536, Sources({0, 1, 2, 5}), 0, false},
    {"RB8145", 536, Sources({0, 1, 2, 5}), 0, false},
    {"F6357", 539, k5and11, 11, false},
    {"ZD6357", 540, k482, 0, false},
    {"GW58", 541, Sources({5, 11, 12, 13}), 11, true},
    {"HMQ815", 512, k0to3, 0, false},
}};

}  // namespace

FittedChips FittedChipsFromStatus(const StatusRecord& status) {
  FittedChips c;
  // The output codes lie in reverse in the record, from CH78 at byte 17 to CH12 at byte 20. They
  // are copied unchecked; the name functions deal with codes out of range.
  c.mic = status[kStatusMicChip];
  c.music = status[kStatusMusicChip];
  c.ch12 = status[kStatusCh12Chip];
  c.ch34 = status[kStatusCh34Chip];
  c.ch56 = status[kStatusCh56Chip];
  c.ch78 = status[kStatusCh78Chip];
  return c;
}

const char* MicChipName(uint8_t code) { return ChipName(kMicChips, code); }
const char* MusicChipName(uint8_t code) { return ChipName(kMusicChips, code); }
const char* OutputChipName(uint8_t code) { return ChipName(kOutputChips, code); }

const ModelRule* FindModelRule(const std::string& model) {
  for (const ModelRule& r : kModels) {
    // The whole name must match. The pointer refers to the static table, so callers may keep it
    // and must not free it.
    if (strcasecmp(r.name, model.c_str()) == 0) return &r;
  }
  return nullptr;
}

uint8_t ClampInputSource(const std::string& model, uint8_t source) {
  const ModelRule* r = FindModelRule(model);
  if (r == nullptr) return source;
  // The range test comes first because the shift is undefined for large source values. With
  // sources 5 and 11 allowed and replacement 11, source 2 becomes 11 and source 5 stays.
  const bool allowed = source < 16 && (r->allowed_sources & (1u << source)) != 0;
  return allowed ? source : r->replacement;
}

int SourceSettingsLayout(const std::string& model, std::span<const uint8_t> extra) {
  // The processor's own mark wins over the table, even for a listed model.
  if (!extra.empty() && extra[0] == kSelfDescribingMark) return kLayoutSelfDescribing;
  const ModelRule* r = FindModelRule(model);
  return r != nullptr ? r->layout : kLayoutGeneral;
}

bool HidesHdmiMute(const std::string& model) {
  const ModelRule* r = FindModelRule(model);
  return r != nullptr && r->hides_hdmi_mute;
}

namespace {
// The few names of the information box that are words rather than part numbers, in the
// screen's language.
std::string NameShown(int lang, const std::string& name) {
  if (lang == kEnglish) {
    if (name == "未知") return "Unknown";
    if (name == "耳放板") return "Headphone board";
    return name;
  }
  if (name == "Unknown") return "未知";
  if (name == "NONE") return "无";
  return name;
}
}  // namespace

std::optional<DeviceInfoTexts> FormatDeviceInfo(bool connected, const Identity& identity,
                                                const FittedChips& chips, int lang) {
  if (!connected) return std::nullopt;
  DeviceInfoTexts t;
  t.module =
      Format(Tx(lang, "型号:%s", "Module:%s"), NameShown(lang, identity.ModelName()).c_str());
  // The box shows a yes/no flag, not the version itself: 23 prints as 01, any other value as 00.
  const int accepted = identity.CommandSetVersion() == kAcceptedCommandSet ? 1 : 0;
  t.mcu = Format(Tx(lang, "MCU版本:%s 命令版本:%02d", "MCU Ver:%s CMD Ver:%02d"),
                 identity.McuVersion().c_str(), accepted);
  t.dsp = Format(Tx(lang, "DSP版本:%s", "DSP Ver:%s"), identity.DspVersion().c_str());
  // Both captions must keep the same six placeholders in the same order, since they share one
  // argument list. The temporary strings live until Format returns, so their c_str() pointers stay
  // valid.
  t.chips = Format(Tx(lang, "话筒:%s\n音乐:%s\nCH12:%s\nCH34:%s\nCH56:%s\nCH78:%s ",
                      "MIC:%s\nMusic:%s\nCH12:%s\nCH34:%s\nCH56:%s\nCH78:%s "),
                   NameShown(lang, MicChipName(chips.mic)).c_str(),
                   NameShown(lang, MusicChipName(chips.music)).c_str(),
                   NameShown(lang, OutputChipName(chips.ch12)).c_str(),
                   NameShown(lang, OutputChipName(chips.ch34)).c_str(),
                   NameShown(lang, OutputChipName(chips.ch56)).c_str(),
                   NameShown(lang, OutputChipName(chips.ch78)).c_str());
  return t;
}

}  // namespace rb482

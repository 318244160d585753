// SPDX-License-Identifier: GPL-3.0-or-later
// What depends on the connected model: fitted-chip names, the model table (input sources
// a model allows, its source settings layout, whether it has HDMI mute controls) and the
// texts of the device information box.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/model/identity.h"

namespace rb482 {

// Status record bytes that carry the fitted converter chip codes.
inline constexpr size_t kStatusMicChip = 16;
inline constexpr size_t kStatusCh78Chip = 17;
inline constexpr size_t kStatusCh56Chip = 18;
inline constexpr size_t kStatusCh34Chip = 19;
inline constexpr size_t kStatusCh12Chip = 20;
inline constexpr size_t kStatusMusicChip = 22;

// The fitted-chips list: chip codes copied from the status record.
struct FittedChips {
  uint8_t mic = 0;
  uint8_t music = 0;
  uint8_t ch12 = 0;
  uint8_t ch34 = 0;
  uint8_t ch56 = 0;
  uint8_t ch78 = 0;
};
FittedChips FittedChipsFromStatus(const StatusRecord& status);

// Chip names by code; a code outside a list gives the list's first entry.
const char* MicChipName(uint8_t code);
const char* MusicChipName(uint8_t code);
const char* OutputChipName(uint8_t code);

// Source settings dialog resources.
inline constexpr int kLayoutGeneral = 512;
inline constexpr int kLayoutSelfDescribing = 542;
inline constexpr uint8_t kSelfDescribingMark = 0x55;  // identity extra byte 0

// One row of the model table.
struct ModelRule {
  const char* name;
  int layout;                // source settings dialog resource
  uint16_t allowed_sources;  // bit n set: input source n is allowed
  uint8_t replacement;       // what any other source becomes
  bool hides_hdmi_mute;
};

// The row for a model name, compared without regard to case; nullptr for an unlisted model.
const ModelRule* FindModelRule(const std::string& model);

// The input source a mode file may keep on this model: unlisted models keep every source.
uint8_t ClampInputSource(const std::string& model, uint8_t source);
// The source settings dialog for the model: self-describing processors get their own.
int SourceSettingsLayout(const std::string& model, std::span<const uint8_t> extra);
bool HidesHdmiMute(const std::string& model);

// The texts of the information box.
struct DeviceInfoTexts {
  std::string module;  // "Module:%s"
  std::string mcu;     // "MCU Ver:%s CMD Ver:%02d"
  std::string dsp;     // "DSP Ver:%s"
  std::string chips;   // "MIC:%s\nMusic:%s\nCH12:%s\nCH34:%s\nCH56:%s\nCH78:%s "
};
// Nothing while no device is connected. In Chinese (`lang` 0) the captions are translated;
// versions, model and chip names stay as the processor gives them.
std::optional<DeviceInfoTexts> FormatDeviceInfo(bool connected, const Identity& identity,
                                                const FittedChips& chips, int lang = 1);

}  // namespace rb482

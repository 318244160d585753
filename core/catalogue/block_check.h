// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a device memory block (the body of a mode file) holds only what the editor could
// have made: every parameter of the catalogue inside its control's range and every band of
// every equaliser bank inside the band editor's limits. A file that fails is refused before
// anything is sent, naming the first bad record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/link/device.h"
#include "core/model/param_table.h"

namespace rb482 {

struct BadRecord {
  std::string en;  // "Reverb Level is -184530 % (0 to 100 %)"
  std::string zh;
};

// The first record, in block order of the catalogue and then bank by bank, that the editor
// could not have made; nullopt when there is none.
std::optional<BadRecord> FirstBadRecord(std::span<const uint8_t, kBlockSize> block);

// "Mode file has a value the editor cannot make: ..." in the language (0 Chinese, 1 English).
std::string BadRecordText(int lang, const BadRecord& bad);

}  // namespace rb482

namespace rb482 {

// Fills dev.hooks.mode_body_refusal with this check, so that every mode file read through
// the modes layer is refused when its body fails.
void InstallModeBodyCheck(Device& dev);

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
// Any file given as a mode file is refused or applied, never read or written out of bounds;
// an applied one decodes into the image.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/model/model_rules.h"
#include "core/model/param_model.h"
#include "core/modes/mode_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static rb482::ParamModel param;
  // The first byte picks the connected model whose input sources the file is fitted to.
  static const char* const kModels[] = {"RB482", "RB159", "RB2", "Unknown", ""};
  const std::string model = kModels[size > 0 ? data[0] % 5 : 0];
  const auto r = rb482::ApplyModeFileBytes(param, model, std::span<const uint8_t>(data, size));
  if (r == rb482::ModeFileCheck::kApplied && size < rb482::kModeFileSize) __builtin_trap();
  return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The source settings window: fourteen input source rows (radio, level slider, level
// text), which of them a processor has and what they are called, chosen by the model name
// or, for a processor that describes its inputs, by its description bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/link/device.h"
#include "core/model/input_sources.h"  // kSourceParam: module 4, the selected source
#include "core/model/param_model.h"

namespace rb482 {

inline constexpr int kSourceRows = 14;
inline constexpr uint8_t kSourceLevelBase = 46;  // module 4: level of row i is 46 + i
inline constexpr int kSourceRowStep = 35;        // px between placed rows (self-describing)
inline constexpr int kSourceBottomMargin = 60;   // px below the last placed row

// Control ids of a row.
struct SourceRowIds {
  int radio;
  int slider;
  int text;
};
const std::array<SourceRowIds, kSourceRows>& SourceRowControlIds();
const char* DefaultSourceCaption(int row);

// What the window shows: its template, and per row whether it is shown, its caption and,
// for shown rows, its place (0 for the first shown row, 1 for the next ...).
struct SourceLayout {
  int template_id = 512;
  // The language table section of the window: 512 for the templates by model, 542 for the
  // self-describing one.
  int lang_section = 512;
  std::array<bool, kSourceRows> shown{};
  std::array<std::string, kSourceRows> caption{};
  std::array<int, kSourceRows> place{};
  int PlacedRows() const;
};

// The template of the model (first match, without regard to case) or, when the
// description's first byte is 0x55, the self-describing template 542.
SourceLayout ComputeSourceLayout(const std::string& model, int command_set_version,
                                 std::span<const uint8_t> description);

int SourceLevel(const ParamModel& m, int row);  // clamped to 0..100
int SelectedSource(const ParamModel& m);
// SetDspParameter (4, 45, row).
void WriteSelectedSource(Device& dev, int row);
// Clamped to 0..100, written to (4, 46 + row); returns the value written.
int WriteSourceLevel(Device& dev, int row, int value);

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
// The music input sources 0..13 (the low byte of DSP parameter (4, 45)): their default
// captions and which of them the connected processor offers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace rb482 {

inline constexpr int kInputSourceCount = 14;
inline constexpr uint8_t kSourceModule = 4, kSourceParam = 45;
inline constexpr uint8_t kFirstSourceLevelParam = 46;  // (4, 46 + i): level of source i

// "HDMI1" .. "AUX3"; "" outside 0..13.
const char* InputSourceName(int source);
// The source for a caption (any case) or a number 0..13; -1 when it names none.
int FindInputSource(const std::string& name);
// Whether the processor offers the source: from its own description when it has one
// (identity extra bytes), otherwise from the model table; unlisted models offer all.
bool InputSourceOffered(const std::string& model, std::span<const uint8_t> extra, int source);

}  // namespace rb482

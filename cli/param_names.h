// SPDX-License-Identifier: GPL-3.0-or-later
// The names the editor shows for DSP parameters, where it shows one.
#pragma once

#include <cstdint>
#include <string>

namespace rb482::cli {

// The catalogue's English name ("Mic Vol", "Music mute", "CH 1 delay", ...); "" for a
// parameter the editor does not show.
std::string ParamName(uint8_t module, uint8_t param);

}  // namespace rb482::cli

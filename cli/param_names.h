// SPDX-License-Identifier: GPL-3.0-or-later
// The names the editor shows for DSP parameters, where it shows one.
#pragma once

#include <cstdint>
#include <string>

namespace rb482::cli {

// "Mic Vol", "Music mute", "Noisegate", "HDMI1 level", ...; "" for a parameter without one.
std::string ParamName(uint8_t module, uint8_t param);

}  // namespace rb482::cli

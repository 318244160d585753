// SPDX-License-Identifier: GPL-3.0-or-later
// What a conversion type can hold: a value outside it would wrap or lose its meaning on
// the wire (a byte above 255, a negative sample count).
#pragma once

#include <cstdint>
#include <string>

namespace rb482 {

// "" when `value` encodes faithfully under `type` (1..5); otherwise why not, in a few words.
std::string ConversionRefusal(uint8_t type, double value);

// The whole of `s` as a finite number ("1e3", "-0.5"); false for anything else ("", "1x",
// "nan", "inf", out of range).
bool ParseFiniteDouble(const std::string& s, double& out);

}  // namespace rb482

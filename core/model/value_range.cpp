// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/value_range.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/model/param_table.h"
#include "core/model/texts.h"

namespace rb482 {

// Decides whether numbers fit the device's conversion types. ConversionRefusal tests a value
// against its type's limits and gives a reason, empty when it fits; ParseFiniteDouble turns a
// whole string into a finite number and writes its output only on success.
std::string ConversionRefusal(uint8_t type, double v) {
  if (!std::isfinite(v)) return "not a finite number";
  switch (type) {
    case kConvPercent:
    case kConvFine:
      if (v != std::trunc(v)) return "the value is a whole number";
      if (v < -2147483648.0 || v > 2147483647.0) return "out of the 32-bit range";
      return "";
    case kConvByte:
      if (v != std::trunc(v)) return "the value is a whole number";
      if (v < 0 || v > 255) return "a byte holds 0 to 255";
      return "";
    case kConvDelay: {
      // Milliseconds become whole samples at 48 kHz in an unsigned 32-bit word.
      const double samples = v * 48000 / 1000 + 0.5;
      if (v < 0) return "a delay is not negative";
      // The rounding half is included, so 4294967295.5 samples is refused because it would round
      // up to 2^32.
      if (samples >= 4294967296.0) return "more samples than 32 bits hold";
      return "";
    }
    case kConvBits:
      if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        return "out of the single-precision range";
      return "";
    default:
      return "no conversion of that type";
  }
}

bool ParseFiniteDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  // The check below fails on any non-zero errno, including one left by an earlier call.
  errno = 0;
  char* end = nullptr;
  const double v = StrtodC(s.c_str(), &end);
  if (errno != 0 || end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/conversions.h"

#include <bit>

#include "core/model/param_table.h"

namespace rb482 {

uint32_t EncodeWord(uint8_t type, SlotValue v) {
  switch (type) {
    case kConvPercent: {
      if (v.i == 0) return 0;
      // The division is single precision, the offset double, the sum rounded to single.
      const float ratio = float(v.i) / 100.0f;
      return std::bit_cast<uint32_t>(float(double(ratio) + 1e-7));
    }
    case kConvBits:
      return std::bit_cast<uint32_t>(v.f);
    case kConvByte:
      return uint32_t(uint8_t(v.i));
    case kConvDelay: {
      // v * 48000 / 1000 is single precision (a float times an int), the + 0.5 double:
      // a value whose float product lands on a half sample rounds up.
      const double samples = v.f * 48000 / 1000 + 0.5;
      if (!(samples > 0.0)) return 0;
      if (samples >= 4294967295.0) return 0xFFFFFFFFu;
      return uint32_t(samples);
    }
    case kConvFine:
      return std::bit_cast<uint32_t>(float(double(v.i) / 10000.0));
    default:
      return 0;
  }
}

namespace {
// float * int stays a float: the product is single precision, then truncated.
int32_t TruncToInt(float f) {
  if (!(f > -2147483648.0f && f < 2147483648.0f)) return 0;
  return int32_t(f);
}
}  // namespace

SlotValue DecodeWord(uint8_t type, uint32_t w) {
  SlotValue v;
  switch (type) {
    case kConvPercent:
      v.i = TruncToInt(std::bit_cast<float>(w) * 100);
      break;
    case kConvBits:
      v.f = std::bit_cast<float>(w);
      break;
    case kConvByte:
      v.i = int32_t(w & 0xFF);
      break;
    case kConvDelay:
      v.f = float(double(w) * 1000.0 / 48000);
      break;
    case kConvFine:
      v.i = TruncToInt(std::bit_cast<float>(w) * 10000);
      break;
    default:
      break;
  }
  return v;
}

SlotValue SlotFromNumber(uint8_t type, double value) {
  SlotValue v;
  if (SlotIsFloat(type)) {
    v.f = float(value);
  } else if (value > -2147483648.0 && value < 2147483648.0) {
    v.i = int32_t(value);
  }
  return v;
}

double SlotToNumber(uint8_t type, SlotValue v) { return SlotIsFloat(type) ? double(v.f) : v.i; }

}  // namespace rb482

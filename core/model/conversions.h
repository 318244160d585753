// SPDX-License-Identifier: GPL-3.0-or-later
// Encoding and decoding of single DSP words by conversion type.
#pragma once

#include <cstdint>

namespace rb482 {

// The value of a decoded slot: ints for types 1, 3 and 5, floats for 2 and 4.
struct SlotValue {
  int32_t i = 0;
  float f = 0.0f;
};

// Encodes a decoded value into one wire word. Type 0 has no encoding and gives 0.
uint32_t EncodeWord(uint8_t type, SlotValue v);
// Decodes one wire word into a slot value. Type 0 gives a zero slot.
SlotValue DecodeWord(uint8_t type, uint32_t w);
// The slot a caller's number becomes for a type: ints truncate, floats round to single.
SlotValue SlotFromNumber(uint8_t type, double value);
double SlotToNumber(uint8_t type, SlotValue v);

}  // namespace rb482

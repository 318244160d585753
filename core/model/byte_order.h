// SPDX-License-Identifier: GPL-3.0-or-later
// Big-endian (wire) and little-endian (mode-file header) helpers, in one place.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace rb482 {

// Builds and splits words byte by byte with shifts, so the result depends neither on the host's
// byte order nor on the pointer's alignment. Widening to uint32_t first keeps a top byte of 0x80
// or more out of an int's sign bit.
inline uint32_t LoadBe32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void StoreBe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
inline uint16_t LoadBe16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline void StoreBe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
// The float travels as its bit pattern: 1.0f is 0x3F800000, bytes 3F 80 00 00.
inline float LoadBeFloat(const uint8_t* p) { return std::bit_cast<float>(LoadBe32(p)); }
inline void StoreBeFloat(uint8_t* p, float f) { StoreBe32(p, std::bit_cast<uint32_t>(f)); }

inline int32_t LoadLe32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                 (uint32_t(p[3]) << 24));
}
inline void StoreLe32(uint8_t* p, int32_t v) {
  // Split as unsigned: -2 becomes FE FF FF FF.
  const uint32_t u = uint32_t(v);
  p[0] = uint8_t(u);
  p[1] = uint8_t(u >> 8);
  p[2] = uint8_t(u >> 16);
  p[3] = uint8_t(u >> 24);
}

}  // namespace rb482

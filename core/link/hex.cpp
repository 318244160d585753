// SPDX-License-Identifier: GPL-3.0-or-later
#include <cctype>

#include "core/link/recording_transport.h"

namespace rb482 {

// Turns bytes into spaced uppercase hex text and such text back into bytes, so whatever HexBytes
// writes, ParseHexBytes reads back unchanged.
std::string HexBytes(std::span<const uint8_t> bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(bytes.size() * 3);
  for (uint8_t b : bytes) {
    if (!s.empty()) s += ' ';
    s += kDigits[b >> 4];
    s += kDigits[b & 0xF];
  }
  return s;
}

bool ParseHexBytes(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  int high = -1;
  for (char ch : text) {
    if (std::isspace(static_cast<unsigned char>(ch))) {
      // White space may separate bytes but not split one: "0A 1B" parses, "0 A" is refused.
      if (high >= 0) return false;
      continue;
    }
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    const int v = std::isdigit(static_cast<unsigned char>(ch))
                      ? ch - '0'
                      : std::toupper(static_cast<unsigned char>(ch)) - 'A' + 10;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(uint8_t(high * 16 + v));
      high = -1;
    }
  }
  // A digit left without its partner fails the parse: "0A1" returns false with 0x0A already in
  // out.
  return high < 0;
}

}  // namespace rb482

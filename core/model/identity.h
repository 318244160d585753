// SPDX-License-Identifier: GPL-3.0-or-later
// The identity record (also the mode-file header), its extra bytes and the status record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rb482 {

inline constexpr size_t kIdentitySize = 60;
inline constexpr size_t kIdentityVersionOffset = 0;  // int32, little-endian
inline constexpr size_t kIdentityModelOffset = 4;    // 32 bytes, zero-terminated
inline constexpr size_t kIdentityModelSize = 32;
inline constexpr size_t kIdentityMcuOffset = 36;  // 11 bytes
inline constexpr size_t kIdentityDspOffset = 47;  // 11 bytes
inline constexpr size_t kIdentityVersionTextSize = 11;
inline constexpr size_t kIdentityExtraSize = 6;
inline constexpr size_t kStatusSize = 30;
inline constexpr int kAcceptedCommandSet = 23;

struct Identity {
  std::array<uint8_t, kIdentitySize> bytes{};
  std::array<uint8_t, kIdentityExtraSize> extra{};

  int32_t CommandSetVersion() const;
  void SetCommandSetVersion(int32_t v);
  std::string ModelName() const;
  std::string McuVersion() const;
  std::string DspVersion() const;
  // Sets a text field, cut to fit its field and always zero-terminated.
  void SetModelName(const std::string& s);
  void SetMcuVersion(const std::string& s);
  void SetDspVersion(const std::string& s);
};

// The values before any device has answered: 17, "Unknown", "2016-10-03", "2016-11-30".
Identity DefaultIdentity();

using StatusRecord = std::array<uint8_t, kStatusSize>;

}  // namespace rb482

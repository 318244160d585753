// SPDX-License-Identifier: GPL-3.0-or-later
// What the status record says: the six level meters, the input stream format and the
// music pitch.
#pragma once

#include <array>
#include <cstdint>

#include "core/model/identity.h"

namespace rb482 {

inline constexpr size_t kStatusMeterCount = 6;  // bytes 0..5
inline constexpr size_t kStatusFormatByte = 7;  // low nibble format, high nibble pitch + 5

// "STEREO", "AC3", ... for formats 0..8; "" for the values that show nothing.
const char* InputFormatName(const StatusRecord& status);
int StatusMusicPitch(const StatusRecord& status);
std::array<uint8_t, kStatusMeterCount> StatusMeters(const StatusRecord& status);

}  // namespace rb482

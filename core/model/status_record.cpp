// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/status_record.h"

namespace rb482 {

// Unpacks the raw status bytes for display; one byte holds both the format index, in its low
// nibble, and the pitch.
const char* InputFormatName(const StatusRecord& status) {
  static constexpr const char* kNames[] = {"STEREO",   "AC3",    "DTS",    "DTS-CD",      "E-AC3",
                                           "DOLBY-HD", "DTS-HR", "DTS-HD", "LPCM MultiCh"};
  const unsigned f = status[kStatusFormatByte] & 0x0F;
  return f < sizeof kNames / sizeof kNames[0] ? kNames[f] : "";
}

// The nibble is stored with 5 added, so 0x70 gives 7 - 5 = 2.
int StatusMusicPitch(const StatusRecord& status) { return (status[kStatusFormatByte] >> 4) - 5; }

std::array<uint8_t, kStatusMeterCount> StatusMeters(const StatusRecord& status) {
  std::array<uint8_t, kStatusMeterCount> m{};
  for (size_t i = 0; i < m.size(); ++i) m[i] = status[i];
  return m;
}

}  // namespace rb482

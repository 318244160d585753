// SPDX-License-Identifier: GPL-3.0-or-later
// Layout of the device memory block and the DSP parameter table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rb482 {

inline constexpr size_t kBlockSize = 3910;   // device memory block
inline constexpr size_t kImageSize = 1814;   // parameter image (working copy of 0..1813)
inline constexpr size_t kEqAreaSize = 1750;  // 250 band records of 7 bytes
inline constexpr size_t kBandRecordSize = 7;
inline constexpr size_t kDistanceLevelAddr = 1750;  // 8 big-endian floats, dB per output
inline constexpr size_t kRoomAddr = 1782;           // 20-byte room block
inline constexpr size_t kRoomSize = 20;
inline constexpr size_t kMicBassAddr = 1802;     // float, dB
inline constexpr size_t kLocateAddr = 1806;      // locating signal role
inline constexpr size_t kImageCopiedEnd = 1807;  // decoding copies block 0..1806 into the image
inline constexpr size_t kRecordsAddr = 1814;     // first DSP parameter record
inline constexpr size_t kRecordCount = 232;
inline constexpr size_t kRowCount = 230;
inline constexpr size_t kInputSourceAddr = 2409;  // low byte of (4, 45)

inline constexpr uint8_t kModuleMic = 1, kModuleEcho = 2, kModuleReverb = 3, kModuleMusic = 4,
                         kModuleFirstOutput = 5, kModuleRecord = 13, kModuleExciter = 14;
inline constexpr int kModuleCount = 15;  // modules are 1..14

// One DSP parameter record of the block: module, parameter, count, count big-endian words.
struct DspRecordDef {
  uint8_t module;
  uint8_t param;
  uint8_t count;
  uint16_t address;  // block address of the record's first byte
};

// Conversion types of the table.
enum ConvType : uint8_t {
  kConvStored = 0,   // kept in the mirror only, never sent by SetDspParameter
  kConvPercent = 1,  // levels and gains in percent
  kConvBits = 2,     // float slot, bit pattern on the wire
  kConvByte = 3,     // switches and selectors, low byte
  kConvDelay = 4,    // milliseconds <-> samples at 48 kHz
  kConvFine = 5,     // fine gains in 1/10000
};

struct DspRow {
  uint8_t module;
  uint8_t param;
  uint8_t type;
  bool has_slot;   // a decoded slot exists (every row but type 0)
  int16_t mirror;  // block address of the record's first word, -1 when none
};

// True when the decoded slot of this type is a float (types 2 and 4); otherwise an int.
constexpr bool SlotIsFloat(uint8_t type) { return type == kConvBits || type == kConvDelay; }

// All 232 records in block order (the records end exactly at kBlockSize).
const std::array<DspRecordDef, kRecordCount>& DspRecords();
// The 230 rows of the parameter table.
const std::array<DspRow, kRowCount>& DspRows();
// Constant-time lookup: the row index for (module, parameter), or -1.
int FindDspRow(uint8_t module, uint8_t param);
// Constant-time lookup: the record for (module, parameter), or nullptr.
const DspRecordDef* FindDspRecord(uint8_t module, uint8_t param);

}  // namespace rb482

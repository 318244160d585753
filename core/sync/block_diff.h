// SPDX-License-Identifier: GPL-3.0-or-later
// The difference by meaning of two device memory blocks (and of two identity headers):
// which bands, parameters, room fields and levels differ, with the values the pages show.
//
//   const auto d = DiffBlocks(a, b);          // in block order
//   for (const Difference& x : d) if (!x.raw) ...   // a shown value differs
//
// A record whose bytes differ but whose shown values are alike is listed with `raw` set
// and its bytes as the values: it never passes for a difference of meaning.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/model/eq_banks.h"
#include "core/model/identity.h"
#include "core/model/param_model.h"
#include "core/model/param_table.h"

namespace rb482 {

using BlockBytes = std::array<uint8_t, kBlockSize>;

// The block the mirror stands for: the image's edited bytes (0..1806) over the block's
// front; the reserved bytes 1807..1813, which no page edits, from the block.
BlockBytes MirrorBlock(const ParamModel& m);

enum class DiffKind : uint8_t {
  kIdentity,      // a header field: command set, model, MCU or DSP version
  kBand,          // an equaliser band record
  kDistance,      // the level correction of an output (index 0..7)
  kRoom,          // a room field (index: kRoomField*), or the room bytes (raw)
  kMicBass,       // the microphone bass level
  kLocate,        // the locating signal role
  kReserved,      // bytes 1807..1813, which nothing decodes
  kParam,         // a DSP parameter record's words
  kRecordHeader,  // a record's module, parameter and count bytes
};

// Room fields in the order they are compared; speakers follow as x, y pairs
// (kRoomFieldSpeakers + 2 k, + 2 k + 1; speakers L, CEN, R, SBL, SUB, SBR, SL, SR).
inline constexpr int kRoomFieldWidth = 0, kRoomFieldLength = 1, kRoomFieldListenerX = 2,
                     kRoomFieldListenerY = 3, kRoomFieldSpeakers = 4, kRoomFieldBytes = 20;
// "L", "CEN", ... for speaker k.
const char* RoomSpeakerName(int k);

// The music pitch record: its low byte is the pitch + 5.
inline constexpr uint8_t kPitchRecordModule = 4, kPitchRecordParam = 43;

struct Difference {
  DiffKind kind = DiffKind::kParam;
  // The shown values are alike and only the bytes differ; `a` and `b` then hold the bytes
  // in hex and `shown` the value both decode to ("" when nothing decodes them).
  bool raw = false;
  int bank = -1, band = -1;       // kBand
  int index = -1;                 // kDistance: output; kRoom: field
  uint8_t module = 0, param = 0;  // kParam, kRecordHeader
  const char* field = "";         // kIdentity: "command_set", "model", "mcu", "dsp"
  // The shown values: numbers as the pages write them ("50", "0.7"), band records as
  // "PEQ 500 Hz 0.0 dB Q 1.414", several words separated by spaces.
  std::string a, b, shown;
  // Numbers behind a and b when the value is one number (kDistance, kRoom, kMicBass,
  // kLocate, single-word kParam, identity command set).
  bool numeric = false;
  double na = 0, nb = 0;
  BandRecord band_a, band_b;  // kBand
  // The block bytes [address, address + length) the difference lies in.
  size_t address = 0, length = 0;
};

// Every difference between two blocks, in block order (bands, levels, room, bass, locate,
// reserved bytes, then the records).
std::vector<Difference> DiffBlocks(std::span<const uint8_t, kBlockSize> a,
                                   std::span<const uint8_t, kBlockSize> b);
// The identity fields that differ.
std::vector<Difference> DiffIdentity(const Identity& a, const Identity& b);
// How many of `d` differ by meaning (not raw).
size_t MeaningCount(const std::vector<Difference>& d);

// Numbers as the differences write them: whole numbers without a fraction, others with
// nine significant digits, with a point whatever the locale says.
std::string DiffNumber(double v);
// "PEQ 500 Hz 0.0 dB Q 1.414" ("code 9 ..." for a type without a name).
std::string BandShownText(const BandRecord& r);

// The editor's words for a difference, in the language (0 Chinese, 1 English):
// "CH 1 EQ band 3: 1000 Hz +3.0 dB → 1200 Hz +4.5 dB", "Mic Vol: 50 → 40". `param_name`
// gives a parameter's name in the language ("" for none).
using ParamNamer = std::function<std::string(uint8_t module, uint8_t param, int lang)>;
std::string DescribeDifference(const Difference& d, int lang, const ParamNamer& param_name = {});

}  // namespace rb482

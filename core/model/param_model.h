// SPDX-License-Identifier: GPL-3.0-or-later
// The mirrored device memory block, the parameter image and the decoded values.
#pragma once

#include <array>
#include <cstdint>

#include "core/model/conversions.h"
#include "core/model/param_table.h"

namespace rb482 {

// Room geometry decoded from the 20-byte room block (metres, centre of the room is 0, 0).
struct RoomSettings {
  float width = 4.0f;
  float length = 4.0f;
  float listener_x = 0.0f;
  float listener_y = 0.0f;
  // Speakers in the order L, CEN, R, SBL, SUB, SBR, SL, SR.
  std::array<float, 8> speaker_x{};
  std::array<float, 8> speaker_y{};
};

// The four values of a compressor record shown by the compressor page.
struct CompressorValues {
  int32_t threshold = 0;
  float ratio = 1.0f;
  float attack_ms = 0.0f;
  float release_ms = 0.0f;
};

inline constexpr int kCompOutputs = 8;  // indexes 0..7: outputs CH1..CH8 (parameter 27)
inline constexpr int kCompRecord = 8;   // (13, 10)
inline constexpr int kCompMusic = 9;    // (4, 36)

struct DecodedValues {
  std::array<SlotValue, kRowCount> slots{};
  RoomSettings room;
  std::array<CompressorValues, 10> compressors{};
  std::array<bool, 8> delay_mode{};  // per output CH1..CH8
  int music_pitch = 0;
  float mic_bass_level = 0.0f;
  std::array<float, 2> mic_filter_freq{};  // microphones A and B
};

struct ParamModel {
  std::array<uint8_t, kBlockSize> block{};
  std::array<uint8_t, kImageSize> image{};
  DecodedValues decoded;
};

// Decoded slot of (module, parameter); a zero slot when the pair has no row.
SlotValue DecodedSlot(const ParamModel& m, uint8_t module, uint8_t param);
int32_t DecodedInt(const ParamModel& m, uint8_t module, uint8_t param);
float DecodedFloat(const ParamModel& m, uint8_t module, uint8_t param);

// The word at index i of a record, read from the block (0 when the record does not exist).
uint32_t RecordWord(const ParamModel& m, uint8_t module, uint8_t param, int i = 0);

// Fills the block with the compiled-in default content.
void BuildDefaultBlock(ParamModel& m);
// Brings the image and every decoded value into line with the block.
void DecodeDeviceBlock(ParamModel& m);
// Compressor values from the seven words of a compressor record.
CompressorValues DecodeCompressor(const uint8_t* record_words);

// The default room block (also what the surround page's "Reset" writes): a 4 m x 4 m room,
// the listener at the centre, L (-1, +1), CEN (0, +1), R (+1, +1), SBL (-1, -1),
// SUB (0, -1), SBR (+1, -1), SL (-0.5, 0), SR (+0.5, 0).
inline constexpr std::array<uint8_t, kRoomSize> kDefaultRoomBlock = {
    0x04, 0x04, 0x00, 0x00, 0x8A, 0x0A, 0x00, 0x0A, 0x0A, 0x0A,
    0x8A, 0x8A, 0x00, 0x8A, 0x0A, 0x8A, 0x85, 0x00, 0x05, 0x00};

// Room block coordinates: sign and magnitude in tenths of a metre.
uint8_t EncodeCoordinate(float metres);
float DecodeCoordinate(uint8_t b);
void DecodeRoomBlock(const uint8_t* bytes, RoomSettings& room);
void EncodeRoomBlock(const RoomSettings& room, uint8_t* bytes);

}  // namespace rb482

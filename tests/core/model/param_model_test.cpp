// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/param_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/link/device.h"
#include "core/link/recording_transport.h"
#include "core/model/byte_order.h"
#include "core/model/conversions.h"

namespace rb482 {
namespace {

// Checks how parameter values travel between numbers, big-endian wire words and the block of
// device settings. The conversion tests encode and decode single words, which Word prints with the
// high byte first. The block tests build the default block, walk its records from end to end,
// compare chosen words and bands byte by byte, and decode it into the values the editor shows. The
// remaining tests tie row lookups to record addresses and cover the sign and rounding of room
// coordinates.
std::string Word(uint32_t w) {
  uint8_t b[4];
  StoreBe32(b, w);
  return HexBytes(b);
}

struct ConvCase {
  uint8_t type;
  double value;
  const char* wire;
  // Can differ from value, since encoding rounds or cuts: type 3 keeps the low byte, so 0x1FF
  // comes back as 255.
  double decoded;  // what the wire word decodes back to
};

class Conversion : public testing::TestWithParam<ConvCase> {};

TEST_P(Conversion, EncodesAndDecodes) {
  const ConvCase& c = GetParam();
  // A number first becomes a slot of the kind its type uses, then a wire word; the check below
  // takes the same two steps backwards.
  const uint32_t w = EncodeWord(c.type, SlotFromNumber(c.type, c.value));
  EXPECT_EQ(Word(w), c.wire);
  EXPECT_DOUBLE_EQ(SlotToNumber(c.type, DecodeWord(c.type, w)), c.decoded);
}

// Type 1 is scaled by 100 and type 5 by 10000, so 50 is sent as the float 0.005. Type 2 sends the
// float itself. Type 4 counts 48 samples per unit: 247.0 gives 11856, which is 0x2E50, and
// 0.260416657 gives 12.5, rounded up to 13 and decoded as 13 / 48.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversion,
    testing::Values(ConvCase{1, 0, "00 00 00 00", 0}, ConvCase{1, 100, "3F 80 00 01", 100},
                    ConvCase{1, 29, "3E 94 7A E4", 29}, ConvCase{1, 1, "3C 23 D7 75", 1},
                    ConvCase{1, 80, "3F 4C CC CF", 80}, ConvCase{4, 2.0, "00 00 00 60", 2.0},
                    ConvCase{4, 247.0, "00 00 2E 50", 247.0},
                    // 12.49999955 samples in double; the single-precision product is 12500.
                    ConvCase{4, 0.260416657, "00 00 00 0D", 0.27083334f},
                    ConvCase{3, 11, "00 00 00 0B", 11}, ConvCase{3, 0x1FF, "00 00 00 FF", 255},
                    ConvCase{5, 50, "3B A3 D7 0A", 50}, ConvCase{2, 1500, "44 BB 80 00", 1500}));

TEST(Conversion, DecodesInSinglePrecision) {
  // 0.65f * 100 is 65 in float; in double it would be 64.99999.
  EXPECT_EQ(DecodeWord(1, std::bit_cast<uint32_t>(0.65f)).i, 65);
  EXPECT_EQ(DecodeWord(5, std::bit_cast<uint32_t>(0.002f)).i, 20);
  // 96 samples at 48 per unit are 2.0.
  EXPECT_FLOAT_EQ(DecodeWord(4, 96).f, 2.0f);
}

TEST(DefaultBlock, HoldsEveryRecordInOrderEndingAtTheBlockEnd) {
  ParamModel m;
  BuildDefaultBlock(m);
  size_t addr = kRecordsAddr, n = 0;
  while (addr < kBlockSize) {
    // Read before the checks so that the table and the block advance together; the asserts stop at
    // the first mismatch, because a wrong count would misplace every later record.
    const DspRecordDef& def = DspRecords()[n];
    ASSERT_EQ(m.block[addr], def.module) << "record " << n;
    ASSERT_EQ(m.block[addr + 1], def.param) << "record " << n;
    ASSERT_EQ(m.block[addr + 2], def.count) << "record " << n;
    ASSERT_EQ(def.address, addr);
    // Three header bytes, then four bytes per word: a record with two words takes 11 bytes.
    addr += 3 + 4 * size_t(m.block[addr + 2]);
    ++n;
  }
  EXPECT_EQ(addr, kBlockSize);
  EXPECT_EQ(n, 232u);
  // Two fewer than the records: (4, 38) and (4, 39) are stored in the block but have no row, as
  // the lookup test shows.
  EXPECT_EQ(DspRows().size(), 230u);
}

TEST(DefaultBlock, RecordWordsAreIntegersOrFloatsAsTheirRowSays) {
  ParamModel m;
  BuildDefaultBlock(m);
  struct WordCase {
    uint8_t module, param;
    const char* words;
  } const kCases[] = {
      {1, 8, "3B 03 12 6F"},                                        // 0.002, fine gain
      {1, 56, "00 00 04 B0"},                                       // 1200 samples
      {1, 58, "3F 80 00 00"},                                       // stored-only 1.0
      {1, 95, "00 00 00 00"},                                       // microphone B level 0
      {2, 9, "3F 26 66 66"},                                        // 0.65
      {2, 11, "00 00 2E 50"},                                       // 11856 samples
      {4, 39, "C1 C8 00 00"},                                       // -25.0, no row
      {4, 43, "00 00 00 05"},                                       // pitch word
      {4, 45, "00 00 00 0B"},                                       // input source 11
      {7, 16, "00 00 00 07"},                                       // CH3 assignment
      {5, 17, "3F 80 00 00 00 00 00 00"},                           // (1.0, 0.0)
      {12, 29, "3F 80 00 00 3F 80 00 00 3F 7E FF 25 BF FF 7E F1"},  // first four words
      {13, 10, "00 00 00 00 00 00 00 00 3F 77 77 77"},              // compressor, first three
      {14, 0, "43 48 00 00"},                                       // 200.0 Hz, bit pattern
      {14, 11, "00 00 00 01"},
  };
  for (const WordCase& c : kCases) {
    const DspRecordDef* rec = FindDspRecord(c.module, c.param);
    ASSERT_NE(rec, nullptr);
    // Each byte takes two digits and a space, except that the last has no space: 11 characters
    // give 4 bytes. Only the listed words of a longer record are compared.
    const size_t n = (std::string(c.words).size() + 1) / 3;
    // Skips the module, parameter and count bytes in front of the words.
    EXPECT_EQ(HexBytes(std::span(m.block.data() + rec->address + 3, n)), c.words)
        << int(c.module) << "," << int(c.param);
  }
}

TEST(DefaultBlock, BandAndRoomRecords) {
  ParamModel m;
  BuildDefaultBlock(m);
  // A band is seven bytes: gain, frequency and Q as big-endian pairs, then the type. Gain is in
  // tenths of a dB around 150, so 0xB4, or 180, is +3 dB and 0x5A, or 90, is -6 dB. Q is in
  // thousandths: 0x0586 is 1414, or 1.414.
  auto band = [&](size_t off) { return HexBytes(std::span(m.block.data() + off, 7)); };
  EXPECT_EQ(band(0), "00 96 00 14 05 86 01");         // Mic A band 0: 0 dB, 20 Hz, Q 1.414, PEQ
  EXPECT_EQ(band(497 + 42), "00 B4 13 88 02 C3 05");  // Echo B shelf: +3 dB, 5000 Hz, Q 0.707
  EXPECT_EQ(band(546 + 42), "00 5A 13 88 02 C3 05");  // Reverb A shelf: -6 dB
  EXPECT_EQ(band(868), "00 96 00 64 02 C3 02");       // the spare record
  // 200 bands of seven bytes come first, so this is offset 1400.
  const size_t ch6 = (15 * 12 + 20) * 7;
  EXPECT_EQ(band(ch6 + 9 * 7), "00 96 00 64 02 C3 12");
  EXPECT_EQ(band(ch6 + 10 * 7), "00 96 00 64 02 C3 14");
  EXPECT_EQ(band(1715 + 4 * 7), "00 96 01 F4 05 86 01");  // Record band 4: 500 Hz
  EXPECT_EQ(HexBytes(std::span(m.block.data() + kRoomAddr, kRoomSize)),
            "04 04 00 00 8A 0A 00 0A 0A 0A 8A 8A 00 8A 0A 8A 85 00 05 00");
  // The gap between the room bytes and the first record has to stay zero.
  for (size_t a = kRoomAddr + kRoomSize; a < kRecordsAddr; ++a) EXPECT_EQ(m.block[a], 0) << a;
}

TEST(DefaultBlock, DecodesToTheEditorDefaults) {
  ParamModel m;
  BuildDefaultBlock(m);
  // A filler that differs from the block shows which image bytes the decoder wrote and which it
  // left alone.
  m.image.fill(0xEE);
  DecodeDeviceBlock(m);
  const DecodedValues& d = m.decoded;
  EXPECT_EQ(d.music_pitch, 0);
  EXPECT_EQ(DecodedInt(m, 4, 45), 11);  // input source
  EXPECT_EQ(DecodedInt(m, 2, 9), 65);   // echo level 0.65
  EXPECT_EQ(DecodedInt(m, 1, 8), 20);   // fine gain 0.002
  // The block holds 11856 samples here, and 11856 / 48 is 247; the next line is 1200 / 48.
  EXPECT_FLOAT_EQ(DecodedFloat(m, 2, 11), 247.0f);
  EXPECT_FLOAT_EQ(DecodedFloat(m, 1, 56), 25.0f);
  EXPECT_FLOAT_EQ(DecodedFloat(m, 14, 2), 1500.0f);
  EXPECT_EQ(DecodedInt(m, 5, 16), 1);  // CH1 assignment
  EXPECT_EQ(DecodedInt(m, 12, 16), 2);
  EXPECT_NEAR(d.mic_filter_freq[0], 5.001, 1e-4);
  EXPECT_NEAR(d.mic_filter_freq[1], 5.001, 1e-4);
  for (bool b : d.delay_mode) EXPECT_TRUE(b);
  EXPECT_EQ(d.compressors[0].threshold, 0);
  EXPECT_NEAR(d.compressors[0].ratio, 30.0, 1e-3);
  EXPECT_NEAR(d.compressors[0].attack_ms, 1.0, 1e-3);
  EXPECT_NEAR(d.compressors[kCompRecord].release_ms, 100.0, 0.01);
  EXPECT_NEAR(d.compressors[kCompMusic].ratio, 4.0, 1e-5);
  EXPECT_FLOAT_EQ(d.room.width, 4);
  // Speaker positions are x and y byte pairs starting at room byte 4. Speaker 0 is 8A 0A, so -1.0
  // and 1.0; speaker 6, at bytes 16 and 17, is 85 00.
  EXPECT_FLOAT_EQ(d.room.speaker_x[0], -1.0f);
  EXPECT_FLOAT_EQ(d.room.speaker_y[0], 1.0f);
  EXPECT_FLOAT_EQ(d.room.speaker_x[6], -0.5f);
  EXPECT_FLOAT_EQ(d.room.speaker_y[6], 0.0f);
  // Block 0..1806 is copied; the reserved tail of the image is left alone.
  EXPECT_TRUE(std::equal(m.image.begin(), m.image.begin() + kImageCopiedEnd, m.block.begin()));
  EXPECT_EQ(m.image[kImageCopiedEnd], 0xEE);
}

TEST(DspTable, LookupFindsRowsAndRecords) {
  // A negative index means that no row exists, even where a record does.
  EXPECT_LT(FindDspRow(4, 38), 0);
  EXPECT_LT(FindDspRow(4, 39), 0);
  EXPECT_NE(FindDspRecord(4, 38), nullptr);
  EXPECT_LT(FindDspRow(0, 0), 0);
  EXPECT_LT(FindDspRow(200, 1), 0);
  const int pitch = FindDspRow(4, 43);
  ASSERT_GE(pitch, 0);
  // The pitch word has a row but neither a slot nor a mirror address, so code that uses either
  // must check for this first.
  EXPECT_FALSE(DspRows()[size_t(pitch)].has_slot);
  EXPECT_LT(DspRows()[size_t(pitch)].mirror, 0);
  const int comp = FindDspRow(5, 27);
  ASSERT_GE(comp, 0);
  // A mirror address points at the first word, past the three header bytes.
  EXPECT_EQ(DspRows()[size_t(comp)].mirror, FindDspRecord(5, 27)->address + 3);
  // Three for the header and three more to reach the low byte of the big-endian word, the one that
  // holds the source number.
  EXPECT_EQ(FindDspRecord(4, 45)->address + 3 + 3, int(kInputSourceAddr));
}

struct CoordCase {
  float metres;
  uint8_t byte;
  float decoded;
};

TEST(RoomBlock, CoordinatesAreSignAndMagnitude) {
  // The top bit is the sign and the low seven bits are tenths: -1.0 is 0x80 plus 10, or 0x8A. Zero
  // itself is encoded with the sign bit set, while 0.04 rounds to a plain 0x00; both decode to 0.
  const CoordCase cases[] = {{-1.0f, 0x8A, -1.0f}, {0.5f, 0x05, 0.5f},   {0.04f, 0x00, 0.0f},
                             {0.0f, 0x80, 0.0f},   {-0.04f, 0x80, 0.0f}, {2.0f, 0x14, 2.0f}};
  for (const CoordCase& c : cases) {
    EXPECT_EQ(EncodeCoordinate(c.metres), c.byte) << c.metres;
    EXPECT_FLOAT_EQ(DecodeCoordinate(c.byte), c.decoded) << c.metres;
  }
  RoomSettings room;
  ParamModel m;
  BuildDefaultBlock(m);
  DecodeRoomBlock(m.block.data() + kRoomAddr, room);
  uint8_t again[kRoomSize];
  EncodeRoomBlock(room, again);
  // Not byte for byte the default room block: its six 00 coordinates come back as 80, which
  // decodes to the same zero.
  EXPECT_EQ(HexBytes(again), "04 04 80 80 8A 0A 80 0A 0A 0A 8A 8A 80 8A 0A 8A 85 80 05 80");
}

}  // namespace
}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/dsp_math/biquad.h"
#include "core/eq/eq_bank_ops.h"
#include "core/link/recording_transport.h"

namespace rb482 {
namespace {

// A device whose USB-shaped link records every payload.
struct Rig {
  Device dev;
  RecordingTransport wire;
  // dev keeps the address of wire, so a Rig has to stay where it was built; a copy would go on
  // sending into the first one's recorder.
  Rig() {
    dev.link.transport = &wire;
    dev.link.connected = true;
  }
  // Builds a fresh list in sending order at each call, so indexing it twice repeats the conversion
  // but never shows stale payloads. wire.Clear() starts a new list between the steps of one test.
  std::vector<std::string> Payloads() const {
    std::vector<std::string> out;
    for (const SentBytes& s : wire.Sent()) out.push_back(HexBytes(s.bytes));
    return out;
  }
};

std::string RecordHex(float gain, int freq, float q, int type) {
  uint8_t rec[7];
  EncodeBandRecord(gain, freq, q, type, rec);
  return HexBytes(rec);
}

// A record is big-endian: gain code, frequency and Q code in two bytes each, then the type. The
// gain code is (gain + 15) * 10, so 6 dB gives 210 = 00 D2 and 0 dB gives 150 = 00 96. The Q code
// is Q * 1000, so 1.41 gives 1410 = 05 82. Values outside the range stop at its ends: -20 dB at
// code 0, 70000 Hz and Q 70 at FF FF.
TEST(BandRecord, Encoding) {
  struct {
    float gain;
    int freq;
    float q;
    int type;
    const char* bytes;
  } const kCases[] = {
      {-15.0f, 1000, 1.41f, 1, "00 00 03 E8 05 82 01"},
      {0.0f, 20, 0.7f, 2, "00 96 00 14 02 BC 02"},
      {-0.1f, 16000, 1.41f, 18, "00 95 3E 80 05 82 12"},
      {15.0f, 20000, 0.707f, 3, "01 2C 4E 20 02 C3 03"},
      {6.0f, 1000, 1.41f, 1, "00 D2 03 E8 05 82 01"},
      {-20.0f, 70000, 70.0f, 0, "00 00 FF FF FF FF 00"},  // saturates, never wraps
  };
  for (const auto& c : kCases) EXPECT_EQ(RecordHex(c.gain, c.freq, c.q, c.type), c.bytes);
}

TEST(BandRecord, DecodingAndRoundTripOfEveryCode) {
  // 0x0095 is 149, and (149 - 150) / 10 gives -0.1 dB; 0x0582 is 1410, which gives Q 1.41.
  const uint8_t rec[7] = {0x00, 0x95, 0x03, 0xE8, 0x05, 0x82, 0x01};
  const BandRecord r = DecodeBandRecord(rec);
  EXPECT_FLOAT_EQ(r.gain, -0.1f);
  EXPECT_EQ(r.freq, 1000.0f);
  EXPECT_FLOAT_EQ(r.q, 1.41f);
  EXPECT_EQ(r.type, 1);
  // A resend re-encodes decoded records: every code must come back unchanged (Q code 251
  // is the first whose nearest float would encode as 250).
  for (int code = 0; code <= 300; ++code) {
    // Code 300 is +15 dB, the highest gain code, so this loop covers the whole gain range.
    const uint8_t g[7] = {uint8_t(code >> 8), uint8_t(code), 0, 0, 0, 0, 0};
    EXPECT_EQ(EncodeGainCode(DecodeBandRecord(g).gain), code);
  }
  for (int code = 0; code <= 65535; ++code) {
    const uint8_t q[7] = {0, 0, 0, 0, uint8_t(code >> 8), uint8_t(code), 0};
    // ASSERT ends the test at the first mismatch; EXPECT could print a failure for up to 65536
    // codes.
    ASSERT_EQ(EncodeQCode(DecodeBandRecord(q).q), code);
  }
}

// The second argument of EqBankName picks the language, 0 for Chinese and 1 for English. An
// unknown bank yields an empty string, not a null pointer, so callers can print the result
// unchecked.
TEST(EqBank, Catalogue) {
  EXPECT_STREQ(EqBankName(3, 1), "Echo B EQ");
  EXPECT_STREQ(EqBankName(3, 0), "回声B均衡");
  EXPECT_STREQ(EqBankName(14, 1), "CH8 EQ");
  EXPECT_STREQ(EqBankName(14, 0), "通道8均衡");
  EXPECT_STREQ(EqBankName(15, 0), "录音均衡");
  EXPECT_STREQ(EqBankName(16, 1), "");
  struct {
    int bank, band, offset, section;
  } const kCases[] = {
      {0, 0, 0, 18},    {0, 31, 217, 49}, {1, 0, 224, 62}, {3, 3, 518, 17},  {5, 6, 637, 18},
      {6, 31, 861, 31}, {6, 32, 868, 32}, {7, 0, 875, 0},  {7, 13, 966, 13}, {7, 14, 973, 14},
      {14, 0, 1610, 0}, {15, 4, 1743, 4}, {6, 33, -1, -1}, {0, 32, -1, -1},  {2, 7, -1, -1},
      {7, 15, -1, -1},  {15, 5, -1, -1},  {16, 0, -1, -1}, {-1, 0, -1, -1},  {3, -1, -1, -1},
  };
  // A record's offset is its bank's start plus 7 * band. Bank 3 starts at 497, so band 3 lies at
  // 497 + 21 = 518. Bank 6 holds 33 records from 644, and the channel banks 7 to 14 hold 15 each,
  // so bank 14 starts at 875 + 7 * 105 = 1610. Both functions answer -1 for a bank or band that
  // does not exist.
  for (const auto& c : kCases) {
    EXPECT_EQ(BandRecordOffset(c.bank, c.band), c.offset) << c.bank << "/" << c.band;
    EXPECT_EQ(BandSectionNumber(c.bank, c.band), c.section) << c.bank << "/" << c.band;
  }
  // The banks (with the channel divider slots and the spare record) tile 0..1749 exactly.
  std::set<int> offsets;
  for (int k = 0; k < kEqBankCount; ++k) {
    // 40 is more than the largest bank holds (33 records), so the loop runs past the end of each
    // bank and relies on -1 there.
    for (int b = 0; b < 40; ++b) {
      const int off = BandRecordOffset(k, b);
      if (off >= 0) {
        // insert reports false for an offset already present, so two bands sharing a record fail
        // here.
        EXPECT_TRUE(offsets.insert(off).second) << off;
      }
    }
  }
  // 250 records of 7 bytes fill 1750 bytes, which puts the last record at 1743 to 1749.
  EXPECT_EQ(offsets.size(), 250u);
  EXPECT_EQ(*offsets.rbegin(), 1743);
}

TEST(ApplyEqBand, SendsCoefficientsThenTheRecord) {
  Rig rig;
  ASSERT_TRUE(ApplyEqBand(rig.dev, 3, 3, 1, 1000, 6.0f, 1.41f, 0.0f));
  // Echo B EQ band 3: module 2, section 17; -a1, -a2, b0, b1, b2; record at 518 (page 2, 6).
  const std::vector<std::string> want = {
      "09 00 02 11 05 3F F5 C1 C7 BF 6F C1 51 3F 84 0A BF BF F5 C1 C7 3F 67 AB D4",
      "85 02 06 07 00 D2 03 E8 05 82 01",
  };
  EXPECT_EQ(rig.Payloads(), want);
  // The record is stored in the image as well as sent; ResendEqBank and CopyEqBank later work from
  // the image.
  EXPECT_EQ(HexBytes(std::span(rig.dev.param.image).subspan(518, 7)), "00 D2 03 E8 05 82 01");
  for (const SentBytes& s : rig.wire.Sent()) EXPECT_EQ(s.kind, SendKind::kSync);

  rig.wire.Clear();
  ASSERT_TRUE(ApplyEqBand(rig.dev, 14, 0, 1, 31, 0.0f, 1.41f));  // CH8 EQ band 0
  ASSERT_EQ(rig.Payloads().size(), 2u);
  // The first 14 characters are five bytes with their spaces: the write command, module 12,
  // section 0 and the count of five words. The coefficients themselves are left to the first case.
  EXPECT_EQ(rig.Payloads()[0].substr(0, 14), "09 00 0C 00 05");
  EXPECT_EQ(rig.Payloads()[1], "85 06 4A 07 00 96 00 1F 05 82 01");  // 1610 = 0x064A

  rig.wire.Clear();
  // A refused call must leave no trace: band 7 of a seven-band bank and bank 16 both return false,
  // with nothing sent and the image unchanged.
  const auto before = rig.dev.param.image;
  EXPECT_FALSE(ApplyEqBand(rig.dev, 2, 7, 1, 1000, 0.0f, 1.41f));
  EXPECT_FALSE(ApplyEqBand(rig.dev, 16, 0, 1, 1000, 0.0f, 1.41f));
  EXPECT_TRUE(rig.wire.Sent().empty());
  EXPECT_EQ(rig.dev.param.image, before);
}

TEST(ResendEqBank, TypeZeroRecordGoesOutAsAllPass) {
  Rig rig;
  uint8_t* rec = rig.dev.param.image.data() + BandRecordOffset(15, 2);
  // Writing straight into the image sends nothing, so the ten payloads counted below all come from
  // the resend.
  EncodeBandRecord(4.0f, 500, 2.0f, 0, rec);
  const auto before = rig.dev.param.image;
  ASSERT_TRUE(ResendEqBank(rig.dev, 15));
  const auto sent = rig.wire.Sent();
  ASSERT_EQ(sent.size(), 10u);  // five bands, two payloads each
  const BiquadCoefficients ap = DesignBiquad(0, 4.0f, 500, 2.0f, 0, 48000);
  // Band b's payloads are at 2 * b (coefficients) and 2 * b + 1 (record), hence index 4.
  const auto& words = sent[4].bytes;  // band 2's coefficients
  EXPECT_EQ(words[3], 2);             // section 2 of module 13
  float b2 = 0;
  // b2 is the fifth word after the 5-byte header, at bytes 21 to 24. It travels big-endian, so the
  // bytes are reversed to form a float on a little-endian host.
  const uint8_t be[4] = {words[24], words[23], words[22], words[21]};
  std::memcpy(&b2, be, 4);
  // The numerator of an all-pass is its denominator reversed, so after division by a0 the last
  // coefficient is exactly 1.
  EXPECT_EQ(b2, 1.0f);
  EXPECT_EQ(b2, float(ap.b2));
  EXPECT_EQ(rig.dev.param.image, before);  // resending rewrites the same records
  rig.wire.Clear();
  EXPECT_FALSE(ResendEqBank(rig.dev, 16));
  EXPECT_TRUE(rig.wire.Sent().empty());
}

TEST(ResetEqBank, DefaultsThroughApplyEqBand) {
  Rig rig;
  ASSERT_TRUE(ResetEqBank(rig.dev, 6));
  const auto sent = rig.Payloads();
  // 32 bands with two payloads each; the extra record of bank 6 at band 32 is not reset.
  ASSERT_EQ(sent.size(), 64u);
  // Odd indexes are records: payload 2 * b + 1 belongs to band b, so 59 is band 29 and 61 is band
  // 30.
  EXPECT_EQ(sent[1], "85 02 84 07 00 96 00 14 05 82 01");   // band 0 at 644: 20 Hz
  EXPECT_EQ(sent[59], "85 03 4F 07 00 96 37 78 05 82 01");  // band 29 at 847: 14200 Hz
  EXPECT_EQ(sent[61], "85 03 56 07 00 96 42 CC 05 82 01");  // band 30 at 854: 17100 Hz

  rig.wire.Clear();
  ASSERT_TRUE(ResetEqBank(rig.dev, 9));
  // A channel bank resets 13 bands, which leaves its two divider slots (bands 13 and 14) alone.
  ASSERT_EQ(rig.wire.Sent().size(), 26u);
  EXPECT_EQ(rig.Payloads()[25], "85 04 91 07 00 96 3E 80 05 82 01");  // CH3 band 12 at 1169
  EXPECT_FALSE(ResetEqBank(rig.dev, -1));
}

TEST(ResetChannelEq, ButterworthLowPassAt100Hz) {
  Rig rig;
  // Channels count from 0 here, so 7 is CH8, whose bank 14 starts at 1610.
  ASSERT_TRUE(ResetChannelEq(rig.dev, 7));
  ASSERT_EQ(rig.wire.Sent().size(), 26u);
  const char* kRecords[] = {"00 96 00 1F 05 82 01", "00 96 00 3E 05 82 01", "00 96 00 FA 05 82 01",
                            "00 96 01 F4 05 82 01", "00 96 03 E8 05 82 01", "00 96 07 D0 05 82 01",
                            "00 96 0F A0 05 82 01", "00 96 1F 40 05 82 01", "00 96 3E 80 05 82 01",
                            "00 96 00 64 05 82 12", "00 96 00 64 05 82 14", "00 96 00 64 05 82 01",
                            "00 96 00 64 05 82 01"};
  // Bands 0 to 8 go back to 0 dB at 31 Hz to 16 kHz. Bands 9 to 12 sit at 100 Hz (00 64): types
  // 0x12 and 0x14 in the first two, type 1 at 0 dB in the others.
  for (int b = 0; b < 13; ++b) {
    EXPECT_EQ(HexBytes(std::span(rig.dev.param.image).subspan(1610 + 7 * b, 7)), kRecords[b]);
  }
  EXPECT_FALSE(ResetChannelEq(rig.dev, 8));
}

// In these cases the smaller bank sets the number of bands copied, except that a channel gives
// just its first nine to the Music EQ, which keeps the crossover bands 9 to 12 out. The whole
// destination bank is sent, whatever was copied.
TEST(CopyEqBank, BandCountRule) {
  struct {
    int src, dst, copied, sent_bands;
  } const kCases[] = {
      {0, 2, 7, 7},     // Mic A EQ onto Echo A EQ
      {8, 11, 13, 13},  // CH2 EQ onto CH5 EQ
      {8, 6, 9, 32},    // CH2 EQ onto Music EQ: 9 copied, all 32 sent
      {6, 15, 5, 5},   {15, 9, 5, 13}, {1, 1, 32, 32},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.src << " -> " << c.dst);
    EXPECT_EQ(EqCopyBandCount(c.src, c.dst), c.copied);
    Rig rig;
    const int src = EqBanks()[c.src].first_offset, dst = EqBanks()[c.dst].first_offset;
    // Give the source distinct records so that the copy is visible.
    for (int b = 0; b < EqBanks()[c.src].band_count; ++b) {
      // Frequencies rise by 10 Hz per band, so no two source records are equal: band 12 gets -3 dB
      // at 220 Hz.
      EncodeBandRecord(float(b % 10) - 5.0f, 100 + 10 * b, 2.0f, 1,
                       rig.dev.param.image.data() + src + 7 * b);
    }
    // The expected image is the old one plus the copied bytes, so the comparison also catches a
    // write outside the destination. memmove is used because source and destination coincide in
    // the 1 -> 1 case.
    auto want = rig.dev.param.image;
    std::memmove(want.data() + dst, want.data() + src, size_t(c.copied) * 7);
    EXPECT_EQ(CopyEqBank(rig.dev, c.src, c.dst), 1);
    EXPECT_EQ(rig.dev.param.image, want);
    EXPECT_EQ(rig.wire.Sent().size(), size_t(2 * c.sent_bands));
  }
}

TEST(CopyEqBank, OutOfRangeAndClipboard) {
  Rig rig;
  const auto before = rig.dev.param.image;
  EXPECT_EQ(CopyEqBank(rig.dev, 16, 2), 0);
  EXPECT_EQ(CopyEqBank(rig.dev, 2, -1), 0);
  EXPECT_EQ(EqCopyBandCount(-1, 2), 0);
  EqClipboard clip;
  EXPECT_EQ(clip.Paste(rig.dev, 4), 0);  // nothing copied yet
  EXPECT_TRUE(rig.wire.Sent().empty());
  EXPECT_EQ(rig.dev.param.image, before);

  EncodeBandRecord(7.5f, 4321, 0.5f, 4, rig.dev.param.image.data() + BandRecordOffset(2, 0));
  // Copy is given no device, so it can note just the bank number; the records are read from the
  // image when Paste runs.
  clip.Copy(2);
  EXPECT_EQ(clip.Paste(rig.dev, 4), 1);
  EXPECT_EQ(clip.Paste(rig.dev, 5), 1);  // pasting keeps the clipboard
  EXPECT_EQ(clip.bank, 2);
  for (int bank : {4, 5}) {
    EXPECT_EQ(HexBytes(std::span(rig.dev.param.image).subspan(BandRecordOffset(bank, 0), 7)),
              "00 E1 10 E1 01 F4 04");
  }
}

}  // namespace
}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
// The difference by meaning: a line where the shown values differ, raw bytes marked where
// they differ but decode alike, nothing for equal blocks.
#include "core/sync/block_diff.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/model/byte_order.h"
#include "core/model/eq_banks.h"
#include "core/model/texts.h"

namespace rb482 {
namespace {

// Compares a default block with changed copies of itself and checks what DiffBlocks reports: one
// entry per changed place, with its kind, its span and either the two shown values or the raw
// bytes. DescribeDifference then turns such entries into a line in either language, and
// DiffIdentity does the same kind of comparison for identity fields.
BlockBytes DefaultBlock() {
  ParamModel m;
  BuildDefaultBlock(m);
  DecodeDeviceBlock(m);
  return MirrorBlock(m);
}

// The first single-word record whose row has the type.
const DspRecordDef& RecordOfType(uint8_t type) {
  for (const DspRecordDef& r : DspRecords()) {
    const int row = FindDspRow(r.module, r.param);
    // The row index is negative when no row matches, so it is tested before it is used as an
    // index.
    if (r.count == 1 && row >= 0 && DspRows()[size_t(row)].type == type &&
        !(r.module == kPitchRecordModule && r.param == kPitchRecordParam))
      return r;
  }
  // ADD_FAILURE does not leave the function, so a reference must still be returned. The static
  // object outlives the call, which a plain local would not.
  static const DspRecordDef none{};
  ADD_FAILURE() << "no record of type " << int(type);
  return none;
}

TEST(BlockDiff, EqualBlocksHaveNoDifference) {
  const BlockBytes a = DefaultBlock();
  EXPECT_TRUE(DiffBlocks(a, a).empty());
}

TEST(BlockDiff, ALineOnlyWhereTheShownValuesDiffer) {
  // The value word starts three bytes into the record, hence the address + 3 in the cases below.
  // There 0x3ECCCCCD is 0.4 and shows as 40.
  const DspRecordDef& mic = *FindDspRecord(1, 14);  // percent: 0.5 reads 50
  const DspRecordDef& byte = RecordOfType(kConvByte);
  // A null text is not checked. With raw set, a and b hold the bytes and shown may hold the value
  // both sides share; otherwise a and b are the shown values and shown is empty.
  struct Case {
    const char* what;
    std::function<void(BlockBytes&)> change;
    DiffKind kind;
    bool raw;
    const char* a;
    const char* b;
    const char* shown;
  } const kCases[] = {
      {"percent 50 -> 40", [&](BlockBytes& b) { StoreBe32(&b[mic.address + 3], 0x3ECCCCCD); },
       DiffKind::kParam, false, "50", "40", ""},
      // 0.50000006 times 100 is still 50 in single precision.
      {"percent word one ulp up",
       [&](BlockBytes& b) { StoreBe32(&b[mic.address + 3], 0x3F000001); }, DiffKind::kParam, true,
       "3F 00 00 00", "3F 00 00 01", "50"},
      // A switch reads its low byte only.
      {"byte record's high byte", [&](BlockBytes& b) { b[byte.address + 3] ^= 0x01; },
       DiffKind::kParam, true, nullptr, nullptr, nullptr},
      {"band",
       [](BlockBytes& b) {
         EncodeBandRecord(-3.0f, 400, 0.7f, 1, &b[size_t(BandRecordOffset(2, 3))]);
       },
       DiffKind::kBand, false, "PEQ 500 Hz 0.0 dB Q 1.414", "PEQ 400 Hz -3.0 dB Q 0.700", ""},
      // -0 and +0 for the listener: the same place.
      {"room listener -0", [](BlockBytes& b) { b[kRoomAddr + 2] = 0x80; }, DiffKind::kRoom, true,
       nullptr, nullptr, ""},
      {"room width", [](BlockBytes& b) { b[kRoomAddr] = 5; }, DiffKind::kRoom, false, "4", "5", ""},
      {"reserved byte", [](BlockBytes& b) { b[kLocateAddr + 2] ^= 0xFF; }, DiffKind::kReserved,
       true, nullptr, nullptr, ""},
      {"distance level", [](BlockBytes& b) { StoreBeFloat(&b[kDistanceLevelAddr + 8], -1.5f); },
       DiffKind::kDistance, false, "0", "-1.5", ""},
  };
  const BlockBytes a = DefaultBlock();
  for (const Case& c : kCases) {
    // Each case starts from a fresh copy, so exactly one change separates the two blocks.
    BlockBytes b = a;
    c.change(b);
    const auto d = DiffBlocks(a, b);
    // The assertion must stop the test here, because d[0] is read next and does not exist in an
    // empty result.
    ASSERT_EQ(d.size(), 1u) << c.what;
    EXPECT_EQ(d[0].kind, c.kind) << c.what;
    EXPECT_EQ(d[0].raw, c.raw) << c.what;
    if (c.a != nullptr) {
      EXPECT_EQ(d[0].a, c.a) << c.what;
    }
    if (c.b != nullptr) {
      EXPECT_EQ(d[0].b, c.b) << c.what;
    }
    if (c.shown != nullptr) {
      EXPECT_EQ(d[0].shown, c.shown) << c.what;
    }
    // A raw difference does not count as one by meaning, so the count is 0 even though the list
    // has an entry.
    EXPECT_EQ(MeaningCount(d), c.raw ? 0u : 1u) << c.what;
    // The span named covers the changed bytes.
    for (size_t i = 0; i < kBlockSize; ++i) {
      // The span is half open: a changed byte may lie on the address itself but must lie before
      // address + length.
      if (a[i] != b[i]) {
        EXPECT_GE(i, d[0].address) << c.what;
        EXPECT_LT(i, d[0].address + d[0].length) << c.what;
      }
    }
  }
}

TEST(BlockDiff, TheEditorWordsInBothLanguages) {
  BlockBytes a = DefaultBlock();
  // Bands are counted from 0 in the block and from 1 in the text, so index 2 reads as band 3. Q is
  // 1.41 on both sides and is left out of the line, which names only frequency and gain.
  EncodeBandRecord(3.0f, 1000, 1.41f, 1, &a[size_t(BandRecordOffset(kFirstChannelBank, 2))]);
  BlockBytes b = a;
  EncodeBandRecord(4.5f, 1200, 1.41f, 1, &b[size_t(BandRecordOffset(kFirstChannelBank, 2))]);
  StoreBe32(&b[FindDspRecord(1, 14)->address + 3], 0x3ECCCCCD);
  const auto d = DiffBlocks(a, b);
  ASSERT_EQ(d.size(), 2u);
  // The namer knows a single parameter and returns an empty text for the others.
  const ParamNamer names = [](uint8_t m, uint8_t p, int lang) {
    return m == 1 && p == 14 ? std::string(Tx(lang, "话筒音量", "Mic Vol")) : std::string();
  };
  EXPECT_EQ(DescribeDifference(d[0], kEnglish, names),
            "CH1 EQ band 3: 1000 Hz +3.0 dB \xE2\x86\x92 1200 Hz +4.5 dB");
  EXPECT_EQ(DescribeDifference(d[1], kEnglish, names), "Mic Vol: 50 \xE2\x86\x92 40");
  EXPECT_EQ(DescribeDifference(d[0], kChinese, names),
            "通道1均衡 频段 3: 1000 Hz +3.0 dB \xE2\x86\x92 1200 Hz +4.5 dB");
  // Without a namer the line falls back to the module and parameter numbers.
  EXPECT_EQ(DescribeDifference(d[1], kChinese), "参数 (1, 14): 50 \xE2\x86\x92 40");
}

TEST(BlockDiff, IdentityFieldsByName) {
  Identity a = DefaultIdentity(), b = a;
  b.SetModelName("RB480");
  b.SetCommandSetVersion(22);
  // The fields come in the report's own order, not in the order they were set: command_set
  // precedes model although the model was changed first. Unchanged fields are not listed.
  const auto d = DiffIdentity(a, b);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_STREQ(d[0].field, "command_set");
  EXPECT_STREQ(d[1].field, "model");
  EXPECT_EQ(d[1].b, "RB480");
}

}  // namespace
}  // namespace rb482

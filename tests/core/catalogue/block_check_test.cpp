// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/block_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "core/catalogue/param_catalogue.h"
#include "core/model/byte_order.h"
#include "core/model/conversions.h"
#include "core/model/eq_banks.h"
#include "core/model/param_model.h"

namespace rb482 {
namespace {

// Checks that FirstBadRecord accepts a parameter block the editor could have made and names the
// first record it could not. Tests start from the default block, change one value or band record
// in place, and look at the optional result. An empty optional means the block passed; otherwise
// it carries an English and a Chinese text. The refusal tests mean something only because the
// default block itself is shown to pass.
std::array<uint8_t, kBlockSize> DefaultBlock() {
  auto m = std::make_unique<ParamModel>();
  BuildDefaultBlock(*m);
  return m->block;
}

// Writes straight into the block at the row's mirror offset, without consulting the entry's
// limits, so a test can plant 1845 where 100 is the top. A failed ASSERT leaves only this helper;
// the calling test carries on.
void SetValue(std::array<uint8_t, kBlockSize>& block, const char* name, double v) {
  const ParamEntry* e = FindParamByName(name);
  ASSERT_NE(e, nullptr) << name;
  const int r = FindDspRow(e->module, e->param);
  ASSERT_GE(r, 0);
  const DspRow& row = DspRows()[size_t(r)];
  StoreBe32(block.data() + row.mirror, EncodeWord(row.type, SlotFromNumber(row.type, v)));
}

TEST(BlockCheck, WhatTheEditorMakesPasses) {
  auto block = DefaultBlock();
  EXPECT_FALSE(FirstBadRecord(block).has_value());
  // Both ends of a range, and a band at the band editor's limits.
  SetValue(block, "record level", 0);
  EXPECT_FALSE(FirstBadRecord(block).has_value());
  SetValue(block, "record level", 100);
  const int at = BandRecordOffset(0, 0);
  EncodeBandRecord(15.0f, 20000, 30.0f, 1, block.data() + at);
  EXPECT_FALSE(FirstBadRecord(block).has_value());
  EncodeBandRecord(-15.0f, 20, 0.1f, 4, block.data() + at);
  EXPECT_FALSE(FirstBadRecord(block).has_value());
}

struct BadCase {
  const char* name;
  void (*spoil)(std::array<uint8_t, kBlockSize>&);
  const char* says;
};

// Bands count from 0 in BandRecordOffset but from 1 in the message, so spoiling index 2 must
// report band 3. The type case pokes byte 6 of the record directly.
const BadCase kBadCases[] = {
    {"ValueAboveItsRange", [](auto& b) { SetValue(b, "record level", 1845); },
     "record level is 1845 % (0 to 100 %)"},
    {"ValueBelowItsRange", [](auto& b) { SetValue(b, "record level", -5); }, "record level is -"},
    {"BandGain",
     [](auto& b) { EncodeBandRecord(20.0f, 1000, 1.0f, 1, b.data() + BandRecordOffset(0, 2)); },
     "band 3 of"},
    {"BandFrequency",
     [](auto& b) { EncodeBandRecord(0.0f, 30000, 1.0f, 1, b.data() + BandRecordOffset(0, 0)); },
     "has frequency 30000"},
    {"BandQ",
     [](auto& b) { EncodeBandRecord(0.0f, 1000, 40.0f, 1, b.data() + BandRecordOffset(0, 0)); },
     "has Q 40"},
    {"BandType", [](auto& b) { b[size_t(BandRecordOffset(0, 0)) + 6] = 99; }, "has type 99"},
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadBlock : public testing::TestWithParam<BadCase> {};

TEST_P(BadBlock, TheFirstBadRecordIsNamed) {
  auto block = DefaultBlock();
  GetParam().spoil(block);
  const auto bad = FirstBadRecord(block);
  ASSERT_TRUE(bad.has_value());
  EXPECT_NE(bad->en.find(GetParam().says), std::string::npos) << bad->en;
  EXPECT_FALSE(bad->zh.empty());
  // rfind with position 0 can match only at the very start, so this is a starts-with test.
  EXPECT_EQ(BadRecordText(1, *bad).rfind("Mode file has a value the editor cannot make: ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadBlock, testing::ValuesIn(kBadCases),
                         [](const testing::TestParamInfo<BadCase>& i) { return i.param.name; });

// The fixed seed makes the same 20 blocks on each run, so a failure can be repeated.
TEST(BlockCheck, RandomBodiesAreRefused) {
  std::mt19937 rng(482);
  for (int i = 0; i < 20; ++i) {
    std::array<uint8_t, kBlockSize> block;
    for (auto& b : block) b = uint8_t(rng());
    EXPECT_TRUE(FirstBadRecord(block).has_value()) << i;
  }
}

}  // namespace
}  // namespace rb482

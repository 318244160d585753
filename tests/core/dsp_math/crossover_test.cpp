// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dsp_math/crossover.h"

#include <gtest/gtest.h>

#include "core/dsp_math/eq_model.h"

namespace rb482 {
namespace {

// A channel bank on a 1000 px graph: band 9 heads bands 10, 11, 12.
EqPanelModel ChannelPanel() {
  EqPanelModel p;
  p.SetGraphRect({36, 18, 1036, 218});
  // Bank 9 is one of the channel banks, which give band 9 its three linked members; without the
  // links SetCrossoverFamily changes nothing.
  p.SetEqType(9);
  return p;
}

SectionCodes GroupCodes(const EqPanelModel& p) {
  return {p.bands[9].type, p.bands[10].type, p.bands[11].type, p.bands[12].type};
}

// A high-pass code is the low-pass code plus 1, while the filler code 1 stays the same in both
// columns. Families 12 and -1 are outside the table and must yield the codes of family 0.
TEST(CrossoverFamily, BothColumnsOfEveryFamily) {
  struct {
    int family;
    SectionCodes low, high;
  } const kTable[] = {
      {0, {10, 10, 1, 1}, {11, 11, 1, 1}},     {1, {12, 12, 1, 1}, {13, 13, 1, 1}},
      {2, {14, 10, 14, 10}, {15, 11, 15, 11}}, {3, {18, 20, 18, 20}, {19, 21, 19, 21}},
      {4, {8, 1, 1, 1}, {9, 1, 1, 1}},         {5, {8, 10, 1, 1}, {9, 11, 1, 1}},
      {6, {8, 8, 1, 1}, {9, 9, 1, 1}},         {7, {12, 1, 1, 1}, {13, 1, 1, 1}},
      {8, {14, 10, 1, 1}, {15, 11, 1, 1}},     {9, {18, 20, 1, 1}, {19, 21, 1, 1}},
      {10, {6, 1, 1, 1}, {7, 1, 1, 1}},        {11, {1, 1, 1, 1}, {1, 1, 1, 1}},
      {12, {10, 10, 1, 1}, {11, 11, 1, 1}},    {-1, {10, 10, 1, 1}, {11, 11, 1, 1}},
  };
  for (const auto& t : kTable) {
    for (int head_code : {2, 3}) {
      EqPanelModel p = ChannelPanel();
      // The head's code has to be set before the family, as it decides the column: 2 selects
      // low-pass, 3 high-pass.
      p.SetBandType(9, head_code);
      p.SetBandGain(9, 0.0f);
      p.SetCrossoverFamily(9, t.family);
      EXPECT_EQ(GroupCodes(p), head_code == 2 ? t.low : t.high) << t.family;
      EXPECT_EQ(FamilyCodes(t.family, head_code == 2), head_code == 2 ? t.low : t.high);
    }
  }
  EXPECT_STREQ(CrossoverFamilies()[3].name, "LinkwitzRiely 48dB");
  EXPECT_STREQ(CrossoverFamilies()[10].name, "Chebyshev 12dB");
}

// Only the parity of the head's code counts. Peaking is 1, so a fresh band 9 gets the high-pass
// column: family 3 gives 19, 21, 19, 21.
TEST(CrossoverFamily, ColumnFollowsTheHeadCode) {
  struct {
    int head_code;
    SectionCodes want;
  } const kCases[] = {
      {18, {18, 20, 18, 20}},
      {19, {19, 21, 19, 21}},  // LinkwitzRiely 48dB
      {1, {19, 21, 19, 21}},
      {4, {18, 20, 18, 20}},  // peaking is odd, low shelf even
  };
  for (const auto& c : kCases) {
    EqPanelModel p = ChannelPanel();
    // Type and gain are set directly, so the zero gain checked below can only come from
    // SetCrossoverFamily.
    p.bands[9].type = c.head_code;
    p.bands[9].gain = 3.0f;
    p.SetCrossoverFamily(9, 3);
    EXPECT_EQ(GroupCodes(p), c.want) << c.head_code;
    EXPECT_EQ(p.bands[9].gain, 0.0f);
  }
}

TEST(CrossoverFamily, BandWithoutLinksIsLeftAlone) {
  EqPanelModel p = ChannelPanel();
  p.bands[4].gain = 2.0f;
  p.SetCrossoverFamily(4, 3);
  EXPECT_EQ(p.bands[4].type, 1);
  EXPECT_EQ(p.bands[4].gain, 2.0f);
}

TEST(CrossoverFamily, MembersFollowTheHeadFrequency) {
  EqPanelModel p = ChannelPanel();
  p.SetCrossoverFamily(9, 9);  // head is peaking: Butterworth 24dB high-pass
  p.bands[11].gain = -2.0f;
  p.bands[9].freq = 120.0f;
  // Writing freq alone moves nothing; computing the head's curve is what passes the frequency on
  // to the members. Their gains are their own and survive, as band 11 shows.
  ComputeBandCurve(p, 9);
  for (int m : {10, 11, 12}) EXPECT_EQ(p.bands[m].freq, 120.0f);
  EXPECT_EQ(p.bands[11].gain, -2.0f);
  // The member's curve was recomputed at the new frequency.
  EqPanelModel q = ChannelPanel();
  // Family 9 with a high-pass head puts code 21 on band 10, so an unlinked band with that code and
  // frequency must have the identical curve.
  q.bands[0].type = 21;
  q.bands[0].freq = 120.0f;
  ComputeBandCurve(q, 0);
  EXPECT_EQ(p.bands[10].curve, q.bands[0].curve);
}

// Entries 2 and 3 give the head and its first member the sections of family 9, so entry 2 becomes
// 18, 20, 1, 1 and is looked up as family 9, menu 2. Entries 0 and 1 have the same result.
TEST(BandTypeMenu, HeadGetsDefaultSections) {
  struct {
    int entry;
    SectionCodes want;
    int family, menu;
  } const kCases[] = {
      {0, {1, 1, 1, 1}, 11, 1},  {1, {1, 1, 1, 1}, 11, 1}, {2, {18, 20, 1, 1}, 9, 2},
      {3, {19, 21, 1, 1}, 9, 3}, {4, {4, 1, 1, 1}, 12, 4}, {5, {5, 1, 1, 1}, 13, 5},
  };
  for (const auto& c : kCases) {
    EqPanelModel p = ChannelPanel();
    p.bands[9].gain = 4.0f;
    p.SetBandTypeFromMenu(9, c.entry);
    const SectionCodes got = GroupCodes(p);
    EXPECT_EQ(got, c.want) << c.entry;
    EXPECT_EQ(p.bands[9].gain, 0.0f);
    // No expected menu value is -7, so a lookup that left the argument alone would be noticed.
    int menu = -7;
    EXPECT_EQ(LookupCrossoverFamily(got[0], got[1], got[2], got[3], menu), c.family);
    EXPECT_EQ(menu, c.menu);
  }
  // Without links the entry is the band's own code.
  EqPanelModel p = ChannelPanel();
  p.SetBandTypeFromMenu(3, 5);
  EXPECT_EQ(p.bands[3].type, 5);
  EXPECT_EQ(p.bands[10].type, 1);
}

// The all-peaking group cannot take part in this loop, because its lookup gives menu 1 rather than
// 2 or 3.
TEST(LookupCrossoverFamily, EveryFamilyRoundTripsAndMismatchesGiveZero) {
  for (int fam = 0; fam < kListedFamilyCount; ++fam) {
    for (bool low : {true, false}) {
      const SectionCodes c = FamilyCodes(fam, low);
      int menu = -1;
      EXPECT_EQ(LookupCrossoverFamily(c[0], c[1], c[2], c[3], menu), fam);
      EXPECT_EQ(menu, low ? 2 : 3);
    }
  }
  int menu = 42;
  // A mismatch returns 0, which is also a real family number; only the untouched menu argument
  // tells the two apart.
  EXPECT_EQ(LookupCrossoverFamily(2, 1, 1, 1, menu), 0);
  EXPECT_EQ(menu, 42);
  // This differs from the low-pass codes of family 0 in the last section only, so all four must be
  // compared.
  EXPECT_EQ(LookupCrossoverFamily(10, 10, 1, 0, menu), 0);
  EXPECT_EQ(menu, 42);
}

}  // namespace
}  // namespace rb482

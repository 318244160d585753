// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dsp_math/eq_model.h"

#include <gtest/gtest.h>

namespace rb482 {
namespace {

// Exercises the equaliser panel model: bank layouts, the rules for setting type, gain and Q, and
// when a band's curve is recomputed. The graph rectangle set here matters, because without a
// usable width there is no frequency grid and curves keep their old contents. Some tests use the
// setters, which apply limits and update the curve; others write band fields directly to reach a
// state without those effects. SumCurves then adds up the stored curves.
EqPanelModel Panel(int bank) {
  EqPanelModel p;
  p.SetGraphRect({36, 18, 1036, 218});
  p.SetEqType(bank);
  return p;
}

TEST(EqPanelModel, SetEqTypeShapesEveryBank) {
  struct {
    int bank, count;
    float first, last;
  } const kCases[] = {
      {0, 32, 20, 20000}, {1, 32, 20, 20000},  {6, 32, 20, 20000},
      {2, 7, 50, 3200},   {5, 7, 50, 3200},    {15, 5, 50, 800},
      {7, 13, 31, 16000}, {14, 13, 31, 16000}, {99, 13, 31, 16000},
  };
  for (const auto& c : kCases) {
    const EqPanelModel p = Panel(c.bank);
    EXPECT_EQ(p.band_count, c.count) << c.bank;
    EXPECT_EQ(p.bands[0].freq, c.first);
    EXPECT_EQ(p.bands[c.count - 1].freq, c.last);
    for (int b = 0; b < c.count; ++b) {
      EXPECT_EQ(p.bands[b].type, 1);
      EXPECT_EQ(p.bands[b].q, 1.41f);
      EXPECT_EQ(p.bands[b].index, b);
    }
    // Bank 99 falls back to the same 13 bands as a channel but gets no links, so the band count
    // alone does not identify a channel bank.
    const bool channel = c.bank >= 7 && c.bank <= 14;
    EXPECT_EQ(p.bands[9].link_count, channel ? 3 : 0) << c.bank;
    for (int m : {10, 11, 12}) EXPECT_EQ(p.bands[m].handle_visible, !channel);
  }
  const EqPanelModel music = Panel(6);
  EXPECT_EQ(music.bands[29].freq, 14000.0f);
  EXPECT_EQ(music.bands[30].freq, 18000.0f);
  // A channel panel shown as another bank loses its group.
  EqPanelModel p = Panel(8);
  p.SetEqType(6);
  EXPECT_EQ(p.bands[9].link_count, 0);
  EXPECT_TRUE(p.bands[11].handle_visible);
}

TEST(EqPanelModel, SevenBandLayout) {
  EqPanelModel p = Panel(0);
  p.bands[3].gain = 5.0f;
  p.SetSevenBandLayout();
  EXPECT_EQ(p.band_count, 7);
  EXPECT_EQ(p.bands[0].freq, 31.0f);
  EXPECT_EQ(p.bands[6].freq, 2000.0f);
  EXPECT_EQ(p.bands[3].gain, 0.0f);
}

// Choosing peaking resets Q to 1.41 and keeps the gain. Codes 2 to 5 clear the gain and set Q to
// 0.7. Code 12 leaves both alone.
TEST(EqPanelModel, SetBandTypeGainAndQRules) {
  EqPanelModel p = Panel(6);
  p.bands[0].gain = 4.0f;
  p.bands[0].q = 5.0f;
  p.SetBandType(0, 1);
  EXPECT_EQ(p.bands[0].q, 1.41f);
  EXPECT_EQ(p.bands[0].gain, 4.0f);
  for (int code : {2, 3, 4, 5}) {
    p.bands[0].gain = 4.0f;
    p.SetBandType(0, code);
    EXPECT_EQ(p.bands[0].gain, 0.0f);
    EXPECT_EQ(p.bands[0].q, 0.7f);
  }
  p.bands[0].gain = 4.0f;
  p.bands[0].q = 3.0f;
  p.SetBandType(0, 12);
  EXPECT_EQ(p.bands[0].gain, 4.0f);
  EXPECT_EQ(p.bands[0].q, 3.0f);

  // Peaking gain is clamped to 15 dB either way, the shelves take the value given within the range
  // tried, and the pass filters are forced to 0.
  struct {
    int code;
    float in, want;
  } const kGain[] = {{1, 20, 15}, {1, -16, -15}, {1, 3.5f, 3.5f}, {4, -7, -7}, {5, 9, 9},
                     {2, 5, 0},   {3, -5, 0},    {6, 2, 0},       {21, 2, 0}};
  for (const auto& g : kGain) {
    p.bands[1].type = g.code;
    p.SetBandGain(1, g.in);
    EXPECT_EQ(p.bands[1].gain, g.want) << g.code << " " << g.in;
  }
  // Q is held between 0.1 and 30 for peaking, but the other codes tried stop at 2: a shelf given 3
  // ends at 2.
  struct {
    int code;
    float in, want;
  } const kQ[] = {{1, 40, 30}, {1, 0.01f, 0.1f}, {1, 7, 7},    {4, 3, 2}, {2, 0.05f, 0.1f},
                  {12, 5, 2},  {1, 0, 7},        {1, 5e-8f, 7}};  // |Q| < 1e-7 is ignored
  p.bands[2].q = 7;
  for (const auto& q : kQ) {
    p.bands[2].type = q.code;
    // The row before may have left another Q behind; restoring 7 lets an ignored input show as an
    // unchanged value.
    if (q.in < 1e-7f) p.bands[2].q = 7;
    p.SetBandQ(2, q.in);
    EXPECT_EQ(p.bands[2].q, q.want) << q.code << " " << q.in;
  }
}

TEST(ComputeBandCurve, NeedsAWindowAndKeepsTheCurveOfAnOffBand) {
  EqPanelModel p;  // no window yet
  p.SetEqType(6);
  p.bands[0].gain = 6.0f;
  ComputeBandCurve(p, 0);
  for (float v : p.bands[0].curve) EXPECT_EQ(v, 0.0f);
  p.SetGraphRect({36, 18, 1036, 218});  // attaching computes the curves
  // A copy, not a reference, so that it can be compared after the band changes.
  const Curve at6 = p.bands[0].curve;
  EXPECT_GT(at6[p.Grid().CentreIndex(20.0f)], 5.9f);
  // Type 0 means off in the panel: the old curve must stay although the gain has moved from 6 to
  // -6.
  p.bands[0].type = 0;
  p.bands[0].gain = -6.0f;
  ComputeBandCurve(p, 0);
  EXPECT_EQ(p.bands[0].curve, at6);
}

TEST(ComputeBandCurve, GraphWithoutWidthKeepsTheCurves) {
  // A control narrower than its insets has a graph of negative width: no grid to sample.
  EqPanelModel p = Panel(6);
  p.SetBandGain(5, 6.0f);
  const Curve before = p.bands[5].curve;
  // The right edge minus the left is 30 - 36 = -6, so the width is negative.
  p.SetGraphRect({36, 18, 30, 218});
  EXPECT_EQ(p.bands[5].curve, before);
  p.SetBandGain(5, -3.0f);
  EXPECT_EQ(p.bands[5].curve, before);
  p.SetGraphRect({36, 18, 1036, 218});  // laid out again: the curve follows the band
  EXPECT_EQ(p.bands[5].curve[p.Grid().CentreIndex(63.0f)], -3.0f);
}

TEST(SumCurves, AddsTheActiveBandsIncludingHiddenMembers) {
  EqPanelModel p = Panel(7);
  p.SetBandGain(0, 3.0f);
  p.SetBandGain(1, -2.0f);
  // Band 9 is still peaking, an odd code, so the high-pass column is used.
  p.SetCrossoverFamily(9, 9);  // 19, 21, 1, 1
  p.bands[9].freq = 150.0f;
  ComputeBandCurve(p, 9);
  // Bank 7 has bands 0 to 12; the 50 dB planted at index 14 would stand out in the sum.
  p.bands[14].type = 1;  // beyond the band count: never summed
  p.bands[14].curve.fill(50.0f);
  p.bands[2].curve.fill(9.0f);
  p.bands[2].type = 0;  // off: left out although its old curve stays
  const Curve sum = SumCurves(p);
  for (int i = 0; i < kCurvePoints; i += 31) {
    float want = 0.0f;
    for (int b = 0; b < 13; ++b) {
      if (b != 2) want += p.bands[b].curve[i];
    }
    // Exact equality holds because both sides add the floats in ascending band order; another
    // order could round differently.
    EXPECT_EQ(sum[i], want) << i;
  }
  // 18 Hz is about three octaves below 150 Hz, and a fourth-order high-pass falls 24 dB per
  // octave, roughly 73 dB in all.
  EXPECT_LT(sum[0], -40.0f);  // the high-pass members pull 18 Hz down
}

}  // namespace
}  // namespace rb482

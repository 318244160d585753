// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dsp_math/band_curve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/dsp_math/biquad.h"

namespace rb482 {
namespace {

TEST(CurveGrid, LogarithmicFrom18HzTowards23kHz) {
  const CurveGrid g(18.0f, 23000.0f, 1000, 48000.0);
  const auto& f = g.freqs();
  EXPECT_EQ(f[0], 18.0f);
  // i / 512 of the decades: the last point stops one step short of fmax.
  EXPECT_NEAR(f[511], 18.0 * std::pow(23000.0 / 18.0, 511.0 / 512), 0.01);
  EXPECT_NEAR(f[256], std::sqrt(18.0 * 23000.0), 0.01);
  for (int i = 1; i < kCurvePoints; ++i) EXPECT_LT(f[i - 1], f[i]);
  // The grid does not depend on the width, only on float rounding.
  for (int w : {333, 512, 1771}) {
    const CurveGrid h(18.0f, 23000.0f, w, 48000.0);
    for (int i = 0; i < kCurvePoints; i += 37) EXPECT_EQ(h.freqs()[i], f[i]) << w;
  }
  EXPECT_FALSE(CurveGrid(18.0f, 23000.0f, 0, 48000.0).valid());
}

TEST(CurveGrid, CentreIndex) {
  const CurveGrid g(18.0f, 23000.0f, 1000, 48000.0);
  struct {
    float freq;
    int index;
  } const kCases[] = {
      // trunc(trunc(1000 * log10(f / 18) / log10(23000 / 18)) / 1.953125)
      {18.0f, 0}, {1000.0f, 287}, {100.0f, 122}, {20000.0f, 501}, {10.0f, -1}, {30000.0f, -1},
  };
  for (const auto& c : kCases) EXPECT_EQ(g.CentreIndex(c.freq), c.index) << c.freq;
}

// A flat band's curve is all zeros, as the point-by-point evaluation gives it to the bit.
TEST(BandCurve, AFlatBandIsExactlyZeroWithoutPointByPointWork) {
  const CurveGrid g(18.0f, 23000.0f, 1000, 48000.0);
  for (int type : {kFilterPeaking, kFilterLowShelf, kFilterHighShelf}) {
    for (double freq : {20.0, 63.5, 1000.0, 12345.0, 20000.0}) {
      for (double q : {0.3, 0.707, 4.0, 30.0}) {
        SCOPED_TRACE(testing::Message() << type << " " << freq << " " << q);
        const BiquadCoefficients c = DesignBiquad(type, 0.0, freq, q, 0.0, g.fs());
        Curve fast;
        fast.fill(99.0f);
        EvaluateCurve(c, g, fast);
        const MagnitudePoly poly(c);
        for (int i = 0; i < kCurvePoints; ++i) {
          ASSERT_EQ(fast[size_t(i)], 0.0f) << i;
          ASSERT_EQ(float(poly.Db(g.powers()[size_t(i)])), 0.0f) << i;
        }
      }
    }
  }
  // A band with gain is worked out point by point.
  const BiquadCoefficients boost = DesignBiquad(kFilterPeaking, 0.5, 1000.0, 1.0, 0.0, g.fs());
  Curve c;
  EvaluateCurve(boost, g, c);
  EXPECT_NEAR(c[size_t(g.CentreIndex(1000.0f))], 0.5f, 0.01f);
  EXPECT_GT(c[size_t(g.CentreIndex(1000.0f))], 0.0f);
}

TEST(BandCurve, EvaluatesTheMagnitudeAtEveryGridPoint) {
  const CurveGrid g(18.0f, 23000.0f, 1000, 48000.0);
  Curve out{};
  BandCurve(4, 6.0f, 250.0f, 0.7f, g, out);
  const BiquadCoefficients k = DesignBiquad(4, 6.0f, 250.0f, 0.7f, 0, 48000);
  for (int i = 0; i < kCurvePoints; ++i)
    EXPECT_EQ(out[i], float(MagnitudeDb(k, g.freqs()[i], 48000))) << i;
}

TEST(BandCurve, PeakingBand) {
  const CurveGrid g(18.0f, 23000.0f, 1000, 48000.0);
  Curve out{};
  BandCurve(1, 0.0f, 1000.0f, 1.41f, g, out);
  for (float v : out) EXPECT_EQ(v, 0.0f);
  // +6 dB at 1000 Hz: no grid point sits on 1000 Hz, yet the centre shows exactly +6.
  BandCurve(1, 6.0f, 1000.0f, 1.41f, g, out);
  const int i0 = g.CentreIndex(1000.0f);
  EXPECT_NE(g.freqs()[i0], 1000.0f);
  EXPECT_EQ(out[i0], 6.0f);
  EXPECT_LT(out[i0 + 1], 6.0f);
  EXPECT_GT(out[i0 + 1], 5.9f);
}

}  // namespace
}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
// Coefficients and magnitudes against an independent long-double evaluation of the design
// formulas and of |H(e^jw)| itself.
#include "core/dsp_math/biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace rb482 {
namespace {

using LD = long double;
// The L suffix keeps the digits beyond double precision; without it the reference would start from
// a value already rounded to double.
constexpr LD kPi = 3.141592653589793238462643383279502884L;

// Coefficients are divided through so that the leading denominator term is 1 and need not be
// stored: H = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
struct RefCoef {
  LD b0, b1, b2, a1, a2;
};

// The design written out again in long double, section by section.
RefCoef Reference(int type, LD gain, LD f, LD q, LD overall, LD fs) {
  const LD w0 = 2 * kPi * f / fs, c = std::cos(w0), s = std::sin(w0), al = s / (2 * q);
  // A is the square root of the linear gain G, because peaking and shelf sections apply it twice.
  // At +6 dB, A is about 1.413 and G about 1.995.
  const LD A = std::pow(10.0L, gain / 40), G = std::pow(10.0L, gain / 20);
  // Shared by the adjustable and the fixed low-pass and high-pass codes, which differ only in
  // alpha. The low-pass has a double zero at Nyquist and the high-pass one at DC, so b0 and b2 are
  // equal and half the size of b1. The sign is switched for the high-pass to keep b0 positive.
  auto second_order = [&](LD alpha, bool low) {
    const LD d = 1 + alpha;
    const LD b1 = low ? G * (1 - c) / d : -G * (1 + c) / d;
    const LD b0 = low ? b1 / 2 : -b1 / 2;
    return RefCoef{b0, b1, b0, -2 * c / d, (1 - alpha) / d};
  };
  // 1/Q of the code pairs 8/9, (10/11 are first order), 12/13, 14/15, ... 20/21.
  const LD fixed_u[] = {std::sqrt(3.0L),          0,
                        std::sqrt(2.0L),          2 * std::sin(kPi / 6),
                        2 * std::sin(kPi / 2),    2 * std::sin(kPi / 8),
                        2 * std::sin(3 * kPi / 8)};
  switch (type) {
    case 1: {
      // Gain multiplies alpha in the numerator and divides it in the denominator. At 0 dB, A is 1
      // and both polynomials coincide, which leaves only the overall level K.
      const LD K = std::pow(10.0L, overall / 20), d = 1 + al / A;
      return {(1 + al * A) * K / d, -2 * c * K / d, (1 - al * A) * K / d, -2 * c / d,
              (1 - al / A) / d};
    }
    case 2:
    case 3:
      return second_order(al, type == 2);
    case 4:
    case 5: {
      const LD sg = type == 4 ? 1 : -1;  // the high shelf mirrors the signs of c
      const LD beta = std::sqrt(A) * s / q, d = (A + 1) + sg * (A - 1) * c + beta;
      return {A * ((A + 1) - sg * (A - 1) * c + beta) / d,
              sg * 2 * A * ((A - 1) - sg * (A + 1) * c) / d,
              A * ((A + 1) - sg * (A - 1) * c - beta) / d,
              -sg * 2 * ((A - 1) + sg * (A + 1) * c) / d, ((A + 1) + sg * (A - 1) * c - beta) / d};
    }
    case 6:
    case 7: {
      // The high-pass uses the reciprocal of the prewarped tangent and then flips the signs of b1
      // and a1 through sg, so one set of formulas serves both codes.
      const LD k = type == 6 ? std::tan(w0 / 2) : 1 / std::tan(w0 / 2);
      // 10^0.01 is a power ratio of 0.1 dB, which makes this the ripple factor for 0.1 dB; its
      // square is about 0.0233.
      const LD eps = std::sqrt(std::pow(10.0L, 0.01L) - 1);
      const LD r = std::sinh(0.5L * std::sqrt(std::log(1 / (eps * eps) + 1 + 1 / eps)));
      // The cosine of 3 pi/4 is negative, so rho is negative and d stays above 1: the divisions
      // below cannot meet a zero.
      const LD sigma = r * k, omega = k * std::sin(3 * kPi / 4),
               rho = 2 * sigma * std::cos(3 * kPi / 4);
      const LD m = sigma * sigma + omega * omega, d = 1 - rho + m;
      // Dividing by sqrt(1 + eps^2) puts the level at DC, or at Nyquist for the high-pass, 0.1 dB
      // under the gain.
      const LD b0 = G / std::sqrt(1 + eps * eps) * m / d, sg = type == 6 ? 1 : -1;
      return {b0, sg * 2 * b0, b0, sg * 2 * (m - 1) / d, (1 + rho + m) / d};
    }
    case 10:
    case 11: {
      // A first-order section: the z^-2 terms are zero and a1 is common to both codes. At DC the
      // low-pass gives (2Gs/d) / (2s/d) = G.
      const LD d = c + s + 1, a1 = (s - c - 1) / d;
      if (type == 10) return {G * s / d, G * s / d, 0, a1, 0};
      return {G * (1 + c) / d, -G * (1 + c) / d, 0, a1, 0};
    }
    default:
      if ((type >= 8 && type <= 9) || (type >= 12 && type <= 21)) {
        // Codes come in low-pass and high-pass pairs, so the halved distance from 8 picks the
        // entry: 12 and 13 give 2, 20 and 21 give 6. Entry 1 is a placeholder for the pair 10 and
        // 11, handled above.
        const LD u = fixed_u[(type - 8) / 2];
        // The table holds 1/Q, so alpha = s / (2Q) becomes s * u / 2. An even code is the low-pass
        // of its pair.
        return second_order(s * u / 2, type % 2 == 0);
      } else {
        // The numerator is the denominator reversed and scaled by L, so the magnitude is the same
        // at each frequency and only the phase turns. Codes outside the listed ones end up here
        // too.
        const LD L = std::pow(10.0L, overall / 40), d = 1 + al;
        return {(1 - al) * L / d, -2 * c * L / d, L, -2 * c / d, (1 - al) / d};
      }
  }
}

// |H(e^jw)| in dB, evaluated on the unit circle.
LD ComplexDb(const BiquadCoefficients& k, LD f, LD fs) {
  // This is z^-1 on the unit circle, hence the negative angle.
  const std::complex<LD> z1 = std::polar(1.0L, -2 * kPi * f / fs);
  const std::complex<LD> num = LD(k.b0) + LD(k.b1) * z1 + LD(k.b2) * z1 * z1;
  const std::complex<LD> den = 1.0L + LD(k.a1) * z1 + LD(k.a2) * z1 * z1;
  return 20 * std::log10(std::abs(num) / std::abs(den));
}

struct Case {
  int type;
  double gain, freq, q, overall;
};

// Codes 0 to 22 each appear at least once, and -1 stands for a code below the range. Frequencies
// lie on both sides of a quarter of the rate, where cos(w0) changes sign.
const Case kCases[] = {
    {0, 0, 1000, 1.41, 0},  {0, 0, 50, 0.7, 3},  {1, 6, 1000, 1.41, 0}, {1, -12, 80, 4, 0},
    {1, 3, 15000, 0.3, -2}, {2, 0, 200, 0.7, 0}, {2, 5, 3000, 2, 0},    {3, 0, 120, 0.707, 0},
    {3, -4, 8000, 1, 0},    {4, 9, 100, 0.7, 0}, {4, -6, 400, 1.5, 0},  {5, 4.5, 6000, 0.7, 0},
    {5, -15, 12000, 2, 0},  {6, 0, 100, 1, 0},   {6, 3, 2500, 7, 0},    {7, 0, 80, 1, 0},
    {7, -2, 1500, 0.2, 0},  {8, 0, 100, 1, 0},   {9, 0, 100, 1, 0},     {10, 0, 500, 1, 0},
    {11, 2, 500, 1, 0},     {12, 0, 100, 1, 0},  {13, 0, 100, 1, 0},    {14, 0, 1000, 1, 0},
    {15, 0, 1000, 1, 0},    {16, 0, 60, 1, 0},   {17, 0, 60, 1, 0},     {18, 0, 100, 1, 0},
    {19, 1, 100, 1, 0},     {20, 0, 100, 1, 0},  {21, 0, 19000, 1, 0},  {22, 0, 1000, 1.41, 0},
    {-1, 0, 1000, 1.41, 0},
};

TEST(DesignBiquad, MatchesLongDoubleFormulasForEveryCode) {
  for (const Case& t : kCases) {
    SCOPED_TRACE(testing::Message() << "type " << t.type << " f " << t.freq);
    const BiquadCoefficients k = DesignBiquad(t.type, t.gain, t.freq, t.q, t.overall, 48000.0);
    const RefCoef r = Reference(t.type, t.gain, t.freq, t.q, t.overall, 48000.0L);
    EXPECT_NEAR(k.b0, double(r.b0), 1e-12);
    EXPECT_NEAR(k.b1, double(r.b1), 1e-12);
    EXPECT_NEAR(k.b2, double(r.b2), 1e-12);
    EXPECT_NEAR(k.a1, double(r.a1), 1e-12);
    EXPECT_NEAR(k.a2, double(r.a2), 1e-12);
  }
}

TEST(MagnitudeDb, MatchesTheTransferFunctionOnTheUnitCircle) {
  for (const Case& t : kCases) {
    const BiquadCoefficients k = DesignBiquad(t.type, t.gain, t.freq, t.q, t.overall, 48000.0);
    for (double f : {18.0, 37.5, 100.0, t.freq, 999.0, 4321.0, 15000.0, 22999.0}) {
      const LD want = ComplexDb(k, f, 48000.0L);
      if (want < -120) continue;  // deep in a stop band only rounding is left
      EXPECT_NEAR(MagnitudeDb(k, f, 48000.0), double(want), 1e-6)
          << "type " << t.type << " at " << f << " Hz";
    }
  }
}

TEST(DesignBiquad, FlatPeakingAndAllPass) {
  const BiquadCoefficients peq = DesignBiquad(1, 0, 1000, 1.41, 0, 48000);
  // Zero is expected exactly, since numerator and denominator are the same when the gain is 0.
  for (double f : {20.0, 1000.0, 20000.0}) EXPECT_EQ(MagnitudeDb(peq, f, 48000), 0.0);
  for (int code : {0, 22, 99, -3}) {
    const BiquadCoefficients ap = DesignBiquad(code, 5, 1000, 1.41, 0, 48000);
    // With no overall level, b2 is exactly 1. The gain of 5 passed in must have no effect on an
    // all-pass.
    EXPECT_EQ(ap.b2, 1.0) << code;
    EXPECT_NEAR(MagnitudeDb(ap, 20, 48000), 0.0, 1e-12);
    EXPECT_NEAR(MagnitudeDb(ap, 15000, 48000), 0.0, 1e-12);
  }
  // Unknown codes design exactly what code 0 designs.
  const BiquadCoefficients a = DesignBiquad(0, 2, 700, 3, 0, 48000);
  const BiquadCoefficients b = DesignBiquad(22, 2, 700, 3, 0, 48000);
  EXPECT_EQ(a.b0, b.b0);
  EXPECT_EQ(a.a1, b.a1);
  EXPECT_EQ(a.a2, b.a2);
}

TEST(DesignBiquad, PassBandLevelIsTheGain) {
  // Low-pass codes at 10 Hz far below the corner, high-pass codes at 20 kHz far above it.
  for (int code : {2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}) {
    const bool low = code % 2 == 0;
    const double corner = low ? 3000 : 40;
    // The probe lies 600 times below the low-pass corner or 500 times above the high-pass one, so
    // even the first-order codes have settled within the 0.02 dB allowed.
    const double probe = low ? 5 : 20000;
    const double ripple = code <= 7 && code >= 6 ? 0.1 : 0.0;  // Chebyshev sits 0.1 dB low
    for (double gain : {0.0, 6.0, -4.0}) {
      const BiquadCoefficients k = DesignBiquad(code, gain, corner, 0.7, 0, 48000);
      EXPECT_NEAR(MagnitudeDb(k, probe, 48000), gain - ripple, 0.02) << code << " " << gain;
    }
  }
}

// Exact equality is right here: Q must not enter the calculation at all, so not even rounding may
// differ.
TEST(DesignBiquad, FixedSectionsIgnoreQ) {
  for (int code = 6; code <= 21; ++code) {
    const BiquadCoefficients a = DesignBiquad(code, 0, 500, 0.3, 0, 48000);
    const BiquadCoefficients b = DesignBiquad(code, 0, 500, 12.0, 0, 48000);
    EXPECT_EQ(a.b0, b.b0) << code;
    EXPECT_EQ(a.b1, b.b1) << code;
    EXPECT_EQ(a.a1, b.a1) << code;
    EXPECT_EQ(a.a2, b.a2) << code;
  }
}

TEST(DesignBiquad, FirstOrderSectionsHaveNoSecondTerms) {
  for (int code : {10, 11}) {
    const BiquadCoefficients k = DesignBiquad(code, 3, 800, 1, 0, 48000);
    EXPECT_EQ(k.a2, 0.0);
    EXPECT_EQ(k.b2, 0.0);
  }
}

TEST(DesignBiquad, ChebyshevDcGain) {
  const BiquadCoefficients k = DesignBiquad(6, 0, 1000, 1, 0, 48000);
  // At DC z is 1, so the response is the plain sum of the coefficients. The expected 0.98855 is
  // 10^(-0.1/20).
  const double dc = (k.b0 + k.b1 + k.b2) / (1 + k.a1 + k.a2);
  EXPECT_NEAR(dc, 0.98855, 1e-5);
  EXPECT_NEAR(dc, 1 / std::sqrt(1 + (std::pow(10.0, 0.01) - 1)), 1e-12);
  // The high-pass twin has the same level at Nyquist.
  const BiquadCoefficients h = DesignBiquad(7, 0, 1000, 1, 0, 48000);
  // At Nyquist z is -1, which turns the sign of the b1 and a1 terms.
  EXPECT_NEAR((h.b0 - h.b1 + h.b2) / (1 - h.a1 + h.a2), dc, 1e-12);
}

TEST(DesignBiquad, ChebyshevStepsInTheirOrderToTheLastBit) {
  // b0 b1 b2 a1 a2 worked out separately, step by step in double, from the listed order:
  // a regrouping (for example of d, b0 or a2) changes the low bits the processor receives.
  struct {
    int type;
    double gain, freq;
    double want[5];
  } const kCases[] = {
      {6,
       0,
       1000,
       {0.00702717925110714, 0.01405435850221428, 0.00702717925110714, -1.7787666956244124,
        0.80720089623169788}},
      {6,
       3,
       6000,
       {0.22151982320296057, 0.44303964640592114, 0.22151982320296057, -0.68460551526600943,
        0.3191653617393187}},
      {6,
       -2,
       15000,
       {0.42773746225184983, 0.85547492450369966, 0.42773746225184983, 0.82592814502029366,
        0.35297175915562151}},
      {7,
       3,
       250,
       {1.3761527078707443, -2.7523054157414886, 1.3761527078707443, -1.9707594327982734,
        0.97133133995482379}},
  };
  for (const auto& c : kCases) {
    const BiquadCoefficients k = DesignBiquad(c.type, c.gain, c.freq, 1.41, 0, 48000);
    const double got[5] = {k.b0, k.b1, k.b2, k.a1, k.a2};
    // EXPECT_EQ rather than a tolerance, because the test guards the last bit. The 17 significant
    // digits in the table are enough to restore a double exactly.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], c.want[i]) << c.type << " " << c.freq << " " << i;
  }
}

TEST(DesignBiquad, HandWorkedButterworthAtAQuarterOfTheRate) {
  // w0 = pi/2: c = 0, s = 1, alpha' = 1/sqrt2, so a1 = 0, a2 = (1 - 1/sqrt2) / (1 + 1/sqrt2).
  const BiquadCoefficients k = DesignBiquad(12, 0, 12000, 1, 0, 48000);
  // With r about 0.7071, a2 is about 0.1716, b1 about 0.5858 and b0 about 0.2929.
  const double r = 1 / std::sqrt(2.0);
  EXPECT_NEAR(k.a1, 0.0, 1e-15);
  EXPECT_NEAR(k.a2, (1 - r) / (1 + r), 1e-15);
  EXPECT_NEAR(k.b1, 1 / (1 + r), 1e-15);
  EXPECT_NEAR(k.b0, 0.5 / (1 + r), 1e-15);
  EXPECT_NEAR(MagnitudeDb(k, 12000, 48000), 10 * std::log10(0.5), 1e-12);  // -3 dB corner
}

}  // namespace
}  // namespace rb482

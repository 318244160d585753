// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dsp_math/biquad.h"

#include <cmath>

namespace rb482 {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Chebyshev sections: 0.1 dB ripple, pole angle 3 pi / 4.
constexpr double kChebyshevTheta = 2.356194490192345;

// Fixed-Q sections: the pole spacing u = 1 / Q of each code pair.
double FixedSectionU(int type) {
  // The six pairs give u = 1.732, 1.414, 1, 2, 0.765 and 1.848, which is Q = 0.577, 0.707, 1, 0.5,
  // 1.307 and 0.541. DesignBiquad calls this only after IsFixedSection has accepted the code, so
  // the default branch is reached by 20 and 21 alone.
  switch (type) {
    case kFilterBesselLp:
    case kFilterBesselHp:
      return std::sqrt(3.0);
    case kFilterButterworthLp:
    case kFilterButterworthHp:
      return std::sqrt(2.0);
    case kFilterQ1Lp:
    case kFilterQ1Hp:
      return 2.0 * std::sin(0.5235987755982988);
    case kFilterQHalfLp:
    case kFilterQHalfHp:
      return 2.0 * std::sin(1.5707963267948966);
    case kFilterQ1307Lp:
    case kFilterQ1307Hp:
      return 2.0 * std::sin(0.39269908169872414);
    default:  // 20, 21
      return 2.0 * std::sin(1.1780972450961724);
  }
}

bool IsFixedSection(int type) {
  // Codes 6, 7, 10 and 11 must stay out of this test: they have their own formulas further down
  // the chain in DesignBiquad, and this branch is tried before them.
  return type == kFilterBesselLp || type == kFilterBesselHp ||
         (type >= kFilterButterworthLp && type <= kFilterQ0541Hp);
}

}  // namespace

const char* FilterTypeName(int code) {
  static constexpr const char* kNames[] = {"OFF", "PEQ", "LP", "HP", "LS", "HS"};
  return code >= 0 && code <= kFilterHighShelf ? kNames[code] : "";
}

BiquadCoefficients DesignBiquad(int type, double gain_db, double freq_hz, double q,
                                double overall_db, double fs) {
  // Angle of the band frequency on the unit circle: 1000 Hz at 48000 gives 0.1309 rad, and half of
  // fs gives pi.
  const double w0 = kTwoPi * freq_hz / fs;
  const double c = std::cos(w0);
  const double s = std::sin(w0);
  // With q = 0 this is not a finite number, and the shelves divide by q as well. The fixed,
  // first-order and Chebyshev sections never read it.
  const double alpha = s / (2 * q);
  // A is the square root of the linear gain G: at +6 dB A is 1.413 and G is 1.995. The peaking and
  // shelf formulas reach G as A squared; the pass filters multiply by G directly.
  const double A = std::pow(10.0, gain_db / 40);
  const double G = std::pow(10.0, gain_db / 20);
  BiquadCoefficients r;

  if (type == kFilterPeaking) {
    const double K = std::pow(10.0, overall_db / 20);
    // At the centre frequency the response reduces to alpha * A over alpha / A, that is A squared,
    // times K. At 0 dB A is 1, so numerator and denominator agree apart from K and the band leaves
    // the signal's shape alone.
    const double d = 1 + alpha / A;
    r.a1 = -2 * c / d;
    r.a2 = (1 - alpha / A) / d;
    r.b0 = (1 + alpha * A) * K / d;
    r.b1 = -2 * c * K / d;
    r.b2 = (1 - alpha * A) * K / d;
  } else if (type == kFilterLowPass) {
    const double d = 1 + alpha;
    r.a1 = -2 * c / d;
    r.a2 = (1 - alpha) / d;
    // The numerator sums to 2 * G * (1 - c) / d and the denominator to 2 * (1 - c) / d, so the
    // level at 0 Hz is exactly G whatever Q is.
    r.b1 = G * (1 - c) / d;
    r.b0 = r.b2 = r.b1 / 2;
  } else if (type == kFilterHighPass) {
    const double d = 1 + alpha;
    r.a1 = -2 * c / d;
    r.a2 = (1 - alpha) / d;
    // The minus sign puts the double zero at 0 Hz instead of half of fs; the level G is then
    // reached at the top of the band.
    r.b1 = -G * (1 + c) / d;
    r.b0 = r.b2 = G * (1 + c) / (2 * d);
  } else if (type == kFilterLowShelf) {
    // Equals 2 * sqrt(A) * alpha. The low shelf comes out at G for 0 Hz and at 1 for half of fs;
    // the high shelf below swaps the two ends.
    const double beta = std::sqrt(A) * s / q;
    const double d = (A + 1) + (A - 1) * c + beta;
    r.a1 = -2 * ((A - 1) + (A + 1) * c) / d;
    r.a2 = ((A + 1) + (A - 1) * c - beta) / d;
    r.b0 = A * ((A + 1) - (A - 1) * c + beta) / d;
    r.b1 = 2 * A * ((A - 1) - (A + 1) * c) / d;
    r.b2 = A * ((A + 1) - (A - 1) * c - beta) / d;
  } else if (type == kFilterHighShelf) {
    const double beta = std::sqrt(A) * s / q;
    const double d = (A + 1) - (A - 1) * c + beta;
    r.a1 = 2 * ((A - 1) - (A + 1) * c) / d;
    r.a2 = ((A + 1) - (A - 1) * c - beta) / d;
    r.b0 = A * ((A + 1) + (A - 1) * c + beta) / d;
    r.b1 = -2 * A * ((A - 1) + (A + 1) * c) / d;
    r.b2 = A * ((A + 1) + (A - 1) * c - beta) / d;
  } else if (IsFixedSection(type)) {
    const double u = FixedSectionU(type);
    const double alpha_u = s * u / 2;  // Q = 1 / u; the band's own Q plays no part
    const double d = 1 + alpha_u;
    r.a1 = -2 * c / d;
    r.a2 = (1 - alpha_u) / d;
    // Relies on the pairing of the codes, even for low-pass and odd for high-pass. A new fixed
    // section has to keep it.
    if (type % 2 == 0) {
      r.b1 = G * (1 - c) / d;
      r.b0 = r.b2 = r.b1 / 2;
    } else {
      r.b1 = -G * (1 + c) / d;
      r.b0 = r.b2 = -r.b1 / 2;
    }
  } else if (type == kFilterFirstOrderLp) {
    // One pole and one zero, with the second-order terms left at 0. The divisor falls to zero when
    // freq_hz is half of fs, so the frequency has to stay below that.
    const double d = c + s + 1;
    r.a1 = (s - c - 1) / d;
    r.a2 = 0;
    r.b0 = r.b1 = G * s / d;
    r.b2 = 0;
  } else if (type == kFilterFirstOrderHp) {
    const double d = c + s + 1;
    r.a1 = (s - c - 1) / d;
    r.a2 = 0;
    r.b0 = G * (1 + c) / d;
    r.b1 = -r.b0;
    r.b2 = 0;
  } else if (type == kFilterChebyshevLp || type == kFilterChebyshevHp) {
    // The steps and their order are part of the processor's expected coefficients.
    const double k = type == kFilterChebyshevLp ? std::tan(w0 / 2) : 1 / std::tan(w0 / 2);
    // The 0.1 dB ripple as a ratio: 10^0.01 - 1 is 0.0233, so eps is 0.1526.
    const double eps = std::sqrt(std::pow(10.0, 0.01) - 1);
    const double rr = std::sinh(0.5 * std::sqrt(std::log(1 / (eps * eps) + 1 + 1 / eps)));
    const double sigma = rr * k;
    const double omega = k * std::sin(kChebyshevTheta);
    const double rho = 2 * sigma * std::cos(kChebyshevTheta);
    const double d = 1 - rho + sigma * sigma + omega * omega;
    // Puts the flat end of the pass band (0 Hz for low-pass, half of fs for high-pass) at the
    // bottom of the ripple: 0.9886, or 0.1 dB below G.
    const double g0 = 1 / std::sqrt(1 + eps * eps);
    r.b0 = r.b2 = G * g0 * (sigma * sigma + omega * omega) / d;
    r.a2 = (1 + rho + sigma * sigma + omega * omega) / d;
    if (type == kFilterChebyshevLp) {
      r.b1 = 2 * r.b0;
      r.a1 = 2 * (sigma * sigma + omega * omega - 1) / d;
    } else {
      // 1 / tan(w0 / 2) is the tangent for the mirrored angle pi - w0, so the high-pass is a
      // low-pass designed there and turned round by negating the odd coefficients b1 and a1. Both
      // signs have to change together.
      r.b1 = -2 * r.b0;
      r.a1 = -2 * (sigma * sigma + omega * omega - 1) / d;
    }
  } else {
    // Code 0 and unknown codes: all-pass, flat magnitude at the overall level.
    const double L = std::pow(10.0, overall_db / 40);
    const double d = 1 + alpha;
    r.a1 = -2 * c / d;
    r.a2 = (1 - alpha) / d;
    // The numerator is the denominator read backwards, times L. That makes the magnitude the same
    // at every frequency while the phase still turns around w0.
    r.b0 = (1 - alpha) * L / d;
    r.b1 = -2 * c * L / d;
    r.b2 = L;
  }
  return r;
}

SinePowers SinePowersAt(double freq_hz, double fs) {
  // Sine of half the angle, because cos(w) = 1 - 2 h^2 lets the squared magnitude be written in
  // h^2 and h^4 alone. For 1000 Hz at 48000, h is 0.0654 and h^2 is 0.00428.
  const double h = std::sin(0.5 * kTwoPi * freq_hz / fs);
  const double h2 = h * h;
  return {h2, h2 * h2};
}

MagnitudePoly::MagnitudePoly(const BiquadCoefficients& c) {
  // The squared magnitude of b0 + b1 z^-1 + b2 z^-2, expanded in h^2. At 0 Hz h is 0 and only this
  // squared sum is left.
  const double bs = c.b0 + c.b1 + c.b2;
  n0 = bs * bs;
  n2 = 4 * (c.b0 * c.b1 + 4 * c.b0 * c.b2 + c.b1 * c.b2);
  n4 = 16 * c.b0 * c.b2;
  // The same expansion with 1 in the place of b0, a1 for b1 and a2 for b2.
  const double as = 1 + c.a1 + c.a2;
  d0 = as * as;
  d2 = 4 * (c.a1 + 4 * c.a2 + c.a1 * c.a2);
  d4 = 16 * c.a2;
}

double MagnitudePoly::Db(const SinePowers& p) const {
  const double n = n0 - n2 * p.h2 + n4 * p.h4;
  const double d = d0 - d2 * p.h2 + d4 * p.h4;
  // n and d are already squared magnitudes, hence 10 and not 20 before the logarithm. Where n is
  // exactly zero the result is minus infinity.
  return 10 * std::log10(n) - 10 * std::log10(d);
}

double MagnitudeDb(const BiquadCoefficients& c, double freq_hz, double fs) {
  // Prepares the polynomial anew on each call; for many frequencies of one section, build a
  // MagnitudePoly once and call Db.
  return MagnitudePoly(c).Db(SinePowersAt(freq_hz, fs));
}

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dsp_math/band_curve.h"

#include <cmath>

namespace rb482 {

CurveGrid::CurveGrid(float fmin, float fmax, int width, double fs)
    : valid_(width > 0 && fmin > 0.0f && fmax > fmin && fs > 0.0),
      fmin_(fmin),
      fmax_(fmax),
      width_(width),
      fs_(fs) {
  if (!valid_) return;
  const float step = float(width * (1.0 / kCurvePoints));
  const double decades = std::log10(double(fmax / fmin));
  for (int i = 0; i < kCurvePoints; ++i) {
    const float fraction = i * step / width;
    const float f = float(fmin * std::pow(10.0, fraction * decades));
    freqs_[i] = f;
    powers_[i] = SinePowersAt(f, fs);
  }
}

int CurveGrid::CentreIndex(float freq_hz) const {
  if (!valid_) return -1;
  const float step = float(width_ * (1.0 / kCurvePoints));
  const double x =
      std::trunc(width_ * std::log10(double(freq_hz / fmin_)) / std::log10(double(fmax_ / fmin_)));
  const float i0 = std::trunc(float(x) / step);
  // A frequency outside the axis (or NaN) has no point to overwrite.
  if (!(i0 >= 0.0f && i0 < float(kCurvePoints))) return -1;
  return int(i0);
}

void EvaluateCurve(const BiquadCoefficients& c, const CurveGrid& grid, Curve& out) {
  // A section whose numerator is its denominator (a peaking or shelving band at 0 dB) passes
  // every frequency unchanged: the two polynomials come out the same to the bit, and every
  // point is 0 dB exactly, so there is nothing to work out. Most bands of a bank are such.
  if (c.b0 == 1.0 && c.b1 == c.a1 && c.b2 == c.a2) {
    out.fill(0.0f);
    return;
  }
  const MagnitudePoly poly(c);
  const auto& p = grid.powers();
  for (int i = 0; i < kCurvePoints; ++i) out[i] = float(poly.Db(p[i]));
}

void BandCurve(int type, float gain_db, float freq_hz, float q, const CurveGrid& grid, Curve& out) {
  // A graph without width (not laid out yet, or narrower than its insets) has no frequencies:
  // keep the previous curve until a real width arrives.
  if (!grid.valid()) return;
  const BiquadCoefficients c = DesignBiquad(type, gain_db, freq_hz, q, 0.0, grid.fs());
  EvaluateCurve(c, grid, out);
  if (type == kFilterPeaking) {
    const int i0 = grid.CentreIndex(freq_hz);
    if (i0 >= 0) out[i0] = gain_db;
  }
}

}  // namespace rb482

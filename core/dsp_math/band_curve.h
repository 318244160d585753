// SPDX-License-Identifier: GPL-3.0-or-later
// The 512-point logarithmic frequency grid of an equaliser graph and the evaluation of one
// band's magnitude response on it.
#pragma once

#include <array>

#include "core/dsp_math/biquad.h"

namespace rb482 {

inline constexpr int kCurvePoints = 512;
using Curve = std::array<float, kCurvePoints>;

// Grid frequencies and the sine powers at each of them. Everything here depends only on the
// axis and the graph width, so it is built once per grid, not per band change.
class CurveGrid {
 public:
  CurveGrid() = default;
  CurveGrid(float fmin, float fmax, int width, double fs);

  bool Matches(float fmin, float fmax, int width, double fs) const {
    return valid_ && fmin == fmin_ && fmax == fmax_ && width == width_ && fs == fs_;
  }
  bool valid() const { return valid_; }
  float fmin() const { return fmin_; }
  float fmax() const { return fmax_; }
  int width() const { return width_; }
  double fs() const { return fs_; }
  // f_i, rounded to float as it enters the magnitude formula.
  const std::array<float, kCurvePoints>& freqs() const { return freqs_; }
  const std::array<SinePowers, kCurvePoints>& powers() const { return powers_; }
  // Grid index at which a peaking band's set gain is drawn; -1 when it falls off the grid.
  int CentreIndex(float freq_hz) const;

 private:
  bool valid_ = false;
  float fmin_ = 0.0f;
  float fmax_ = 0.0f;
  int width_ = 0;
  double fs_ = 0.0;
  std::array<float, kCurvePoints> freqs_{};
  std::array<SinePowers, kCurvePoints> powers_{};
};

// Magnitudes of the section in dB at every grid point (0 dB throughout, without working each
// point out, for a section that passes every frequency unchanged).
void EvaluateCurve(const BiquadCoefficients& c, const CurveGrid& grid, Curve& out);

// One band's curve: the design at the grid's sample rate with overall gain 0, evaluated on
// the grid; a peaking band shows its exact gain at its centre index. An invalid grid leaves
// `out` as it was.
void BandCurve(int type, float gain_db, float freq_hz, float q, const CurveGrid& grid, Curve& out);

}  // namespace rb482

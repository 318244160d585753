// SPDX-License-Identifier: GPL-3.0-or-later
// Design and magnitude response of one second-order section (biquad) of an equaliser band
// or crossover stage. The same coefficients go to the processor and into the graph.
#pragma once

namespace rb482 {

// Every band and crossover section is designed for the processor's 48 kHz.
inline constexpr double kDesignSampleRate = 48000.0;

// Filter-type codes of a band record. From 6 upwards an even code is a low-pass and an odd
// code a high-pass section; codes outside 1..21 design the all-pass of code 0.
enum FilterType : int {
  kFilterOff = 0,
  kFilterPeaking = 1,
  kFilterLowPass = 2,
  kFilterHighPass = 3,
  kFilterLowShelf = 4,
  kFilterHighShelf = 5,
  kFilterChebyshevLp = 6,
  kFilterChebyshevHp = 7,
  kFilterBesselLp = 8,
  kFilterBesselHp = 9,
  kFilterFirstOrderLp = 10,
  kFilterFirstOrderHp = 11,
  kFilterButterworthLp = 12,
  kFilterButterworthHp = 13,
  kFilterQ1Lp = 14,  // Q = 1 / (2 sin(pi/6))
  kFilterQ1Hp = 15,
  kFilterQHalfLp = 16,  // Q = 1 / (2 sin(pi/2))
  kFilterQHalfHp = 17,
  kFilterQ1307Lp = 18,  // Q = 1 / (2 sin(pi/8))
  kFilterQ1307Hp = 19,
  kFilterQ0541Lp = 20,  // Q = 1 / (2 sin(3 pi/8))
  kFilterQ0541Hp = 21,
  kFilterLastCode = 21,
};

// The names the editors show, codes 0..5 only ("" for the others).
const char* FilterTypeName(int code);

// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
struct BiquadCoefficients {
  double b0 = 1.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
};

// Pure function. The band's Q is ignored by codes 6..21; gain is the pass-band level of the
// low- and high-pass sections. Every caller passes overall 0 and fs 48000.
BiquadCoefficients DesignBiquad(int type, double gain_db, double freq_hz, double q,
                                double overall_db, double fs);

// The two sine powers the magnitude formula needs at one frequency.
struct SinePowers {
  double h2 = 0.0;  // h^2
  double h4 = 0.0;  // h^4
};
SinePowers SinePowersAt(double freq_hz, double fs);

// The magnitude polynomial of one section, prepared once per design so that evaluating it
// on a grid is a few multiplications and the two logarithms per point.
struct MagnitudePoly {
  double n0, n2, n4;  // N = n0 - n2 h^2 + n4 h^4
  double d0, d2, d4;  // D = d0 - d2 h^2 + d4 h^4
  explicit MagnitudePoly(const BiquadCoefficients& c);
  double Db(const SinePowers& p) const;
};

// Magnitude of the section in dB at one frequency.
double MagnitudeDb(const BiquadCoefficients& c, double freq_hz, double fs);

}  // namespace rb482

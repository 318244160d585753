// SPDX-License-Identifier: GPL-3.0-or-later
// The filter text of one bank: how lines read, what is clamped, what is refused.
#include "core/eq/eq_text.h"

#include <gtest/gtest.h>

#include "core/dsp_math/biquad.h"

namespace rb482 {
namespace {

TEST(EqText, FilterLinesReadAsTheBandWouldHoldThem) {
  struct Case {
    const char* line;
    int type;
    float freq, gain, q;
    size_t clamps;
  } const kCases[] = {
      {"Filter 1: ON PK Fc 100 Hz Gain -3.0 dB Q 1.41", kFilterPeaking, 100, -3.0f, 1.41f, 0},
      {"Filter  1: ON  PK       Fc   1.25 kHz  Gain  -5.0 dB  Q  4.00", kFilterPeaking, 1250, -5.0f,
       4.0f, 0},
      {"Filter: ON PK Fc 100 Hz Gain 2 dB BW Oct 1", kFilterPeaking, 100, 2.0f, 1.414f, 0},
      {"Filter1: ON LS Fc 80 Hz Gain 4 dB", kFilterLowShelf, 80, 4.0f, 0.707f, 0},
      {"Filter 1: ON HSC Fc 8000 Hz Gain -2 dB Q 5", kFilterHighShelf, 8000, -2.0f, 2.0f, 1},
      {"Filter 1: ON LP Fc 18000 Hz Gain -3 dB", kFilterLowPass, 18000, 0.0f, 0.707f, 1},
      {"Filter 1: ON HPQ Fc 10 Hz Q 0.5", kFilterHighPass, 20, 0.0f, 0.5f, 1},
      {"Filter 1: OFF PK Fc 300 Hz Gain 1 dB Q 2", kFilterOff, 300, 1.0f, 2.0f, 0},
      {"Filter 1: ON PK Fc 100.6 Hz Gain 0.04 dB Q 0.05", kFilterPeaking, 101, 0.0f, 0.1f, 1},
  };
  for (const Case& c : kCases) {
    EqTextImport imp;
    std::string error;
    ASSERT_TRUE(ParseEqText(2, c.line, imp, error)) << c.line << ": " << error;
    ASSERT_EQ(imp.filters, 1) << c.line;
    // The result has one entry per band of the bank, seven here, even though the text holds one
    // filter.
    ASSERT_EQ(imp.bands.size(), 7u);
    const BandRecord& b = imp.bands[0];
    EXPECT_EQ(b.type, c.type) << c.line;
    EXPECT_EQ(b.freq, c.freq) << c.line;
    EXPECT_NEAR(b.gain, c.gain, 1e-4) << c.line;
    // A bandwidth of N octaves gives Q = sqrt(2^N) / (2^N - 1), so one octave is 1.41421; the
    // tolerance lets the table say 1.414.
    EXPECT_NEAR(b.q, c.q, 1e-3) << c.line;
    EXPECT_EQ(imp.clamps.size(), c.clamps) << c.line;
  }
}

TEST(EqText, RefusalsNameTheLine) {
  struct Case {
    // The binary sample is split after \x7f because a hex escape would otherwise take in the E of
    // ELF.
    const char* text;
    const char* error;
  } const kCases[] = {
      {"# x\nFilter 1: ON NO Fc 100 Hz", "line 2: a band cannot hold a filter of type NO"},
      {"Filter 1: ON LS 6dB Fc 100 Hz Gain 3 dB", "line 1: not a number: Fc"},
      {"Filter 1: ON PK Gain 3 dB Q 1", "line 1: a filter without Fc"},
      {"Filter 1: MAYBE PK Fc 100 Hz", "line 1: a filter is ON or OFF"},
      {"Preamp: loud", "line 1: the preamp is not a number"},
      // No filter line at all: an empty, binary or foreign file changes nothing.
      {"", "no filter line"},
      {"Preamp: -3 dB\n# nothing else\n", "no filter line"},
      {"\x7f"
       "ELF\x02\x01\x01\n\xff\xfe",
       "no filter line"},
  };
  for (const Case& c : kCases) {
    EqTextImport imp;
    std::string error;
    EXPECT_FALSE(ParseEqText(15, c.text, imp, error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
  }
}

// A bank can be given by number, full name or short name, without regard to case and with a hyphen
// for the space. 16 is one past the last bank and gives -1, as does an unknown word.
TEST(EqText, BankNames) {
  EXPECT_EQ(FindEqBank("0"), 0);
  EXPECT_EQ(FindEqBank("15"), 15);
  EXPECT_EQ(FindEqBank("Mic B EQ"), 1);
  EXPECT_EQ(FindEqBank("reverb-a"), 4);
  EXPECT_EQ(FindEqBank("CH8"), 14);
  EXPECT_EQ(FindEqBank("music"), 6);
  EXPECT_EQ(FindEqBank("16"), -1);
  EXPECT_EQ(FindEqBank("bass"), -1);
  EXPECT_EQ(ExchangedBandCount(9), 9);  // a channel's crossover stays out of the text
}

}  // namespace
}  // namespace rb482

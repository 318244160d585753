// SPDX-License-Identifier: GPL-3.0-or-later
// Number texts under a desktop locale that writes decimal commas: the program's own formats
// and parses keep the decimal point.
#include "core/model/c_numbers.h"

#include <gtest/gtest.h>

#include "core/model/texts.h"
#include "core/model/value_range.h"
#include "support/comma_locale.h"

namespace rb482::test {
namespace {

TEST(CNumbers, FormatAndParseIgnoreACommaLocale) {
  testing_support::CommaLocale comma;
  if (!comma.Ok()) GTEST_SKIP() << comma.Why();
  const struct {
    const char* fmt;
    double v;
    const char* want;
  } formats[] = {{"%+.1fdB", 6.0, "+6.0dB"},  {"%.2f", 1.41, "1.41"},
                 {"%.1fms", 12.5, "12.5ms"},  {"%+-.1fm", -0.5, "-0.5m"},
                 {"%.9g", 0.25, "0.25"},      {"%.0fHz", 1000, "1000Hz"},
                 {"%+-.1fdB", 3.5, "+3.5dB"}, {"%.17g", 0.1, "0.10000000000000001"}};
  for (const auto& f : formats) EXPECT_EQ(Format(f.fmt, f.v), f.want) << f.fmt;

  const struct {
    const char* text;
    double want;
  } leading[] = {{"3.5", 3.5},    {"12.5ms", 12.5}, {"0.5", 0.5}, {"+6.0dB", 6.0},  {"-0.5m", -0.5},
                 {" 1.41", 1.41}, {"x", 0.0},       {"", 0.0},    {"1e3Hz", 1000.0}};
  for (const auto& l : leading) EXPECT_DOUBLE_EQ(LeadingNumberC(l.text), l.want) << l.text;

  double v = 0;
  ASSERT_TRUE(ParseFiniteDouble("3.5", v));
  EXPECT_DOUBLE_EQ(v, 3.5);
  EXPECT_FALSE(ParseFiniteDouble("3,5", v)) << "a comma is not a decimal point here";

  // The locale itself is left as it was: plain printf still writes a comma.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 0.5);
  EXPECT_STREQ(buf, "0,5");
}

}  // namespace
}  // namespace rb482::test

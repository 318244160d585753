// SPDX-License-Identifier: GPL-3.0-or-later
// The filter and bank verbs of rb482ctl, run as the user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/ctl_runner.h"

namespace {

using Result = rb482::testing_support::CtlResult;

// Leaves stderr out of the result, so the exact line counts and the empty output expected of
// refused input concern stdout alone.
Result RunCtl(const std::string& args) { return rb482::testing_support::RunCtl(args, false); }

// Counts newlines, so a last line without one would not be counted.
size_t Lines(const std::string& s) { return size_t(std::count(s.begin(), s.end(), '\n')); }

TEST(EqVerbs, OutputFormats) {
  struct {
    const char* args;
    const char* starts_with;
    size_t lines;
  } const kCases[] = {
      {"biquad 2 0 12000 0.7071067811865476",
       "0.29289321881345243 0.58578643762690485 0.29289321881345243 "
       "-7.1738148582371984e-17 0.17157287525380996\n",
       1},
      {"curve 1 6 1000 1.41", "18 0.00105490896\n", 512},
      {"curve 1 6 1000 1.41 --width 333", "18 0.00105490896\n", 512},
      {"--dry-run eq 3 3 1 1000 6 1.41",
       "09 00 02 11 05 3F F5 C1 C7 BF 6F C1 51 3F 84 0A BF BF F5 C1 C7 3F 67 AB D4\n"
       "85 02 06 07 00 D2 03 E8 05 82 01\n",
       2},
      {"--dry-run eq 6 32 2 120 0 0.707", "09 00 04 20 05 ", 2},  // the spare record at 868
      {"--dry-run eq-reset 15", "09 00 0D 00 05 ", 10},
      {"--dry-run eq-copy 8 6", "09 00 04 00 05 ", 64},
  };
  for (const auto& c : kCases) {
    const Result r = RunCtl(c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    // rfind from position 0 can match only at the start, which makes this a prefix test. The line
    // count below then catches output that begins well but is cut short or runs on.
    EXPECT_EQ(r.out.rfind(c.starts_with, 0), 0u) << c.args << "\n" << r.out.substr(0, 200);
    EXPECT_EQ(Lines(r.out), c.lines) << c.args;
  }
  // The prefix above covers just the first point of the curve. This one looks near the centre,
  // where a 6 dB filter at 1000 Hz must reach its full gain.
  EXPECT_NE(RunCtl("curve 1 6 1000 1.41").out.find("\n992.170593 6\n"), std::string::npos);
  // The second line of eq carries the settings themselves. 03 64 is the address 868 and 07 the
  // count of bytes after it: 00 96 is 150 for a gain of 0, 00 78 is 120 Hz, 02 C3 is 707 for a Q
  // of 0.707, and 02 is the type. In the table above a gain of 6 gives 00 D2, which is 210, or 150
  // + 10 x 6.
  EXPECT_NE(
      RunCtl("--dry-run eq 6 32 2 120 0 0.707").out.find("\n85 03 64 07 00 96 00 78 02 C3 02"),
      std::string::npos);
}

TEST(EqVerbs, BadInputIsRefused) {
  for (const char* args :
       {"biquad 1 6 1000", "biquad 1 6 30000 1", "biquad 1 x 1000 1", "curve 1 6 1000 1 --width 0",
        "--dry-run eq 3 7 1 1000 0 1", "--dry-run eq 16 0 1 1000 0 1",
        "--dry-run eq 3 0 1 1000 20 1", "--dry-run eq 3 0 1 1000 0 0", "--dry-run eq-reset 16",
        "--dry-run eq-copy 2 -1"}) {
    // The band limit depends on the channel: band 7 is refused on channel 3, while band 32 is
    // accepted on channel 6 above. Nothing may reach stdout on refusal, or a script could take
    // part of an answer for a whole one.
    const Result r = RunCtl(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

}  // namespace

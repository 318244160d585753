// SPDX-License-Identifier: GPL-3.0-or-later
// rb482ctl's model verbs and its argument handling, run as the user runs them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/link/device.h"
#include "support/ctl_runner.h"

namespace rb482 {
namespace {

using testing_support::RunCtl;

TEST(ModelVerbs, PrintTheWireAndExitStatus) {
  // The words show the scaling. Type 1 sends a percentage as a fraction: 29 becomes 3E 94 7A E4,
  // three steps in the last place above 0.29. Type 4 sends a whole number 48 times the value: 2
  // gives 0x60, or 96, and 0x2E50, or 11856, reads back as 247. Type 5 divides by 10000: 50
  // becomes 0.005.
  struct Case {
    const char* args;
    int status;
    const char* out;  // exact stdout, or the start of the one-line error
  } const kCases[] = {
      {"encode 1 29", 0, "3E 94 7A E4\n"},
      {"encode 4 2", 0, "00 00 00 60\n"},
      {"encode 5 50", 0, "3B A3 D7 0A\n"},
      {"decode 1 \"3E 94 7A E4\"", 0, "29\n"},
      {"decode 4 \"00 00 2E 50\"", 0, "247\n"},
      {"--dry-run set 1 14 80", 0, "09 00 01 0E 01 3F 4C CC CF\nwould send (1, 14) Mic Vol = 80\n"},
      {"--dry-run set 4 45 11", 0,
       "09 00 04 2D 01 00 00 00 0B\nwould send (4, 45) input source = AUX1\n"},
      // No row, or a record of several words: refused as the live form refuses them.
      {"--dry-run set 4 38 1", 2, "rb482ctl: (4, 38) is not a parameter that takes a single value"},
      {"--dry-run set 5 27 1", 2, "rb482ctl: (5, 27) is not a parameter that takes a single value"},
      {"encode 3 011", 0, "00 00 00 0B\n"},  // decimal, not octal
      {"--dry-run set 1 014 80", 0,
       "09 00 01 0E 01 3F 4C CC CF\nwould send (1, 14) Mic Vol = 80\n"},
      {"encode 0 1", 2, "rb482ctl: TYPE must be 1 to 5"},
      {"encode 1 nan", 2, "rb482ctl: bad VALUE"},
      {"encode 1 3e9", 2, "rb482ctl: VALUE out of range"},
      {"encode 2 1e300", 2, "rb482ctl: VALUE out of range"},
      {"encode 1 abc", 2, "rb482ctl: bad VALUE"},
      {"decode 1 \"3E 94\"", 2, "rb482ctl: the word must be 4 hex bytes"},
      {"frobnicate", 2, "rb482ctl: unknown verb"},
      {"--port 99999 info", 2, "rb482ctl: bad port"},
      {"--dry-run --usb set 1 14 80", 2, "rb482ctl: choose one of"},
  };
  for (const Case& c : kCases) {
    const auto r = RunCtl(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    // For an error only the start has to match, so the rest of the message can be reworded without
    // touching the table.
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << c.args << "\n" << r.out;
    // Successful output is compared in full, since a script may read all of it and extra text
    // would matter.
    if (c.status == 0) {
      EXPECT_EQ(r.out, c.out) << c.args;
    }
  }
}

TEST(ModelVerbs, EveryVerbHasHelp) {
  for (const char* verb :
       {"default-block", "encode", "decode", "set", "biquad", "curve", "eq", "eq-reset", "eq-copy",
        "sim", "info", "dump-block", "read", "write", "mode", "remote"}) {
    // Help must work with no other arguments and no processor, even for verbs such as info that
    // otherwise need a connection.
    const auto r = RunCtl(std::string(verb) + " --help");
    EXPECT_EQ(r.status, 0) << verb;
    EXPECT_EQ(r.out.rfind(std::string("usage: rb482ctl "), 0), 0u) << verb << "\n" << r.out;
  }
}

TEST(ModelVerbs, DefaultBlockIsTheCompiledInBlock) {
  const std::string path = ::testing::TempDir() + "/default.bin";
  ASSERT_EQ(RunCtl("default-block --out " + path).status, 0);
  // Opened as binary so that no byte of the block is translated on the way in.
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  // A newly made Device already holds the default block, which serves as the reference. Comparing
  // whole vectors checks the length as well as the bytes.
  Device dev;
  EXPECT_EQ(bytes, std::vector<uint8_t>(dev.param.block.begin(), dev.param.block.end()));
  // Without --out the verb has nowhere to write the block, and that counts as a usage error.
  EXPECT_EQ(RunCtl("default-block").status, 2);
}

}  // namespace
}  // namespace rb482

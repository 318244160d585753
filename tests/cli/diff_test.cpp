// SPDX-License-Identifier: GPL-3.0-or-later
// diff's exit statuses as scripts read them, and records that decode alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/byte_order.h"
#include "core/model/param_model.h"
#include "core/modes/mode_files.h"
#include "support/ctl_runner.h"
#include "support/temp_dir.h"

namespace rb482 {
namespace {

using testing_support::RunCtl;
using testing_support::TempDir;

// Builds a complete mode file in memory: the default block under an identity stamped with the
// accepted command set, so that diff takes it as valid. The cases below patch copies of it.
std::vector<uint8_t> DefaultFile() {
  ParamModel m;
  BuildDefaultBlock(m);
  DecodeDeviceBlock(m);
  Identity id = DefaultIdentity();
  id.SetCommandSetVersion(kAcceptedCommandSet);
  const auto f = BuildModeFile(id, m.block, m.image);
  return {f.begin(), f.end()};
}

TEST(Diff, ExitStatusSaysEqualDifferentOrTrouble) {
  TempDir dir;
  std::vector<uint8_t> a = DefaultFile(), b = a, alike = a;
  // The block follows the identity in the file, and a record's value word starts three bytes past
  // its address. 0x3ECCCCCD is 0.4, which diff shows as 40 against the default 50.
  StoreBe32(b.data() + kIdentitySize + FindDspRecord(1, 14)->address + 3, 0x3ECCCCCD);
  // 0.50000006 reads 50 like 0.5: the bytes differ, the shown value does not.
  StoreBe32(alike.data() + kIdentitySize + FindDspRecord(1, 14)->address + 3, 0x3F000001);
  testing_support::WriteBytes(dir.File("a.mode"), a);
  testing_support::WriteBytes(dir.File("b.mode"), b);
  testing_support::WriteBytes(dir.File("alike.mode"), alike);
  // Nine bytes short, so the file can be opened but is not a whole mode file. That is trouble (2),
  // not a difference (1).
  testing_support::WriteBytes(dir.File("short.mode"), std::vector<uint8_t>(a.begin(), a.end() - 9));
  struct Case {
    std::string args;
    int status;
    std::vector<std::string> lines;  // each must appear
    // Text that must not appear, so that a record that decodes alike is not also listed as an
    // ordinary 50 | 50 difference.
    std::vector<std::string> absent;
  } const kCases[] = {
      {"a.mode a.mode", 0, {"are equal\n"}, {"|"}},
      {"a.mode b.mode", 1, {"param (1, 14) Mic Vol: 50 | 40\n", "1 difference between"}, {}},
      {"a.mode alike.mode",
       0,
       {"param (1, 14) Mic Vol: raw 3F 00 00 00 | 3F 00 00 01 (decode alike: 50)\n",
        "are equal; 1 with other bytes that decode alike\n"},
       {"50 | 50"}},
      {"a.mode missing.mode", 2, {"rb482ctl: "}, {}},
      {"a.mode short.mode", 2, {"rb482ctl: "}, {}},
      {"a.mode", 2, {"rb482ctl: diff needs A and B"}, {}},
  };
  for (const Case& c : kCases) {
    std::string args = "diff";
    size_t from = 0;
    // Turns each file name into a path in the temporary directory; missing.mode gets a path too
    // but was never written. For "a.mode b.mode" the first space is at 6, so the next word starts
    // at 7. At the last word find gives npos, and substr stops at the end of the string.
    while (from < c.args.size()) {
      const size_t sp = c.args.find(' ', from);
      const std::string word = c.args.substr(from, sp - from);
      args += " " + dir.File(word);
      from = sp == std::string::npos ? c.args.size() : sp + 1;
    }
    const auto r = RunCtl(args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    for (const std::string& l : c.lines)
      EXPECT_NE(r.out.find(l), std::string::npos) << c.args << "\n" << r.out;
    for (const std::string& l : c.absent)
      EXPECT_EQ(r.out.find(l), std::string::npos) << c.args << "\n" << r.out;
  }
  // The JSON form keeps the same verdict: bytes that decode alike leave equal true and the status
  // 0, yet the record is still listed with both raw words.
  const auto j = RunCtl("--json diff " + dir.File("a.mode") + " " + dir.File("alike.mode"));
  EXPECT_EQ(j.status, 0);
  EXPECT_NE(j.out.find("\"equal\":true"), std::string::npos) << j.out;
  EXPECT_NE(j.out.find("\"raw\":true,\"a\":\"3F 00 00 00\",\"b\":\"3F 00 00 01\",\"shown\":\"50\""),
            std::string::npos)
      << j.out;
}

}  // namespace
}  // namespace rb482

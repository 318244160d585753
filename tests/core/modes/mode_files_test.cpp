// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/modes/mode_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/link/device.h"
#include "core/link/recording_transport.h"
#include "core/link/recording_view.h"
#include "core/model/atomic_file.h"
#include "core/model/byte_order.h"
#include "core/model/param_model.h"
#include "core/model/texts.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace rb482 {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// A file as a processor of `model` would have written it: version, then a block whose
// input source byte is `source` and whose other bytes follow a pattern.
std::vector<uint8_t> ModeFileBytes(int32_t version, uint8_t source = 0,
                                   size_t size = kModeFileSize) {
  // The file starts with the 60 identity bytes, whose first four hold the version that
  // ReadModeFile checks. Everything from offset 60 on belongs to the block.
  Identity id = DefaultIdentity();
  id.SetCommandSetVersion(version);
  id.SetModelName("RB482");
  std::vector<uint8_t> f(id.bytes.begin(), id.bytes.end());
  // The product wraps modulo 256: byte 0 is 3, byte 36 is 255 and byte 37 is 6. As 7 is odd, 256
  // neighbouring bytes all differ, so a block loaded at a slightly wrong offset cannot compare
  // equal.
  for (size_t i = 0; i < kBlockSize; ++i) f.push_back(uint8_t(i * 7 + 3));
  f[kIdentitySize + kInputSourceAddr] = source;
  // The source byte is set before this cut, while the vector still has its full length, so the
  // index is valid even when `size` is 60. A smaller size drops the tail, a larger one appends
  // 0xEE, and the default changes nothing.
  f.resize(size, 0xEE);
  return f;
}

// `mode` counts from zero, so a name starting with m4 gives 3; -1 means that the name designates
// no mode.
struct DesignationCase {
  const char* path;
  int mode;
};

class Designation : public testing::TestWithParam<DesignationCase> {};

// Only the last path component counts. It must start with m or M and a digit from 1 to 4, and
// whatever follows the digit is ignored.
TEST_P(Designation, ComesFromTheStartOfTheFileName) {
  EXPECT_EQ(DesignatedModeFromPath(GetParam().path), GetParam().mode) << GetParam().path;
}

// The refused names show the limits: digits 0 and 5 are out of range, "party m4" and "am4" have
// the mark too late, and "/m4.d/preset.mode" has it only in the folder.
INSTANTIATE_TEST_SUITE_P(
    Names, Designation,
    testing::Values(DesignationCase{"/home/u/m4", 3}, DesignationCase{"/home/u/M4.mode", 3},
                    DesignationCase{"M4 party.mode", 3}, DesignationCase{"m1x.MODE", 0},
                    DesignationCase{"/x/M2.backup.mode", 1}, DesignationCase{"/x/m3", 2},
                    DesignationCase{"/x/party m4.mode", -1}, DesignationCase{"/x/am4.mode", -1},
                    DesignationCase{"/x/.mode", -1}, DesignationCase{"/x/m5.mode", -1},
                    DesignationCase{"/x/m0.mode", -1}, DesignationCase{"/x/m.mode", -1},
                    DesignationCase{"/m4.d/preset.mode", -1}, DesignationCase{"", -1}));

TEST(ModeFile, HoldsTheHeaderAndTheBlockWithTheImageOverItsStart) {
  TempDir dir;
  Device dev;
  dev.identity.SetCommandSetVersion(23);
  dev.identity.SetModelName("RB482");
  // Only the image is edited here, so the value can reach the file only if the save first copies
  // the image over the start of the block.
  dev.param.image[0] = 0xA1;  // an edited band not yet in the block
  dev.param.image[kImageSize - 1] = 0xA2;
  // This byte lies beyond the image, so it has to come from the block itself.
  dev.param.block[kBlockSize - 1] = 0xB3;
  const std::string path = dir.File("preset.mode");
  ASSERT_TRUE(WriteModeFile(dev, path));
  const std::vector<uint8_t> f = ReadBytes(path);
  ASSERT_EQ(f.size(), 3970u);
  // The version is little-endian, so 23 is stored as 17 00 00 00; the model name follows as ASCII
  // with a terminating zero.
  EXPECT_EQ(HexBytes(std::span(f).first(10)), "17 00 00 00 52 42 34 38 32 00");
  // Offsets 58 and 59 end the header and offset 60 is the first block byte, which pins the
  // boundary between the two.
  EXPECT_EQ(HexBytes(std::span(f).subspan(58, 3)), "00 00 A1");
  EXPECT_EQ(f[60 + kImageSize - 1], 0xA2);
  EXPECT_EQ(f[3969], 0xB3);
  EXPECT_EQ(dev.param.block[0], 0xA1);  // the block now matches the saved image
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"preset.mode"});  // no temporary left
}

TEST(ModeFile, RoundTripRestoresTheBlock) {
  TempDir dir;
  Device a;
  a.identity.SetCommandSetVersion(23);
  for (size_t i = 0; i < kBlockSize; ++i) a.param.block[i] = uint8_t(i * 13);
  // The loading device is an RB482 and loading may change the source byte. The value 11 passes
  // unchanged there, so the blocks can be compared whole.
  a.param.block[kInputSourceAddr] = 11;
  // The save lays the image over the block, so the image must first be decoded from the pattern;
  // otherwise stale image bytes would replace the start of the pattern.
  DecodeDeviceBlock(a.param);
  ASSERT_TRUE(WriteModeFile(a, dir.File("a.mode")));
  Device b;
  b.identity.SetModelName("RB482");
  ASSERT_TRUE(ReadModeFile(b, dir.File("a.mode")));
  EXPECT_EQ(b.param.block, a.param.block);
  EXPECT_EQ(b.param.image, a.param.image);
  EXPECT_EQ(b.identity.ModelName(), "RB482");  // the header is not applied
  // 17 is the version a new Device starts with. The load is accepted all the same, because the
  // file's version is what gets checked, not the device's.
  EXPECT_EQ(b.identity.CommandSetVersion(), 17);
}

class WrongVersion : public testing::TestWithParam<std::vector<uint8_t>> {};

// Each parameter replaces the first bytes of an otherwise valid, full-length file, so the version
// is the only reason left for a refusal.
TEST_P(WrongVersion, IsRefusedAndChangesNothing) {
  TempDir dir;
  std::vector<uint8_t> f = ModeFileBytes(23);
  const std::vector<uint8_t>& head = GetParam();
  std::copy(head.begin(), head.end(), f.begin());
  if (head.size() < 4) f.resize(head.size());  // the file ends inside the version
  WriteBytes(dir.File("x.mode"), f);
  Device dev;
  // Image and block now disagree in this byte. A load that decoded the block before refusing the
  // file would overwrite it and be noticed.
  dev.param.image[5] = 0x42;
  const auto block = dev.param.block;
  const auto image = dev.param.image;
  EXPECT_FALSE(ReadModeFile(dev, dir.File("x.mode")));
  EXPECT_EQ(dev.param.block, block);
  EXPECT_EQ(dev.param.image, image);
}

// The headers are 17, 23 in big-endian order, 24, and 0x01000017, which has the right low byte but
// a wrong high one. The last two end before the four version bytes are complete.
INSTANTIATE_TEST_SUITE_P(Headers, WrongVersion,
                         testing::Values(std::vector<uint8_t>{0x11, 0x00, 0x00, 0x00},
                                         std::vector<uint8_t>{0x00, 0x00, 0x00, 0x17},
                                         std::vector<uint8_t>{0x18, 0x00, 0x00, 0x00},
                                         std::vector<uint8_t>{0x17, 0x00, 0x00, 0x01},
                                         std::vector<uint8_t>{0x17, 0x00},  // cut short
                                         std::vector<uint8_t>{}));

TEST(ModeFile, MissingOrUnreadableFileIsRefused) {
  TempDir dir;
  Device dev;
  const auto block = dev.param.block;
  EXPECT_FALSE(ReadModeFile(dev, dir.File("missing.mode")));
  EXPECT_FALSE(ReadModeFile(dev, dir.path()));  // a folder
  EXPECT_EQ(dev.param.block, block);
}

// `why` is the reason ReadModeFile reports through its optional third argument; it is set on
// success too, as kApplied.
struct LengthCase {
  size_t size;
  bool loads;
  ModeFileCheck why;
};

class FileLength : public testing::TestWithParam<LengthCase> {};

// One size rule: a short file would mix two settings, a long one is no mode file; either is
// refused whole and the block stays as it was.
TEST_P(FileLength, OnlyACompleteFileReplacesTheBlock) {
  TempDir dir;
  const std::vector<uint8_t> f = ModeFileBytes(23, 0, GetParam().size);
  WriteBytes(dir.File("x.mode"), f);
  Device dev;  // model "Unknown": the source byte is kept
  // A uniform fill makes even a partly copied block visible, since the file's bytes follow a
  // different pattern.
  dev.param.block.fill(0x5A);
  // No case expects kUnreadable, so the comparison below passes only if ReadModeFile really stores
  // a result.
  ModeFileCheck why = ModeFileCheck::kUnreadable;
  EXPECT_EQ(ReadModeFile(dev, dir.File("x.mode"), &why), GetParam().loads);
  EXPECT_EQ(why, GetParam().why);
  for (size_t i = 0; i < kBlockSize; ++i) {
    const uint8_t want = GetParam().loads ? f[kIdentitySize + i] : 0x5A;
    ASSERT_EQ(dev.param.block[i], want) << "block byte " << i;
  }
  if (GetParam().loads) {
    EXPECT_EQ(dev.param.image[100], dev.param.block[100]);  // decoded into the image
  }
}

// With a 60-byte header and a 3910-byte block, 60 is a header alone, 61 adds one block byte, and
// 3969 and 3971 miss the full 3970 by one on either side.
INSTANTIATE_TEST_SUITE_P(Sizes, FileLength,
                         testing::Values(LengthCase{60, false, ModeFileCheck::kIncomplete},
                                         LengthCase{61, false, ModeFileCheck::kIncomplete},
                                         LengthCase{160, false, ModeFileCheck::kIncomplete},
                                         LengthCase{3969, false, ModeFileCheck::kIncomplete},
                                         LengthCase{3970, true, ModeFileCheck::kApplied},
                                         LengthCase{3971, false, ModeFileCheck::kTooLong},
                                         LengthCase{5000, false, ModeFileCheck::kTooLong}));

// The version refusal reads the same English sentence even when Chinese is selected, while the
// incomplete text is translated.
TEST(ModeFileText, IncompleteAndVersionTextsInBothLanguages) {
  EXPECT_EQ(ModeFileRefusalText(kEnglish, ModeFileCheck::kIncomplete), "Mode file is incomplete");
  EXPECT_EQ(ModeFileRefusalText(kChinese, ModeFileCheck::kIncomplete), "模式文件不完整");
  EXPECT_EQ(ModeFileRefusalText(kChinese, ModeFileCheck::kWrongVersion),
            "Mode file version not support!");
}

struct SourceCase {
  const char* connected_model;
  uint8_t file_source;
  uint8_t loaded_source;
};

class SourceOnLoad : public testing::TestWithParam<SourceCase> {};

// The file's own header names RB482 in every case, so differing results can come only from the
// model of the connected device.
TEST_P(SourceOnLoad, IsClampedForTheConnectedModel) {
  TempDir dir;
  WriteBytes(dir.File("x.mode"), ModeFileBytes(23, GetParam().file_source));
  Device dev;
  dev.identity.SetModelName(GetParam().connected_model);
  ASSERT_TRUE(ReadModeFile(dev, dir.File("x.mode")));
  EXPECT_EQ(dev.param.block[kInputSourceAddr], GetParam().loaded_source);
  // The decoded parameter must agree with the block byte, so the clamp has to take effect before
  // the block is decoded.
  EXPECT_EQ(DecodedInt(dev.param, 4, 45), GetParam().loaded_source);
}

// An RB482 turns 7 into 0 but keeps 6, and an RB159 turns both 7 and 12 into 11. The unlisted
// model NEW1 keeps 7 as it is.
INSTANTIATE_TEST_SUITE_P(Models, SourceOnLoad,
                         testing::Values(SourceCase{"RB159", 12, 11}, SourceCase{"RB482", 7, 0},
                                         SourceCase{"RB159", 7, 11}, SourceCase{"NEW1", 7, 7},
                                         SourceCase{"rb159", 8, 8}, SourceCase{"RB482", 6, 6}));

// Saving must never destroy the file it replaces.
class FailingSave : public testing::Test {
 protected:
  void SetUp() override {
    dev.view = &view;
    dev.identity.SetCommandSetVersion(23);
    old = ModeFileBytes(23, 5);
    WriteBytes(dir.File("keep.mode"), old);
  }
  // The path is the one the caller asked to save, so a warning that named a temporary file would
  // fail. The size assertion also guards the indexing of the first box; when it fails, it leaves
  // only this helper, not the calling test.
  void ExpectOldFileKeptAndWarned(int err, const std::string& path, const std::string& cause) {
    EXPECT_EQ(ReadBytes(dir.File("keep.mode")), old);
    ASSERT_EQ(view.Boxes().size(), 1u);
    EXPECT_EQ(view.Boxes()[0].caption, "Can't write to file");
    EXPECT_EQ(view.Boxes()[0].text,
              "Errcode=" + std::to_string(err) + ",Can't write to file:\n" + path + "\n" + cause);
    EXPECT_EQ(view.Boxes()[0].icon, BoxIcon::kWarning);
  }
  TempDir dir;
  Device dev;
  RecordingView view;
  std::vector<uint8_t> old;
};

TEST_F(FailingSave, DiskFullMidWriteKeepsTheOldFile) {
  // A file-size limit below the file's size makes the write stop part way, as a full disk
  // would; SIGXFSZ is ignored so write() reports EFBIG instead.
  struct rlimit saved;
  // The limit and the signal disposition apply to the whole process, so both are saved here and
  // put back after the one call under test.
  getrlimit(RLIMIT_FSIZE, &saved);
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, which lets an ordinary process raise the
  // soft one again afterwards.
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool ok = WriteModeFile(dev, dir.File("keep.mode"));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  // The result is checked only after the limit is restored, so the test framework's own output is
  // not subject to it.
  EXPECT_FALSE(ok);
  ExpectOldFileKeptAndWarned(EFBIG, dir.File("keep.mode"), "The file would be too large.");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"keep.mode"});  // temporary removed
}

// As an ordinary user (as root the save runs in a child that has given up root): the
// save's result and the warning it showed, one per line.
std::optional<std::string> SaveUnprivileged(Device& dev, RecordingView& view, TempDir& dir) {
  return testing_support::RunUnprivileged({dir.path(), dir.File("keep.mode")}, [&] {
    const bool ok = WriteModeFile(dev, dir.File("keep.mode"));
    // The outcome is flattened into a string because boxes recorded in a child process would not
    // appear in the parent's view.
    return std::string(ok ? "saved" : "refused") + "\n" +
           (view.Boxes().empty() ? std::string() : view.Boxes()[0].text);
  });
}

// Builds the expected text in the layout SaveUnprivileged returns: the result word, a line break,
// then the text of the warning box.
std::string Refusal(int err, const std::string& path) {
  return "refused\nErrcode=" + std::to_string(err) + ",Can't write to file:\n" + path +
         "\nProbaby it is write protected.";
}

// The folder stays writable here, and renaming over a file needs write permission only on the
// folder. A save relying on rename alone would therefore succeed, so the refusal must come from
// the file's own permissions.
TEST_F(FailingSave, WriteProtectedFileIsRefused) {
  chmod(dir.File("keep.mode").c_str(), 0444);
  const auto r = SaveUnprivileged(dev, view, dir);
  ASSERT_TRUE(r) << "could not run the save as an ordinary user";
  EXPECT_EQ(*r, Refusal(EACCES, dir.File("keep.mode")));
  EXPECT_EQ(ReadBytes(dir.File("keep.mode")), old);
}

// Without write permission on the folder no temporary can be created in it, so the save has to
// stop before the old file is touched.
TEST_F(FailingSave, ReadOnlyFolderKeepsTheOldFile) {
  chmod(dir.path().c_str(), 0555);
  const auto r = SaveUnprivileged(dev, view, dir);
  ASSERT_TRUE(r) << "could not run the save as an ordinary user";
  EXPECT_EQ(*r, Refusal(EACCES, dir.File("keep.mode")));
  EXPECT_EQ(ReadBytes(dir.File("keep.mode")), old);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"keep.mode"});  // no temporary left
}

// The warning must carry the full path that was asked for, and the unrelated keep.mode must stay
// as it was.
TEST_F(FailingSave, MissingFolderIsReported) {
  const std::string path = dir.File("no-such-folder/x.mode");
  EXPECT_FALSE(WriteModeFile(dev, path));
  ExpectOldFileKeptAndWarned(ENOENT, path, "The folder does not exist.");
}

TEST(ModeFile, SavesUnderTheLongestNameTheFolderAllows) {
  TempDir dir;
  // 250 letters and the five of ".mode" reach the usual 255-byte limit for one name. A temporary
  // named by adding a suffix to the target's name would exceed it and make the save fail.
  const std::string path = dir.File(std::string(250, 'n') + ".mode");  // 255 bytes
  Device dev;
  ASSERT_TRUE(WriteModeFile(dev, path));
  EXPECT_EQ(ReadBytes(path).size(), 3970u);
  EXPECT_EQ(dir.Names().size(), 1u);
}

TEST(ModeFile, SaveReplacesTheOldContentAndKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.File("p.mode");
  WriteBytes(path, {1, 2, 3});
  // The mode is set explicitly so that the umask has no say. A replacement file gets permissions
  // of its own when created, so the save must carry 0640 over.
  chmod(path.c_str(), 0640);
  Device dev;
  ASSERT_TRUE(WriteModeFile(dev, path));
  EXPECT_EQ(ReadBytes(path).size(), 3970u);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask removes the file type bits and leaves the nine permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace rb482

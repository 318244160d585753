// SPDX-License-Identifier: GPL-3.0-or-later
// The plug key files under <documents>/482/Plug.
#include "core/plugs/key_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <pugixml.hpp>

#include "core/link/recording_view.h"
#include "support/temp_dir.h"

namespace rb482 {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

// Checks the XML key files that PlugKeyFiles keeps per plug node, working in a temporary documents
// folder. A test creates a file, changes it through the setters and reads it back by key or as raw
// bytes, so a refused call can be shown to leave the file as it was. The fixture is rebuilt for
// each test, and keys comes last because it is built from docs and view. Failures to make the
// folder are read from the recording view.
class KeyFiles : public testing::Test {
 protected:
  TempDir docs;
  RecordingView view;
  PlugKeyFiles keys{docs.path(), &view};
};

TEST_F(KeyFiles, AFreshFileHasKey1ToKey32NotLearned) {
  ASSERT_TRUE(keys.CreateKeyFile(5));
  const std::string path = docs.path() + "/482/Plug/5.xml";
  ASSERT_TRUE(fs::is_regular_file(path));
  pugi::xml_document doc;
  // pugixml drops the XML declaration by default. Without parse_declaration the first child would
  // be the root element, and the version and encoding checks would not see the declaration.
  ASSERT_TRUE(doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_declaration));
  EXPECT_STREQ(doc.first_child().attribute("version").value(), "1.0");
  EXPECT_STREQ(doc.first_child().attribute("encoding").value(), "UTF-8");
  const auto list = keys.Keys(5);
  ASSERT_EQ(list.size(), 32u);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(list[size_t(i)].index, i);
    EXPECT_EQ(list[size_t(i)].name, "Key" + std::to_string(i + 1));
    EXPECT_EQ(list[size_t(i)].status, 0);
  }
  // Indexes count from 0 and names from 1: index 31 is Key32, and 32 is already past the end.
  EXPECT_EQ(keys.GetKeyName(5, 31), "Key32");
  EXPECT_EQ(keys.GetKeyName(5, 32), "");
}

TEST_F(KeyFiles, AFileDeletedByHandComesBackFreshWhenShown) {
  ASSERT_TRUE(keys.CreateKeyFile(7));
  ASSERT_TRUE(keys.SetKeyName(7, 0, "电视开关"));
  ASSERT_TRUE(keys.SetKeyStatus(7, 0, 1));
  EXPECT_EQ(keys.Keys(7)[0].name, "电视开关");
  EXPECT_EQ(keys.Keys(7)[0].status, 1);
  fs::remove(keys.KeyFilePath(7));
  EXPECT_EQ(keys.GetKeyName(7, 0), "");  // missing: empty, and nothing is created
  EXPECT_FALSE(keys.SetKeyStatus(7, 0, 1));
  EXPECT_FALSE(keys.Exists(7));
  // Keys() creates the missing file again, so the checks that expect no file have to run before
  // it.
  const auto list = keys.Keys(7);
  ASSERT_EQ(list.size(), 32u);
  EXPECT_EQ(list[0].name, "Key1");
  EXPECT_EQ(list[0].status, 0);
}

TEST_F(KeyFiles, RenamingToAnEmptyNameIsRefusedAndTheFileStaysAsItWas) {
  ASSERT_TRUE(keys.CreateKeyFile(3));
  ASSERT_TRUE(keys.SetKeyName(3, 4, "Mute"));
  // The bytes are taken after the one valid rename, so the comparison covers just the two refused
  // calls.
  const auto before = ReadBytes(keys.KeyFilePath(3));
  EXPECT_FALSE(keys.SetKeyName(3, 4, ""));
  EXPECT_FALSE(keys.SetKeyName(3, 40, "Nowhere"));  // no such key
  EXPECT_EQ(ReadBytes(keys.KeyFilePath(3)), before);
  EXPECT_EQ(keys.GetKeyName(3, 4), "Mute");
}

TEST_F(KeyFiles, NodeIdsAreIntegersOfTheNodeRangeOnly) {
  // 0 and -1 lie below the range and 233 is the first id above it; 232 is the last that gets a
  // path.
  for (int node : {0, -1, 233, 1000}) {
    EXPECT_EQ(keys.KeyFilePath(node), "") << node;
    EXPECT_FALSE(keys.CreateKeyFile(node)) << node;
    EXPECT_FALSE(keys.DeleteKeyFile(node)) << node;
  }
  EXPECT_EQ(keys.KeyFilePath(232), docs.path() + "/482/Plug/232.xml");
}

TEST_F(KeyFiles, AnUnreadableFileChangesNothing) {
  ASSERT_FALSE(keys.KeyFilePath(9).empty());
  WriteBytes(keys.KeyFilePath(9), {'<', 'K', 'e', 'y'});
  EXPECT_EQ(keys.GetKeyName(9, 0), "");
  EXPECT_FALSE(keys.SetKeyStatus(9, 0, 1));
  EXPECT_EQ(ReadBytes(keys.KeyFilePath(9)), (std::vector<uint8_t>{'<', 'K', 'e', 'y'}));
}

TEST_F(KeyFiles, AnOversizeFileOrAFifoIsRefusedUnread) {
  ASSERT_TRUE(keys.CreateKeyFile(9));
  std::vector<uint8_t> big = ReadBytes(keys.KeyFilePath(9));
  ASSERT_EQ(keys.GetKeyName(9, 0), "Key1");
  // Still well-formed XML, but far larger than 32 keys can be.
  const std::string comment = "<!--" + std::string(70 * 1024, 'x') + "-->";
  // Appends 70 * 1024 + 7 = 71687 bytes. A comment after the root element is legal XML, so the
  // refusal comes from the size and not from a parse error.
  big.insert(big.end(), comment.begin(), comment.end());
  WriteBytes(keys.KeyFilePath(9), big);
  EXPECT_EQ(keys.GetKeyName(9, 0), "");
  EXPECT_FALSE(keys.SetKeyName(9, 0, "Fan"));
  EXPECT_EQ(ReadBytes(keys.KeyFilePath(9)), big);
  // A FIFO in its place is not waited on.
  ASSERT_FALSE(keys.KeyFilePath(10).empty());
  // Opening a FIFO for reading normally blocks until a writer appears. None does here, so a plain
  // blocking open would hang the test.
  ASSERT_EQ(mkfifo(keys.KeyFilePath(10).c_str(), 0600), 0);
  EXPECT_EQ(keys.GetKeyName(10, 0), "");
  EXPECT_FALSE(keys.SetKeyStatus(10, 0, 1));
}

TEST_F(KeyFiles, DeleteAllKeepsTheFolders) {
  ASSERT_TRUE(keys.CreateKeyFile(2));
  ASSERT_TRUE(keys.CreateKeyFile(3));
  fs::create_directories(keys.Folder() + "/old");
  WriteBytes(keys.Folder() + "/old/x.txt", {1});
  EXPECT_TRUE(keys.DeleteAllKeyFiles());
  EXPECT_TRUE(fs::is_directory(keys.Folder() + "/old"));
  EXPECT_TRUE(fs::is_empty(keys.Folder() + "/old"));
  EXPECT_FALSE(keys.Exists(2));
  EXPECT_FALSE(keys.Exists(3));
}

TEST_F(KeyFiles, AFolderThatCannotBeMadeShowsTheBox) {
  WriteBytes(docs.File("482"), {1});  // a file where the folder should be
  EXPECT_FALSE(keys.CreateKeyFile(2));
  ASSERT_FALSE(view.Boxes().empty());
  EXPECT_EQ(view.Boxes()[0].text, "创建Key目录失败!");
  EXPECT_EQ(view.Boxes()[0].caption, "");
}

TEST(KeyReports, LearningStatuses) {
  EXPECT_STREQ(KeyReportFor(2).text, "准备就绪，请按下遥控器按键");
  EXPECT_EQ(KeyReportFor(2).close_after_ms, -1);
  EXPECT_TRUE(KeyReportFor(3).learned);
  EXPECT_EQ(KeyReportFor(3).rgb, 0xFF00D2u);
  EXPECT_TRUE(KeyReportFor(4).cancel_pending_open);
  EXPECT_TRUE(KeyReportFor(6).close_now);
  EXPECT_EQ(KeyReportFor(7).close_after_ms, 1000);
  // An unknown status has a null text, so a caller must test the pointer before using it.
  EXPECT_EQ(KeyReportFor(99).text, nullptr);
}

}  // namespace
}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/modes/machine_modes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/link/device.h"
#include "core/link/recording_transport.h"
#include "core/link/recording_view.h"
#include "core/model/texts.h"
#include "core/modes/mode_files.h"
#include "support/linked_device.h"
#include "support/temp_dir.h"

namespace rb482 {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Runs the machine mode commands, the mode file commands and the exit question against a recording
// link and a recording view. A test sets fields of dev, queues answers for the boxes it expects,
// calls a command, then checks the outcome, the boxes and popups, and the bytes sent. These
// recordings grow through a test, so later counts include earlier calls. Opening a mode file can
// leave a designated mode in dev, which StoreIntoDesignatedMode then uses up. The zero delays here
// keep the commands' waits from slowing the tests.
constexpr ModeDelays kFast{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                           std::chrono::milliseconds(0)};

// LinkedDevice supplies dev, view and Sent(), so every test starts from its own connected device.
class MachineModes : public testing::Test, protected testing_support::LinkedDevice {
 protected:
  void SetUp() override {
    // Mode files written under version 23 can be opened again; a test below switches to 17 to have
    // one refused.
    dev.identity.SetCommandSetVersion(23);
    dev.identity.SetModelName("RB482");
  }
  using Lines = std::vector<std::string>;
};

struct QuestionCase {
  int lang;
  // Counted from zero, while the texts count from one: mode 1 is shown as "mode 2" and sent as 01.
  int mode;
  const char* load_question;
  const char* save_question;
  const char* title;
  const char* saving_popup;
};

class ModeQuestions : public MachineModes, public testing::WithParamInterface<QuestionCase> {};

TEST_P(ModeQuestions, LoadAsksOnlyWhenChangedAndNoStops) {
  const QuestionCase& c = GetParam();
  dev.language = c.lang;
  // With no change pending the load goes out at once, and it is the one line counted at the end.
  EXPECT_EQ(LoadMachineMode(dev, c.mode, kFast), ModeOutcome::kSent);  // unchanged: no box
  EXPECT_TRUE(view.Boxes().empty());
  dev.link.settings_changed = true;
  // The answer has to be queued before the call, because the question is answered inside it.
  view.QueueAnswer(BoxAnswer::kNo);
  EXPECT_EQ(LoadMachineMode(dev, c.mode, kFast), ModeOutcome::kDeclined);
  ASSERT_EQ(view.Boxes().size(), 1u);
  EXPECT_EQ(view.Boxes()[0].text, c.load_question);
  EXPECT_EQ(view.Boxes()[0].caption, c.title);
  EXPECT_EQ(view.Boxes()[0].buttons, BoxButtons::kYesNo);
  EXPECT_EQ(Sent().size(), 1u);  // only the first load went out
}

TEST_P(ModeQuestions, SaveAsksThenStoresAndShowsThePopup) {
  const QuestionCase& c = GetParam();
  dev.language = c.lang;
  dev.link.settings_changed = true;
  // Two answers for two saves, used in order: the No must send nothing and keep the change flag,
  // the Yes goes through.
  view.QueueAnswer(BoxAnswer::kNo);
  view.QueueAnswer(BoxAnswer::kYes);
  EXPECT_EQ(SaveMachineMode(dev, c.mode, kFast), ModeOutcome::kDeclined);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(dev.link.settings_changed);
  EXPECT_EQ(SaveMachineMode(dev, c.mode, kFast), ModeOutcome::kSent);
  ASSERT_EQ(view.Boxes().size(), 2u);
  // Index 1, as the declined save has already shown the box at index 0.
  EXPECT_EQ(view.Boxes()[1].text, c.save_question);
  EXPECT_EQ(view.Boxes()[1].caption, c.title);
  EXPECT_EQ(view.Boxes()[1].icon, BoxIcon::kQuestion);
  // Command byte 04 stores, followed by the mode index, so mode 1 gives "04 01".
  EXPECT_EQ(Sent(), Lines{"04 0" + std::to_string(c.mode)});
  EXPECT_FALSE(dev.link.settings_changed);  // closing now asks nothing
  // No answer is queued for this call: with the change flag cleared, the prompt returns kClose
  // without a box.
  EXPECT_EQ(ExitPrompt(dev), ExitChoice::kClose);
  EXPECT_EQ(dev.current_mode, c.mode);
  ASSERT_EQ(view.Infos().size(), 1u);
  EXPECT_EQ(view.Infos()[0].text, c.saving_popup);
  EXPECT_EQ(view.Infos()[0].milliseconds, 2500);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ModeQuestions,
    testing::Values(QuestionCase{kEnglish, 1, "Setting changed ! Are you sure load mode2?",
                                 "Save to machine mode 2?", "Information", "Saving Mode 2 ……"},
                    QuestionCase{kChinese, 3, "参数已更改，确定要直接载入模式四?",
                                 "确定要保存至机器模式四?", "信息", "正在储存模式四,请稍等"}));

TEST_F(MachineModes, LoadAndResetPauseThePollAndSendTheModeClamped) {
  // Filled with a value other than zero, so that the check below proves the load cleared the old
  // status.
  dev.status.fill(7);
  dev.link.status_polling = true;
  EXPECT_EQ(LoadMachineMode(dev, 2, kFast), ModeOutcome::kSent);
  EXPECT_EQ(dev.current_mode, 2);
  EXPECT_FALSE(dev.link.status_polling);
  EXPECT_EQ(dev.status, StatusRecord{});
  // The mode is clamped to 0..3: the 9 here goes out as 03, and the -1 below as 00.
  EXPECT_EQ(ResetMachineMode(dev, 9, kFast), ModeOutcome::kSent);
  EXPECT_EQ(LoadMachineMode(dev, -1, kFast), ModeOutcome::kSent);
  EXPECT_EQ(Sent(), (Lines{"05 02", "06 03", "05 00"}));
  EXPECT_TRUE(view.Boxes().empty());
}

TEST_F(MachineModes, NetworkFormCarriesTheChannelByte) {
  RecordingTransport net(true);
  // Takes the place of the fixture's transport, so the bytes are read from net and not through
  // Sent().
  dev.link.transport = &net;
  dev.link.network_mode = true;
  LoadMachineMode(dev, 1, kFast);
  ASSERT_EQ(net.Sent().size(), 1u);
  // The same load command as on the other link, 05 01, with 81 in front.
  EXPECT_EQ(HexBytes(net.Sent()[0].bytes), "81 05 01");
}

TEST_F(MachineModes, CommandsWhileDisconnectedDoNothing) {
  dev.link.connected = false;
  // Set so that a command which asked its question before checking the connection would show a box
  // and fail the test.
  dev.link.settings_changed = true;
  EXPECT_EQ(LoadMachineMode(dev, 1, kFast), ModeOutcome::kNotConnected);
  EXPECT_EQ(SaveMachineMode(dev, 1, kFast), ModeOutcome::kNotConnected);
  EXPECT_EQ(ResetMachineMode(dev, 1, kFast), ModeOutcome::kNotConnected);
  EXPECT_TRUE(view.Boxes().empty());
  EXPECT_TRUE(view.Infos().empty());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MachineModes, FileCommandsNeedAProcessor) {
  TempDir dir;
  dev.link.connected = false;
  dev.language = kChinese;
  EXPECT_EQ(OpenModeFile(dev, dir.File("m1.mode")), FileOutcome::kNotConnected);
  EXPECT_EQ(SaveModeFile(dev, dir.File("m1.mode")), FileOutcome::kNotConnected);
  ASSERT_EQ(view.Infos().size(), 2u);
  EXPECT_EQ(view.Infos()[0].text, "请先连接设备!");
  EXPECT_EQ(view.Infos()[0].milliseconds, 1100);
  // The save must be turned down before it creates a file.
  EXPECT_TRUE(dir.Names().empty());
}

TEST_F(MachineModes, OpenedFileDesignatesItsModeAndTheWriteBackStoresIt) {
  TempDir dir;
  ASSERT_TRUE(WriteModeFile(dev, dir.File("M3 evening.mode")));
  // Makes the block differ from the file, so the check after opening shows that the file's
  // contents replaced it.
  dev.param.block[100] = 0x77;  // changed since saving
  EXPECT_EQ(OpenModeFile(dev, dir.File("M3 evening.mode")), FileOutcome::kDone);
  EXPECT_NE(dev.param.block[100], 0x77);
  // The name starts with M3, which is mode index 2.
  EXPECT_EQ(dev.designated_mode, 2);
  EXPECT_TRUE(Sent().empty());  // writing the block is the write-back's job

  StoreIntoDesignatedMode(dev, kFast);
  // Two commands for the designated mode, in this order: 03 and then 04, the store.
  EXPECT_EQ(Sent(), (Lines{"03 02", "04 02"}));
  EXPECT_EQ(dev.current_mode, 2);
  EXPECT_EQ(dev.designated_mode, -1);
  StoreIntoDesignatedMode(dev, kFast);  // consumed once
  EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(MachineModes, RefusedFileShowsTheVersionBoxAndDesignatesNothing) {
  TempDir dir;
  // Set before writing, so the file is made under a command set version that opening refuses.
  dev.identity.SetCommandSetVersion(17);
  ASSERT_TRUE(WriteModeFile(dev, dir.File("m2.mode")));
  // Starts from a real mode, so the -1 below shows that a refusal clears an earlier designation;
  // otherwise the store at the end would go to mode 1.
  dev.designated_mode = 1;
  const auto block = dev.param.block;
  EXPECT_EQ(OpenModeFile(dev, dir.File("m2.mode")), FileOutcome::kRefused);
  EXPECT_EQ(dev.designated_mode, -1);
  EXPECT_EQ(dev.param.block, block);
  ASSERT_EQ(view.Boxes().size(), 1u);
  EXPECT_EQ(view.Boxes()[0].text, "Mode file version not support!");
  EXPECT_EQ(view.Boxes()[0].caption, "Info");
  EXPECT_EQ(view.Boxes()[0].icon, BoxIcon::kInfo);
  StoreIntoDesignatedMode(dev, kFast);
  EXPECT_TRUE(Sent().empty());
}

// A truncated copy of a good file would push a mix of two settings: refused whole.
TEST_F(MachineModes, ShortFileIsRefusedAsIncompleteInBothLanguages) {
  TempDir dir;
  ASSERT_TRUE(WriteModeFile(dev, dir.File("m3.mode")));
  auto bytes = ReadBytes(dir.File("m3.mode"));
  // A whole file is 3970 bytes, so this keeps just its beginning.
  bytes.resize(160);
  WriteBytes(dir.File("m3.mode"), bytes);
  const auto block = dev.param.block;
  for (int lang : {kEnglish, kChinese}) {
    dev.language = lang;
    EXPECT_EQ(OpenModeFile(dev, dir.File("m3.mode")), FileOutcome::kRefused);
  }
  // Unchanged after both attempts: the length has to be judged before anything is copied into the
  // block.
  EXPECT_EQ(dev.param.block, block);
  EXPECT_EQ(dev.designated_mode, -1);
  ASSERT_EQ(view.Boxes().size(), 2u);
  EXPECT_EQ(view.Boxes()[0].text, "Mode file is incomplete");
  EXPECT_EQ(view.Boxes()[1].text, "模式文件不完整");
  // The caption stays "Info" in Chinese too; only the text is translated.
  EXPECT_EQ(view.Boxes()[1].caption, "Info");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MachineModes, SaveModeFileStoresIntoTheCurrentModeThenWrites) {
  TempDir dir;
  dev.current_mode = 3;
  dev.link.settings_changed = true;
  EXPECT_EQ(SaveModeFile(dev, dir.File("name.mode")), FileOutcome::kDone);
  // The store goes to the processor's current mode, 3, whatever the file is called.
  EXPECT_EQ(Sent(), Lines{"04 03"});
  EXPECT_FALSE(dev.link.settings_changed);
  EXPECT_EQ(ReadBytes(dir.File("name.mode")).size(), 3970u);
  // A failed write still stored the mode and reports the failure.
  EXPECT_EQ(SaveModeFile(dev, dir.File("none/name.mode")), FileOutcome::kFailed);
  // The second 04 03 comes from the failed save: the directory "none" doesn't exist, but the store
  // is sent before the file is written, so a failure here doesn't undo it.
  EXPECT_EQ(Sent(), (Lines{"04 03", "04 03"}));
  EXPECT_EQ(view.Boxes().back().caption, "Can't write to file");
}

TEST_F(MachineModes, DocumentOpenChecksExistenceAndExtension) {
  TempDir dir;
  // An upper-case extension has to be accepted as well.
  ASSERT_TRUE(WriteModeFile(dev, dir.File("M1.MODE")));
  WriteBytes(dir.File("m1.txt"), {1});
  EXPECT_EQ(OpenModeDocument(dev, dir.File("gone.mode")), FileOutcome::kFailed);
  ASSERT_EQ(view.Boxes().size(), 1u);
  // This text is Chinese while the wrong-extension box below is English, with no change of
  // language in between.
  EXPECT_EQ(view.Boxes()[0].text, "文件不存在！");
  EXPECT_EQ(view.Boxes()[0].caption, "文件打开错误");
  EXPECT_EQ(OpenModeDocument(dev, dir.File("m1.txt")), FileOutcome::kFailed);
  ASSERT_EQ(view.Boxes().size(), 2u);
  EXPECT_EQ(view.Boxes()[1].text, "Not a mode file (*.mode): " + dir.File("m1.txt"));
  EXPECT_EQ(OpenModeDocument(dev, dir.File("M1.MODE")), FileOutcome::kDone);
  EXPECT_EQ(dev.designated_mode, -1);  // this path designates nothing
  dev.link.connected = false;
  EXPECT_EQ(OpenModeDocument(dev, dir.File("M1.MODE")), FileOutcome::kNotConnected);
  // Still two: being disconnected is reported through the outcome, without another box.
  EXPECT_EQ(view.Boxes().size(), 2u);
}

struct ExitCase {
  int lang;
  BoxAnswer answer;
  ExitChoice choice;
  const char* text;
  const char* title;
};

class ExitQuestion : public MachineModes, public testing::WithParamInterface<ExitCase> {};

// ExitPrompt only turns the answer into a choice; storing and writing are done by SaveOnExit,
// tested below.
TEST_P(ExitQuestion, MapsTheAnswer) {
  const ExitCase& c = GetParam();
  dev.language = c.lang;
  dev.link.settings_changed = true;
  view.QueueAnswer(c.answer);
  EXPECT_EQ(ExitPrompt(dev), c.choice);
  ASSERT_EQ(view.Boxes().size(), 1u);
  EXPECT_EQ(view.Boxes()[0].text, c.text);
  EXPECT_EQ(view.Boxes()[0].caption, c.title);
  EXPECT_EQ(view.Boxes()[0].buttons, BoxButtons::kYesNoCancel);
}

constexpr const char* kExitEn = "parameter value is changed, do you want save it ?";
constexpr const char* kExitZh =
    "参数已改动，请问是否需要保存?\r\n提示：保存成电脑文件并同时保存至机器的当前模式";

// Each answer appears once, with the Chinese texts checked on the Cancel row.
INSTANTIATE_TEST_SUITE_P(
    Answers, ExitQuestion,
    testing::Values(ExitCase{kEnglish, BoxAnswer::kYes, ExitChoice::kSave, kExitEn, "Save?"},
                    ExitCase{kEnglish, BoxAnswer::kNo, ExitChoice::kClose, kExitEn, "Save?"},
                    ExitCase{kChinese, BoxAnswer::kCancel, ExitChoice::kCancel, kExitZh, "保存?"}));

TEST_F(MachineModes, ExitSaveStoresAndWritesTheFile) {
  TempDir dir;
  dev.current_mode = 1;
  // True here goes with both effects checked below: the store into current mode 1 and a complete
  // file.
  EXPECT_TRUE(SaveOnExit(dev, dir.File("preset.mode")));
  EXPECT_EQ(Sent(), Lines{"04 01"});
  EXPECT_EQ(ReadBytes(dir.File("preset.mode")).size(), 3970u);
}

// After an incomplete read the image holds defaults where the processor's values did not
// arrive: saving it as a file asks first, and No saves (and stores) nothing.
TEST_F(MachineModes, SavingAnIncompleteReadAsksFirst) {
  TempDir dir;
  dev.image_incomplete = true;
  view.QueueAnswer(BoxAnswer::kNo);
  EXPECT_EQ(SaveModeFile(dev, dir.File("a.mode")), FileOutcome::kFailed);
  ASSERT_EQ(view.Boxes().size(), 1u);
  EXPECT_EQ(view.Boxes()[0].text,
            "The last read was incomplete: some values are defaults, not the processor's. "
            "Save anyway?");
  // The question comes before the store command, so a No leaves both the processor and the
  // directory as they were.
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(dir.Names().empty());
  // The first answer is used up and the image is still marked incomplete, so the second save asks
  // again.
  view.QueueAnswer(BoxAnswer::kYes);
  EXPECT_EQ(SaveModeFile(dev, dir.File("a.mode")), FileOutcome::kDone);
  EXPECT_EQ(ReadBytes(dir.File("a.mode")).size(), 3970u);
}

// The pane counts modes from one: index 0 is M1 and index 3 is M4.
TEST(ModeTexts, StatusPane) {
  EXPECT_EQ(CurrentModeText(kEnglish, 0), "Current Mode:M1");
  EXPECT_EQ(CurrentModeText(kChinese, 3), "当前模式:M4");
}

}  // namespace
}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
// The output pages in the whole editor against the simulated processor, as `--simulate`
// runs it: what the processor received and what its memory holds.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "core/link/recording_transport.h"
#include "core/model/eq_banks.h"
#include "core/outputs/output_copy.h"
#include "core/outputs/output_roles.h"
#include "ui/app/editor_app.h"
#include "ui/app/ids.h"
#include "ui/app/main_view.h"
#include "ui/output/comp_page.h"
#include "ui/output/features_dlg.h"
#include "ui/output/output_page.h"
#include "ui/output/record_page.h"
#include "ui/output/surround_page.h"
#include "ui/pages/page_table.h"

namespace rb482::test {
namespace {

// Runs the whole editor in simulate mode and checks page edits at the far end, in the requests the
// simulated processor got and in the block it holds. SetUp starts the editor with its settings in
// a temporary directory, arranges automatic answers for message boxes and waits for the first
// device refresh, so a test begins with loaded values. Writes may arrive some time after the edit,
// so the checks on the processor poll with a timeout.
class OutputE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    EditorOptions opt;
    opt.simulate = true;
    opt.settings_file = dir_.path() + "/profile.ini";
    editor_ = std::make_unique<Editor>(opt, EditorPageTable());
    QString error;
    ASSERT_TRUE(editor_->Start(error)) << error.toStdString();
    frame_ = editor_->Frame();
    // A box with only an OK button gets OK and every other box gets Yes, so no test waits for a
    // user. The Yes is what turns relinking into a copy in the first test.
    frame_->View()->SetBoxHook([](const QString&, const QString&, BoxButtons b, BoxIcon) {
      return b == BoxButtons::kOk ? BoxAnswer::kOk : BoxAnswer::kYes;
    });
    frame_->show();
    // The spy is connected before the timer starts, so the refresh cannot pass unnoticed.
    QSignalSpy refreshed(frame_->View(), &MainView::deviceRefreshed);
    frame_->View()->StartConnectTimer();
    ASSERT_TRUE(refreshed.wait(15000));
  }
  // Searches all the requests the simulator holds, so a match proves that a payload arrived, not
  // when or how often.
  bool Received(const std::string& hex) const {
    for (const auto& r : editor_->Sim()->Requests()) {
      if (HexBytes(r) == hex) return true;
    }
    return false;
  }

  // Declared before editor_ and therefore destroyed after it, so the directory with the settings
  // file outlives the editor.
  QTemporaryDir dir_;
  std::unique_ptr<Editor> editor_;
  MainFrame* frame_ = nullptr;
};

TEST_F(OutputE2e, LinkedSendAndLinkCopyReachTheProcessor) {
  frame_->View()->ShowEditorPage(kTplOutput, 0);
  auto* page = qobject_cast<OutputPage*>(frame_->View()->CurrentPage());
  ASSERT_NE(page, nullptr);
  page->Send(1)->UserSetPos(40);  // reverb 40 % on the front pair
  // 05 and 06 are the modules of outputs 0 and 1, and 3E CC CC D0 is a float very close to 0.4.
  QTRY_VERIFY_WITH_TIMEOUT(Received("09 00 05 15 01 3E CC CC D0"), 5000);
  QTRY_VERIFY_WITH_TIMEOUT(Received("09 00 06 15 01 3E CC CC D0"), 5000);

  // Unlink, change output 0 only, link again and answer Yes: output 1 becomes a copy.
  page->Link(0)->click();
  // The slider counts tenths of a millisecond: 250 is 25 ms, at 48 samples per millisecond 1200,
  // or 04 B0. Module 06 was not touched by the slider, so its payload can only come from the copy.
  page->Delay()->UserSetPos(250);
  page->Link(0)->click();
  EXPECT_TRUE(OutputsEqual(editor_->Dev(), 0, 1));
  QTRY_VERIFY_WITH_TIMEOUT(Received("09 00 06 12 01 00 00 04 B0"), 5000);  // 25 ms
  // The processor's memory holds the same delay for both.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        // Decoding the simulator's block into a new Device keeps the check independent of the
        // editor's own state. The lambda runs again on each poll.
        Device fresh;
        fresh.param.block = editor_->Sim()->Block();
        DecodeDeviceBlock(fresh.param);
        return ReadOutputSettings(fresh, 1).delay_ms == 25.0f &&
               ReadOutputSettings(fresh, 0).delay_ms == 25.0f;
      }(),
      5000);
}

TEST_F(OutputE2e, CompressorPageDrivesTheSelectedOutput) {
  frame_->View()->ShowEditorPage(kTplComp, 0);
  auto* page = qobject_cast<CompPage*>(frame_->View()->CurrentPage());
  ASSERT_NE(page, nullptr);
  page->List()->setCurrentIndex(2);
  page->OnBox()->click();
  page->Slider(0)->UserSetPos(-20);
  QTRY_VERIFY_WITH_TIMEOUT(Received("09 00 07 1C 01 00 00 00 00"), 5000);
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        // Only the start of the record is compared: module 07 is output 2, and C1 A0 00 00 is the
        // float -20.
        for (const auto& r : editor_->Sim()->Requests()) {
          if (HexBytes(r).rfind("09 00 07 1B 07 C1 A0 00 00", 0) == 0) return true;
        }
        return false;
      }(),
      5000);
}

TEST_F(OutputE2e, RoomPlanRecordLevelAndFeaturesReachTheProcessor) {
  frame_->View()->ShowEditorPage(kTplSurround, 0);
  auto* room = qobject_cast<SurroundPage*>(frame_->View()->CurrentPage());
  ASSERT_NE(room, nullptr);
  QLineEdit* x = room->PointEdit(1, 0);  // L, 4 m room: 7 becomes +2.0
  x->setText("7");
  QTest::keyClick(x, Qt::Key_Return);
  // 0x14 is 20, the limited +2.0 m in tenths of a metre.
  QTRY_VERIFY_WITH_TIMEOUT(editor_->Sim()->Block()[kRoomAddr + 4] == 0x14, 5000);

  frame_->View()->ShowEditorPage(kTplRecord, 0);
  auto* rec = qobject_cast<RecordPage*>(frame_->View()->CurrentPage());
  ASSERT_NE(rec, nullptr);
  rec->Level()->UserSetPos(50);
  // 3F 00 00 00 is the float 0.5, the slider's 50 %.
  QTRY_VERIFY_WITH_TIMEOUT(Received("09 00 0D 0C 01 3F 00 00 00"), 5000);

  frame_->OnCommand(kCmdFeatures);
  auto* features = qobject_cast<FeaturesDlg*>(frame_->Dialogs().Find(kCmdFeatures));
  ASSERT_NE(features, nullptr);
  features->Slider(1046)->UserSetPos(120);  // the low-pass record at 868
  QTRY_VERIFY_WITH_TIMEOUT(editor_->Sim()->Block()[kSpareRecordOffset + 3] == 120, 5000);
}

}  // namespace
}  // namespace rb482::test

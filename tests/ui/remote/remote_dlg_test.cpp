// SPDX-License-Identifier: GPL-3.0-or-later
// The remote dialog and its learning window through their widgets (a recording link), and
// learning, abandoning and Apply against the simulated processor over TCP.
#include "ui/remote/remote_dlg.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QImage>
#include <QTest>

#include "support/dialog_rig.h"
#include "support/frame_fixture.h"
#include "ui/app/ids.h"

namespace rb482::test {
namespace {

// Works the remote dialog by clicks and keys and compares the frames it sends. A function button
// sends 60 with the key number and opens the learning window; a learned-key message then fills in
// the code and closes the window after a delay, while giving up before that sends 61. Fixture
// tests call Open first, which builds the frame and then the dialog on it. The last test replaces
// the recording link with a simulated processor, so codes and stored data travel over TCP.
class RemoteDlgTest : public FrameFixture {
 protected:
  void Open(bool connected = true) {
    MakeFrame(connected);
    dlg_ = std::make_unique<RemoteDlg>(*ctx_, frame_.get());
    // Stands in for the system's file dialogs and counts how often one would have opened. An empty
    // path means that the user cancelled.
    dlg_->SetFileHook([this](bool save) {
      ++file_dialogs_;
      return save ? save_path_ : load_path_;
    });
    // Shortens the time a learned code stays on screen, so that tests needn't wait for the normal
    // delay.
    dlg_->Study()->SetCloseDelayMs(50);
    dlg_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_.get()));
  }
  void TearDown() override {
    // The dialog was built on ctx_ and frame_ and must not outlive them, so it goes before the
    // base fixture is torn down.
    dlg_.reset();
    FrameFixture::TearDown();
  }

  std::unique_ptr<RemoteDlg> dlg_;
  int file_dialogs_ = 0;
  QString save_path_, load_path_;
};

TEST_F(RemoteDlgTest, FunctionSevenLearnsAndClosesAfterTheCode) {
  Open();
  EXPECT_EQ(dlg_->FunctionButton(1)->text(), "Power");
  EXPECT_EQ(dlg_->FunctionButton(25)->text(), "Down Tone");
  EXPECT_EQ(CtrlId(dlg_->FunctionButton(7)), 1605);
  EXPECT_EQ(dlg_->FunctionButton(7)->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(dlg_->FunctionButton(7), Qt::LeftButton);
  EXPECT_EQ(Sent(), std::vector<std::string>{"60 07"});
  RemoteStudyDlg* study = dlg_->Study();
  ASSERT_TRUE(study->isVisible());
  EXPECT_TRUE(study->isModal());
  EXPECT_EQ(study->FunctionText(), "Learning key:Rgith");
  // Exactly one of the two buttons is visible at a time: Abandon until a code arrives, Close
  // afterwards.
  EXPECT_TRUE(FindCtrl<QPushButton>(study, kIdStudyAbandon)->isVisible());
  EXPECT_FALSE(FindCtrl<QPushButton>(study, kIdStudyClose)->isVisible());

  // Handed straight to the view, as if the processor had reported a code. The value is shown as
  // two hex digits, so 0x0B becomes "0B".
  frame_->View()->OnMessage(kMsgLearnedKey, 0x0B, 0);
  EXPECT_EQ(study->CodeText(), "0B");
  EXPECT_EQ(study->NoticeText(), "Window will be closed!");
  EXPECT_FALSE(FindCtrl<QPushButton>(study, kIdStudyAbandon)->isVisible());
  EXPECT_TRUE(FindCtrl<QPushButton>(study, kIdStudyClose)->isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(!study->isVisible(), 2000);
  EXPECT_EQ(Sent(), std::vector<std::string>{"60 07"});  // no stop after a code
  // A code that comes after the window closed changes nothing on screen.
  frame_->View()->OnMessage(kMsgLearnedKey, 0x0C, 0);
  // The window keeps the code it closed with; 0x0C is not taken over.
  EXPECT_EQ(study->CodeText(), "0B");
}

TEST_F(RemoteDlgTest, AbandonAndEscapeStopTheLearnBeforeACode) {
  Open();
  QTest::mouseClick(dlg_->FunctionButton(3), Qt::LeftButton);
  QTest::mouseClick(FindCtrl<QPushButton>(dlg_->Study(), kIdStudyAbandon), Qt::LeftButton);
  EXPECT_FALSE(dlg_->Study()->isVisible());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"60 03", "61"}));
  // Empties the record so that the second comparison sees only the frames of the second learn. Key
  // 25 goes out as hex 19.
  rec_.Clear();
  dlg_->FunctionButton(25)->click();
  QTest::keyClick(dlg_->Study(), Qt::Key_Escape);
  EXPECT_FALSE(dlg_->Study()->isVisible());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"60 19", "61"}));
}

TEST_F(RemoteDlgTest, FilesAreRefusedWithoutAProcessorBeforeAnyFileDialog) {
  Open(false);
  dlg_->LoadFile();
  dlg_->SaveFile();
  // The connection is checked before a path is asked for, so the hook was not called once.
  EXPECT_EQ(file_dialogs_, 0);
  EXPECT_EQ(InfoText(), QStringLiteral("Connect the processor first!"));
  QTest::mouseClick(FindCtrl<QPushButton>(dlg_.get(), kIdRemoteApply), Qt::LeftButton);
  EXPECT_EQ(InfoText(), "Please connect device!");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RemoteDlgTest, SaveThenLoadARemoteFile) {
  Open();
  // Each byte holds its index plus one, so a shifted or cut file would show: remote[29] has to be
  // 30.
  for (size_t i = 0; i < kRemoteSize; ++i) dev_.remote[i] = uint8_t(i + 1);
  save_path_ = dir_.path() + "/keys.txt";  // the extension becomes "remo"
  QTest::mouseClick(FindCtrl<QPushButton>(dlg_.get(), kIdRemoteSave), Qt::LeftButton);
  EXPECT_EQ(file_dialogs_, 1);
  EXPECT_EQ(InfoText(), QStringLiteral("Remote file saved"));
  QFile f(dir_.path() + "/keys.remo");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().size(), qsizetype(kRemoteSize));
  // Clears the data in memory, so the values found after loading can only have come from the file.
  dev_.remote.fill(0);
  load_path_ = dir_.path() + "/keys.remo";
  QTest::mouseClick(FindCtrl<QPushButton>(dlg_.get(), kIdRemoteLoad), Qt::LeftButton);
  EXPECT_EQ(dev_.remote[29], 30);
  EXPECT_EQ(InfoText(), QStringLiteral("Remote file loaded"));
  ASSERT_EQ(Sent().size(), 1u);
  // Loading also sends the data to the processor. The first eight characters are three bytes: the
  // command 63, then remote[0] = 1 and remote[1] = 2.
  EXPECT_EQ(Sent()[0].substr(0, 8), "63 01 02");
  // Cancelling the file dialog does nothing; a missing file fails and changes nothing.
  load_path_.clear();
  dlg_->LoadFile();
  EXPECT_EQ(Sent().size(), 1u);
  load_path_ = dir_.path() + "/missing.remo";
  dlg_->LoadFile();
  EXPECT_EQ(InfoText(), QStringLiteral("Loading the remote file failed"));
  // A failed load leaves the earlier data in place and sends nothing, so the count stays at one.
  EXPECT_EQ(dev_.remote[29], 30);
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(RemoteDlgTest, ApplySendsTheRemoteData) {
  Open();
  QTest::mouseClick(FindCtrl<QPushButton>(dlg_.get(), kIdRemoteApply), Qt::LeftButton);
  ASSERT_EQ(Sent().size(), 1u);
  // Each byte is two digits and a space, without a space at the end: 31 bytes give 31 * 3 - 1 = 92
  // characters.
  EXPECT_EQ(Sent()[0].size(), 31u * 3 - 1);
  EXPECT_EQ(InfoText(), "Save successed !");
}

TEST_F(RemoteDlgTest, TheStatusPollRestsWhileOpen) {
  Open();
  MainView* view = frame_->View();
  EXPECT_FALSE(view->PeakEnabled());
  QTest::mouseClick(FindCtrl<QPushButton>(dlg_.get(), kIdRemoteClose), Qt::LeftButton);
  EXPECT_FALSE(dlg_->isVisible());
  EXPECT_TRUE(view->PeakEnabled());
  // Closing restores the switch as it was: off stays off.
  view->SetPeakEnabled(false);
  dlg_->show();
  dlg_->close();
  EXPECT_FALSE(view->PeakEnabled());
}

TEST_F(RemoteDlgTest, HelpShowsThePictureInEitherLanguage) {
  // Set before Open, so the dialog is built with Chinese texts and needs no language change.
  dev_.language = kChinese;
  Open();
  EXPECT_EQ(dlg_->windowTitle(), QString::fromUtf8("遥控学习"));
  EXPECT_EQ(dlg_->FunctionButton(1)->text(), QString::fromUtf8("电源开关"));
  auto* help = FindCtrl<QPushButton>(dlg_.get(), kIdRemoteHelp);
  EXPECT_EQ(help->text(), QString::fromUtf8("帮助"));
  // The height without the picture, for comparison once the help is shown.
  const int low = dlg_->height();
  help->setFocus();
  // Space presses the focused button, so the help is opened by keyboard here and closed by mouse
  // below.
  QTest::keyClick(help, Qt::Key_Space);
  EXPECT_TRUE(dlg_->HelpShown());
  // The window may take its new size only after the event loop has run, so the height is polled.
  QTRY_VERIFY(dlg_->height() > low);
  QTest::mouseClick(help, Qt::LeftButton);
  EXPECT_FALSE(dlg_->HelpShown());
  dlg_->FunctionButton(7)->click();
  EXPECT_EQ(dlg_->Study()->FunctionText(), QString::fromUtf8("您正在学习的键：向右选择"));
  for (QWidget* root : {static_cast<QWidget*>(dlg_.get()), static_cast<QWidget*>(dlg_->Study())}) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
      // Labels and other widgets that take no focus need no name here. The learning window is
      // still open at this point, so its controls count as visible.
      if (w->focusPolicy() == Qt::NoFocus || !w->isVisible()) continue;
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      ASSERT_NE(a, nullptr);
      EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << CtrlId(w);
    }
  }
}

// The help picture and the learning window in both languages; with RB482_SHOT_DIR set the
// pictures are kept there for a look.
TEST_F(RemoteDlgTest, PicturesOfTheHelpAndTheLearningWindow) {
  Open();
  const QString shots = qEnvironmentVariable("RB482_SHOT_DIR");
  for (int lang : {kChinese, kEnglish}) {
    dev_.language = lang;
    ctx_->lang.Load(lang);
    ctx_->lang.ApplyToOpenWindows();
    // The help stays shown from one language to the next, so a toggle without the check would hide
    // it in the second round.
    if (!dlg_->HelpShown()) dlg_->ToggleHelp();
    dlg_->adjustSize();
    dlg_->FunctionButton(16)->click();
    // Supplies a code so that the picture shows the window with its result.
    frame_->View()->OnMessage(kMsgLearnedKey, 0x50, 0);
    const QImage help = dlg_->grab().toImage();
    const QImage study = dlg_->Study()->grab().toImage();
    // More than eight button heights, a rough sign that the picture has added to the dialog.
    EXPECT_GT(help.height(), dlg_->FunctionButton(1)->height() * 8);
    EXPECT_FALSE(study.isNull());
    if (!shots.isEmpty()) {
      help.save(QStringLiteral("%1/remote_help_%2.png").arg(shots).arg(lang));
      study.save(QStringLiteral("%1/study_%2.png").arg(shots).arg(lang));
    }
    // Closes the learning window so that the next round can start a new learn.
    dlg_->Study()->accept();
  }
}

// Over TCP to the simulated processor, which reports a code made from the key number.
TEST(RemoteDlgE2e, LearningAbandoningAndApply) {
  sim::SimConfig cfg;
  // Long enough that the abandon below always comes before the code.
  cfg.learn_delay = std::chrono::milliseconds(600);
  DialogRig rig(cfg);
  ASSERT_TRUE(rig.ConnectNet());
  RemoteDlg dlg(rig.Ctx(), &rig.Frame());
  dlg.Study()->SetCloseDelayMs(50);
  dlg.show();
  dlg.FunctionButton(7)->click();
  EXPECT_EQ(dlg.Study()->FunctionText(), "Learning key:Rgith");
  // The code arrives over TCP after the learn delay, so it's polled for. It is stored under the
  // key's number, hence remote[7] below.
  QTRY_COMPARE_WITH_TIMEOUT(dlg.Study()->CodeText(), QString("47"), 5000);
  EXPECT_EQ(rig.Dev().remote[7], 0x47);
  QTRY_VERIFY_WITH_TIMEOUT(!dlg.Study()->isVisible(), 2000);
  EXPECT_TRUE(rig.Requested("60 07"));

  // Abandoned at once: the processor is told to stop before any code comes.
  rig.Sim().ClearRequests();
  dlg.FunctionButton(2)->click();
  QTest::mouseClick(FindCtrl<QPushButton>(dlg.Study(), kIdStudyAbandon), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(rig.Requested("61"), 5000);
  // The window still held "47" from key 7, so an empty text also shows that a new learn clears the
  // old code.
  EXPECT_TRUE(dlg.Study()->CodeText().isEmpty());

  // Changes one byte on the editor's side only. Finding it in the processor proves that Apply sent
  // the data and that it was stored at the same index.
  rig.Dev().remote[1] = 0x99;
  FindCtrl<QPushButton>(&dlg, kIdRemoteApply)->click();
  QTRY_COMPARE_WITH_TIMEOUT(int(rig.Sim().Remote()[1]), 0x99, 5000);
  EXPECT_EQ(rig.InfoText(), "Save successed !");
}

}  // namespace
}  // namespace rb482::test

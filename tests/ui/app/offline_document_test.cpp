// SPDX-License-Identifier: GPL-3.0-or-later
// Offline documents: a mode file opened without a processor is edited without a byte on
// the wire, saved exactly and atomically; a processor that connects meanwhile gets the
// question, and each answer does what it says.
#include "ui/app/offline_document.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "core/model/atomic_file.h"
#include "core/model/eq_banks.h"
#include "core/modes/mode_files.h"
#include "support/frame_fixture.h"
#include "ui/app/edit_history.h"
#include "ui/app/editor_app.h"
#include "ui/app/ribbon.h"
#include "ui/pages/page_table.h"

namespace rb482::test {
namespace {

// A mode file of the default block with CH1 EQ band 3 at 1200 Hz +4.5 dB.
std::vector<uint8_t> ModeFileBytes() {
  ParamModel m;
  BuildDefaultBlock(m);
  DecodeDeviceBlock(m);
  EncodeBandRecord(4.5f, 1200, 1.41f, 1, m.image.data() + BandRecordOffset(kFirstChannelBank, 2));
  m.image[kLocateAddr + 3] = 0x5A;  // a reserved byte nothing decodes, kept all the same
  Identity id = DefaultIdentity();
  id.SetCommandSetVersion(kAcceptedCommandSet);
  id.SetModelName("RB482");
  const auto f = BuildModeFile(id, m.block, m.image);
  return {f.begin(), f.end()};
}

std::vector<uint8_t> Bytes(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray b = f.readAll();
  return {b.begin(), b.end()};
}

void Write(const QString& path, const std::vector<uint8_t>& bytes) {
  ASSERT_EQ(WriteFileAtomic(QFile::encodeName(path).toStdString(), bytes), 0);
}

class OfflineTest : public FrameFixture {};

TEST_F(OfflineTest, EditsSendNothingAndSaveExactly) {
  MakeFrame(false);
  dev_.link.transport = &rec_;  // a link that is not connected: nothing may reach it
  const QString path = dir_.path() + "/room 3.mode";
  const std::vector<uint8_t> file = ModeFileBytes();
  Write(path, file);
  OfflineDocument& doc = *frame_->Offline();
  ASSERT_TRUE(doc.Open(path));
  EXPECT_EQ(frame_->windowTitle().toStdString(),
            "room 3.mode[*] (offline) - " + std::string(kWindowTitle));
  EXPECT_FALSE(frame_->isWindowModified());
  {
    std::lock_guard lk(dev_.model_mutex);
    EXPECT_TRUE(
        std::equal(file.begin() + kIdentitySize, file.end(), MirrorBlock(dev_.param).begin()));
  }
  // Saved unchanged, the file is what it was.
  ASSERT_TRUE(doc.Save());
  EXPECT_EQ(Bytes(path), file);
  // An edit on the ribbon, as the user makes it.
  QSlider* mic = frame_->GetRibbon()->Slider(RibbonIds(kCategoryInput).slider[0]);
  mic->setValue(mic->value() == 30 ? 31 : 30);
  QTest::qWait(kOfflineCheckMs + 100);
  EXPECT_TRUE(frame_->isWindowModified());
  EXPECT_TRUE(rec_.Sent().empty());

  ASSERT_TRUE(doc.Save());
  EXPECT_FALSE(frame_->isWindowModified());
  std::vector<uint8_t> want(file.begin(), file.begin() + kIdentitySize);
  {
    std::lock_guard lk(dev_.model_mutex);
    const BlockBytes b = MirrorBlock(dev_.param);
    want.insert(want.end(), b.begin(), b.end());
  }
  EXPECT_EQ(Bytes(path), want);

  // A save that cannot replace its target (a folder of that name, even for root) fails,
  // says so, and the document keeps its file.
  QDir(dir_.path()).mkpath("folder.mode/inside");
  mic->setValue(mic->value() + 1);
  EXPECT_FALSE(doc.SaveAs(dir_.path() + "/folder.mode"));
  ASSERT_FALSE(boxes_.empty());
  EXPECT_TRUE(boxes_.back().caption.contains("Can't write to file"));
  EXPECT_EQ(doc.Path(), QFileInfo(path).absoluteFilePath());
  EXPECT_TRUE(QFileInfo(dir_.path() + "/folder.mode/inside").isDir());
  EXPECT_EQ(Bytes(path), want);
  ASSERT_TRUE(doc.SaveAs(dir_.path() + "/copy"));
  EXPECT_TRUE(frame_->windowTitle().startsWith("copy.mode[*]"));
  EXPECT_EQ(Bytes(dir_.path() + "/copy.mode").size(), kModeFileSize);
  EXPECT_TRUE(rec_.Sent().empty());
}

// The whole editor on the simulated processor, connected after the document was edited.
class OfflineConnect : public ::testing::TestWithParam<bool> {};

TEST_P(OfflineConnect, TheQuestionOnConnectingDoesWhatItsAnswerSays) {
  const bool send = GetParam();
  QTemporaryDir dir;
  EditorOptions opt;
  opt.simulate = true;
  opt.settings_file = dir.path() + "/profile.ini";
  Editor editor(opt, EditorPageTable());
  QString error;
  ASSERT_TRUE(editor.Start(error)) << error.toStdString();
  MainFrame* frame = editor.Frame();
  std::vector<QString> asked;
  frame->View()->SetBoxHook([&](const QString& t, const QString&, BoxButtons b, BoxIcon) {
    asked.push_back(t);
    if (b == BoxButtons::kOk) return BoxAnswer::kOk;
    if (t.startsWith("Save the document")) return BoxAnswer::kNo;
    return send ? BoxAnswer::kYes : BoxAnswer::kNo;
  });
  std::vector<Difference> previewed;
  frame->Edits()->SetPreviewHook([&](const std::vector<Difference>& d, bool) {
    previewed = d;
    return true;
  });
  frame->show();
  const QString path = dir.path() + "/room.mode";
  Write(path, ModeFileBytes());
  ASSERT_TRUE(frame->Offline()->Open(path));
  const auto processor_before = editor.Sim()->Block();
  BlockBytes document;
  {
    std::lock_guard lk(editor.Dev().model_mutex);
    document = MirrorBlock(editor.Dev().param);
  }
  ASSERT_NE(document, processor_before);

  QSignalSpy refreshed(frame->View(), &MainView::deviceRefreshed);
  frame->View()->StartConnectTimer();
  QTRY_VERIFY_WITH_TIMEOUT(!asked.empty(), 15000);
  EXPECT_TRUE(asked.front().contains("room.mode")) << asked.front().toStdString();
  if (send) {
    ASSERT_FALSE(previewed.empty());
    EXPECT_EQ(previewed.front().kind, DiffKind::kBand);
    QTRY_VERIFY_WITH_TIMEOUT(editor.Sim()->Block() == document, 5000);
  } else {
    EXPECT_TRUE(previewed.empty());
    QTest::qWait(200);
    EXPECT_EQ(editor.Sim()->Block(), processor_before);
    std::lock_guard lk(editor.Dev().model_mutex);
    EXPECT_EQ(MirrorBlock(editor.Dev().param), processor_before);
  }
  EXPECT_FALSE(frame->Offline()->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(BothAnswers, OfflineConnect, ::testing::Values(true, false));

}  // namespace
}  // namespace rb482::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The record output page on a frame whose link records every payload.
#include "ui/output/record_page.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include "core/link/senders.h"
#include "support/frame_fixture.h"
#include "ui/app/ids.h"

namespace rb482::test {
namespace {

// Drives the record output page the way a user would and checks that the payload on the link, the
// decoded parameter block and the text on the page agree. The fixture fills the default block
// before it builds the frame, opens the page through the main view and borrows the view's current
// page as page_. The recorder is cleared last, so traffic from opening the page is not counted.
// Tests clear it again between steps, because Sent() otherwise still holds the earlier payloads.
class RecordTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    BuildDefaultBlock(dev_.param);
    DecodeDeviceBlock(dev_.param);
    MakeFrame(true);
    frame_->View()->ShowEditorPage(kTplRecord, 0);
    page_ = qobject_cast<RecordPage*>(frame_->View()->CurrentPage());
    ASSERT_NE(page_, nullptr);
    rec_.Clear();
  }
  RecordPage* page_ = nullptr;
};

TEST_F(RecordTest, LevelSendsAndCompressorWriteModuleThirteen) {
  page_->Level()->UserSetPos(50);
  ASSERT_EQ(Sent().size(), 1u);
  // Fourteen characters are five hex bytes: module 0D (13), parameter 0C (12) and a count of 01.
  // The value is checked through the decoded block instead.
  EXPECT_EQ(Sent()[0].substr(0, 14), "09 00 0D 0C 01");
  EXPECT_EQ(DecodedInt(dev_.param, 13, 12), 50);
  EXPECT_EQ(page_->LevelValue()->text(), "50%");

  rec_.Clear();
  page_->Send(2)->UserSetPos(30);  // echo send
  // Send(n) uses parameter 6 + n: Send(2) gives 08 here, and the refresh test below sets parameter
  // 7 for Send(1).
  EXPECT_EQ(Sent()[0].substr(0, 14), "09 00 0D 08 01");

  // Switched on first so that switching it off is a real change whatever the default is; setting
  // the same state again emits no toggled signal.
  page_->CompSwitch()->setChecked(true);
  rec_.Clear();
  page_->CompSwitch()->setChecked(false);
  // The parameter is inverted: the unchecked switch sends 1.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"09 00 0D 0B 01 00 00 00 01"}));

  rec_.Clear();
  page_->Comp(1)->UserSetPos(40);  // ratio 4:1, the other three as decoded
  EXPECT_EQ(page_->CompValue(1)->text(), "4.0:1");
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].substr(0, 14), "09 00 0D 0A 07");
  EXPECT_FLOAT_EQ(dev_.param.decoded.compressors[kCompRecord].ratio, 4.0f);
}

TEST_F(RecordTest, FiveBandsThatGoToTheRecordBankOnly) {
  EXPECT_EQ(page_->Bands()->Table()->RowCount(), 5);
  page_->Bands()->EditCell(2, kColGain, "3");
  // Without this an empty list would let the loop pass with nothing checked.
  ASSERT_FALSE(Sent().empty());
  // A band record takes 7 bytes, so band 2 starts 14 bytes into the bank; 1715 + 14 = 1729 is the
  // 06 C1 in the payload.
  for (const std::string& s : Sent()) {
    // Coefficients of module 13, or the record of band 2 of bank 15 at 1715 + 14.
    EXPECT_TRUE(s.rfind("09 00 0D", 0) == 0 || s.rfind("85 06 C1 07", 0) == 0) << s;
  }
}

TEST_F(RecordTest, BypassAndResetOfTheMainWindow) {
  frame_->OnCommand(kIdEqBypass);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"09 00 0D 05 01 00 00 00 01"}));
  EXPECT_TRUE(page_->EqBypassed());
  // The status bar's box acts on toggled: an accessibility action or a key does what a click does.
  frame_->UpdateCommandUi();
  EXPECT_TRUE(frame_->BypassBox()->isChecked());
  rec_.Clear();
  frame_->BypassBox()->toggle();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"09 00 0D 05 01 00 00 00 00"}));
  EXPECT_FALSE(page_->EqBypassed());
  page_->Bands()->EditCell(0, kColGain, "6");
  rec_.Clear();
  // Has to be set before the command, since the reset asks for confirmation while it runs.
  answer_ = BoxAnswer::kYes;
  frame_->OnCommand(kIdEqReset);
  EXPECT_EQ(Sent().size(), 10u);  // five bands: coefficients and record each
  EXPECT_EQ(page_->Bands()->Table()->Text(0, kColGain), "+0.0dB");
}

TEST_F(RecordTest, ARefreshShowsTheProcessorsValues) {
  ASSERT_TRUE(SetDspParameter(dev_, 13, 7, 140));
  page_->RefreshFromDevice();
  EXPECT_EQ(page_->Send(1)->GetPos(), 100);  // the slider stops at 100
  EXPECT_EQ(page_->SendValue(1)->text(), "140%");
  EXPECT_FALSE(page_->Send(1)->accessibleName().isEmpty());
  EXPECT_FALSE(page_->Comp(3)->accessibleName().isEmpty());
}

// A notch over a send moves the focused Rec Level, not the send under the pointer.
TEST_F(RecordTest, TheWheelGoesToTheFocusedSlider) {
  page_->Level()->setFocus();
  ASSERT_TRUE(page_->Level()->hasFocus());
  const int level = page_->Level()->GetPos();
  const int send = page_->Send(0)->GetPos();
  QWidget* under = page_->Send(0);
  const QPointF at(under->width() / 2.0, under->height() / 2.0);
  // -120 is one notch down. The event goes straight to the send, so a change of Level shows that
  // it was redirected.
  QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(under, &wheel);
  EXPECT_EQ(page_->Send(0)->GetPos(), send);
  EXPECT_NE(page_->Level()->GetPos(), level);
  EXPECT_EQ(page_->LevelValue()->text(), QStringLiteral("%1%").arg(page_->Level()->GetPos()));
}

// The captions are the language table's, in each language.
TEST_F(RecordTest, CaptionsComeFromTheLanguageTable) {
  const struct {
    int id;
    const char* zh;
    const char* en;
  } cases[] = {{1123, "直达声音量", "Direct"},
               {1132, "录音电平", "Rec Level"},
               {1005, "阀(阈)", "Threshold"},
               {1007, "衰减比例", "Decay ratio"},
               {1081, "压限启用", "Compressor Switch"}};
  // English has to come first: the frame starts in it and the command switches to the other
  // language. The frame is left in Chinese, which the accessible name check after the loop relies
  // on.
  for (int lang : {kEnglish, kChinese}) {
    if (lang == kChinese) frame_->OnCommand(kCmdLanguage);
    ASSERT_EQ(dev_.language.load(), lang);
    for (const auto& c : cases) {
      QWidget* w = FindCtrl<QWidget>(page_, c.id);
      ASSERT_NE(w, nullptr) << c.id;
      QString text;
      if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
      if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
      EXPECT_EQ(text.trimmed(), QString::fromUtf8(lang == kChinese ? c.zh : c.en)) << c.id;
    }
  }
  EXPECT_EQ(page_->Level()->accessibleName(), QString::fromUtf8("录音电平"));
}

}  // namespace
}  // namespace rb482::test

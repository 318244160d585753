// SPDX-License-Identifier: GPL-3.0-or-later
// The features dialog and the automatic subwoofer dialog on a frame whose link records every
// payload.
#include "ui/output/features_dlg.h"

#include <QTest>
#include <cstdlib>

#include "core/link/senders.h"
#include "core/model/byte_order.h"
#include "core/model/conversions.h"
#include "core/model/eq_banks.h"
#include "support/frame_fixture.h"
#include "ui/app/ids.h"

namespace rb482::test {
namespace {

// Drives the features dialog through its real sliders and boxes and compares the payloads recorded
// on the link, the text beside each control and the device image. SetUp fills the parameter block
// with defaults, decodes it and opens the dialog through the frame's command, so a test starts
// from known values. Controls are addressed by numeric id. The last test opens the small subwoofer
// dialog from this one and checks that both show the same parameters.
class FeaturesTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    BuildDefaultBlock(dev_.param);
    DecodeDeviceBlock(dev_.param);
    MakeFrame(true);
    frame_->OnCommand(kCmdFeatures);
    dlg_ = qobject_cast<FeaturesDlg*>(frame_->Dialogs().Find(kCmdFeatures));
    ASSERT_NE(dlg_, nullptr);
    ASSERT_TRUE(dlg_->isVisible());
    if (const char* dir = std::getenv("RB482_SHOT_DIR")) {
      dlg_->grab().save(QString::fromUtf8(dir) + "/features.png");
    }
    // Drops whatever was recorded while the frame and the dialog opened, so Sent() holds only what
    // the test itself causes.
    rec_.Clear();
  }
  FeaturesDlg* dlg_ = nullptr;
};

TEST_F(FeaturesTest, OpensOnceAndShowsTheProcessorsValues) {
  ASSERT_TRUE(SetDspParameter(dev_, 14, 0, 300.0));
  ASSERT_TRUE(SetDspParameter(dev_, 1, 13, 42));
  // The two values above were changed behind the open dialog. Showing it again has to reuse the
  // same object and reload it, or the sliders would keep their old positions.
  dlg_->hide();
  frame_->OnCommand(kCmdFeatures);
  EXPECT_EQ(frame_->Dialogs().Find(kCmdFeatures), dlg_);
  EXPECT_EQ(dlg_->Slider(1043)->GetPos(), 300);
  EXPECT_EQ(dlg_->ValueLabel(1043)->text(), "300Hz");
  EXPECT_EQ(dlg_->Slider(1050)->GetPos(), 42);
  EXPECT_EQ(dlg_->ValueLabel(1050)->text(), "42%");
  EXPECT_FALSE(dlg_->Slider(1052)->accessibleName().isEmpty());
}

TEST_F(FeaturesTest, SlidersAndBoxesWriteTheirParameters) {
  // The word of a value in the parameter's own conversion.
  auto word = [](uint8_t type, double v) {
    uint8_t b[4];
    StoreBe32(b, EncodeWord(type, SlotFromNumber(type, v)));
    return HexBytes(b);
  };
  const struct {
    int id, pos;
    const char* head;  // the last payload, before its word
    uint8_t type;
    const char* label;
  } kCases[] = {
      {1048, 150, "09 00 04 3E 01", kConvPercent, "150%"},
      {1059, 50, "09 00 0E 06 01", kConvPercent, "50%"},
      {1057, 5000, "09 00 0E 04 01", kConvBits, "5000Hz"},
      {1047, 12, "09 00 04 3D 01", kConvDelay, "12ms"},
      // The level record with ratio 4: word 2 = 1 - 1/4 = 0.75.
      {1052, 40, nullptr, 0, "4.0:1"},
  };
  for (const auto& c : kCases) {
    rec_.Clear();
    dlg_->Slider(c.id)->UserSetPos(c.pos);
    ASSERT_FALSE(Sent().empty()) << c.id;
    // The level record has no head here because its payload holds more than one word. It is
    // checked after the loop through Sent().back(), so it has to stay the last row.
    if (c.head) {
      EXPECT_EQ(Sent().back(), std::string(c.head) + " " + word(c.type, c.pos)) << c.id;
    }
    EXPECT_EQ(dlg_->ValueLabel(c.id)->text(), c.label) << c.id;
  }
  EXPECT_EQ(Sent().back().substr(0, 14), "09 00 04 24 07");
  // Each byte takes three characters in the hex text: five head bytes fill 15, two words fill 24,
  // so word 2 starts at 39.
  EXPECT_EQ(Sent().back().substr(39, 11), "3F 40 00 00");  // 0.75

  dlg_->Box(1045)->setChecked(true);
  // Forces the box on and forgets what that sent, so the toggle is certain to be a switch-off.
  // Parameters 60 and 104 appear as 3C and 68.
  rec_.Clear();
  dlg_->Box(1045)->toggle();  // "Mic Max Bass " off: 1 to (1, 60) and (1, 104)
  EXPECT_EQ(Sent(),
            (std::vector<std::string>{"09 00 01 3C 01 00 00 00 01", "09 00 01 68 01 00 00 00 01"}));
}

TEST_F(FeaturesTest, LowPassFrequencyWritesTheSpareMusicRecord) {
  dlg_->Slider(1046)->UserSetPos(120);
  const BandRecord r = DecodeBandRecord(dev_.param.image.data() + kSpareRecordOffset);
  EXPECT_EQ(r.freq, 120.0f);
  EXPECT_EQ(r.type, 2);
  // 03 64 is 868 in hex, the offset of the record in the block.
  EXPECT_EQ(Sent().back().substr(0, 11), "85 03 64 07");
}

TEST_F(FeaturesTest, TheAutoSubDialogDrivesAndShowsTheSameParameters) {
  QTest::mouseClick(dlg_->AutoSubButton(), Qt::LeftButton);
  AutoSubDlg* sub = dlg_->AutoSub();
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->isVisible());
  EXPECT_EQ(sub->OnBox()->isChecked(), dlg_->Box(1042)->isChecked());
  EXPECT_EQ(sub->Slider()->isEnabled(), sub->OnBox()->isChecked());
  rec_.Clear();
  // Qt signals a toggle only when the state changes, so the payload expected below depends on the
  // box starting off.
  sub->OnBox()->setChecked(true);
  EXPECT_TRUE(sub->Slider()->isEnabled());
  EXPECT_EQ(Sent().back(), "09 00 01 0C 01 00 00 00 01");
  sub->Slider()->UserSetPos(30);
  EXPECT_EQ(sub->Value()->text(), "30%");
  // 01 0D is parameter 13 of module 1, the one that slider 1050 of the features dialog shows.
  EXPECT_EQ(Sent().back().substr(0, 14), "09 00 01 0D 01");
  EXPECT_EQ(DecodedInt(dev_.param, 1, 13), 30);
  // The features dialog shows what the small one changed.
  EXPECT_TRUE(dlg_->Box(1042)->isChecked());
  EXPECT_EQ(dlg_->Slider(1050)->GetPos(), 30);
  if (const char* dir = std::getenv("RB482_SHOT_DIR")) {
    sub->grab().save(QString::fromUtf8(dir) + "/autosub.png");
  }
}

}  // namespace
}  // namespace rb482::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The music and microphone page driven through its widgets: the bytes each control sends,
// the texts it shows, the modes, the meters and the way to the effects page.
#include <QHeaderView>

#include "input_fixture.h"
#include "ui/controls/peak_meter.h"
#include "ui/controls/small_eq_panel.h"
#include "ui/input/image_button.h"

namespace rb482::test {
namespace {

using MusicPageTest = InputFixture;

// The slider position is a percentage of the row's range, so 0 gives 40ms and 100 gives 5000ms.
// One move sends two frames, to parameters 10 and 11 of module 3, with the position as a float:
// 0.0, then 3F 80 00 01, which is one bit above 1.0. The expected bytes are exact, so a change in
// how the fraction is computed fails here.
TEST_F(MusicPageTest, ReverbTimeSliderShowsFortyAndFiveThousandMilliseconds) {
  MakeFrame();
  MusicPage* p = Music(0);
  p->EffectList()->SetCurrentRow(kRowReverbTime);
  EXPECT_EQ(p->RowName()->text(), "Reverb Time");
  p->ValueSlider()->UserSetPos(0);
  EXPECT_EQ(p->ValueText()->text(), "40ms");
  EXPECT_EQ(p->EffectList()->Text(kRowReverbTime, 2), "40ms");
  p->ValueSlider()->UserSetPos(100);
  EXPECT_EQ(p->ValueText()->text(), "5000ms");
  EXPECT_EQ(Sent(), (Strings{"09 00 03 0A 01 00 00 00 00", "09 00 03 0B 01 00 00 00 00",
                             "09 00 03 0A 01 3F 80 00 01", "09 00 03 0B 01 3F 80 00 01"}));
}

// Position 1 of this row means Off, and position 2 reads 2Hz. The flag at parameter 57 (39 hex) is
// inverted: the word 1 switches the shift off. Off therefore needs one frame, while choosing a
// frequency takes three.
TEST_F(MusicPageTest, ShiftFrequencyOffWritesOnlyTheOffFlag) {
  MakeFrame();
  MusicPage* p = Music(0);
  p->ChooseRow(kRowShiftFrequency);
  EXPECT_EQ(p->ValueSlider()->Minimum(), 1);
  EXPECT_EQ(p->ValueSlider()->Maximum(), 8);
  EXPECT_EQ(p->ValueText()->text(), "5Hz");
  p->ValueSlider()->UserSetPos(1);
  EXPECT_EQ(p->ValueText()->text(), "Off");
  EXPECT_EQ(Sent(), Strings{"09 00 01 39 01 00 00 00 01"});
  rec_.Clear();
  p->ValueSlider()->UserSetPos(2);
  EXPECT_EQ(p->ValueText()->text(), "2Hz");
  EXPECT_EQ(Sent().size(), 3u);
}

// The level starts at 65%: Right makes 66, two Lefts make 64, and one wheel notch up returns to
// 65. That is four steps and four frames, so choosing the row must send nothing itself.
TEST_F(MusicPageTest, ListKeysAndWheelStepTheCurrentRow) {
  MakeFrame();
  MusicPage* p = Music(1);
  FixedTable* list = p->EffectList();
  list->setFocus();
  p->ChooseRow(kRowEchoLevel);
  QTest::keyClick(list, Qt::Key_Right);
  EXPECT_EQ(list->Text(kRowEchoLevel, 2), "66%");
  QTest::keyClick(list, Qt::Key_Left);
  QTest::keyClick(list, Qt::Key_Left);
  EXPECT_EQ(p->ValueText()->text(), "64%");
  Wheel(list, 120);
  EXPECT_EQ(p->ValueSlider()->GetPos(), 65);
  // Channel B's echo level, module 2 parameter 23.
  EXPECT_EQ(Sent().size(), 4u);
  // 65% travels as the float 0.65. Its nearest encoding is 3F 26 66 66, and the frame ends in 68
  // because of rounding in the conversion.
  EXPECT_EQ(Sent().back(), "09 00 02 17 01 3F 26 66 68");
  // Down chooses the next row.
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(p->CurrentRow(), kRowEchoPredelay);
  EXPECT_EQ(p->RowName()->text(), "Echo Predelay");
}

// Both channels share one list, and the mode decides which parameter a row reads. Only parameter
// 20 is changed here, so the first row must stay at 12% in mode 0 and turn to 33% in mode 1.
TEST_F(MusicPageTest, ModeBReadsChannelBAndRecolours) {
  MakeFrame();
  SetDecoded(kModuleReverb, 20, 33);  // reverb level of channel B
  MusicPage* p = Music(0);
  EXPECT_EQ(p->EffectList()->Text(0, 2), "12%");
  EXPECT_EQ(p->EffectList()->Foreground(0, 1), QColor(0, 200, 255));
  EXPECT_TRUE(p->ModeButton(0)->Selected());
  EXPECT_EQ(p->Eq()->Graph()->BankType(), 0);
  EXPECT_EQ(p->Eq()->Graph()->BandCount(), 32);

  Click(p->ModeButton(1));
  ASSERT_EQ(Current(), p);  // the same page switches its mode
  EXPECT_EQ(p->Mode(), 1);
  EXPECT_TRUE(p->ModeButton(1)->Selected());
  EXPECT_FALSE(p->ModeButton(0)->Selected());
  EXPECT_EQ(p->EffectList()->Text(0, 2), "33%");
  EXPECT_EQ(p->EffectList()->Foreground(0, 1), QColor(0, 255, 0));
  EXPECT_EQ(p->Eq()->Graph()->BankType(), 1);  // "Mic B EQ"
  EXPECT_TRUE(Sent().empty());                 // showing writes nothing
}

TEST_F(MusicPageTest, MusicModeDisablesEffectsAndOverviewsOpenNothing) {
  MakeFrame();
  MusicPage* p = Music(2);
  EXPECT_EQ(p->Eq()->Graph()->BankType(), 6);
  EXPECT_FALSE(p->EffectList()->isEnabled());
  EXPECT_FALSE(p->ValueSlider()->isEnabled());
  EXPECT_FALSE(p->EchoGroup()->isEnabled());
  EXPECT_FALSE(p->Overview(true)->isEnabled());
  // OpenEffects is called directly, which passes by the disabled overview widgets. The page itself
  // has to refuse in music mode, and the current page must stay the same.
  p->OpenEffects(true);
  p->OpenEffects(false);
  EXPECT_EQ(Current(), p);
  EXPECT_EQ(p->Overview(true)->CurveColor(), QColor(100, 100, 100));
  EXPECT_FALSE(p->Overview(false)->PassShown());
  EXPECT_TRUE(Sent().empty());
  // Nothing about the disabled overviews invites a click; back in a microphone mode it does.
  for (bool reverb : {true, false}) {
    EXPECT_TRUE(p->Overview(reverb)->toolTip().isEmpty()) << reverb;
    EXPECT_TRUE(p->Overview(reverb)->accessibleDescription().isEmpty()) << reverb;
    EXPECT_EQ(p->Overview(reverb)->cursor().shape(), Qt::ArrowCursor) << reverb;
  }
  p->SetSubPage(0);
  EXPECT_EQ(p->Overview(true)->toolTip(), "Click to enter reverb EQ");
  EXPECT_EQ(p->Overview(false)->cursor().shape(), Qt::PointingHandCursor);
}

// Indexes count from 0, so label 2 belongs to microphone 3. A new model name alone does not change
// the page; RefreshFromDevice has to run before the extra rows appear.
TEST_F(MusicPageTest, MicrophonesThreeAndFourOnlyOnTheGw58) {
  MakeFrame();
  MusicPage* p = Music(0);
  EXPECT_FALSE(p->MicLabel(2)->isVisible());
  EXPECT_TRUE(p->MicLabel(1)->isVisible());
  dev_.identity.SetModelName("gw58");
  p->RefreshFromDevice();
  ASSERT_TRUE(p->MicLabel(3)->isVisible());
  EXPECT_TRUE(p->RouteRadio(2, true)->isChecked());
  Click(p->RouteRadio(2, false));
  // A route is a pair of levels, one per channel, and both are written on every change here. For
  // index 2 these are parameters 53 (35 hex) and 97 (61 hex): moving to B sends 0 to the first and
  // 1.0 to the second, and moving back swaps the values in the same order.
  EXPECT_EQ(Sent(), (Strings{"09 00 01 35 01 00 00 00 00", "09 00 01 61 01 3F 80 00 01"}));
  // Arrow keys in the pair act like a click.
  rec_.Clear();
  p->RouteRadio(2, false)->setFocus();
  QTest::keyClick(p->RouteRadio(2, false), Qt::Key_Left);
  EXPECT_TRUE(p->RouteRadio(2, true)->isChecked());
  EXPECT_EQ(Sent(), (Strings{"09 00 01 35 01 3F 80 00 01", "09 00 01 61 01 00 00 00 00"}));
}

TEST_F(MusicPageTest, MicrophoneSlidersWriteGateAndVolume) {
  MakeFrame();
  MusicPage* p = Music(0);
  EXPECT_EQ(p->GateText(0)->text(), "20");
  EXPECT_EQ(p->VolumeText(1)->text(), "100");
  p->GateSlider(0)->UserSetPos(50);
  EXPECT_EQ(p->GateText(0)->text(), "50");
  p->VolumeSlider(1)->setFocus();
  QTest::keyClick(p->VolumeSlider(1), Qt::Key_Left);
  EXPECT_EQ(p->VolumeText(1)->text(), "99");
  // The two sliders scale differently. Gate 50 is sent as 0.005 (3B A3 D7 0A), a ten-thousandth
  // per step, while volume 99 is sent as about 0.99. Volume parameters start at 4 for the first
  // microphone, so index 1 writes parameter 5.
  EXPECT_EQ(Sent(), (Strings{"09 00 01 08 01 3B A3 D7 0A", "09 00 01 05 01 3F 7D 70 A6"}));
  // The wheel anywhere on the page works the focused slider (a test's synthetic wheel event
  // does not travel up from a child, so it goes to the page as a real one would arrive).
  rec_.Clear();
  Wheel(p, -120);
  EXPECT_EQ(p->VolumeText(1)->text(), "98");
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(MusicPageTest, EchoTypeRadios) {
  MakeFrame();
  MusicPage* p = Music(1);
  EXPECT_TRUE(p->EchoRadio(false)->isChecked());
  Click(p->EchoRadio(true));
  // The echo type is sent as the integer 1, not as a float, to parameter 22 (16 hex) of module 2.
  EXPECT_EQ(Sent(), Strings{"09 00 02 16 01 00 00 00 01"});
}

TEST_F(MusicPageTest, MetersAndInputFormatFollowTheStatusRecord) {
  MakeFrame();
  MusicPage* p = Music(0);
  // Byte 0 feeds the first microphone meter, byte 4 the first music meter and byte 7 the format
  // text. UpdateMeters reads them from the device state, so they must be set before the call.
  dev_.status[0] = 30;
  dev_.status[4] = 70;
  dev_.status[7] = 0x21;
  p->UpdateMeters();
  EXPECT_EQ(p->MicMeter(0)->BandAt(0).level, 30);
  EXPECT_EQ(p->MusicMeter(0)->BandAt(0).level, 60);  // clamped to the range
  EXPECT_EQ(p->FormatText()->text(), "AC3");
  dev_.status[7] = 0x0C;  // 12: no name, the text stays
  p->UpdateMeters();
  EXPECT_EQ(p->FormatText()->text(), "AC3");
}

// The command goes to the frame, which has to pass it to the page on show. Afterwards the page,
// the graph and the frame's own check box must agree. The word 1 at parameter 33 (21 hex) means
// bypassed.
TEST_F(MusicPageTest, BypassOfTheShownEqualiser) {
  MakeFrame();
  MusicPage* p = Music(2);
  EXPECT_FALSE(p->EqBypassed());
  frame_->OnCommand(kIdEqBypass);
  EXPECT_EQ(Sent(), Strings{"09 00 04 21 01 00 00 00 01"});
  EXPECT_TRUE(p->EqBypassed());
  EXPECT_TRUE(p->Eq()->Graph()->BypassShown());
  EXPECT_TRUE(frame_->BypassBox()->isChecked());
}

TEST_F(MusicPageTest, ResetEqResetsTheModesBank) {
  MakeFrame();
  MusicPage* p = Music(2);
  // Band 4 gets a gain of 9 so that the reset has something to undo. This call must send nothing,
  // or the count of 64 frames below would be wrong.
  p->Eq()->Graph()->SetBand(4, 1, 50.0f, 9.0f, 2.0f);
  frame_->OnCommand(kIdEqReset);
  // 32 "Music EQ" bands: coefficients (module 4, sections 0..31) and records from 644.
  const Strings sent = Sent();
  // The frames alternate, coefficients then record, for 32 bands: band n is at index 2n, so band
  // 31 (1F hex) starts at 62. In the first record frame 02 84 is the address 644.
  ASSERT_EQ(sent.size(), 64u);
  EXPECT_EQ(sent[0].substr(0, 14), "09 00 04 00 05");
  EXPECT_EQ(sent[1].substr(0, 11), "85 02 84 07");
  EXPECT_EQ(sent[62].substr(0, 14), "09 00 04 1F 05");
  EXPECT_FLOAT_EQ(p->Eq()->Graph()->Band(4).gain, 0.0f);
  EXPECT_FLOAT_EQ(p->Eq()->Graph()->Band(4).freq, 50.0f);
  EXPECT_FLOAT_EQ(p->Eq()->Graph()->Band(31).freq, 20000.0f);
}

// The effects page has its own numbering, which differs from the bank type: page 1 shows bank 5.
// Going back must restore the mode the user came from, here channel B.
TEST_F(MusicPageTest, OverviewOpensTheEffectsPageAndBackReturns) {
  MakeFrame();
  MusicPage* p = Music(1);
  Click(p->Overview(true));
  auto* efx = qobject_cast<EfxPage*>(Current());
  ASSERT_NE(efx, nullptr);
  EXPECT_EQ(efx->Page(), 1);
  EXPECT_EQ(efx->Eq()->Graph()->BankType(), 5);  // "Reverb B EQ"
  EXPECT_EQ(efx->Eq()->Graph()->BandCount(), 7);
  EXPECT_EQ(efx->CaptionImage(), 408);
  Click(efx->BackButton());
  // The current page is looked up again after the return, so the test does not depend on the
  // earlier pointer still being valid.
  auto* music = qobject_cast<MusicPage*>(Current());
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->Mode(), 1);
  // From channel A the echo overview opens "Echo A EQ".
  music->SetSubPage(0);
  music->Overview(false)->setFocus();
  QTest::keyClick(music->Overview(false), Qt::Key_Space);
  efx = qobject_cast<EfxPage*>(Current());
  ASSERT_NE(efx, nullptr);
  EXPECT_EQ(efx->Eq()->Graph()->BankType(), 2);
}

TEST_F(MusicPageTest, ChineseTexts) {
  // The language is set before the frame is made, so the page is built with Chinese texts from the
  // start. The Off text is checked too, because it is produced when the slider moves.
  dev_.language = kChinese;
  MakeFrame();
  MusicPage* p = Music(0);
  EXPECT_EQ(p->EffectList()->Text(kRowEchoVolDecay, 1), "回声衰减比例");
  EXPECT_EQ(p->EffectList()->HeaderText(1), "参数名");
  EXPECT_EQ(p->ModeButton(1)->text(), "话筒通道B");
  p->ChooseRow(kRowShiftFrequency);
  p->ValueSlider()->UserSetPos(1);
  EXPECT_EQ(p->ValueText()->text(), "关闭");
}

// The values change underneath an open page, as after a read from the processor. Parameter 51 is
// the first microphone's level to channel A, so 0 there must select the B radio. Row 0 is current,
// so the slider follows it to 77. Moving widgets during a refresh must not send the values back.
TEST_F(MusicPageTest, ARefreshShowsTheProcessorsValues) {
  MakeFrame();
  MusicPage* p = Music(0);
  SetDecoded(kModuleMic, 4, 42);
  SetDecoded(kModuleReverb, 8, 77);
  SetDecoded(kModuleMic, 51, 0);
  p->RefreshFromDevice();
  EXPECT_EQ(p->VolumeText(0)->text(), "42");
  EXPECT_EQ(p->EffectList()->Text(0, 2), "77%");
  EXPECT_EQ(p->ValueSlider()->GetPos(), 77);
  EXPECT_TRUE(p->RouteRadio(0, false)->isChecked());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MusicPageTest, EveryControlHasAnAccessibleName) {
  MakeFrame();
  MusicPage* p = Music(0);
  // Unnamed returns the id and class of each offending control, so comparing with an empty list
  // makes a failure print which ones lack a name.
  EXPECT_EQ(Unnamed(p), QStringList());
  EXPECT_EQ(AccessibleName(p->Overview(true)), "Reverb EQ");
  EXPECT_EQ(AccessibleName(p->GateSlider(1)), "Mic 2 MNG");
  // The open page follows a language switch.
  frame_->OnCommand(kCmdLanguage);
  EXPECT_EQ(Unnamed(p), QStringList());
  EXPECT_EQ(AccessibleName(p->Overview(true)), "混响均衡");
  EXPECT_EQ(AccessibleName(p->GateSlider(1)), "话筒口2 噪声门");
  EXPECT_EQ(p->EffectList()->Text(0, 1), "混响电平");
}

}  // namespace
}  // namespace rb482::test

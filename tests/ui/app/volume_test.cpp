// SPDX-License-Identifier: GPL-3.0-or-later
// The ribbon's volume controls driven as a user drives them: slider moves, wheel notches
// and mute clicks, with the payloads they send and the texts they show.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWheelEvent>

#include "support/frame_fixture.h"
#include "ui/app/ids.h"

namespace rb482::test {
namespace {

class VolumeTest : public FrameFixture {
 protected:
  Ribbon* R() { return frame_->GetRibbon(); }
  // A user move of the active copy: the slider's own value change raises the command.
  void Move(int slider_id, int value) { R()->Slider(slider_id)->setValue(value); }
  void Wheel(QWidget* w, int delta) {
    const QPoint local = w->rect().center();
    QWheelEvent ev(QPointF(local), QPointF(w->mapToGlobal(local)), QPoint(), QPoint(0, delta),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &ev);
  }
  const CategoryIds& In() { return RibbonIds(kCategoryInput); }
  const CategoryIds& Out() { return RibbonIds(kCategoryOutput); }
};

TEST_F(VolumeTest, WheelNotchOverMusicPanelMovesBothCopiesByOneAndSendsOnce) {
  MakeFrame();
  frame_->Volume().RefreshFromDevice();  // as after the first read
  const int before = R()->Slider(In().slider[4])->value();
  ASSERT_EQ(before, 16);  // the default music level
  // Over the panel's caption label, not the slider itself: the whole panel takes the wheel.
  Wheel(R()->Caption(In().caption[4]), 120);
  EXPECT_EQ(R()->Slider(In().slider[4])->value(), 17);
  EXPECT_EQ(R()->Slider(Out().slider[4])->value(), 17);
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 04 22 01 3E 2E 14 82"});
  EXPECT_EQ(R()->Caption(Out().caption[4])->text(), "Music Vol: 17");

  rec_.Clear();
  Wheel(R()->Slider(In().slider[4]), -120);
  EXPECT_EQ(R()->Slider(Out().slider[4])->value(), 16);
  EXPECT_EQ(Sent().size(), 1u);
  EXPECT_EQ(R()->ActiveCategory(), kCategoryInput);
}

TEST_F(VolumeTest, TheOutputCategoryJoinsTheWindowWhenFirstShownWithWhatItFollowed) {
  MakeFrame();
  frame_->show();
  frame_->Volume().RefreshFromDevice();
  Move(In().slider[0], 42);
  QSlider* out = R()->Slider(Out().slider[0]);
  ASSERT_NE(out, nullptr);
  // Built and kept up to date, but outside the window: nothing lays it out or draws it.
  EXPECT_FALSE(R()->isAncestorOf(out));
  EXPECT_EQ(out->value(), 42);
  R()->SetActiveCategory(kCategoryOutput);
  EXPECT_TRUE(R()->isAncestorOf(out));
  EXPECT_TRUE(out->isVisible());
  EXPECT_EQ(out->value(), 42);
  EXPECT_EQ(R()->Caption(Out().caption[0])->text(), R()->Caption(In().caption[0])->text());
  EXPECT_EQ(R()->Panel(kCategoryOutput, 0)->window(), frame_.get());
  R()->SetActiveCategory(kCategoryInput);
  EXPECT_FALSE(out->isVisible());
}

TEST_F(VolumeTest, WheelOverTheTabsNeverSwitchesTheCategory) {
  MakeFrame();
  Wheel(R()->Tabs(), -120);
  Wheel(R()->Tabs(), -120);
  EXPECT_EQ(R()->ActiveCategory(), kCategoryInput);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(VolumeTest, MicrophoneAboveTheReceivedMaximumIsClampedAndExplained) {
  dev_.settings.received[5] = 80;
  MakeFrame();
  R()->SetActiveCategory(kCategoryOutput);
  rec_.Clear();
  Move(Out().slider[0], 90);
  EXPECT_EQ(InfoText(), "Mic vol can't over max value!");
  EXPECT_EQ(R()->Slider(In().slider[0])->value(), 80);
  EXPECT_EQ(R()->Slider(Out().slider[0])->value(), 80);
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 01 0E 01 3F 4C CC CF"});
  EXPECT_EQ(R()->Caption(In().caption[0])->text(), "Mic    Vol:  80");
}

TEST_F(VolumeTest, SliderMovesSendTheirParameterAndShowTheirCaption) {
  struct Case {
    int index;  // 0 mic .. 4 music, 5 noise gate, 6 pitch
    int value;
    int lang;
    const char* wire;
    const char* caption;  // level caption, noise gate caption, or the pitch panel caption
  };
  const Case cases[] = {
      {0, 15, kEnglish, "09 00 01 0E 01 3E 19 99 A1", "Mic    Vol:  15"},
      {1, 45, kChinese, "09 00 01 10 01 3E E6 66 69", "效果总音量: 45"},
      {2, 60, kChinese, "09 00 03 18 01 3F 19 99 9C", "混响音量:   60"},
      {3, 0, kEnglish, "09 00 02 1C 01 00 00 00 00", "Echo Vol:  0"},
      {5, 50, kEnglish, "09 00 04 2C 01 3B A3 D7 0A", "Noisegate:     50"},
      {5, 70, kChinese, "09 00 04 2C 01 3B E5 60 42", "音乐噪声门: 70"},
      {6, -2, kEnglish, "09 00 04 2B 01 00 00 00 03", "Music Pitch:-2"},
      {6, 3, kChinese, "09 00 04 2B 01 00 00 00 08", "音乐变调:+3"},
  };
  MakeFrame();
  frame_->Volume().RefreshFromDevice();
  // Every value differs from the one before, or the slider would not move.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wire);
    dev_.language = c.lang;
    rec_.Clear();
    const int id = c.index < 5    ? In().slider[size_t(c.index)]
                   : c.index == 5 ? In().gate_slider
                                  : In().pitch_slider;
    Move(id, c.value);
    EXPECT_EQ(Sent(), std::vector<std::string>{c.wire});
    QString caption;
    if (c.index < 5) caption = R()->Caption(Out().caption[size_t(c.index)])->text();
    if (c.index == 5) caption = R()->Caption(Out().gate_caption)->text();
    if (c.index == 6) caption = R()->PanelCaption(kCategoryInput, kPanelPitch)->text();
    EXPECT_EQ(caption, QString::fromUtf8(c.caption));
    if (c.index == 6) {  // the other category's copy too: it may be opened without a refresh
      EXPECT_EQ(R()->PanelCaption(kCategoryOutput, kPanelPitch)->text(),
                QString::fromUtf8(c.caption));
    }
    const int twin = c.index < 5    ? Out().slider[size_t(c.index)]
                     : c.index == 5 ? Out().gate_slider
                                    : Out().pitch_slider;
    EXPECT_EQ(R()->Slider(twin)->value(), c.value);
  }
  EXPECT_EQ(dev_.param.decoded.music_pitch, 3);
}

TEST_F(VolumeTest, MuteBoxFlipsTheDecodedMuteAndMovingWhileMutedSaysSo) {
  MakeFrame();
  QCheckBox* mic_mute = R()->Check(In().mute[0]);
  ASSERT_FALSE(mic_mute->isChecked());  // (1, 15) decodes to 100: not muted
  QTest::mouseClick(mic_mute, Qt::LeftButton);
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 01 0F 01 00 00 00 00"});
  EXPECT_TRUE(mic_mute->isChecked());
  EXPECT_TRUE(R()->Check(Out().mute[0])->isChecked());

  rec_.Clear();
  Move(In().slider[0], 20);
  EXPECT_EQ(Sent().size(), 1u);  // still sent
  EXPECT_EQ(InfoText(), "vol is mute");

  rec_.Clear();
  QTest::mouseClick(R()->Check(Out().mute[0]), Qt::LeftButton);
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 01 0F 01 3F 80 00 01"});
  EXPECT_FALSE(mic_mute->isChecked());
}

TEST_F(VolumeTest, CaptionsStartAsBuiltUntilTheFirstRefreshAndFollowTheLanguage) {
  MakeFrame();
  EXPECT_EQ(R()->Caption(Out().caption[0])->text(), "Mic    Vol: 100");
  EXPECT_EQ(R()->Caption(In().caption[1])->text(), "Effect    Vol:100");
  EXPECT_EQ(R()->Caption(In().gate_caption)->text(), "Noisegate:    100");
  EXPECT_EQ(R()->Slider(In().slider[4])->value(), 0);
  frame_->OnCommand(kCmdLanguage);
  EXPECT_EQ(R()->Caption(In().caption[4])->text(), QString::fromUtf8("音乐音量:100"));
  frame_->Volume().RefreshFromDevice();
  EXPECT_EQ(R()->Caption(In().caption[4])->text(), QString::fromUtf8("音乐音量: 16"));
  EXPECT_EQ(R()->Slider(Out().slider[4])->value(), 16);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(VolumeTest, AccessibleToggleOfAMuteBoxMutesAsAClickDoes) {
  MakeFrame();
  QCheckBox* echo_mute = R()->Check(Out().mute[3]);
  QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(echo_mute);
  ASSERT_NE(acc, nullptr);
  ASSERT_NE(acc->actionInterface(), nullptr);
  acc->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 02 1D 01 00 00 00 00"});
  EXPECT_TRUE(R()->Check(In().mute[3])->isChecked());
  // Showing the processor's state again sends nothing.
  rec_.Clear();
  frame_->Volume().UpdateMuteBoxes();
  frame_->Volume().RefreshFromDevice();
  EXPECT_TRUE(Sent().empty());
  // The space bar on the focused box unmutes.
  echo_mute->setFocus();
  QTest::keyClick(echo_mute, Qt::Key_Space);
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 02 1D 01 3F 80 00 01"});
  EXPECT_FALSE(echo_mute->isChecked());
}

TEST_F(VolumeTest, PitchMoveHoldsOffTheRefreshWhichThenFollowsTheProcessor) {
  MakeFrame();
  QTimer& timer4 = frame_->View()->PitchTimer();
  ASSERT_FALSE(timer4.isActive());
  R()->SetActiveCategory(kCategoryOutput);
  Move(Out().pitch_slider, 2);
  EXPECT_TRUE(timer4.isActive());  // restarted: a full period before the next refresh
  EXPECT_EQ(timer4.interval(), 2000);
  EXPECT_GT(timer4.remainingTime(), 1500);
  EXPECT_EQ(R()->PanelCaption(kCategoryOutput, kPanelPitch)->text(), "Music Pitch:+2");

  // The processor's status record moved the pitch meanwhile: the refresh shows it.
  {
    std::lock_guard lk(dev_.model_mutex);
    dev_.param.decoded.music_pitch = -5;
  }
  rec_.Clear();
  frame_->Volume().RefreshPitch();
  EXPECT_EQ(R()->Slider(In().pitch_slider)->value(), -5);
  EXPECT_EQ(R()->Slider(Out().pitch_slider)->value(), -5);
  EXPECT_EQ(R()->PanelCaption(kCategoryOutput, kPanelPitch)->text(), "Music Pitch:-5");
  EXPECT_TRUE(Sent().empty());

  // Without a processor the move is kept and passed on, but the refresh is not held off.
  timer4.stop();
  dev_.link.connected = false;
  Move(Out().pitch_slider, 1);
  EXPECT_FALSE(timer4.isActive());
  EXPECT_EQ(dev_.param.decoded.music_pitch, 1);
}

TEST_F(VolumeTest, RefreshAfterAReadShowsTheDecodedValues) {
  MakeFrame();
  {
    std::lock_guard lk(dev_.model_mutex);
    const int r = FindDspRow(4, 34);
    dev_.param.decoded.slots[size_t(r)].i = 42;
    dev_.param.decoded.music_pitch = -4;
  }
  frame_->Volume().RefreshFromDevice();
  EXPECT_EQ(R()->Slider(Out().slider[4])->value(), 42);
  EXPECT_EQ(R()->Caption(In().caption[4])->text(), "Music Vol: 42");
  EXPECT_EQ(R()->Slider(In().pitch_slider)->value(), -4);
  EXPECT_TRUE(Sent().empty());  // showing values sends nothing
}

}  // namespace
}  // namespace rb482::test

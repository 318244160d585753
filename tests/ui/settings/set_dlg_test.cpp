// SPDX-License-Identifier: GPL-3.0-or-later
// The machine settings dialog through its widgets: filling from the record, the live
// volume writes, the byte rules of its boxes, Apply / Cancel / close box, and the refusal
// to claim success without a processor.
#include "ui/settings/set_dlg.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "core/model/param_model.h"
#include "support/dialog_rig.h"
#include "support/frame_fixture.h"
#include "ui/app/ids.h"

namespace rb482::test {
namespace {

// Turns hex text into a record. Shorter text leaves the remaining bytes zero and longer text is
// cut at the record's size. Text that does not parse marks the test as failed but still returns a
// record.
SettingsRecord Rec(const char* hex) {
  std::vector<uint8_t> v;
  EXPECT_TRUE(ParseHexBytes(hex, v));
  SettingsRecord r{};
  std::copy_n(v.begin(), std::min(v.size(), r.size()), r.begin());
  return r;
}

// Mic start 30, music start 40, maxima 99, panel locked, power-on M2, routing 1.
constexpr const char* kRecord = "00 00 00 1E 28 63 63 01 00 9A AB 02 10 DC";

// The tests compare two records: the working one, which the widgets edit, and the stored one,
// which changes only when Apply succeeds. Comparing them as hex text makes a failure show the
// bytes that differ.
class SetDlgTest : public FrameFixture {
 protected:
  void Open(const char* record = kRecord) {
    // Both copies start equal, so a test begins without a pending edit. They are filled before the
    // dialog is built, because the dialog shows the working record.
    dev_.settings.received = dev_.settings.working = Rec(record);
    MakeFrame(true);
    dlg_ = std::make_unique<SetDlg>(*ctx_, frame_.get());
    dlg_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_.get()));
  }
  void TearDown() override {
    // The dialog was given the context and the frame, so it must go before the base class takes
    // those down.
    dlg_.reset();
    FrameFixture::TearDown();
  }
  template <class T = QWidget>
  T* Ctl(int id) {
    // The widget type defaults to QWidget for checks such as visibility that need no particular
    // class. A control that is not found is reported with its id.
    T* w = FindCtrl<T>(dlg_.get(), id);
    EXPECT_NE(w, nullptr) << id;
    return w;
  }
  std::string Working() const { return HexBytes(WorkingSettings(dev_)); }
  std::string Stored() const { return HexBytes(StoredSettings(dev_)); }

  std::unique_ptr<SetDlg> dlg_;
};

TEST_F(SetDlgTest, ShowsTheRecord) {
  Open();
  EXPECT_EQ(dlg_->windowTitle(), "Machine Set");
  EXPECT_EQ(Ctl<QSlider>(kIdSetMicStartSlider)->value(), 30);
  // The start slider's range ends at the maximum byte of the same channel, here hex 63, which is
  // 99. A start volume above the maximum therefore cannot be set.
  EXPECT_EQ(Ctl<QSlider>(kIdSetMicStartSlider)->maximum(), 99);
  EXPECT_EQ(Ctl<QSlider>(kIdSetMusicStartSlider)->value(), 40);
  EXPECT_EQ(dlg_->StartValueLabel(VolumeChannel::kMusic)->text(), "40");
  EXPECT_TRUE(Ctl<QCheckBox>(kIdSetMicEnable)->isChecked());
  EXPECT_TRUE(Ctl<QCheckBox>(kIdSetPanelLock)->isChecked());
  EXPECT_TRUE(Ctl<QCheckBox>(kIdSetVolumeLock)->isEnabled());
  EXPECT_FALSE(Ctl<QCheckBox>(kIdSetVolumeLock)->isChecked());
  EXPECT_EQ(Ctl<QComboBox>(kIdSetPowerOnCombo)->currentText(), "M2");
  EXPECT_EQ(Ctl<QComboBox>(kIdSetPowerOnCombo)->count(), 5);
  // Routing sits in the high digit of byte 12, so hex 10 is routing 1, the "back" button. The low
  // digit 0 means HDMI mute is off.
  EXPECT_TRUE(Ctl<QRadioButton>(kIdSetRouteBack)->isChecked());
  EXPECT_TRUE(Ctl<QRadioButton>(kIdSetSaveAuto)->isChecked());
  EXPECT_TRUE(Ctl(kIdSetHdmiGroup)->isVisible());
  EXPECT_TRUE(Ctl<QPushButton>(kCmdFactoryModeFirst)->isChecked());  // current mode M1
  // Filling the sliders sets their values from code. That must not count as a user's move, or
  // opening the dialog would send volumes.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SetDlgTest, UnusedStartVolumeLockedPanelAndRoutingWithoutButton) {
  // Mic start 0, panel unlocked, routing value 48 (no button), save with the mode.
  Open("01 01 01 00 28 63 63 00 93 9A AB 00 30 DC");
  // A start volume of 0 stands for "not used": the box is unchecked, the slider and its label are
  // disabled and the value reads "Invalid".
  EXPECT_FALSE(Ctl<QCheckBox>(kIdSetMicEnable)->isChecked());
  EXPECT_FALSE(Ctl<QSlider>(kIdSetMicStartSlider)->isEnabled());
  EXPECT_FALSE(Ctl<QLabel>(kIdSetMicStartLabel)->isEnabled());
  EXPECT_EQ(dlg_->StartValueLabel(VolumeChannel::kMic)->text(), "Invalid");
  // With the panel unlocked the volume lock still shows its state but cannot be changed.
  EXPECT_FALSE(Ctl<QCheckBox>(kIdSetVolumeLock)->isEnabled());
  EXPECT_TRUE(Ctl<QCheckBox>(kIdSetVolumeLock)->isChecked());
  EXPECT_TRUE(Ctl<QCheckBox>(kIdSetModeLock)->isChecked());
  for (int id : {kIdSetRouteSide, kIdSetRouteBack, kIdSetRouteBoth})
    EXPECT_FALSE(Ctl<QRadioButton>(id)->isChecked()) << id;
  EXPECT_TRUE(Ctl<QRadioButton>(kIdSetSaveWithMode)->isChecked());
  EXPECT_EQ(Ctl<QComboBox>(kIdSetPowerOnCombo)->currentText(), "Auto");

  // The panel lock opens the other two locks; the keyboard does what a click does.
  auto* panel = Ctl<QCheckBox>(kIdSetPanelLock);
  panel->setFocus();
  QTest::keyClick(panel, Qt::Key_Space);
  EXPECT_TRUE(Ctl<QCheckBox>(kIdSetVolumeLock)->isEnabled());
  QTest::mouseClick(Ctl<QCheckBox>(kIdSetVolumeLock), Qt::LeftButton);
  // The key and the click together take byte 7 from 00 to 01 and byte 8 from 93 to 10. The other
  // bytes, including routing 30 that no button stands for, must come through untouched.
  EXPECT_EQ(Working(), "01 01 01 00 28 63 63 01 10 9A AB 00 30 DC");
  QTest::mouseClick(Ctl<QRadioButton>(kIdSetSaveAuto), Qt::LeftButton);
  // Save mode is held in the first three bytes together: 01 01 01 saves with the mode, 00 00 00
  // automatically.
  EXPECT_EQ(Working(), "00 00 00 00 28 63 63 01 10 9A AB 00 30 DC");
  // Enabling the start volume takes the processor's live microphone volume.
  QTest::mouseClick(Ctl<QCheckBox>(kIdSetMicEnable), Qt::LeftButton);
  EXPECT_EQ(WorkingSettings(dev_)[kSetMicStart], DecodedInt(dev_.param, kModuleMic, 14));
  EXPECT_TRUE(Ctl<QSlider>(kIdSetMicStartSlider)->isEnabled());
  QTest::mouseClick(Ctl<QCheckBox>(kIdSetMicEnable), Qt::LeftButton);
  // Unchecking writes 0 back, the same mark for "not used" that the record was opened with.
  EXPECT_EQ(WorkingSettings(dev_)[kSetMicStart], 0);
  EXPECT_EQ(dlg_->StartValueLabel(VolumeChannel::kMic)->text(), "Invalid");
}

TEST_F(SetDlgTest, LoweringTheMaximumBelowTheStartLowersItLive) {
  Open();
  QSlider* max = Ctl<QSlider>(kIdSetMicMaxSlider);
  // The start volume is 30, so a maximum of 20 pulls it down to 20 and sends that as one live
  // volume message. In the working record bytes 3 and 5 both become hex 14. The stored record
  // keeps its old values, since the limit itself goes out only with Apply.
  max->setValue(20);
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 01 0E 01 3E 4C CC D4"});
  EXPECT_EQ(Ctl<QSlider>(kIdSetMicStartSlider)->value(), 20);
  EXPECT_EQ(Ctl<QSlider>(kIdSetMicStartSlider)->maximum(), 20);
  EXPECT_EQ(dlg_->StartValueLabel(VolumeChannel::kMic)->text(), "20");
  EXPECT_EQ(Working(), "00 00 00 14 28 14 63 01 00 9A AB 02 10 DC");
  EXPECT_EQ(Stored(), kRecord);
  // A start volume move is live at once, by key as by mouse.
  rec_.Clear();
  QSlider* start = Ctl<QSlider>(kIdSetMusicStartSlider);
  // Focus is needed twice: for the arrow key here and for the wheel event below, which is passed
  // to the focused slider.
  start->setFocus();
  QTest::keyClick(start, Qt::Key_Left);
  EXPECT_EQ(WorkingSettings(dev_)[kSetMusicStart], 39);
  ASSERT_EQ(Sent().size(), 1u);
  // Fourteen characters are the first five bytes with their spaces. They name the target; the
  // value bytes after them are left open.
  EXPECT_EQ(Sent()[0].substr(0, 14), "09 00 04 22 01");
  // The wheel over any part of the dialog moves the focused slider.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // The event goes to a check box, so the slider moves only if the dialog passes the wheel on. How
  // far one notch moves a slider depends on Qt's scroll setting, so the test asks only for more
  // than 39.
  QCoreApplication::sendEvent(Ctl(kIdSetPanelLock), &wheel);
  EXPECT_GT(WorkingSettings(dev_)[kSetMusicStart], 39);
}

TEST_F(SetDlgTest, UncheckingHdmiMuteKeepsTheRoutingBits) {
  Open("00 00 00 1E 28 63 63 01 00 9A AB 02 2F DC");
  auto* hdmi = Ctl<QCheckBox>(kIdSetHdmiMute);
  EXPECT_TRUE(hdmi->isChecked());
  EXPECT_TRUE(Ctl<QRadioButton>(kIdSetRouteBoth)->isChecked());
  QTest::mouseClick(hdmi, Qt::LeftButton);
  // Hex 2F is routing 2 with mute on. Unchecking clears the low digit and keeps the 2, giving 20.
  // Checking again writes 1 rather than the former F, giving 21.
  EXPECT_EQ(WorkingSettings(dev_)[kSetHdmiRouting], 0x20);
  QTest::mouseClick(hdmi, Qt::LeftButton);
  EXPECT_EQ(WorkingSettings(dev_)[kSetHdmiRouting], 0x21);
  // Qt accepts a radio button's click only on its indicator and text. The point near the left edge
  // hits the indicator even when the layout makes the widget wide.
  QTest::mouseClick(Ctl<QRadioButton>(kIdSetRouteSide), Qt::LeftButton, {}, QPoint(6, 8));
  // Changing the route replaces the high digit only: 21 becomes 01 and mute stays on.
  EXPECT_EQ(WorkingSettings(dev_)[kSetHdmiRouting], 0x01);
}

TEST_F(SetDlgTest, ModelsWithoutHdmiMuteHideItsGroup) {
  const struct {
    const char* model;
    bool shown;
  } cases[] = {{"RB482", true}, {"rb159", false}, {"GW58", false}, {"N947KX", false}};
  for (const auto& c : cases) {
    dev_.identity.SetModelName(c.model);
    // The dialog is opened on the first pass, after the model name is set. Later passes change the
    // name under the open dialog, so Refresh() has to show or hide the group again.
    if (!frame_) Open();
    dlg_->Refresh();
    EXPECT_EQ(Ctl(kIdSetHdmiGroup)->isVisible(), c.shown) << c.model;
  }
}

TEST_F(SetDlgTest, CloseBoxDiscardsCancelKeepsApplySends) {
  Open();
  Ctl<QComboBox>(kIdSetPowerOnCombo)->setCurrentIndex(4);
  QTest::mouseClick(Ctl<QCheckBox>(kIdSetPanelLock), Qt::LeftButton);
  // The start volume of 40 is below the new maximum of 50, so it is not lowered. With the combo
  // box and the check box above, three kinds of widget now hold an edit to be discarded.
  Ctl<QSlider>(kIdSetMusicMaxSlider)->setValue(50);
  EXPECT_NE(Working(), kRecord);
  dlg_->close();  // the window's close box
  EXPECT_FALSE(dlg_->isVisible());
  // Closing by the window's box copies the stored record back over the working one, unlike Cancel
  // below.
  EXPECT_EQ(Working(), kRecord);
  EXPECT_EQ(Stored(), kRecord);
  for (const std::string& s : Sent()) EXPECT_NE(s.substr(0, 2), "91") << s;
  dlg_->show();
  EXPECT_EQ(Ctl<QComboBox>(kIdSetPowerOnCombo)->currentText(), "M2");
  EXPECT_TRUE(Ctl<QCheckBox>(kIdSetPanelLock)->isChecked());
  EXPECT_EQ(Ctl<QSlider>(kIdSetMusicMaxSlider)->value(), 99);

  // Cancel closes and keeps the edit for the next Apply, and the dialog shows it.
  Ctl<QComboBox>(kIdSetPowerOnCombo)->setCurrentIndex(3);
  QTest::mouseClick(Ctl<QPushButton>(kIdSetCancel), Qt::LeftButton);
  EXPECT_FALSE(dlg_->isVisible());
  EXPECT_EQ(Stored(), kRecord);
  dlg_->show();
  EXPECT_EQ(Ctl<QComboBox>(kIdSetPowerOnCombo)->currentText(), "M3");
  rec_.Clear();
  QTest::mouseClick(Ctl<QPushButton>(kIdSetApply), Qt::LeftButton);
  // Apply sends 91 and then all 14 record bytes, not just the changed one. Only byte 11 differs
  // from the opening record: power-on index 3, shown as M3.
  EXPECT_EQ(Sent(), std::vector<std::string>{"91 00 00 00 1E 28 63 63 01 00 9A AB 03 10 DC"});
  EXPECT_EQ(Stored(), "00 00 00 1E 28 63 63 01 00 9A AB 03 10 DC");
  EXPECT_EQ(InfoText(), "Setting valid");
}

TEST_F(SetDlgTest, ApplyWithoutAProcessorSaysSoAndKeepsTheEdit) {
  Open();
  Ctl<QComboBox>(kIdSetPowerOnCombo)->setCurrentIndex(4);
  // Only the flag is dropped, so setting it again below is enough for the second Apply, without
  // repeating the edit.
  dev_.link.connected = false;
  QTest::mouseClick(Ctl<QPushButton>(kIdSetApply), Qt::LeftButton);
  EXPECT_EQ(InfoText(), "Please connect device!");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Stored(), kRecord);
  EXPECT_EQ(Ctl<QComboBox>(kIdSetPowerOnCombo)->currentText(), "M4");
  dev_.link.connected = true;
  QTest::mouseClick(Ctl<QPushButton>(kIdSetApply), Qt::LeftButton);
  EXPECT_EQ(Sent(), std::vector<std::string>{"91 00 00 00 1E 28 63 63 01 00 9A AB 04 10 DC"});
  EXPECT_EQ(InfoText(), "Setting valid");
}

TEST_F(SetDlgTest, ChineseTextsAndAccessibleNames) {
  dev_.language = kChinese;
  Open();
  EXPECT_EQ(dlg_->windowTitle(), QString::fromUtf8("机器设置"));
  EXPECT_EQ(Ctl<QCheckBox>(kIdSetHdmiMute)->text(), QString::fromUtf8("HDMI输出口静音"));
  // The record has a start volume of 30, so the box is checked and this click turns it off, which
  // brings up the "not used" text.
  Ctl<QCheckBox>(kIdSetMicEnable)->click();
  EXPECT_EQ(dlg_->StartValueLabel(VolumeChannel::kMic)->text(), QString::fromUtf8("无效"));
  // Going through the children instead of a list of ids means a control added later is covered
  // too. Each visible widget that can take focus needs a name for screen readers; a failure prints
  // its class and id.
  for (QWidget* w : dlg_->findChildren<QWidget*>()) {
    if (w->focusPolicy() == Qt::NoFocus || !w->isVisible()) continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty())
        << w->metaObject()->className() << " " << CtrlId(w);
  }
  // Without a processor the refusal is in Chinese too.
  dev_.link.connected = false;
  QTest::mouseClick(Ctl<QPushButton>(kIdSetApply), Qt::LeftButton);
  EXPECT_EQ(InfoText(), QString::fromUtf8("请先连接设备!"));
}

TEST_F(SetDlgTest, ClearPlugDataNeedsAProcessor) {
  int resets = 0;
  dev_.settings.received = dev_.settings.working = Rec(kRecord);
  MakeFrame(false);
  // Open() is not used because this test needs a frame without a processor and a reset function of
  // its own. The lambda counts its calls and returns true for a reset that started.
  dlg_ = std::make_unique<SetDlg>(*ctx_, frame_.get(), [&](Device&) { return ++resets > 0; });
  dlg_->show();
  // Without a processor the click does nothing: no reset and no message, unlike Apply, which asks
  // for a connection.
  QTest::mouseClick(Ctl<QPushButton>(kIdSetClearPlugs), Qt::LeftButton);
  EXPECT_EQ(resets, 0);
  EXPECT_TRUE(InfoText().isEmpty());
  dev_.link.transport = &rec_;
  dev_.link.connected = true;
  // Asked first; No clears nothing.
  answer_ = BoxAnswer::kNo;
  QTest::mouseClick(Ctl<QPushButton>(kIdSetClearPlugs), Qt::LeftButton);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Clear all smart plug data?");
  EXPECT_EQ(boxes_[0].buttons, BoxButtons::kYesNo);
  EXPECT_EQ(resets, 0);
  answer_ = BoxAnswer::kYes;
  QTest::mouseClick(Ctl<QPushButton>(kIdSetClearPlugs), Qt::LeftButton);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(InfoText(), "Resetting, wait a moment");
  EXPECT_EQ(frame_->View()->Info()->RemainingMs() > 3000, true);
}

// Against the simulated processor over TCP: the record read back fills the dialog, a lower
// maximum reaches the processor as the live volume, and Apply writes the record.
TEST(SetDlgE2e, LiveVolumeAndApplyReachTheProcessor) {
  DialogRig rig;
  ASSERT_TRUE(rig.ConnectNet());
  SetDlg dlg(rig.Ctx(), &rig.Frame());
  dlg.show();
  auto* enable = FindCtrl<QCheckBox>(&dlg, kIdSetMicEnable);
  EXPECT_FALSE(enable->isChecked());  // the simulated processor starts with 0: not used
  // Enabling comes first, because a start volume of 0 leaves the slider disabled. The next two
  // lines then set 30 and cut it to 20, as in the fixture test above.
  enable->click();
  FindCtrl<QSlider>(&dlg, kIdSetMicStartSlider)->setValue(30);
  FindCtrl<QSlider>(&dlg, kIdSetMicMaxSlider)->setValue(20);
  EXPECT_EQ(FindCtrl<QSlider>(&dlg, kIdSetMicStartSlider)->value(), 20);
  // The request travels over TCP, so the check is repeated while the event loop runs instead of
  // being made once.
  QTRY_COMPARE_WITH_TIMEOUT(rig.LastRequest(), std::string("09 00 01 0E 01 3E 4C CC D4"), 5000);
  FindCtrl<QPushButton>(&dlg, kIdSetApply)->click();
  QTRY_COMPARE_WITH_TIMEOUT(HexBytes(rig.Sim().Settings()),
                            std::string("00 00 00 14 00 14 63 00 00 00 00 00 00 00"), 5000);
  EXPECT_EQ(rig.InfoText(), "Setting valid");
}

// The clear button runs the plug reset procedure against the processor's plug controller.
TEST(SetDlgE2e, ClearPlugDataResetsThePlugController) {
  DialogRig rig;
  ASSERT_TRUE(rig.ConnectNet());
  int ended = 0;
  QObject owner;
  // Subscribed before the click so that no progress message is missed. Progress value 8 is counted
  // as the end and must arrive once.
  rig.Ctx().hub.Subscribe(kMsgPlugProgress, &owner, [&](intptr_t w, intptr_t) {
    if (w == 8) ++ended;
  });
  SetDlg dlg(rig.Ctx(), &rig.Frame());
  dlg.show();
  // The question is asked during the click, so the answer has to be set beforehand.
  rig.SetYesNoAnswer(BoxAnswer::kYes);
  FindCtrl<QPushButton>(&dlg, kIdSetClearPlugs)->click();
  EXPECT_EQ(rig.InfoText(), "Resetting, wait a moment");
  QTRY_COMPARE_WITH_TIMEOUT(ended, 1, 10000);
  // After the reset only node 1 is left in the simulated plug network.
  EXPECT_EQ(rig.Sim().ZWave().Nodes(), std::vector<int>{1});
}

}  // namespace
}  // namespace rb482::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo through the real frame: a drag of a ribbon slider is one step, keys up to a
// pause are one step, the reset is one step; each goes back on the wire as the minimal
// difference and the pages show it. The history panel, the preview and A/B.
#include "ui/app/edit_history.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "core/link/senders.h"
#include "core/model/byte_order.h"
#include "core/model/eq_banks.h"
#include "core/modes/mode_files.h"
#include "core/outputs/output_roles.h"
#include "support/frame_fixture.h"
#include "ui/app/history_panel.h"
#include "ui/app/ids.h"
#include "ui/app/push_preview.h"
#include "ui/app/ribbon.h"

namespace rb482::test {
namespace {

// Drives undo, redo, the history panel, the push preview and the A/B slots through the frame that
// FrameFixture builds. A test changes the model by real input events or by ApplyEqBand, lets
// EditHistory take the step, then checks three places against each other: the mirror block, the
// payloads in the recording link, and what the widgets show. Changes made straight on the model
// need Edits().CatchUp() before steps are counted. rec_.Clear() goes before an action whose
// payloads are compared, so that earlier traffic is not counted with it.
class EditHistoryTest : public FrameFixture {
 protected:
  EditHistory& Edits() { return *frame_->Edits(); }
  QSlider* MicSlider() { return frame_->GetRibbon()->Slider(RibbonIds(kCategoryInput).slider[0]); }
  // Reads the word behind MicSlider() from the mirror, not from the widget, so a test can tell a
  // moved slider from a changed model. It takes model_mutex itself.
  uint32_t MicWord() {
    std::lock_guard lk(dev_.model_mutex);
    return RecordWord(dev_.param, 1, 14);
  }
  // Copies the whole block under the lock; the copy stays as it was while the model changes, so it
  // can serve as the "before" of a DiffBlocks or as a target to edit.
  BlockBytes Mirror() {
    std::lock_guard lk(dev_.model_mutex);
    return MirrorBlock(dev_.param);
  }
  // Press, moves with the button held, release: as a hand drags.
  void Drag(QWidget* w, QPoint from, QPoint to, int moves) {
    // Qt's convention for `held` is the state after the event: the left button is in it for the
    // press and the moves, and gone for the release.
    auto send = [&](QEvent::Type t, QPoint p, Qt::MouseButtons held) {
      QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, held,
                    Qt::NoModifier);
      // sendEvent runs the handlers before it returns, so the event may live on the stack.
      QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Multiplying before dividing keeps the last move exactly on `to`: with 8 moves over 80 pixels
    // the points lie at 10, 20, up to 80.
    for (int i = 1; i <= moves; ++i)
      send(QEvent::MouseMove, from + (to - from) * i / moves, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    QTest::qWait(1);  // the step is taken after the release was handled
    QCoreApplication::processEvents();
  }
  // The payload that sets the mic word: 01 0E are the module 1 and record 14 that MicWord() reads,
  // and the word follows with its high byte first.
  std::string MicPayload(uint32_t word) {
    uint8_t b[4];
    StoreBe32(b, word);
    return "09 00 01 0E 01 " + HexBytes(b);
  }
};

TEST_F(EditHistoryTest, ADragIsOneStepAndUndoRedoRestoreTheWireAndTheRibbon) {
  MakeFrame();
  Q_EMIT frame_->View()->deviceRefreshed();  // the ribbon shows the mirror
  QSlider* s = MicSlider();
  const int start_value = s->value();
  const uint32_t start_word = MicWord();
  // QSlider keeps its own initStyleOption protected, so the option is filled by hand to ask the
  // style where the handle lies. The press must hit the handle, as one on the groove would page or
  // jump instead of starting a drag.
  QStyleOptionSlider opt;
  opt.initFrom(s);
  opt.orientation = s->orientation();
  opt.minimum = s->minimum();
  opt.maximum = s->maximum();
  opt.sliderPosition = opt.sliderValue = s->value();
  const QRect handle =
      s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
  Drag(s, handle.center(), QPoint(s->width() - 2, handle.center().y()), 8);
  // Without a real change the undo checks below would hold even if undo did nothing.
  ASSERT_NE(MicWord(), start_word);
  const uint32_t dragged_word = MicWord();
  const int dragged_value = s->value();
  EXPECT_GT(Sent().size(), 1u);  // the drag sent as it went
  EXPECT_EQ(Edits().Steps().Steps(), 1u);

  rec_.Clear();
  // Qt matches window shortcuts only in the active window.
  frame_->activateWindow();
  QTest::keyClick(frame_.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(MicWord(), start_word);
  EXPECT_EQ(Sent(), std::vector<std::string>{MicPayload(start_word)});
  EXPECT_EQ(s->value(), start_value);

  rec_.Clear();
  QTest::keyClick(frame_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(MicWord(), dragged_word);
  EXPECT_EQ(Sent(), std::vector<std::string>{MicPayload(dragged_word)});
  EXPECT_EQ(s->value(), dragged_value);
  // Goes back once more so that Ctrl+Y has something to redo; the recording of this undo is then
  // dropped.
  ASSERT_TRUE(Edits().Undo());
  rec_.Clear();
  QTest::keyClick(frame_.get(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(MicWord(), dragged_word);
  // Undo and redo only move the position; they add no steps of their own.
  EXPECT_EQ(Edits().Steps().Steps(), 1u);
}

TEST_F(EditHistoryTest, KeysUpToAPauseAreOneStep) {
  MakeFrame();
  // A short pause keeps the test quick. The 80 ms wait below must stay longer than it, and the
  // four key clicks must follow one another faster than it.
  Edits().SetGesturePauseMs(30);
  QSlider* s = MicSlider();
  s->setFocus();
  const uint32_t start_word = MicWord();
  for (int i = 0; i < 4; ++i) QTest::keyClick(s, Qt::Key_Right);
  EXPECT_EQ(Edits().Steps().Steps(), 0u);  // still typing
  QTest::qWait(80);
  EXPECT_EQ(Edits().Steps().Steps(), 1u);
  ASSERT_TRUE(Edits().Undo());
  EXPECT_EQ(MicWord(), start_word);
}

TEST_F(EditHistoryTest, AResetIsOneStepAndUndoSendsTheBandsBack) {
  MakeFrame();
  // Two bands away from the reset's flat ones, taken as one change.
  ApplyEqBand(dev_, kMusicBank, 2, 1, 300, 6.0f, 2.0f);
  ApplyEqBand(dev_, kMusicBank, 5, 1, 900, -4.0f, 1.0f);
  // Both bands were set without a gesture; CatchUp takes all that differs since the last step as
  // one step.
  Edits().CatchUp();
  const BlockBytes before = Mirror();
  ASSERT_EQ(Edits().Steps().Steps(), 1u);
  QTest::mouseClick(frame_->ResetEqButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_NE(Mirror(), before);
  EXPECT_EQ(Edits().Steps().Steps(), 2u);
  // Counted before the undo, since afterwards the mirror equals `before` and the difference is
  // empty.
  const size_t changed = DiffBlocks(Mirror(), before).size();
  rec_.Clear();
  ASSERT_TRUE(Edits().Undo());
  EXPECT_EQ(Mirror(), before);
  // Only the bands the reset changed go back: coefficients and record of each.
  const auto sent = Sent();
  size_t records = 0;
  // rfind with position 0 is a prefix test; its bool adds 0 or 1 to the count.
  for (const std::string& p : sent) records += p.rfind("85 ", 0) == 0;
  EXPECT_EQ(records, changed);
  EXPECT_EQ(sent.size(), 2 * changed);
  // Keeps the two equalities above from passing with zero: the two bands set at the start must at
  // least be among those sent.
  EXPECT_GE(records, 2u);
}

TEST_F(EditHistoryTest, TheHistoryPanelListsStepsByMeaningAndGoesBackOnAClick) {
  MakeFrame();
  ApplyEqBand(dev_, kFirstChannelBank, 2, 1, 1200, 4.5f, 1.41f);
  Edits().CatchUp();
  Edits().ShowPanel();
  HistoryPanel* p = Edits().Panel();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
  // Row 0 is the state before the first step, and row n the state after step n, so a row number is
  // also a position.
  ASSERT_EQ(p->List()->count(), 2);
  EXPECT_EQ(p->List()->item(0)->text(), "Start");
  EXPECT_TRUE(p->List()->item(1)->text().startsWith(
      "1. CH1 EQ band 3: 125 Hz +0.0 dB Q 1.414 \u2192 1200 Hz +4.5 dB Q 1.410"))
      << p->List()->item(1)->text().toStdString();
  // visualItemRect is in viewport coordinates, which is why the click goes to the viewport and not
  // to the list.
  const QRect row0 = p->List()->visualItemRect(p->List()->item(0));
  QTest::mouseClick(p->List()->viewport(), Qt::LeftButton, {}, row0.center());
  EXPECT_EQ(Edits().Steps().Position(), 0u);
  // The keyboard goes forth again, as the mouse went back.
  QTest::keyClick(p->List(), Qt::Key_Down);
  EXPECT_EQ(Edits().Steps().Position(), 1u);
}

// The preview and the panel in both languages, saved beside the build to be looked at.
TEST_F(EditHistoryTest, ThePreviewAndThePanelSpeakTheUsersLanguage) {
  MakeFrame();
  ApplyEqBand(dev_, kFirstChannelBank, 2, 1, 1200, 4.5f, 1.41f);
  Edits().CatchUp();
  BlockBytes target = Mirror();
  // Band index 3 is shown as "band 4", since the texts count from 1.
  EncodeBandRecord(-3.0f, 400, 0.7f, 1, &target[size_t(BandRecordOffset(2, 3))]);
  StoreBe32(&target[FindDspRecord(1, 14)->address + 3], 0x3ECCCCCD);
  // Flipping bit 8 changes the word too little to alter its printed value, which gives row 2 its
  // "raw bytes" ending.
  StoreBe32(&target[FindDspRecord(1, 15)->address + 3], RecordWord(dev_.param, 1, 15) ^ 0x100);
  const auto d = DiffBlocks(Mirror(), target);
  struct Case {
    int lang;
    const char* band;
    const char* raw;
  } const kCases[] = {
      {kEnglish, "Echo A EQ band 4: 500 Hz +0.0 dB Q 1.41 \u2192 400 Hz -3.0 dB Q 0.70",
       "(raw bytes only, shown alike)"},
      {kChinese, "回声A均衡 频段 4: 500 Hz +0.0 dB Q 1.41 \u2192 400 Hz -3.0 dB Q 0.70",
       "(仅原始字节不同)"},
  };
  for (const Case& c : kCases) {
    PushPreview preview(c.lang, "Push", d, true, frame_.get());
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    ASSERT_EQ(preview.List()->count(), 3);
    EXPECT_EQ(preview.List()->item(0)->text().toStdString(), c.band);
    EXPECT_TRUE(preview.List()->item(2)->text().endsWith(QString::fromUtf8(c.raw)))
        << preview.List()->item(2)->text().toStdString();
    EXPECT_TRUE(preview.SendButton()->isVisible());
    const QString suffix = c.lang == kEnglish ? "en" : "zh";
    EXPECT_TRUE(preview.grab().save(QString::fromUtf8(RB482_BINARY_DIR) + "/push_preview_" +
                                    suffix + ".png"));
    // This list has two rows, the start and the one step caught up above; `target` was only
    // previewed and is no step.
    HistoryPanel panel(Edits(), c.lang, frame_.get());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_EQ(panel.List()->count(), 2);
    EXPECT_TRUE(panel.grab().save(QString::fromUtf8(RB482_BINARY_DIR) + "/history_panel_" + suffix +
                                  ".png"));
  }
}

// A switch reads as its check box: a delay switch stores 1 for off, a mute 0 for on.
TEST_F(EditHistoryTest, SwitchesReadAsOnAndOffNotAsTheNumbersTheyStore) {
  MakeFrame();
  // The order of the cases matters, as each one starts from the mirror the last one left: the
  // first turns the delay switch on, and the second can then turn it off. The two mute cases pair
  // up the same way.
  struct Case {
    uint8_t param;
    double value;
    int lang;
    const char* text;
  } const kCases[] = {
      {kOutDelayBypass, 0, kEnglish, "CH 1 delay switch: OFF \u2192 ON"},
      {kOutDelayBypass, 1, kChinese, "通道1 延时开关: 开 \u2192 关"},
      {kOutGain, 0, kEnglish, "CH 1 mute: OFF \u2192 ON"},
      {kOutGain, 100, kChinese, "通道1 静音: 开 \u2192 关"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const BlockBytes before = Mirror();
    SetDspParameter(dev_, OutputModule(0), c.param, c.value);
    const QStringList t = DifferenceTexts(DiffBlocks(before, Mirror()), c.lang);
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].toStdString(), c.text);
  }
}

TEST_F(EditHistoryTest, PushShowsThePreviewAndSendsOnlyOnSend) {
  MakeFrame();
  BlockBytes target = Mirror();
  EncodeBandRecord(-3.0f, 400, 0.7f, 1, &target[size_t(BandRecordOffset(2, 3))]);
  std::vector<Difference> seen;
  bool answer = false;
  // Stands in for the dialog. It holds references to locals, so changing `answer` changes the next
  // reply, and it must not be called once the test body has ended.
  Edits().SetPreviewHook([&](const std::vector<Difference>& d, bool) {
    seen = d;
    return answer;
  });
  Edits().PushWithPreview(target);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(Sent().empty());  // cancelled
  // Set before the compare on purpose: with "yes" as the reply, the silence that follows comes
  // from Compare itself and not from a cancelled preview.
  answer = true;
  Edits().Compare(target);
  EXPECT_TRUE(Sent().empty());  // a compare never sends
  const PushResult r = Edits().PushWithPreview(target);
  // The recording link answers nothing: the push is sent but not confirmed, and says so.
  EXPECT_FALSE(r.Held());
  EXPECT_EQ(Sent().size() >= 2u, true);
  // 02 03 are the bank and the band index given to BandRecordOffset(2, 3) above; the coefficients
  // go ahead of the record.
  EXPECT_EQ(Sent()[0].rfind("09 00 02 03 05 ", 0), 0u);
  // After the length 07 come seven bytes: 00 78 for the gain, 01 90 for 400 Hz, 02 BC = 700 for Q
  // 0.7 in thousandths, and 01 for the type.
  EXPECT_EQ(Sent()[1], "85 01 D5 07 00 78 01 90 02 BC 01");
}

TEST_F(EditHistoryTest, PushAndCompareWithoutAProcessorSayConnectAndShowNoPreview) {
  MakeFrame(false);
  int previews = 0, files = 0;
  // The comma counts the call and then agrees to it, so a preview shown by mistake would be
  // counted and not block the test.
  Edits().SetPreviewHook([&](const std::vector<Difference>&, bool) { return ++previews, true; });
  Edits().SetFileHook([&](bool) { return ++files, QString(); });
  for (int cmd : {kCmdPushToProcessor, kCmdCompareWithProcessor}) {
    SCOPED_TRACE(cmd);
    frame_->OnCommand(cmd);
    EXPECT_EQ(InfoText(), "Please connect device!");
  }
  EXPECT_EQ(previews, 0);
  EXPECT_EQ(files, 0);
  EXPECT_TRUE(rec_.Sent().empty());
}

TEST_F(EditHistoryTest, ABSwitchSendsTheDifferenceAndTheRibbonShowsTheLiveSlot) {
  MakeFrame();
  answer_ = BoxAnswer::kNo;  // no roll back
  // Slot 0 is A and slot 1 is B. They differ only in the band set between the two stores, and the
  // slot stored last is the live one, hence "A/B: B".
  Edits().StoreSlot(0);
  ApplyEqBand(dev_, kFirstChannelBank, 0, 1, 40, 2.0f, 1.0f);
  Edits().StoreSlot(1);
  QToolButton* ab = frame_->GetRibbon()->Button(kCmdSwitchAB);
  EXPECT_EQ(ab->text(), "A/B: B");
  rec_.Clear();
  QTest::mouseClick(ab, Qt::LeftButton);
  EXPECT_EQ(ab->text(), "A/B: A");
  const auto sent = Sent();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0].rfind("09 00 05 00 05 ", 0), 0u) << sent[0];  // CH1 EQ band 1 only
  EXPECT_EQ(sent[1].rfind("85 ", 0), 0u);
  const QString path = dir_.path() + "/b.mode";
  // Slot B can be saved while A is live; the file has the full fixed size of a mode file.
  EXPECT_TRUE(Edits().SaveSlot(1, path));
  EXPECT_EQ(QFileInfo(path).size(), qint64(kModeFileSize));
}

}  // namespace
}  // namespace rb482::test

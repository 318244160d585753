// SPDX-License-Identifier: GPL-3.0-or-later
// The output channel page through its real widgets: linked writes, the link switches,
// delay and divider, compressor, roles, bypass and reset.
#include "ui/output/output_page.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalSpy>
#include <QWheelEvent>

#include "core/eq/eq_bank_ops.h"
#include "core/link/senders.h"
#include "core/outputs/output_compressor.h"
#include "core/outputs/output_copy.h"
#include "core/outputs/output_delay.h"
#include "page_fixture.h"
#include "ui/app/ids.h"
#include "ui/controls/eq_band_group.h"

namespace rb482::test {
namespace {

using OutputPageTest = PageFixture;

// The tests work the page's real widgets and then check the recorded payloads, the device
// parameters, the stored link flags and what the page shows. The link flags decide whether an edit
// goes to one output or to its whole role group, so many expectations count payloads: one per
// output written. Device values and flags are prepared before Make where the page has to start
// from them. Band decodes one equaliser record straight from the device image, so a result does
// not rest on the page's own copy.
BandRecord Band(const Device& dev, int out, int slot) {
  return DecodeBandRecord(dev.param.image.data() + BandRecordOffset(OutputBank(out), slot));
}

TEST_F(OutputPageTest, ALinkedSendReachesBothFrontOutputs) {
  // Outputs 0 and 1 are in roles 1 and 0 by default; all three links are on.
  auto* page = Make<OutputPage>(0);
  ASSERT_TRUE(page->Link(0)->isChecked());
  page->Send(1)->setFocus();
  QTest::keyClick(page->Send(1), Qt::Key_Left);  // reverb 100 -> 99
  // 99 % goes out as a float close to 0.99. The module number is the output plus 5, so 05 is
  // output 0 and 06 is output 1.
  EXPECT_EQ(SentWith("09 00 05 15"), std::vector<std::string>{"09 00 05 15 01 3F 7D 70 A6"});
  EXPECT_EQ(SentWith("09 00 06 15").size(), 1u);
  EXPECT_EQ(page->SendValue(1)->text(), "99%");

  // Unlinked, only the shown output is written.
  page->Link(0)->click();
  ASSERT_FALSE(page->Link(0)->isChecked());
  // The option holds eight flag bytes, and the first belongs to link 0. Unlinking clears that byte
  // and leaves those of links 1 and 2 at 01.
  EXPECT_EQ(settings_->QtOption().toHex(), "0001010000000000");
  rec_.Clear();
  QTest::keyClick(page->Send(1), Qt::Key_Left);
  EXPECT_EQ(SentWith("09 00 05 15").size(), 1u);
  EXPECT_TRUE(SentWith("09 00 06 15").empty());
}

TEST_F(OutputPageTest, SubwooferAndCentreNeverLink) {
  // Output 4 is the centre and output 5 the subwoofer by default.
  for (int out : {4, 5}) {
    auto* page = Make<OutputPage>(out);
    QTest::keyClick(page->Send(0), Qt::Key_Left);
    QTest::keyClick(page->CompSwitch(), Qt::Key_Space);
    const std::vector<std::string> sent = Sent();
    // Two key presses give exactly two payloads; a linked partner would have added more.
    ASSERT_EQ(sent.size(), 2u) << out;
    const std::string module = out == 4 ? "09" : "0A";
    EXPECT_EQ(sent[0].substr(0, 11), "09 00 " + module + " 14");
    EXPECT_EQ(sent[1], "09 00 " + module + " 1C 01 00 00 00 00");
  }
}

TEST_F(OutputPageTest, MuteAndPolarityActOnOneOutputOnly) {
  auto* page = Make<OutputPage>(0);
  page->Mute(1)->click();
  page->Polarity(0)->click();
  // Outputs 0 and 1 are linked by default, so a single payload for each click shows that mute and
  // polarity ignore the link. BF 7F FF FE is a float just short of -1.
  EXPECT_EQ(Sent(),
            (std::vector<std::string>{"09 00 06 1A 01 00 00 00 00", "09 00 05 19 01 BF 7F FF FE"}));
}

TEST_F(OutputPageTest, LinkingThreeDifferingOutputsAsksOnceAndCopies) {
  // Role 0 puts output 2 in the front group beside outputs 0 and 1, so link 0 now spans three
  // outputs.
  SetDspParameter(dev_, OutputModule(2), kOutRole, 0);  // roles 1, 0, 0
  settings_->SetQtOption(QByteArray::fromHex("0001010000000000"));
  auto* page = Make<OutputPage>(1);
  ASSERT_FALSE(page->Link(0)->isChecked());
  // These changes go to output 0 while the page shows output 1. The 30 and the -12dB read at the
  // end therefore prove that output 0 is the source of the copy and the shown output one of its
  // targets.
  SetDspParameter(dev_, OutputModule(0), kOutSendEcho, 30);
  SetOutputCompressor(dev_, 0, -12, 3, 5, 50);
  ApplyEqBand(dev_, OutputBank(0), 2, kFilterPeaking, 250, 4.0f, 2.0f);
  // The answer has to be queued before the click, because the question comes up while the click is
  // being handled.
  view_.QueueAnswer(BoxAnswer::kYes);
  page->Link(0)->click();
  ASSERT_EQ(view_.Boxes().size(), 1u);
  EXPECT_EQ(view_.Boxes()[0].text, "Set same?");
  EXPECT_EQ(view_.Boxes()[0].caption, "");
  EXPECT_EQ(view_.Boxes()[0].buttons, BoxButtons::kYesNo);
  EXPECT_TRUE(OutputsEqual(dev_, 0, 1));
  EXPECT_TRUE(OutputsEqual(dev_, 0, 2));
  EXPECT_TRUE(page->Link(0)->isChecked());
  EXPECT_EQ(settings_->QtOption().toHex(), "0101010000000000");
  // The page shows the copied values.
  EXPECT_EQ(page->Send(2)->GetPos(), 30);
  EXPECT_EQ(page->CompValue(0)->text(), "-12dB");
}

TEST_F(OutputPageTest, AnsweringNoLeavesTheBoxUncheckedAndItsFlagZero) {
  settings_->SetQtOption(QByteArray::fromHex("0100000000000000"));
  // Makes the side pair differ, so that linking it has something to ask about.
  SetDspParameter(dev_, OutputModule(6), kOutSendDirect, 10);  // side pair: outputs 6, 7
  auto* page = Make<OutputPage>(6);
  view_.QueueAnswer(BoxAnswer::kNo);
  page->Link(1)->click();
  EXPECT_EQ(view_.Boxes().size(), 1u);
  // The click itself checks the box, so answering No has to uncheck it again. The second flag byte
  // stays 00 and neither output is written.
  EXPECT_FALSE(page->Link(1)->isChecked());
  EXPECT_EQ(settings_->QtOption().toHex(), "0100000000000000");
  EXPECT_FALSE(OutputsEqual(dev_, 6, 7));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(OutputPageTest, DividerAtItsTopInBothDelayModes) {
  auto* page = Make<OutputPage>(3);
  // Default: delay off, whole-channel mode.
  EXPECT_FALSE(page->DelaySwitch()->isChecked());
  EXPECT_FALSE(page->Divider()->isEnabled());
  page->DelaySwitch()->click();
  // Switching the delay on sends the word 0, so the parameter runs opposite to the box. There is
  // one payload only, for output 3, module 08.
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 08 13 01 00 00 00 00"});
  EXPECT_TRUE(page->WholeChannel()->isChecked());
  EXPECT_FALSE(page->Divider()->isEnabled());
  page->HighFreq()->click();
  ASSERT_TRUE(page->Divider()->isEnabled());
  rec_.Clear();
  page->Divider()->UserSetPos(25);
  EXPECT_EQ(page->DividerValue()->text(), "3000Hz");
  // Only the shown output, though output 2 is its linked partner.
  EXPECT_EQ(SentWith("85").size(), 2u);
  // Position 25 gives a pair of records: a high-pass at 3000 Hz, the frequency on the label, and a
  // low-pass at 3500 Hz.
  BandRecord hi = Band(dev_, 3, kDividerHighSlot), lo = Band(dev_, 3, kDividerLowSlot);
  EXPECT_EQ(hi.freq, 3000.0f);
  EXPECT_EQ(hi.type, kFilterHighPass);
  EXPECT_EQ(lo.freq, 3500.0f);
  EXPECT_EQ(lo.type, kFilterLowPass);
  // Index 0 on output 2 shows that the divider edit stayed off the linked partner.
  EXPECT_EQ(DividerIndex(dev_, 2), 0);

  // Whole-channel delay on the linked outputs: flat sections at the same frequencies.
  page->WholeChannel()->click();
  EXPECT_FALSE(page->Divider()->isEnabled());
  EXPECT_FALSE(page->DividerValue()->isEnabled());
  // Band returns a decoded copy, so both records have to be read again after the click. The
  // frequencies are kept and only the types change to peaking.
  hi = Band(dev_, 3, kDividerHighSlot);
  lo = Band(dev_, 3, kDividerLowSlot);
  EXPECT_EQ(hi.freq, 3000.0f);
  EXPECT_EQ(hi.type, kFilterPeaking);
  EXPECT_EQ(lo.freq, 3500.0f);
  EXPECT_EQ(lo.type, kFilterPeaking);
  EXPECT_EQ(DelayModeOf(dev_, 2), kDelayWholeChannel);
}

TEST_F(OutputPageTest, DelaySliderLimits) {
  auto* page = Make<OutputPage>(0);
  EXPECT_EQ(page->DelayValue()->text(), "2.0ms");
  // Positions are tenths of a millisecond. A request for 0 ends at 14, and one for 5000 ends at
  // 100.0 ms; slider, label and payload all have to follow the limited value.
  page->Delay()->UserSetPos(0);
  EXPECT_EQ(page->Delay()->GetPos(), 14);
  EXPECT_EQ(page->DelayValue()->text(), "1.4ms");
  page->Delay()->UserSetPos(5000);
  EXPECT_EQ(page->DelayValue()->text(), "100.0ms");
  // 1.4 ms is 67 samples, 100 ms 4800; only the shown output.
  EXPECT_EQ(Sent(),
            (std::vector<std::string>{"09 00 05 12 01 00 00 00 43", "09 00 05 12 01 00 00 12 C0"}));
  // The slider stays usable with the delay switched off.
  EXPECT_TRUE(page->Delay()->isEnabled());
}

TEST_F(OutputPageTest, CompressorSlidersSendTheLinkedRecords) {
  auto* page = Make<OutputPage>(0);
  page->Comp(1)->UserSetPos(10);
  EXPECT_EQ(page->CompValue(1)->text(), "1.0:1");
  // The ratio slider counts tenths, so 10 is 1.0:1. The head takes 15 characters, and the 35 after
  // it are words 0 to 2, where word 2 is 1 - 1/1 = 0.
  const auto five = SentWith("09 00 05 1B 07"), six = SentWith("09 00 06 1B 07");
  ASSERT_EQ(five.size(), 1u);
  ASSERT_EQ(six.size(), 1u);
  // Threshold 0, ratio 1: word 2 is 0.0.
  EXPECT_EQ(five[0].substr(15, 35), "00 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_FLOAT_EQ(OutputCompressorOf(dev_, 1).ratio, 1.0f);
  page->Comp(0)->UserSetPos(-60);
  EXPECT_EQ(page->CompValue(0)->text(), "-60dB");
  EXPECT_EQ(OutputCompressorOf(dev_, 0).threshold, -60);
  // The threshold travels in the same record as the ratio, so moving it must keep the ratio set
  // before.
  EXPECT_FLOAT_EQ(OutputCompressorOf(dev_, 0).ratio, 1.0f);
}

TEST_F(OutputPageTest, ARoleChangeSwitchesThePage) {
  auto* page = Make<OutputPage>(0);
  QComboBox* role = page->Role(3);
  ASSERT_EQ(role->currentIndex(), 6);
  role->setFocus();
  // Keys on the closed box change nothing.
  for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home}) {
    QTest::keyClick(role, k);
    EXPECT_EQ(role->currentIndex(), 6) << k;
  }
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(nav_.shown.empty());
  // Chosen from the opened list, the role is sent.
  role->showPopup();
  // The list has to be on screen before it gets keys; otherwise they could be lost and the role
  // would stay at 6.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(role->view()->window()));
  // Down moves from entry 6 to 7 and Return commits it. The expected payload carries that 7 to
  // module 08, output 3.
  QTest::keyClick(role->view(), Qt::Key_Down);
  QTest::keyClick(role->view(), Qt::Key_Return);
  EXPECT_EQ(Sent(), std::vector<std::string>{"09 00 08 10 01 00 00 00 07"});
  ASSERT_FALSE(nav_.shown.empty());
  EXPECT_EQ(nav_.shown.back(), std::make_pair(int(kTplOutput), 3));
  // The same page object now shows output 3 instead of output 0, so the pointer stays usable. Its
  // checked button moves from 1069 to 1071.
  EXPECT_EQ(page->Output(), 3);
  EXPECT_EQ(page->Role(3)->currentIndex(), 7);
  EXPECT_TRUE(page->Buttons()->Button(1071)->isChecked());
  EXPECT_FALSE(page->Buttons()->Button(1069)->isChecked());
}

TEST_F(OutputPageTest, RefreshShowsTheProcessorsValues) {
  auto* page = Make<OutputPage>(2);
  SetDspParameter(dev_, OutputModule(2), kOutSendMusic, 130);
  SetDspParameter(dev_, OutputModule(7), kOutGain, 0);
  SetDspParameter(dev_, OutputModule(2), kOutDelay, 12.5);
  SetOutputCompressor(dev_, 2, -20, 4, 10, 200);
  SetCompressorActive(dev_, 2, true);
  // Only what the refresh itself sends may count in the last check.
  rec_.Clear();
  page->RefreshFromDevice();
  // 130 lies beyond the slider's end, so the slider stops at 100 while the label still gives the
  // true value. Writing the slider position back would change the device, which the final check on
  // Sent() rules out.
  EXPECT_EQ(page->Send(3)->GetPos(), 100);
  EXPECT_EQ(page->SendValue(3)->text(), "130%");
  // A gain of 0 is shown as a mute, here for output 7 on the page of output 2.
  EXPECT_TRUE(page->Mute(7)->isChecked());
  EXPECT_EQ(page->Delay()->GetPos(), 125);
  EXPECT_EQ(page->DelayValue()->text(), "12.5ms");
  EXPECT_EQ(page->Comp(1)->GetPos(), 40);
  EXPECT_EQ(page->CompValue(3)->text(), "200ms");
  EXPECT_TRUE(page->CompSwitch()->isChecked());
  EXPECT_TRUE(Sent().empty());  // a refresh writes nothing
}

TEST_F(OutputPageTest, ResetGivesTheSubwooferItsCrossover) {
  auto* page = Make<OutputPage>(5);  // the subwoofer
  // Gives band 0 a 5 dB boost so that the reset has something to undo.
  ApplyEqBand(dev_, OutputBank(5), 0, kFilterPeaking, 40, 5.0f, 1.0f);
  page->ResetEq();
  ASSERT_EQ(view_.Infos().size(), 1u);
  EXPECT_EQ(view_.Infos()[0].text, "Reset EQ...");
  EXPECT_EQ(view_.Infos()[0].milliseconds, 1000);
  EXPECT_EQ(Band(dev_, 5, 9).freq, 100.0f);
  // Types 18 and 20 in bands 9 and 10 are the pair that the "LP" button writes in the equaliser
  // test below: one low-pass made of two sections.
  EXPECT_EQ(Band(dev_, 5, 9).type, 18);
  EXPECT_EQ(Band(dev_, 5, 10).type, 20);
  EXPECT_EQ(Band(dev_, 5, 0).gain, 0.0f);
  EXPECT_EQ(page->Graph()->Band(9).type, 18);  // the graph shows the reset bank
  EXPECT_EQ(page->Graph()->Band(9).freq, 100.0f);

  auto* other = Make<OutputPage>(4);  // the centre
  other->ResetEq();
  // An output that is not the subwoofer gets no crossover: the whole bank is peaking, with band 9
  // at 16000 Hz.
  for (int b = 0; b < kChannelBands; ++b) EXPECT_EQ(Band(dev_, 4, b).type, kFilterPeaking) << b;
  EXPECT_EQ(Band(dev_, 4, 9).freq, 16000.0f);
}

TEST_F(OutputPageTest, BypassTogglesTheLinkedOutputs) {
  auto* page = Make<OutputPage>(1);
  EXPECT_TRUE(page->HasEq());
  EXPECT_FALSE(page->EqBypassed());
  page->ToggleEqBypass();
  // The page shows output 1, yet output 0 is written first: the group is written in output order,
  // not starting from the shown one. The word 1 means bypassed.
  EXPECT_EQ(Sent(),
            (std::vector<std::string>{"09 00 05 0F 01 00 00 00 01", "09 00 06 0F 01 00 00 00 01"}));
  EXPECT_TRUE(page->EqBypassed());
  EXPECT_TRUE(page->Graph()->BypassShown());
}

TEST_F(OutputPageTest, EqualiserEditsReachEveryLinkedBankWithTheCrossover) {
  auto* page = Make<OutputPage>(0);
  CEqPanel* graph = page->Graph();
  QTest::mouseClick(graph, Qt::LeftButton, Qt::NoModifier, graph->HandleCentre(9).toPoint());
  ASSERT_EQ(page->SelectedBand(), 9);
  EXPECT_TRUE(page->Bands()->EditorShown());
  EXPECT_FALSE(page->Family()->isVisibleTo(page));  // a peaking head shows no family
  page->Bands()->Radio(2)->click();                 // "LP": Butterworth 24 dB low-pass
  // One click on a single band has to change two sections in both linked banks and leave band 11
  // alone.
  for (int out : {0, 1}) {
    EXPECT_EQ(Band(dev_, out, 9).type, 18) << out;
    EXPECT_EQ(Band(dev_, out, 10).type, 20) << out;
    EXPECT_EQ(Band(dev_, out, 11).type, kFilterPeaking) << out;
  }
  ASSERT_TRUE(page->Family()->isVisibleTo(page));
  EXPECT_EQ(page->Family()->currentIndex(), 9);
  EXPECT_EQ(page->Family()->accessibleName(), "Type");
  page->Family()->setFocus();
  // Unlike the role boxes, this list takes keys while closed, and each Up moves one entry.
  for (int i = 0; i < 6; ++i) QTest::keyClick(page->Family(), Qt::Key_Up);  // 9 -> 3
  EXPECT_EQ(page->Family()->currentText(), "LinkwitzRiely 48dB");
  for (int out : {0, 1}) {
    // The 48 dB filter needs four sections where the 24 dB one took two, so the pair 18, 20 is
    // repeated through band 12.
    const int want[] = {18, 20, 18, 20};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Band(dev_, out, 9 + k).type, want[k]) << out << k;
  }
  EXPECT_EQ(Band(dev_, 2, 9).type, kFilterPeaking);  // not linked to the front pair

  // An empty click goes back to the table and hides the family list.
  QTest::mouseClick(graph, Qt::LeftButton, Qt::NoModifier,
                    QPoint(graph->GraphArea().left() + 3, graph->GraphArea().top() + 3));
  // -1 stands for no selected band.
  EXPECT_EQ(page->SelectedBand(), -1);
  EXPECT_FALSE(page->Bands()->EditorShown());
  EXPECT_FALSE(page->Family()->isVisibleTo(page));
  // The table lists bands 0..9 only, the head reading "LP".
  EXPECT_EQ(page->Bands()->Table()->RowCount(), 10);
  // The filter still occupies bands 9 to 12 of the bank, but it is listed once, in the row of its
  // head.
  EXPECT_EQ(page->Bands()->Table()->Text(9, 1), "LP");
}

TEST_F(OutputPageTest, CopyAndPasteAWholeBankAcrossPages) {
  ApplyEqBand(dev_, OutputBank(0), 4, kFilterPeaking, 700, -6.0f, 3.0f);
  auto* first = Make<OutputPage>(0);
  first->Graph()->RunMenuCommand(kCmdCopyEq);
  // The clipboard lives in the shared context rather than in the page, so a copy made on one page
  // can be pasted on another.
  EXPECT_EQ(ctx_->clipboard.bank, OutputBank(0));
  auto* third = Make<OutputPage>(2);
  third->Graph()->RunMenuCommand(kCmdPasteEq);
  EXPECT_EQ(Band(dev_, 2, 4).freq, 700.0f);
  EXPECT_EQ(Band(dev_, 2, 4).gain, -6.0f);
  EXPECT_EQ(third->Graph()->Band(4).freq, 700.0f);  // reloaded
  // Outputs 2 and 3 are linked by default, yet the paste does not follow the link.
  EXPECT_EQ(Band(dev_, 3, 4).freq, 500.0f);         // only the page's own bank
  EXPECT_EQ(ctx_->clipboard.bank, OutputBank(0));   // pasting keeps the clipboard
}

TEST_F(OutputPageTest, TheWheelGoesToTheFocusedSlider) {
  auto* page = Make<OutputPage>(0);
  page->Delay()->setFocus();
  ASSERT_TRUE(page->Delay()->hasFocus());
  const int before = page->Delay()->GetPos();
  QWidget* under = page->Graph();
  const QPointF at(under->width() / 2.0, under->height() / 2.0);
  QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // The event goes straight to the graph, as if the pointer were over it, while the focus stays on
  // the delay slider. One notch of 120 has to move the slider one step, 0.1 ms.
  QApplication::sendEvent(under, &wheel);
  EXPECT_EQ(page->Delay()->GetPos(), before + 1);
  EXPECT_EQ(page->DelayValue()->text(), "2.1ms");

  // Over a role box that has no focus, the wheel changes no role.
  page->Mute(0)->setFocus();
  rec_.Clear();
  QComboBox* role = page->Role(2);
  const QPointF c(role->width() / 2.0, role->height() / 2.0);
  QWheelEvent over_role(c, role->mapToGlobal(c), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(role, &over_role);
  // A closed combo box can take the wheel as a change of entry, which here would send a new role
  // just because the pointer passed over it. Output 2 has to stay in role 7.
  EXPECT_EQ(role->currentIndex(), 7);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(OutputPageTest, EveryControlHasAnAccessibleName) {
  dev_.language = 0;
  ASSERT_TRUE(lang_.Load(0));
  auto* page = Make<OutputPage>(4);
  for (QWidget* w : page->findChildren<QWidget*>()) {
    // Hidden controls and those that never take focus are left out, since the keyboard cannot
    // reach them.
    if (!w->isVisibleTo(page) || w->focusPolicy() == Qt::NoFocus) continue;
    if (qobject_cast<QComboBox*>(w->parentWidget())) continue;  // a combo's own parts
    QString name = w->accessibleName();
    if (name.isEmpty()) {
      if (auto* b = qobject_cast<QAbstractButton*>(w)) name = b->text();
    }
    EXPECT_FALSE(name.trimmed().isEmpty()) << w->metaObject()->className() << " " << CtrlId(w);
  }
  // Output 4 is called channel 6, after its page button, not after its index.
  EXPECT_EQ(page->Role(4)->accessibleName(), QString::fromUtf8("通道6 角色"));
  EXPECT_EQ(page->Role(4)->itemText(5), QString::fromUtf8("中置"));
}

}  // namespace
}  // namespace rb482::test

namespace rb482::test {
namespace {

// The equaliser shown on an output's page carries the number of the page button that opened
// it (outputs 4 and 5 are the buttons "CH 6" and "CH 5").
TEST_F(OutputPageTest, TheEqualiserCarriesTheNumberOfItsPageButton) {
  const struct {
    int out;
    int button;
    const char* en;
    const char* zh;
  } cases[] = {{0, 1069, "CH1 EQ", "通道1均衡"},
               {4, 1076, "CH6 EQ", "通道6均衡"},
               {5, 1077, "CH5 EQ", "通道5均衡"}};
  for (const auto& c : cases) {
    auto* page = Make<OutputPage>(c.out);
    // The button reads "CH 1" and the title "CH1 EQ", so the space is removed before the prefixes
    // are compared.
    const QString number = page->Buttons()->Button(c.button)->text().remove(QLatin1Char(' '));
    EXPECT_TRUE(page->Buttons()->Button(c.button)->isChecked()) << c.out;
    EXPECT_EQ(page->Graph()->Title(), QString::fromUtf8(c.en));
    EXPECT_TRUE(QString::fromUtf8(c.en).startsWith(number)) << number.toStdString();
    EXPECT_EQ(page->Graph()->accessibleName(), QString::fromUtf8(c.en));
    dev_.language = 0;
    ASSERT_TRUE(lang_.Load(0));
    // Setting the same output again after the language change has to rewrite the title on the
    // existing page.
    page->SetSubPage(c.out);
    EXPECT_EQ(page->Graph()->Title(), QString::fromUtf8(c.zh));
    // Back to English, because the next round compares English titles first.
    dev_.language = 1;
    ASSERT_TRUE(lang_.Load(1));
  }
}

}  // namespace
}  // namespace rb482::test

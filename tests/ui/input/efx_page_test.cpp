// SPDX-License-Identifier: GPL-3.0-or-later
// The effects equaliser page and the equaliser group of the input pages: banks, bypass,
// copy and paste across pages, reset, and a band dragged on the graph.

#include "core/model/byte_order.h"
#include "input_fixture.h"
#include "ui/controls/eq_band_group.h"
#include "ui/input/image_button.h"

namespace rb482::test {
namespace {

using EfxPageTest = InputFixture;

// Section writes (0x09 ... 05 ...) and record writes (0x85) among the payloads.
std::pair<int, int> CountBandWrites(const Strings& sent) {
  int coeff = 0, rec = 0;
  for (const std::string& s : sent) {
    if (s.rfind("09 00 ", 0) == 0 && s.size() > 14 && s.substr(12, 2) == "05") ++coeff;
    if (s.rfind("85 ", 0) == 0) ++rec;
  }
  return {coeff, rec};
}

TEST_F(EfxPageTest, EchoBBypassShowsAndTogglesOff) {
  MakeFrame();
  SetDecoded(kModuleEcho, 21, 1);
  EfxPage* p = Efx(3);
  EXPECT_EQ(p->Eq()->Graph()->BankType(), 3);
  EXPECT_TRUE(p->Eq()->Graph()->BypassShown());
  EXPECT_TRUE(p->EqBypassed());
  frame_->UpdateCommandUi();
  EXPECT_TRUE(frame_->BypassBox()->isChecked());
  frame_->OnCommand(kIdEqBypass);
  EXPECT_EQ(Sent(), Strings{"09 00 02 15 01 00 00 00 00"});
  EXPECT_FALSE(p->Eq()->Graph()->BypassShown());
  EXPECT_FALSE(frame_->BypassBox()->isChecked());
}

// Seven bands under the graph fill the table (no empty strip under the last); the music
// page's bank has more rows than fit and keeps their height, with the rest to scroll to.
TEST_F(EfxPageTest, BandRowsFillTheTableWhenEveryBandFits) {
  MakeFrame();
  BandTable* t = Efx(0)->Eq()->Bands()->Table();
  QCoreApplication::processEvents();
  ASSERT_EQ(t->RowCount(), 7);
  const int last = t->RowViewportPosition(6) + t->RowHeight(6);
  EXPECT_GE(last, t->viewport()->height() - 1);
  EXPECT_GT(t->RowHeight(0), t->DefaultRowHeight());
  BandTable* m = Music()->Eq()->Bands()->Table();
  QCoreApplication::processEvents();
  ASSERT_GT(m->RowCount() * m->DefaultRowHeight(), m->viewport()->height());
  EXPECT_EQ(m->RowHeight(0), m->DefaultRowHeight());
}

TEST_F(EfxPageTest, PastingMicAOntoEchoACopiesSevenBandsAndSendsThem) {
  MakeFrame();
  // Band 2 of "Mic A EQ" made distinctive.
  uint8_t rec[7];
  EncodeBandRecord(6.0f, 777, 2.5f, 1, rec);
  std::copy(rec, rec + 7, dev_.param.image.begin() + BandRecordOffset(0, 2));
  MusicPage* music = Music(0);
  music->Eq()->Graph()->RunMenuCommand(kCmdCopyEq);
  EXPECT_TRUE(Sent().empty());
  EfxPage* p = Efx(2);
  p->Eq()->Graph()->RunMenuCommand(kCmdPasteEq);
  EXPECT_EQ(CountBandWrites(Sent()), std::make_pair(7, 7));
  EXPECT_FLOAT_EQ(p->Eq()->Graph()->Band(2).freq, 777.0f);
  EXPECT_FLOAT_EQ(p->Eq()->Graph()->Band(2).gain, 6.0f);
  // The clipboard stays: the same copy pastes onto the next bank too.
  rec_.Clear();
  p->SetSubPage(3);
  p->Eq()->Graph()->RunMenuCommand(kCmdPasteEq);
  EXPECT_EQ(CountBandWrites(Sent()), std::make_pair(7, 7));
}

TEST_F(EfxPageTest, PasteWithNothingCopiedSendsNothing) {
  MakeFrame();
  EfxPage* p = Efx(0);
  p->Eq()->Graph()->RunMenuCommand(kCmdPasteEq);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(EfxPageTest, SwitchingBankInPlaceUpdatesCaption) {
  MakeFrame();
  EfxPage* p = Efx(0);
  EXPECT_EQ(p->CaptionImage(), 407);
  EXPECT_EQ(AccessibleName(p->Caption()), "Reverb A EQ");
  p->SetSubPage(3);
  EXPECT_EQ(p->CaptionImage(), 404);
  EXPECT_EQ(p->Eq()->Graph()->BankType(), 3);
  EXPECT_EQ(p->ReturnMode(), 1);
  frame_->OnCommand(kCmdLanguage);
  EXPECT_EQ(p->CaptionImage(), 391);
  EXPECT_EQ(AccessibleName(p->Caption()), "回声B均衡");
  EXPECT_EQ(Unnamed(p), QStringList());
  // The back button sits 2 px from the top right corner.
  EXPECT_EQ(p->BackButton()->geometry().right(), p->width() - 1 - 2);
  EXPECT_EQ(p->BackButton()->y(), 2);
}

TEST_F(EfxPageTest, ResetEqAfterYesSendsTheDefaultBank) {
  MakeFrame();
  Efx(1);
  answer_ = BoxAnswer::kYes;
  frame_->OnCommand(kIdEqReset);
  EXPECT_EQ(CountBandWrites(Sent()), std::make_pair(7, 7));
  // Band 0 of "Reverb B EQ" is now a 50 Hz peaking band: record at offset 595.
  EXPECT_EQ(LoadBe16(dev_.param.image.data() + 595 + 2), 50);
  EXPECT_EQ(dev_.param.image[595 + 6], 1);
  rec_.Clear();
  answer_ = BoxAnswer::kNo;
  frame_->OnCommand(kIdEqReset);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(EfxPageTest, DraggingABandSendsItAtOnce) {
  MakeFrame();
  EfxPage* p = Efx(0);
  CEqPanel* g = p->Eq()->Graph();
  QTest::qWait(0);
  const QPoint at = g->HandleCentre(3).toPoint();
  QTest::mousePress(g, Qt::LeftButton, {}, at);
  QTest::mouseMove(g, at + QPoint(0, -30));
  QTest::mouseRelease(g, Qt::LeftButton, {}, at + QPoint(0, -30));
  const auto [coeff, rec] = CountBandWrites(Sent());
  EXPECT_GE(coeff, 1);
  EXPECT_EQ(coeff, rec);
  // "Reverb A EQ" band 3: module 3, section 3; record at 546 + 21.
  EXPECT_EQ(Sent().front().substr(0, 14), "09 00 03 03 05");
  EXPECT_GT(LoadBe16(dev_.param.image.data() + 567), 150);
}

}  // namespace
}  // namespace rb482::test

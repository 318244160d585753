// SPDX-License-Identifier: GPL-3.0-or-later
// The output family's page buttons: the same twelve labels in the same order on every page
// of the family, in both languages, each page with its own button checked, and every button
// reaching its page.
#include <QPushButton>

#include "page_fixture.h"
#include "ui/app/ids.h"
#include "ui/app/page_button_bar.h"

namespace rb482::test {
namespace {

using PageButtonsTest = PageFixture;

// Creates each page of the family through the page table and checks its button bar both ways: what
// the bar shows and where its clicks lead. This table lists the button ids in the order of the
// labels, which is not numeric order: 1072 is CH 2 and 1077 is CH 5. Both tests loop over the page
// table below, so a page missing there goes unchecked.
constexpr int kOrder[] = {1069, 1072, 1070, 1071, 1077, 1076,
                          1078, 1079, 1073, 1074, 1075, kDelayPageButton};

// For the output template, sub is the output number, so output 4 checks button 1076, labelled CH
// 6.
struct FamilyPage {
  int tpl;
  int sub;
  int checked;  // the page's own button
};
constexpr FamilyPage kFamily[] = {
    {kTplOutput, 0, 1069}, {kTplOutput, 4, 1076},
    {kTplOutput, 5, 1077}, {kTplDelay, 0, kDelayPageButton},
    {kTplComp, 0, 1075},   {kTplSurround, 0, 1073},
    {kTplRecord, 0, 1074},
};

TEST_F(PageButtonsTest, ReadTheSameOnEveryPageAndCheckTheirOwn) {
  // The first index is the language, 0 for Chinese and 1 for English, and each position matches
  // the same position in kOrder.
  const QStringList want[2] = {{"通道1", "通道2", "通道3", "通道4", "通道5", "通道6", "通道7",
                                "通道8", "声场定位", "录音输出", "输出压限", "延时调节"},
                               {"CH 1", "CH 2", "CH 3", "CH 4", "CH 5", "CH 6", "CH 7", "CH 8",
                                "Location", "Record", "Comp", "Delay"}};
  for (int lang : {0, 1}) {
    dev_.language = lang;
    ASSERT_TRUE(lang_.Load(lang));
    for (const FamilyPage& f : kFamily) {
      SCOPED_TRACE(testing::Message() << "lang " << lang << " page " << f.tpl << "/" << f.sub);
      EditorPage* page = EditorPageTable().Create(*ctx_, f.tpl, f.sub, nullptr);
      // The page is created without a parent, so page_ takes it over and lets go of the one from
      // the round before. nav_.page has to be moved along, or it would still refer to that old
      // page.
      page_.reset(page);
      nav_.page = page;
      auto* bar = page->findChild<PageButtonBar*>();
      ASSERT_NE(bar, nullptr);
      QStringList texts;
      for (int id : kOrder) {
        QPushButton* b = bar->Button(id);
        ASSERT_NE(b, nullptr) << id;
        texts << b->text().trimmed();
        // Checks all twelve buttons, so a second checked button fails just as a missing one does.
        EXPECT_EQ(b->isChecked(), id == f.checked) << id;
      }
      EXPECT_EQ(texts, want[lang]);
    }
  }
}

TEST_F(PageButtonsTest, RecordAndDelayAreReachableFromEveryPage) {
  for (const FamilyPage& f : kFamily) {
    SCOPED_TRACE(f.tpl);
    EditorPage* page = EditorPageTable().Create(*ctx_, f.tpl, f.sub, nullptr);
    page_.reset(page);
    // No page is set here, so the clicks are judged only by what nav_.shown records.
    nav_.page = nullptr;
    auto* bar = page->findChild<PageButtonBar*>();
    ASSERT_NE(bar, nullptr);
    const struct {
      int button, tpl, sub;
    } targets[] = {{1074, kTplRecord, 0}, {kDelayPageButton, kTplDelay, 0},
                   {1075, kTplComp, 0},   {1073, kTplSurround, 0},
                   {1077, kTplOutput, 5}, {1076, kTplOutput, 4}};
    for (const auto& t : targets) {
      // Cleared for each target, so a size of 1 means one request per click, even for the button
      // of the page already shown.
      nav_.shown.clear();
      bar->Button(t.button)->click();
      ASSERT_EQ(nav_.shown.size(), 1u) << t.button;
      EXPECT_EQ(nav_.shown.back(), std::make_pair(t.tpl, t.sub)) << t.button;
    }
  }
}

}  // namespace
}  // namespace rb482::test

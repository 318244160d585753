// SPDX-License-Identifier: GPL-3.0-or-later
// The page table, the view messages, the command map and the dialog host: what every page
// and dialog of the editor is built on.
#include "ui/app/page_table.h"

#include <QDialog>
#include <QSignalSpy>

#include "support/frame_fixture.h"
#include "ui/app/command_map.h"
#include "ui/app/dialog_host.h"
#include "ui/app/ids.h"
#include "ui/app/message_hub.h"
#include "ui/app/page_button_bar.h"

namespace rb482::test {
namespace {

// Checks three building blocks alone first, then navigation through a whole frame. The message
// hub, command map and dialog host tests need no window frame, because lambdas record which
// handler ran or how often a dialog was built. The other two take their frame and context from the
// shared fixture: one goes through the navigator and the view directly, the other clicks the
// buttons on the pages. Both judge the result by the view's current page.
TEST(MessageHub, ReachesLiveSubscribersOnlyAndEndsWithTheOwner) {
  MessageHub hub;
  std::vector<std::pair<int, intptr_t>> seen;
  auto* a = new QObject;
  QObject b;
  hub.Subscribe(kMsgLearnedKey, a, [&](intptr_t w, intptr_t) { seen.push_back({1, w}); });
  hub.Subscribe(kMsgLearnedKey, &b, [&](intptr_t w, intptr_t) { seen.push_back({2, w}); });
  hub.Subscribe(kMsgZWaveEvent, &b, [&](intptr_t w, intptr_t) { seen.push_back({3, w}); });
  hub.Publish(kMsgLearnedKey, 7);
  EXPECT_EQ(seen, (std::vector<std::pair<int, intptr_t>>{{1, 7}, {2, 7}}));
  // Nobody unsubscribes by hand: destroying the owner has to end its subscription. The next
  // publish therefore records only {2, 8}, and the count for this message drops from two to one.
  delete a;
  seen.clear();
  hub.Publish(kMsgLearnedKey, 8);
  EXPECT_EQ(seen, (std::vector<std::pair<int, intptr_t>>{{2, 8}}));
  EXPECT_EQ(hub.Subscribers(kMsgLearnedKey), 1);
  EXPECT_EQ(hub.Subscribers(kMsgPlugProgress), 0);
}

TEST(CommandMap, SingleIdsRangesAndMisses) {
  CommandMap map;
  std::vector<int> ran;
  map.Add(10, [&] { ran.push_back(10); });
  // Both ends belong to the range: 20 and 23 run, while 19 and 24 make Run return false.
  map.AddRange(20, 23, [&](int id) { ran.push_back(id); });
  map.Add(10, [&] { ran.push_back(-10); });  // replaces
  EXPECT_TRUE(map.Run(10));
  EXPECT_TRUE(map.Run(20));
  EXPECT_TRUE(map.Run(23));
  EXPECT_FALSE(map.Run(24));
  EXPECT_FALSE(map.Run(19));
  // The -10 shows that the later handler for id 10 ran instead of the first, not after it.
  EXPECT_EQ(ran, (std::vector<int>{-10, 20, 23}));
}

TEST(DialogHost, CreatesOnFirstUseRaisesAfterwardsAndRecreatesAfterDestruction) {
  DialogHost host;
  int made = 0;
  auto make = [&]() -> QWidget* {
    ++made;
    return new QDialog;
  };
  QWidget* first = host.Show(1, make);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  first->hide();
  EXPECT_EQ(host.Show(1, make), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(made, 1);
  // The dialog is destroyed behind the host's back. Find must then give null, not a stale pointer,
  // so that the next Show calls the factory again.
  delete first;
  EXPECT_EQ(host.Find(1), nullptr);
  QWidget* second = host.Show(1, make);
  EXPECT_EQ(made, 2);
  delete second;
  EXPECT_EQ(host.Show(2, [] { return nullptr; }), nullptr);
}

using PageTableFrame = FrameFixture;

TEST_F(PageTableFrame, TheViewAsksTheTableAndTellsSubscribers) {
  MakeFrame(false);
  MainView* v = frame_->View();
  std::vector<intptr_t> pages;
  QObject owner;
  // The owner is declared after the vector, so it is destroyed first and the subscription ends
  // before the vector it writes to is gone.
  ctx_->hub.Subscribe(kUiPageChanged, &owner,
                      [&](intptr_t tpl, intptr_t) { pages.push_back(tpl); });
  ctx_->nav->ShowPage(kTplRecord, 0);
  EXPECT_EQ(ctx_->nav->CurrentTemplate(), kTplRecord);
  ctx_->nav->ShowPage(kTplOutput, 5);
  EXPECT_EQ(ctx_->nav->CurrentSub(), 5);
  EXPECT_EQ(pages, (std::vector<intptr_t>{kTplRecord, kTplOutput}));
  // Every template of the table gives a page, with the equaliser the table says.
  for (const PageDescriptor& d : ctx_->pages.Pages()) {
    v->ShowEditorPage(d.template_id, 0);
    // This has to be fatal, since the checks below dereference the page.
    ASSERT_NE(v->CurrentPage(), nullptr);
    EXPECT_EQ(v->CurrentPage()->Template(), d.template_id);
    EXPECT_EQ(v->CurrentPage()->HasEq(), d.has_eq) << d.template_id;
  }
  EXPECT_EQ(ctx_->pages.Name(kEnglish, kTplDelay), "Delay");
  EXPECT_EQ(ctx_->pages.Name(kChinese, kTplDelay), QString::fromUtf8("延时调节"));
}

TEST_F(PageTableFrame, OutputPageButtonsRouteThroughTheNavigator) {
  MakeFrame(false);
  MainView* v = frame_->View();
  // The ids do not follow the sub-page order: 1072 opens sub-page 1, but 1070 opens 2 and 1077
  // opens 5.
  const struct {
    int button, tpl, sub;
  } cases[] = {{1069, kTplOutput, 0}, {1072, kTplOutput, 1},
               {1070, kTplOutput, 2}, {1071, kTplOutput, 3},
               {1077, kTplOutput, 5}, {1076, kTplOutput, 4},
               {1079, kTplOutput, 7}, {1073, kTplSurround, 0},
               {1074, kTplRecord, 0}, {kDelayPageButton, kTplDelay, 0},
               {1075, kTplComp, 0}};
  v->ShowEditorPage(kTplOutput, 0);
  for (const auto& c : cases) {
    // Looked up again in each round, because the previous click may have replaced the page. Each
    // button is thus pressed on the page that the button before it opened.
    auto* b = FindCtrl<QPushButton>(v->CurrentPage(), c.button);
    ASSERT_NE(b, nullptr) << c.button;
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();  // the old page goes with deleteLater
    EXPECT_EQ(v->CurrentPage()->Template(), c.tpl) << c.button;
    EXPECT_EQ(v->CurrentPage()->SubPage(), c.sub) << c.button;
  }
}

}  // namespace
}  // namespace rb482::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The plug wait window and the smart plug dialog's reactions to the module's events, on a
// recording link: abort bytes on time-out and cancel, the re-armed time, the progress bar,
// and every status of remote learning.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/plugs/plug_model.h"
#include "core/plugs/zwave.h"
#include "support/linked_device.h"
#include "ui/app/app_settings.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/app/message_hub.h"
#include "ui/pages/page_table.h"
#include "ui/plugs/plug_dlg.h"
#include "ui/plugs/plug_edit_dlg.h"
#include "ui/plugs/plug_ids.h"
#include "ui/plugs/plug_key_page.h"
#include "ui/plugs/plug_list_page.h"
#include "ui/plugs/plug_wait_dlg.h"
#include "ui/plugs/scene_page.h"

namespace rb482::test {
namespace {

using testing_support::LinkedDevice;

// Exercises the wait window and the plug dialog on a link that only records. Tests start a wait
// for a Z-Wave function, then let the timers run or publish events on hub_, and compare the frames
// sent, the information texts in ld_.view and the state of the window. Device, settings, texts and
// hub reach each dialog through ctx_, so a change a test makes to ld_.dev or lang_ is what the
// dialog sees. Plug records have to be in the device before a dialog that lists them is built.
class PlugWaitTest : public ::testing::Test {
 protected:
  PlugWaitTest()
      : settings_(dir_.path() + "/profile.ini"),
        ctx_{ld_.dev, settings_, lang_, EditorPageTable(), hub_} {
    lang_.SetFolder(dir_.path());
    timing_.wait_tick = 5;
    // With this value a wait runs out by itself soon after Begin. Tests that need the window to
    // stay open raise it to 5000 before they build their dialog.
    timing_.wait_timeout = 60;
    timing_.wait_rearm = 25;
    timing_.delayed_open = 30;
    timing_.result_close = 20;
  }
  // Searches every frame sent so far for a run of bytes in hex, so a module frame is found
  // whatever precedes it on the link. It can't tell when the bytes were sent or how often.
  bool Sent(const std::string& hex) const {
    for (const std::string& s : ld_.Sent())
      if (s.find(hex) != std::string::npos) return true;
    return false;
  }

  // The order of these members matters: settings_ takes its file name from dir_, and ctx_ is built
  // from ld_, settings_, lang_ and hub_, so all of them come before it. Destruction runs
  // backwards, which removes the folder last.
  QTemporaryDir dir_;
  LinkedDevice ld_;
  AppSettings settings_;
  LanguageTables lang_;
  MessageHub hub_;
  AppContext ctx_;
  PlugUiTiming timing_;
};

TEST_F(PlugWaitTest, TimeOutSendsTheAbortBytesAndSaysSo) {
  PlugWaitDlg wait(ctx_, timing_, nullptr);
  QSignalSpy ended(&wait, &PlugWaitDlg::ended);
  wait.Begin("x", kFnSendData);
  EXPECT_TRUE(wait.isVisible());
  ASSERT_TRUE(ended.wait(2000));
  EXPECT_EQ(ended[0][0].value<PlugWaitDlg::End>(), PlugWaitDlg::End::kTimedOut);
  EXPECT_FALSE(wait.isVisible());
  // The checksum is FF XORed with the bytes after 01: 05, 00, 13, 05 and 00 combine to 13, and FF
  // XOR 13 is EC.
  EXPECT_TRUE(Sent("01 05 00 13 05 00 EC"));  // 0x13, 0x05, 0x00 with its checksum
  ASSERT_EQ(ld_.view.Infos().size(), 1u);
  EXPECT_EQ(ld_.view.Infos()[0].text, "发生错误，操作超时……");
  EXPECT_EQ(ld_.view.Infos()[0].milliseconds, 1100);
}

TEST_F(PlugWaitTest, CancelAbortsTheRunningOperationOfARearmedWindow) {
  PlugWaitDlg wait(ctx_, timing_, nullptr);
  timing_.wait_timeout = 5000;
  PlugWaitDlg slow(ctx_, PlugUiTiming{}, nullptr);
  // This window uses the default times, so the limits below leave about a second and a half either
  // way for a slow machine. Rearm replaces the time left and doesn't add to it: over 25000 falls
  // to about 20000.
  slow.Begin("x", kFnRemoveNode);
  EXPECT_GT(slow.TimeoutLeftMs(), 25000);
  slow.Rearm(kFnAddNode);
  EXPECT_LT(slow.TimeoutLeftMs(), 21500);
  EXPECT_GT(slow.TimeoutLeftMs(), 18500);
  QTest::mouseClick(slow.CancelButton(), Qt::LeftButton);
  EXPECT_FALSE(slow.Busy());
  // The abort has to name the function given to Rearm, 4A, and not the 4B the window began with.
  // The second pattern leaves out the checksum, so it would match any abort of 4B.
  EXPECT_TRUE(Sent("01 05 00 4A 05 00 B5"));
  EXPECT_FALSE(Sent("01 05 00 4B 05 00"));
  // Cancelling is silent, unlike a time-out, which reports an error.
  EXPECT_TRUE(ld_.view.Infos().empty());
}

TEST_F(PlugWaitTest, TheBarAdvancesATenthPerTickAndIsFullBeforeAResultCloses) {
  timing_.wait_tick = 20;
  timing_.wait_timeout = 5000;
  PlugWaitDlg wait(ctx_, timing_, nullptr);
  wait.Begin("x", kFnSendData);
  EXPECT_EQ(wait.Progress(), 0);
  // Three steps at a tick of 20 take about 60 ms, far below the raised time-out, so the bar can't
  // have moved because the wait ended.
  ASSERT_TRUE(QTest::qWaitFor([&] { return wait.Progress() >= 3; }, 2000));
  // The number is read as red, green, blue from the high byte down, so 0xFF0000 is red.
  wait.SetText("failed", 0xFF0000);
  EXPECT_EQ(wait.TextColour(), QColor(255, 0, 0));
  wait.CloseAfter(timing_.result_close);
  // CloseAfter fills the bar at once, but the window stays visible and busy until the result time
  // has passed.
  EXPECT_EQ(wait.Progress(), kPlugWaitSteps);
  EXPECT_TRUE(wait.isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !wait.Busy(); }, 2000));
  EXPECT_FALSE(wait.isVisible());
}

TEST_F(PlugWaitTest, ADelayedWindowAppearsLaterUnlessItsOpeningIsCancelled) {
  timing_.wait_timeout = 5000;
  PlugWaitDlg wait(ctx_, timing_, nullptr);
  wait.Begin("x", kFnSendData, timing_.delayed_open);
  EXPECT_FALSE(wait.isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return wait.isVisible(); }, 2000));
  // Ends the first wait so that the same window can begin another one.
  wait.Finish();
  wait.Begin("y", kFnSendData, timing_.delayed_open);
  // Drops only the pending appearance; the wait itself goes on, which is why Busy is still true
  // below.
  wait.CancelPendingOpen();
  // Twice the opening delay of 30, so an opening that was still pending would have shown by now.
  QTest::qWait(60);
  EXPECT_FALSE(wait.isVisible());
  EXPECT_TRUE(wait.Busy());
}

// Every report of an infrared plug while a key is learned: its text, colour and outcome.
TEST_F(PlugWaitTest, LearningStatusesAndTheirTexts) {
  constexpr int kNode = 5;
  {
    // The block releases model_mutex before SetNodeRecord is called, so the lock isn't held across
    // that call.
    std::lock_guard lk(ld_.dev.model_mutex);
    ld_.dev.plug.nodes[kNode].id = kNode;
  }
  SetNodeRecord(ld_.dev, kNode, MakeNodeRecord(kTypeSwitch, "IR"));
  timing_.wait_timeout = 5000;
  PlugDlg dlg(
      ctx_, nullptr, timing_, [](const QUrl&) { return true; }, dir_.path());
  dlg.ShowPage(PlugDlg::kPageKeys);
  PlugKeyPage* page = dlg.KeyPage();
  // The page has picked the only plug there is. The reports below are matched against this node,
  // so the rest of the test depends on it.
  ASSERT_EQ(page->Node(), kNode);
  struct Case {
    int status;
    const char* text;
    QColor colour;
    bool closes;     // the window ends (at once or after the result time)
    int key_status;  // in the key file afterwards
  };
  // Only status 3 marks the key as learned, and only status 2 leaves the window open, because it
  // merely asks for the key press. Status 6 belongs to emitting and is tried after the loop.
  const Case cases[] = {
      {2, "准备就绪，请按下遥控器按键", QColor(0, 0, 0), false, 0},
      {3, "学习完成", QColor(255, 0, 210), true, 1},
      {4, "校验错误，请重新学习", QColor(255, 0, 0), true, 0},
      {5, "等待遥控器按键超时", QColor(255, 0, 0), true, 0},
      {7, "遥控按键发射失败", QColor(255, 0, 0), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Puts the key back to not learned, or the success of status 3 would still be there for the
    // cases after it. The row is selected after the list has been refilled, since Learn works on
    // the current row.
    dlg.Keys().SetKeyStatus(kNode, 7, 0);
    page->ShowKeys();
    page->List()->setCurrentCell(7, 0);
    page->Learn();
    ASSERT_TRUE(dlg.Wait()->Busy());
    EXPECT_EQ(dlg.Wait()->Text(), QString::fromUtf8("遥控学习操作"));
    // 0C counts the twelve bytes after it, which are the module's own frame; within that, 0A
    // counts the ten bytes from 00 to the checksum 67. The frame is the same in each pass, as node
    // and key don't change.
    EXPECT_EQ(ld_.Sent().back(), "12 0C 01 0A 00 13 05 03 20 01 C7 25 44 67");
    // The node goes in the bits above the low 16 and the status below them: node 5 with status 3
    // is 0x50003. The text is checked right after Publish with no event loop between, so the hub
    // has to call its subscribers before it returns.
    hub_.Publish(kMsgZWaveEvent, kFnNodeReport, intptr_t(kNode) << 16 | c.status);
    EXPECT_EQ(dlg.Wait()->Text(), QString::fromUtf8(c.text));
    EXPECT_EQ(dlg.Wait()->TextColour(), c.colour);
    if (c.closes) {
      // The full bar shows that the result has been accepted, even while its text is still on
      // screen.
      EXPECT_EQ(dlg.Wait()->Progress(), kPlugWaitSteps);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.Wait()->Busy(); }, 2000));
    } else {
      QTest::mouseClick(dlg.Wait()->CancelButton(), Qt::LeftButton);  // learn given up
    }
    // The outcome is checked in the key file and in the list, since the page has to refresh its
    // row as well as store the status.
    EXPECT_EQ(dlg.Keys().Keys(kNode)[7].status, c.key_status);
    EXPECT_EQ(page->List()->item(7, 2)->text(),
              KeyStatusText(ld_.dev.language.load(), c.key_status));
  }
  // A report of another node changes nothing; a send without acknowledgement times out.
  page->Learn();
  hub_.Publish(kMsgZWaveEvent, kFnNodeReport, intptr_t(6) << 16 | 3);
  EXPECT_EQ(dlg.Wait()->Text(), QString::fromUtf8("遥控学习操作"));
  // Here the high part is the callback number of the key command and the low part its result. A
  // result of 1 ends the wait immediately, without the timer.
  hub_.Publish(kMsgZWaveEvent, kFnSendData, intptr_t(kCallbackKey) << 16 | 1);
  EXPECT_FALSE(dlg.Wait()->Busy());
  EXPECT_EQ(ld_.view.Infos().back().text, "set timeout");
  // Emitting: 6 closes at once.
  page->Test();
  EXPECT_FALSE(dlg.Wait()->isVisible());  // appears 100 ms later
  // The report arrives before the delayed opening, so the wait ends while the window is still
  // hidden; its text is set all the same.
  hub_.Publish(kMsgZWaveEvent, kFnNodeReport, intptr_t(kNode) << 16 | 6);
  EXPECT_EQ(dlg.Wait()->Text(), QString::fromUtf8("遥控按键发射成功"));
  EXPECT_FALSE(dlg.Wait()->Busy());
}

TEST_F(PlugWaitTest, ButtonsCheckConnectionPlugAndRowInThatOrder) {
  PlugDlg dlg(
      ctx_, nullptr, timing_, [](const QUrl&) { return true; }, dir_.path());
  PlugKeyPage* page = dlg.KeyPage();
  // Neither a connection nor a plug is present, so the message shows which of the two is checked
  // first: Learn asks for the connection, Rename for the plug.
  ld_.dev.link.connected = false;
  page->Learn();
  EXPECT_EQ(ld_.view.Infos().back().text, "Please connect device!");
  page->Rename();  // rename and clear need no processor
  EXPECT_EQ(ld_.view.Infos().back().text, "Please select a plug");
  dlg.SceneButton(0);
  EXPECT_EQ(ld_.view.Infos().back().text, "Please connect device!");
  EXPECT_TRUE(ld_.Sent().empty());
}

}  // namespace
}  // namespace rb482::test

namespace rb482::test {
namespace {

// Adds two plugs before each test body, a switch "Fan" on node 2 and a knob "Lamp" on node 3, so
// that a dialog built there lists both.
class PlugDlgWidgets : public PlugWaitTest {
 protected:
  void SetUp() override {
    for (auto [node, type] : {std::pair{2, kTypeSwitch}, std::pair{3, kTypeKnob}}) {
      {
        std::lock_guard lk(ld_.dev.model_mutex);
        ld_.dev.plug.nodes[size_t(node)].id = uint8_t(node);
      }
      SetNodeRecord(ld_.dev, node, MakeNodeRecord(type, node == 2 ? "Fan" : "Lamp"));
    }
  }
};

TEST_F(PlugDlgWidgets, EveryControlHasAnAccessibleName) {
  PlugDlg dlg(
      ctx_, nullptr, timing_, [](const QUrl&) { return true; }, dir_.path());
  dlg.show();
  for (int page = 0; page < 3; ++page) {
    dlg.ShowPage(page);
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
      // Scroll bars are sliders by inheritance and are left out, because the views create them.
      const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                           (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w)) ||
                           qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
      // Controls on the other pages count as hidden, hence the loop over the pages. Headers and
      // corner buttons, whose parent is an item view, are skipped as parts of that view.
      if (!control || !w->isVisibleTo(&dlg) || w->parent() == nullptr ||
          qobject_cast<QAbstractItemView*>(w->parentWidget()))
        continue;
      // Names beginning with "qt_" belong to widgets that Qt creates for itself.
      if (qobject_cast<QAbstractButton*>(w) && w->objectName().startsWith("qt_")) continue;
      EXPECT_FALSE(w->accessibleName().isEmpty())
          << w->metaObject()->className() << " " << CtrlId(w) << " on page " << page;
    }
  }
}

TEST_F(PlugDlgWidgets, KeysOpenTheControlAndTheEditDialog) {
  PlugDlg dlg(
      ctx_, nullptr, timing_, [](const QUrl&) { return true; }, dir_.path());
  dlg.show();
  QListWidget* list = dlg.ListPage()->List();
  ASSERT_EQ(list->count(), 2);
  list->setFocus();
  // Row 1 is the knob on node 3, so Return has to open its voltage dialog; the title shows that
  // the right row was used.
  list->setCurrentRow(1);
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_NE(dlg.ListPage()->OpenDialog(), nullptr);
  EXPECT_STREQ(dlg.ListPage()->OpenDialog()->metaObject()->className(), "rb482::PlugVoltageDlg");
  EXPECT_EQ(dlg.ListPage()->OpenDialog()->windowTitle(), "Voltage: Lamp");
  dlg.ListPage()->OpenDialog()->close();
  // Lets the event loop run so that anything close() left pending is done before the next dialog
  // opens.
  QTest::qWait(1);
  // Built with the keyboard as its reason, as the menu key would cause it, and sent to the
  // viewport, where a scroll area receives its context menu events.
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2),
                         list->viewport()->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(list->viewport(), &menu);
  ASSERT_NE(dlg.ListPage()->OpenDialog(), nullptr);
  EXPECT_STREQ(dlg.ListPage()->OpenDialog()->metaObject()->className(), "rb482::PlugEditDlg");
}

TEST_F(PlugDlgWidgets, TextsFollowTheLanguage) {
  ld_.dev.language = kEnglish;
  ASSERT_TRUE(lang_.Load(kEnglish));
  PlugDlg dlg(
      ctx_, nullptr, timing_, [](const QUrl&) { return true; }, dir_.path());
  EXPECT_EQ(dlg.windowTitle(), "Smart plug");
  EXPECT_EQ(dlg.PageButton(0)->text(), "Plug list");
  EXPECT_EQ(dlg.Button(kIdPlugSceneFirst + 2)->text(), "Karaoke");
  EXPECT_EQ(dlg.SceneEditor()->SceneBox()->itemText(4), "PowerON");
  EXPECT_EQ(dlg.KeyPage()->List()->item(0, 2)->text(), "Not Ready");

  // Device language and text tables are both switched before the message goes out, because the
  // open dialog fetches its texts again when it arrives.
  ld_.dev.language = kChinese;
  ASSERT_TRUE(lang_.Load(kChinese));
  hub_.Publish(kUiLanguageChanged, kChinese);
  EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("智能插座"));
  EXPECT_EQ(dlg.PageButton(0)->text(), QString::fromUtf8("插座列表"));
  EXPECT_EQ(dlg.Button(kIdPlugReset)->text(), QString::fromUtf8("复位插座"));
  EXPECT_EQ(dlg.Button(kIdPlugSceneFirst + 2)->text(), QString::fromUtf8("K歌"));
  EXPECT_EQ(dlg.SceneEditor()->SceneBox()->itemText(4), QString::fromUtf8("开机"));
  EXPECT_EQ(dlg.SceneEditor()->Button(kIdSceneUp)->text(), QString::fromUtf8("上移"));
  EXPECT_EQ(dlg.KeyPage()->List()->item(0, 2)->text(), QString::fromUtf8("未学习"));
  EXPECT_EQ(dlg.ListPage()->AddButton()->text(), QString::fromUtf8("添加插座"));
}

}  // namespace
}  // namespace rb482::test

namespace rb482::test {
namespace {

TEST_F(PlugDlgWidgets, AddModeProposesTheLowestFreeName) {
  SetNodeRecord(ld_.dev, 2, MakeNodeRecord(kTypeSwitch, "Unnamed1"));
  SetNodeRecord(ld_.dev, 3, MakeNodeRecord(kTypeKnob, "Unnamed3"));
  PlugDlg dlg(
      ctx_, nullptr, timing_, [](const QUrl&) { return true; }, dir_.path());
  // Node 0 stands for a new plug. Numbers 1 and 3 are taken, so the gap at 2 is proposed, not 4.
  auto* add = qobject_cast<PlugEditDlg*>(dlg.ListPage()->OpenEdit(0));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->OkButton()->text(), "Add");
  EXPECT_EQ(add->NameEdit()->text(), QStringLiteral("Unnamed2"));
  add->NameEdit()->setText("mine");
  add->TypeBox()->setCurrentIndex(1);  // a new type proposes again
  EXPECT_EQ(add->NameEdit()->text(), QStringLiteral("Unnamed2"));
  add->close();
  QTest::qWait(1);
  // Editing node 2 may keep its own name.
  auto* edit = qobject_cast<PlugEditDlg*>(dlg.ListPage()->OpenEdit(2));
  ASSERT_NE(edit, nullptr);
  // Node 2's own "Unnamed1" doesn't count as taken here, so 1 is the lowest free number; in add
  // mode it was not.
  edit->TypeBox()->setCurrentIndex(1);
  EXPECT_EQ(edit->NameEdit()->text(), QStringLiteral("Unnamed1"));
  edit->close();
  QTest::qWait(1);
  // On a Chinese screen the proposal is Chinese.
  SetNodeRecord(ld_.dev, 2, MakeNodeRecord(kTypeSwitch, "无名1"));
  ld_.dev.language = 0;
  // Only the device's language has changed, with no reload of lang_ and no message. "Unnamed3"
  // doesn't count in the Chinese series, where 1 is taken and 2 is free.
  auto* zh = qobject_cast<PlugEditDlg*>(dlg.ListPage()->OpenEdit(0));
  ASSERT_NE(zh, nullptr);
  EXPECT_EQ(zh->NameEdit()->text(), QString::fromUtf8("无名2"));
}

}  // namespace
}  // namespace rb482::test

namespace rb482::test {
namespace {

TEST_F(PlugDlgWidgets, NothingIsSavedOrRenamedWithoutAProcessor) {
  PlugDlg dlg(
      ctx_, nullptr, timing_, [](const QUrl&) { return true; }, dir_.path());
  ScenePage* page = dlg.SceneEditor();
  // Changes the editor's copy of the scene only. The stored scene keeps its empty first step until
  // Save succeeds, which is checked after the refusal.
  page->AddDelay();
  ld_.dev.link.connected = false;
  EXPECT_FALSE(page->Save());
  EXPECT_EQ(ld_.view.Infos().back().text, "Please connect device!");
  EXPECT_TRUE(page->Changed());
  EXPECT_EQ(GetScene(ld_.dev, 0)[0].node, kStepEmpty);
  auto* edit = qobject_cast<PlugEditDlg*>(dlg.ListPage()->OpenEdit(2));
  ASSERT_NE(edit, nullptr);
  edit->NameEdit()->setText("Other");
  EXPECT_FALSE(edit->Commit());
  EXPECT_EQ(NodeName(ld_.dev, 2), "Fan");
  EXPECT_TRUE(ld_.Sent().empty());

  ld_.dev.link.connected = true;
  // A plug read that did not complete: the list may be empty where the scene is not.
  ld_.dev.plug.data_valid = false;
  EXPECT_FALSE(page->Save());
  EXPECT_EQ(ld_.view.Infos().back().text, "The plug data was not read: nothing saved");
  EXPECT_TRUE(ld_.Sent().empty());
  // A refused save keeps the edit pending, so the same change can be saved once the data is valid.
  EXPECT_TRUE(page->Changed());

  ld_.dev.plug.data_valid = true;
  ASSERT_TRUE(page->Save());
  EXPECT_EQ(ld_.view.Infos().back().text, "Save finished");
  ASSERT_FALSE(ld_.Sent().empty());
  // rfind with position 0 matches only at the start of the frame. The offset is sent high byte
  // first: 0x19 * 256 + 0x7C = 6400 + 124 = 6524.
  EXPECT_EQ(ld_.Sent().back().rfind("13 19 7C 38 F0 01 00 00", 0), 0u);  // scene 0 at 6524
}

}  // namespace
}  // namespace rb482::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The smart plug dialog against the simulated processor's Z-Wave module: the plug read, the
// scene editor's cases, the add and remove handshakes, remote learning, the switch and
// voltage dialogs, reset and help.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "core/plugs/plug_handshake.h"
#include "core/plugs/zwave.h"
#include "plug_ui_rig.h"
#include "ui/app/ids.h"
#include "ui/plugs/plug_control_dlgs.h"
#include "ui/plugs/plug_edit_dlg.h"
#include "ui/plugs/plug_ids.h"
#include "ui/plugs/plug_key_page.h"
#include "ui/plugs/plug_list_page.h"
#include "ui/plugs/scene_page.h"

namespace rb482::test {
namespace {

// Runs the smart plug dialog end to end: clicks in the editor travel over a real connection to the
// simulated processor, whose Z-Wave module answers, and the tests then look at both ends. The
// fixture puts two plugs, node 2 (Fan) and node 3 (Lamp), into the module before it connects, so
// the read that starts when the dialog opens finds them. Replies arrive through the event loop, so
// a result is waited for with a time limit and not read straight after the click. RecordTexts()
// has to be called before the action whose prompts are compared.
const QColor kPrompt(130, 0, 255);
// Text colour of a step that failed.
const QColor kRed(255, 0, 0);

// Holds the rig with the frame, the link and the simulated processor. The language is fixed at
// construction, so Chinese tests need the derived fixture below.
class PlugE2e : public ::testing::Test {
 protected:
  explicit PlugE2e(int lang = kEnglish) : rig_(lang) {}
  // Stores the plugs before connecting, so both are in the module by the time a dialog reads it.
  void SetUp() override {
    rig_.AddPlug(2, kTypeSwitch, "Fan");
    rig_.AddPlug(3, kTypeKnob, "Lamp");
    ASSERT_TRUE(rig_.Connect());
  }
  QStringList ListTexts() {
    QStringList out;
    QListWidget* l = rig_.Dlg()->ListPage()->List();
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
  // Waits up to 5 s for the wait window to finish its operation. The assertion leaves just this
  // helper: after a timeout the test is marked failed but carries on with its next line.
  void WaitIdle() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig_.Dlg()->Wait()->Busy(); }, 5000));
  }
  PlugUiRig rig_;
};

// TEST_F builds its fixture without arguments, so the language is passed on here.
class PlugE2eZh : public PlugE2e {
 protected:
  PlugE2eZh() : PlugE2e(kChinese) {}
};

TEST_F(PlugE2e, OpeningReadsThePlugsWithItsProgressText) {
  // Opened with false so that the test can catch the progress text while the read is still
  // running; it then waits for the end of the read itself.
  PlugDlg* dlg = rig_.Open(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->Progress() != nullptr; }, 3000));
  EXPECT_EQ(dlg->Progress()->Text(), "synchronize data...");
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.ReadEnds() > 0; }, 10000));
  EXPECT_TRUE(rig_.Dev().plug.data_valid.load());
  EXPECT_EQ(ListTexts(), (QStringList{"Fan", "Lamp"}));
  EXPECT_EQ(dlg->KeyPage()->PlugBox()->count(), 2);
  EXPECT_TRUE(rig_.Boxes().empty());
}

TEST_F(PlugE2e, TheRibbonButtonOpensOneDialog) {
  rig_.Frame().OnCommand(kCmdSmartPlug);
  QWidget* first = rig_.Frame().Dialogs().Find(kCmdSmartPlug);
  ASSERT_NE(qobject_cast<PlugDlg*>(first), nullptr);
  EXPECT_TRUE(first->isVisible());
  // Lets the first read finish before the dialog is hidden and asked for again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.Dev().plug.data_valid.load(); }, 10000));
  first->hide();
  rig_.Frame().OnCommand(kCmdSmartPlug);
  // The same pointer shows that the hidden dialog was reused and no second one was made.
  EXPECT_EQ(rig_.Frame().Dialogs().Find(kCmdSmartPlug), first);
  EXPECT_TRUE(first->isVisible());
}

TEST_F(PlugE2e, PlugsAreReadAgainAfterANewConnection) {
  PlugDlg* dlg = rig_.Open();
  EXPECT_EQ(rig_.ReadEnds(), 1);
  dlg->hide();
  dlg->show();  // same connection: no second read
  // Gives a second read, if one were started by mistake, some time to show up in the count.
  QTest::qWait(50);
  EXPECT_EQ(rig_.ReadEnds(), 1);
  dlg->hide();
  rig_.Links().Disconnect(false);
  // The processor serves one host at a time: reconnecting before it has seen the old link go
  // would get the busy notice.
  ASSERT_TRUE(rig_.Server().WaitForNoHost(std::chrono::seconds(5)));
  // Changes the node list while no host is connected, so the editor can learn of it by reading
  // again.
  rig_.Sim().ZWave().RemoveNode(3);
  ASSERT_TRUE(rig_.Connect());
  // A new connection invalidates the old plug data; showing the dialog then starts the second
  // read.
  EXPECT_FALSE(rig_.Dev().plug.data_valid.load());
  dlg->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.ReadEnds() == 2; }, 10000));
  EXPECT_EQ(ListTexts(), QStringList{"Fan"});
}

TEST_F(PlugE2e, AFailedReadSaysSoByModel) {
  // With no module fitted the read cannot succeed. One box reports it, and data_valid has to stay
  // false.
  rig_.Sim().ZWave().SetFitted(false);
  rig_.Open();
  ASSERT_EQ(rig_.Boxes().size(), 1u);
  EXPECT_EQ(rig_.Boxes()[0], "Please try again later.");
  EXPECT_FALSE(rig_.Dev().plug.data_valid.load());
}

TEST_F(PlugE2e, SceneWithAnEmptyFirstStepLoadsEmpty) {
  // The first step stays zero from the initialiser. A zero step ends the scene, so the two steps
  // behind it are not loaded.
  Scene s{};
  s[1] = {2, kValueFull};
  s[2] = {kStepDelay, 3};
  rig_.StoreScene(0, s);
  PlugDlg* dlg = rig_.Open();
  EXPECT_EQ(dlg->SceneEditor()->List()->rowCount(), 0);
}

TEST_F(PlugE2e, AMissingPlugIsDroppedAndGoneAfterTheNextSave) {
  Scene s{};
  s[0] = {2, kValueFull};
  s[1] = {9, kValueOff};  // not in the node list
  s[2] = {kStepDelay, 3};
  s[3] = {3, 50};
  rig_.StoreScene(1, s);
  PlugDlg* dlg = rig_.Open();
  ScenePage* page = dlg->SceneEditor();
  page->SceneBox()->setCurrentIndex(1);
  QTableWidget* list = page->List();
  // Four steps were stored, but the one for node 9 is left out of the list.
  ASSERT_EQ(list->rowCount(), 3);
  EXPECT_EQ(list->item(0, 1)->text(), "Fan");
  EXPECT_EQ(list->item(0, 2)->text(), "ON");
  EXPECT_EQ(list->item(1, 1)->text(), "Delay");
  EXPECT_EQ(list->item(1, 2)->text(), "3s");
  // The table shows the stored level 50 as 51, while the row's data keeps the raw step as node +
  // 256 * value: 3 + 256 * 50 = 12803.
  EXPECT_EQ(list->item(2, 2)->text(), "51");
  EXPECT_EQ(list->item(2, 0)->data(Qt::UserRole).toInt(), 3 + 256 * 50);
  // Dropping the unknown plug while loading does not count as an edit, so the user is not asked to
  // save.
  EXPECT_FALSE(page->Changed());

  QTest::mouseClick(page->Button(kIdSceneSave), Qt::LeftButton);
  EXPECT_EQ(rig_.InfoText(), "Save finished");
  // Slot 3 held the Lamp step before. It turns empty once the shortened scene has arrived, with
  // the delay moved up to slot 1 and Lamp to slot 2.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.SimScene(1)[3].node == kStepEmpty; }, 3000));
  const Scene saved = rig_.SimScene(1);
  EXPECT_EQ(saved[1].node, kStepDelay);
  EXPECT_EQ(saved[2].node, 3);
  EXPECT_EQ(saved[3].node, kStepEmpty);
  for (const SceneStep& st : saved) EXPECT_NE(st.node, 9);
}

TEST_F(PlugE2e, A29thRowIsRefusedAnd28RowsLeaveNoZeroStep) {
  PlugDlg* dlg = rig_.Open();
  ScenePage* page = dlg->SceneEditor();
  page->SceneBox()->setCurrentIndex(2);
  page->DelaySlider()->setValue(5);
  // Fills the scene to its limit, even rows with Fan off and odd rows with a 5 s delay, so a lost
  // or shifted step shows up in the comparison below.
  for (int i = 0; i < kSceneSteps; ++i) {
    QTest::mouseClick(page->Button(i % 2 ? kIdSceneAddDelay : kIdSceneAddValue), Qt::LeftButton);
  }
  ASSERT_EQ(page->List()->rowCount(), kSceneSteps);
  QTest::mouseClick(page->Button(kIdSceneAddDelay), Qt::LeftButton);
  EXPECT_EQ(page->List()->rowCount(), kSceneSteps);
  EXPECT_EQ(rig_.InfoText(), "command over range");
  EXPECT_TRUE(page->Changed());
  // Save() hands the scene over, and the processor's copy follows a little later. The last slot is
  // zero until then, so the wait watches that one.
  ASSERT_TRUE(page->Save());
  EXPECT_FALSE(page->Changed());
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.SimScene(2)[kSceneSteps - 1].node != 0; }, 3000));
  const Scene saved = rig_.SimScene(2);
  for (int i = 0; i < kSceneSteps; ++i) {
    EXPECT_EQ(saved[size_t(i)].node, i % 2 ? kStepDelay : 2) << i;
    EXPECT_EQ(saved[size_t(i)].value, i % 2 ? 5 : kValueOff) << i;
  }
}

TEST_F(PlugE2e, EditingMovesAndRefusalsOfTheSceneList) {
  PlugDlg* dlg = rig_.Open();
  ScenePage* page = dlg->SceneEditor();
  page->SceneBox()->setCurrentIndex(3);
  // Nothing selected: the modify, move and delete buttons refuse.
  QTest::mouseClick(page->Button(kIdSceneUp), Qt::LeftButton);
  EXPECT_EQ(rig_.InfoText(), "Please select a item");
  page->OnBox()->setChecked(true);
  QTest::mouseClick(page->Button(kIdSceneAddValue), Qt::LeftButton);  // Fan ON
  // The kind of plug decides the input: a switch has the on box, a knob plug the level slider.
  page->PlugBox()->setCurrentIndex(1);                                // Lamp: the slider
  EXPECT_TRUE(page->OnBox()->isHidden());
  EXPECT_FALSE(page->LevelSlider()->isHidden());
  page->LevelSlider()->setValue(33);
  QTest::mouseClick(page->Button(kIdSceneAddValue), Qt::LeftButton);
  // A newly added row becomes the selected one. Lamp is therefore already last, and moving down is
  // refused.
  QTest::mouseClick(page->Button(kIdSceneDown), Qt::LeftButton);
  EXPECT_EQ(rig_.InfoText(), "Already be last");
  QTest::mouseClick(page->Button(kIdSceneUp), Qt::LeftButton);
  EXPECT_EQ(page->List()->currentRow(), 0);
  EXPECT_EQ(page->List()->item(0, 1)->text(), "Lamp");
  // The row numbers in column 0 are renewed after a move, so Lamp now reads 1.
  EXPECT_EQ(page->List()->item(0, 0)->text(), "1");
  QTest::mouseClick(page->Button(kIdSceneUp), Qt::LeftButton);
  EXPECT_EQ(rig_.InfoText(), "Already be first");
  // The delay replaces the selected row; a key needs a key.
  page->DelaySlider()->setValue(7);
  // Writes over the selected Lamp row, which leaves two rows: the 7 s delay and Fan.
  QTest::mouseClick(page->Button(kIdSceneSetDelay), Qt::LeftButton);
  EXPECT_EQ(page->List()->item(0, 2)->text(), "7s");
  page->LearnedOnlyBox()->setChecked(true);  // nothing learned: no key to choose
  EXPECT_EQ(page->KeyBox()->count(), 0);
  QTest::mouseClick(page->Button(kIdSceneAddKey), Qt::LeftButton);
  EXPECT_EQ(rig_.InfoText(), "Please select a remote key");
  page->LearnedOnlyBox()->setChecked(false);
  EXPECT_EQ(page->KeyBox()->count(), kKeyCount);
  page->KeyBox()->setCurrentIndex(4);
  QTest::mouseClick(page->Button(kIdSceneAddKey), Qt::LeftButton);
  EXPECT_EQ(page->List()->item(2, 2)->text(), QStringLiteral("Key: Key5"));
  // A key step stores its index on top of kValueEmitBase: Key5 is index 4.
  EXPECT_EQ(page->Steps()[2].value, kValueEmitBase + 4);
  // Deletes the key row just added, which is the selected one, and leaves two rows.
  QTest::mouseClick(page->Button(kIdSceneDelete), Qt::LeftButton);
  EXPECT_EQ(page->List()->rowCount(), 2);
  QTest::mouseClick(page->Button(kIdSceneClear), Qt::LeftButton);
  EXPECT_EQ(page->List()->rowCount(), 0);
  EXPECT_TRUE(page->Changed());
}

TEST_F(PlugE2e, TestAsksAboutUnsavedChangesAndRunsTheSavedScene) {
  PlugDlg* dlg = rig_.Open();
  ScenePage* page = dlg->SceneEditor();
  page->OnBox()->setChecked(true);
  QTest::mouseClick(page->Button(kIdSceneAddValue), Qt::LeftButton);
  // Answering no has to leave the edit unsaved and start nothing, hence no progress window.
  rig_.SetAnswer(BoxAnswer::kNo);
  QTest::mouseClick(page->Button(kIdSceneTest), Qt::LeftButton);
  ASSERT_EQ(rig_.Boxes().size(), 1u);
  EXPECT_EQ(rig_.Boxes()[0], "Scene changed! Are you sure save and load?");
  EXPECT_TRUE(page->Changed());
  EXPECT_EQ(dlg->Progress(), nullptr);

  rig_.SetAnswer(BoxAnswer::kYes);
  // Answering yes saves first and then runs the scene from the processor's memory, so the unsaved
  // row takes effect as well.
  QTest::mouseClick(page->Button(kIdSceneTest), Qt::LeftButton);
  EXPECT_FALSE(page->Changed());
  ASSERT_NE(dlg->Progress(), nullptr);
  EXPECT_EQ(dlg->Progress()->Text(), "Loading scene...");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->Progress() == nullptr; }, 5000));
  // An ON step of a scene sets kValueFull, whereas the switch dialog further down sets kValueOn.
  EXPECT_EQ(rig_.Sim().ZWave().NodeValue(2), kValueFull);
}

TEST_F(PlugE2e, PowerButtonsRunTheirScenes) {
  Scene s{};
  s[0] = {3, 40};
  // The power buttons run scenes kept in reserved slots. Storing one before the dialog opens gives
  // the button something to run.
  rig_.StoreScene(kPowerOnScene, s);
  PlugDlg* dlg = rig_.Open();
  QTest::mouseClick(dlg->Button(kIdPlugPowerOn), Qt::LeftButton);
  ASSERT_NE(dlg->Progress(), nullptr);
  EXPECT_EQ(dlg->Progress()->Text(), "Power on ");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->Progress() == nullptr; }, 5000));
  EXPECT_EQ(rig_.Sim().ZWave().NodeValue(3), 40);
}

TEST_F(PlugE2eZh, AddHandshakePromptsInOrderAndColours) {
  PlugDlg* dlg = rig_.Open();
  rig_.RecordTexts();
  // Node 0 means no existing plug, so the dialog opens for adding and proposes a numbered default
  // name.
  auto* edit = qobject_cast<PlugEditDlg*>(dlg->ListPage()->OpenEdit(0));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->NameEdit()->text(), QString::fromUtf8("无名1"));
  edit->TypeBox()->setCurrentIndex(1);
  edit->NameEdit()->setText("Heater");
  QTest::mouseClick(edit->OkButton(), Qt::LeftButton);
  EXPECT_EQ(dlg->Wait()->Text(), QString::fromUtf8("添加设备……"));
  WaitIdle();
  const std::vector<std::pair<QString, QColor>> want = {
      {QString::fromUtf8("添加设备……"), QColor(0, 0, 0)},
      {QString::fromUtf8("请长按3秒第一次确认"), kPrompt},
      {QString::fromUtf8("请长按3秒第二次确认"), kPrompt},
      {QString::fromUtf8("已确认，请稍等"), kPrompt},
  };
  // The whole list is compared, so an extra, missing, repeated or wrongly coloured prompt fails
  // the test.
  EXPECT_EQ(rig_.Texts(), want);
  // The new plug is named in plug memory and shown.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ListTexts().contains("Heater"); }, 3000));
  const std::vector<int> plugs = PresentPlugs(rig_.Dev());
  ASSERT_EQ(plugs.size(), 3u);
  // The record reaches the processor's memory after the editor's own mirror shows it.
  NodeRecord rec{};
  // The lambda also fills rec, which the checks below read after the wait has ended.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        rec = rig_.SimRecord(plugs.back());
        return Utf16ToUtf8(rec.name) == "Heater";
      },
      3000));
  EXPECT_EQ(rec.type, kTypeKnob);
  EXPECT_EQ(Utf16ToUtf8(rec.name), "Heater");
}

TEST_F(PlugE2e, AFailedAddIsRedAndClosesWithTheBarFull) {
  PlugDlg* dlg = rig_.Open();
  rig_.Sim().ZWave().FailNextInclusion();
  rig_.RecordTexts();
  dlg->AddPlug(kTypeSwitch, "X");
  // Waits for the failure text and not for idle, because the window has to be examined while it
  // still shows the error.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !rig_.Texts().empty() && rig_.Texts().back().first == "Add failed,please retry";
      },
      5000));
  EXPECT_EQ(rig_.Texts().back().second, kRed);
  EXPECT_EQ(dlg->Wait()->Progress(), kPlugWaitSteps);
  EXPECT_TRUE(dlg->Wait()->Busy());  // closes result_close later
  WaitIdle();
  EXPECT_FALSE(dlg->Wait()->isVisible());
  // The failed plug must not be left behind: Fan and Lamp remain.
  EXPECT_EQ(PresentPlugs(rig_.Dev()).size(), 2u);
}

TEST_F(PlugE2eZh, AFailedExclusionNeverStartsInclusion) {
  PlugDlg* dlg = rig_.Open();
  rig_.Sim().ZWave().FailNextExclusion();
  rig_.RecordTexts();
  dlg->AddPlug(kTypeSwitch, "X");
  WaitIdle();
  ASSERT_FALSE(rig_.Texts().empty());
  EXPECT_EQ(rig_.Texts().back().first, QString::fromUtf8("删除失败，请重试"));
  EXPECT_EQ(rig_.Texts().back().second, kRed);
  // Adding a plug first excludes it from its old network. When that fails, the frame that starts
  // inclusion (4A) must not be sent at all.
  EXPECT_EQ(rig_.HostFrames("01 05 00 4A 01 30"), 0);
}

TEST_F(PlugE2e, RemovingAPlugDeletesItsKeyFileAndRefreshes) {
  PlugDlg* dlg = rig_.Open();
  ASSERT_TRUE(dlg->Keys().CreateKeyFile(3));
  // Tells the simulated module which node answers the exclusion, as if its button had been held.
  rig_.Sim().ZWave().SetExclusionTarget(3);
  rig_.RecordTexts();
  QTest::mouseClick(dlg->ListPage()->RemoveButton(), Qt::LeftButton);
  WaitIdle();
  EXPECT_EQ(rig_.Texts().front().first, "Remove plug");
  EXPECT_EQ(rig_.Texts()[1].first, "Press and hold 3 second");
  EXPECT_FALSE(dlg->Keys().Exists(3));
  EXPECT_EQ(ListTexts(), QStringList{"Fan"});
  // The stop of the exclusion is on its way to the processor when the window goes idle.
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig_.HostFrames("01 04 00 4B 05") >= 1; }, 3000));
  // The wait accepts one or more frames; this line then rules out a second stop.
  EXPECT_EQ(rig_.HostFrames("01 04 00 4B 05"), 1);  // exclusion stopped
}

TEST_F(PlugE2e, EditingAPlugWritesItsRecordAtOnce) {
  PlugDlg* dlg = rig_.Open();
  auto* edit = qobject_cast<PlugEditDlg*>(dlg->ListPage()->OpenEdit(2));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->OkButton()->text(), "Modify");
  EXPECT_EQ(edit->NameEdit()->text(), "Fan");
  edit->NameEdit()->clear();
  // An empty name is refused with a box, and nothing is written.
  EXPECT_FALSE(edit->Commit());
  EXPECT_EQ(rig_.Boxes().back(), QString::fromUtf8("名称不能为空"));
  edit->NameEdit()->setText("A very long plug name");
  QTest::mouseClick(edit->OkButton(), Qt::LeftButton);
  EXPECT_EQ(rig_.Boxes().back(), QString::fromUtf8("名字太长，只保留12个字符长度"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Utf16ToUtf8(rig_.SimRecord(2).name) == "A very long "; }, 3000));
  EXPECT_EQ(ListTexts().front(), "A very long ");
}

TEST_F(PlugE2e, SwitchAndVoltageDialogsSetTheirPlugs) {
  PlugDlg* dlg = rig_.Open();
  QListWidget* list = dlg->ListPage()->List();
  auto* sw = qobject_cast<PlugSwitchDlg*>(dlg->ListPage()->OpenControl(2));
  ASSERT_NE(sw, nullptr);
  QTest::mouseClick(sw->OnButton(), Qt::LeftButton);
  // The text is already set while the window itself is still pending, so it can be checked without
  // waiting.
  EXPECT_TRUE(dlg->Wait()->OpenPending());  // the window comes 100 ms later
  EXPECT_EQ(dlg->Wait()->Text(), QString::fromUtf8("设备开启操作"));
  WaitIdle();
  EXPECT_EQ(rig_.Sim().ZWave().NodeValue(2), kValueOn);
  sw->close();
  // Lets the event loop deal with the closed dialog before the next one opens.
  QTest::qWait(10);

  auto* volt = qobject_cast<PlugVoltageDlg*>(dlg->ListPage()->OpenControl(3));
  ASSERT_NE(volt, nullptr);
  EXPECT_EQ(volt->ValueText()->text(), "OFF");
  QTest::mouseClick(volt->Button(kIdVoltMax), Qt::LeftButton);
  EXPECT_EQ(volt->ValueText()->text(), "Max");
  EXPECT_EQ(dlg->Wait()->Text(), QString::fromUtf8("正在设置……"));
  WaitIdle();
  EXPECT_EQ(rig_.Sim().ZWave().NodeValue(3), kValueFull);
  QTest::mouseClick(volt->Button(kIdVoltDown), Qt::LeftButton);
  // One step down from Max is 98, and the label changes at once, before the plug has confirmed.
  EXPECT_EQ(volt->ValueText()->text(), "98%");
  WaitIdle();
  EXPECT_EQ(rig_.Sim().ZWave().NodeValue(3), 98);
  (void)list;
}

TEST_F(PlugE2e, AnUnreachablePlugSaysSetTimeout) {
  // The last argument makes the node unreachable. It is added before the dialog opens, so the read
  // still lists it.
  rig_.AddPlug(4, kTypeSwitch, "Far", false);
  PlugDlg* dlg = rig_.Open();
  dlg->SetValue(4, kValueOff, "x", 0);
  WaitIdle();
  EXPECT_EQ(rig_.InfoText(), "set timeout");
}

TEST_F(PlugE2e, ResetClearsTheControllerAndTheKeyFiles) {
  PlugDlg* dlg = rig_.Open();
  ASSERT_TRUE(dlg->Keys().CreateKeyFile(2));
  // Opening the dialog has already counted one read, so the wait below looks for a count above
  // this one.
  const int ends = rig_.ReadEnds();
  QTest::mouseClick(dlg->Button(kIdPlugReset), Qt::LeftButton);
  // The key files are gone as soon as the click returns, while the controller is cleared and read
  // again afterwards.
  EXPECT_FALSE(dlg->Keys().Exists(2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.ReadEnds() > ends; }, 10000));
  // Exactly one reset frame (42) may go out, since each one wipes the controller's network.
  EXPECT_EQ(rig_.HostFrames("01 04 00 42 02"), 1);
  EXPECT_EQ(dlg->ListPage()->List()->count(), 0);
  EXPECT_EQ(dlg->Progress(), nullptr);
}

TEST_F(PlugE2e, HelpOpensTheBundledPageAtItsAnchor) {
  PlugDlg* dlg = rig_.Open();
  QTest::mouseClick(dlg->Button(kIdPlugHelp), Qt::LeftButton);
  ASSERT_EQ(rig_.Opened().size(), 1u);
  const QUrl url = rig_.Opened()[0];
  EXPECT_EQ(url.fragment(), "ctx100000000");
  ASSERT_TRUE(url.isLocalFile());
  QFile f(url.toLocalFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The page has to contain the anchor that the link names; otherwise it would open at its top.
  EXPECT_TRUE(f.readAll().contains("id=\"ctx100000000\""));
}

// Remote learning through an infrared plug, as the module reports it.
TEST_F(PlugE2eZh, LearningAndEmittingAKey) {
  PlugDlg* dlg = rig_.Open();
  dlg->ShowPage(PlugDlg::kPageKeys);
  PlugKeyPage* page = dlg->KeyPage();
  ASSERT_EQ(page->List()->rowCount(), kKeyCount);
  EXPECT_EQ(page->List()->item(2, 2)->text(), QString::fromUtf8("未学习"));
  // The current row selects the key that the name field and the learn and test buttons work on.
  // Rows count from 0 and key names from 1, so row 2 is Key3.
  page->List()->setCurrentCell(2, 0);
  EXPECT_EQ(page->NameEdit()->text(), "Key3");
  rig_.RecordTexts();
  QTest::mouseClick(page->Button(kIdKeyLearn), Qt::LeftButton);
  EXPECT_TRUE(dlg->Wait()->isVisible());
  WaitIdle();
  const std::vector<std::pair<QString, QColor>> want = {
      {QString::fromUtf8("遥控学习操作"), QColor(0, 0, 0)},
      {QString::fromUtf8("准备就绪，请按下遥控器按键"), QColor(0, 0, 0)},
      {QString::fromUtf8("学习完成"), QColor(255, 0, 210)},
  };
  EXPECT_EQ(rig_.Texts(), want);
  EXPECT_EQ(page->List()->item(2, 2)->text(), QString::fromUtf8("已学习"));
  // Learning is requested from the plug once, with no repeated frame.
  EXPECT_EQ(rig_.HostFrames("01 0A 00 13 02 03 20 01 C2 25 44"), 1);

  // The learned key emits; an unlearned one fails in red.
  QTest::mouseClick(page->Button(kIdKeyTest), Qt::LeftButton);
  WaitIdle();
  EXPECT_EQ(dlg->Wait()->Text(), QString::fromUtf8("遥控按键发射成功"));
  // Row 5 was never learned, so the same button now has to end in the failure text.
  page->List()->setCurrentCell(5, 0);
  QTest::mouseClick(page->Button(kIdKeyTest), Qt::LeftButton);
  WaitIdle();
  EXPECT_EQ(dlg->Wait()->Text(), QString::fromUtf8("遥控按键发射失败"));
  EXPECT_EQ(dlg->Wait()->TextColour(), kRed);
}

}  // namespace
}  // namespace rb482::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame: language switch, page size, categories and pages, the status bar, the
// mode menus and the ribbon's commands.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <functional>

#include "core/inputs/mic_inputs.h"
#include "core/model/param_model.h"
#include "core/modes/machine_modes.h"
#include "support/frame_fixture.h"
#include "ui/app/ids.h"
#include "ui/app/placeholder_page.h"
#include "ui/controls/bmp_slider.h"
#include "ui/input/music_page.h"

namespace rb482::test {
namespace {

using FrameTest = FrameFixture;

// The texts are read from the live widgets before, between and after two switches. The ribbon
// pointer is taken once, so a switch has to relabel the ribbon in place, not build a new one.
TEST_F(FrameTest, LanguageSwitchRelabelsAndComesBackAfterTwoSwitches) {
  MakeFrame(false);
  Ribbon* r = frame_->GetRibbon();
  // Each call reads the widgets anew, and the button 1068 is looked up on whatever page is current
  // then, so the list stays valid even if a switch replaces the page.
  const auto snapshot = [&] {
    return QStringList{r->Tabs()->tabText(0),
                       r->Tabs()->tabText(1),
                       r->Button(kCmdConnectIp)->text(),
                       r->PanelCaption(kCategoryOutput, 0)->text(),
                       r->EditPanelCaption()->text(),
                       r->Check(RibbonIds(kCategoryInput).mute[0])->text(),
                       r->Caption(RibbonIds(kCategoryOutput).caption[0])->text(),
                       frame_->ConnectionPane()->text(),
                       frame_->ModePane()->text(),
                       frame_->ResetEqButton()->text(),
                       FindCtrl<QPushButton>(frame_->View()->CurrentPage(), 1068)->text()};
  };
  const QStringList english = snapshot();
  EXPECT_EQ(english, (QStringList{"Input", "Output", "Connect IP", "Mic Vol", "Edit", "Mute",
                                  "Mic    Vol: 100", "Disconnected", "Current Mode:M1", "Reset EQ",
                                  "Mic CH A"}));
  // The table's path is kept because each load reads a new temporary file: a changed path shows
  // that the switch really loaded a table.
  const QString first_file = lang_.Path();

  frame_->OnCommand(kCmdLanguage);
  EXPECT_EQ(dev_.language.load(), kChinese);
  EXPECT_EQ(settings_->Language(), kChinese);
  EXPECT_EQ(snapshot(),
            (QStringList{"输入控制", "输出调节", "网络连接", "话筒音量", "编辑", "静音",
                         "话筒音量:100", "未连接", "当前模式:M1", "重置均衡", "话筒通道A"}));
  const QString second_file = lang_.Path();
  EXPECT_NE(second_file, first_file);

  frame_->OnCommand(kCmdLanguage);
  // The whole list is compared with the first one, so a label that the way back forgets would show
  // up as a Chinese text among the English.
  EXPECT_EQ(snapshot(), english);
  EXPECT_NE(lang_.Path(), second_file);
  EXPECT_EQ(settings_->Language(), kEnglish);
}

TEST_F(FrameTest, RibbonSlidersDrawAsStockSlidersDo) {
  // The ribbon's sliders hand the style one palette for all equal ones (so that it draws
  // their groove and handle once): they look as a stock slider in their place looks.
  MakeFrame(false);
  Ribbon* r = frame_->GetRibbon();
  const CategoryIds& ids = RibbonIds(kCategoryInput);
  // The first and the last look are tried, each with two volume sliders and the pitch slider,
  // which makes six comparisons.
  for (const int look : {ApplicationLooks().front().id, ApplicationLooks().back().id})
    for (const int id : {ids.slider[0], ids.slider[1], ids.pitch_slider}) {
      SCOPED_TRACE(testing::Message() << "look " << look << " slider " << id);
      r->SetLook(look);
      QSlider* s = r->Slider(id);
      ASSERT_NE(s, nullptr);
      // The stock slider gets the same parent, and so inherits the same palette and style. With
      // range, value, ticks and geometry copied too, a difference in the pictures can come only
      // from how the ribbon's slider is drawn.
      QSlider stock(s->orientation(), s->parentWidget());
      stock.setRange(s->minimum(), s->maximum());
      stock.setValue(s->value());
      stock.setTickPosition(s->tickPosition());
      stock.setTickInterval(s->tickInterval());
      stock.setGeometry(s->geometry());
      // The second picture of each: the style draws a slider's ticks in another colour the
      // first time it makes its groove's picture.
      s->grab();
      stock.grab();
      EXPECT_EQ(s->grab().toImage(), stock.grab().toImage());
    }
}

// The first start makes the profile and the second one runs on it. The file's modification time,
// set back an hour in between, tells whether the second start wrote to it.
TEST_F(FrameTest, TheLookIsStoredOnceAndALaterStartLeavesTheProfileAlone) {
  const QString path = dir_.path() + "/profile.ini";
  MakeFrame(false);
  // The frame goes before the settings it works with. The context is built from the settings
  // object, so it has to be made again after each new one and before the next MakeFrame.
  frame_.reset();
  settings_.reset();  // the profile goes to disk
  settings_ = std::make_unique<AppSettings>(path);
  ctx_ = std::make_unique<AppContext>(AppContext{dev_, *settings_, lang_, EditorPageTable(), hub_});
  EXPECT_EQ(settings_->ApplicationLook(), kDefaultLook);
  ASSERT_TRUE(QFile::exists(path));
  // Stamped into the past: a rewrite would move it.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);
  ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
  f.close();
  MakeFrame(false);
  // Work that the start has queued runs here, so a late write to the profile is caught as well.
  QCoreApplication::processEvents();
  frame_.reset();
  settings_.reset();
  // Whole seconds are compared, as a file system may keep coarser times than QDateTime does.
  // Against a shift of 3600 s that loses nothing.
  EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
  // Settings and context are put back, so that the fixture ends with valid objects as it does in
  // the other tests.
  settings_ = std::make_unique<AppSettings>(path);
  ctx_ = std::make_unique<AppContext>(AppContext{dev_, *settings_, lang_, EditorPageTable(), hub_});
}

TEST_F(FrameTest, ThePageNeverShrinksBelow1024By520) {
  MakeFrame(false);
  MainView* v = frame_->View();
  // A side that is too short scrolls, and its scroll bar takes from the other side.
  const int bar = v->PageArea()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // With a bar of 16 pixels, a view of 1300 x 400 is too low: the page keeps its 520 in height, a
  // vertical bar appears, and the width left is 1300 - 16 = 1284. At 600 x 300 both sides are at
  // their minimum, so no bar is subtracted.
  const struct {
    QSize view;
    QRect page;
  } cases[] = {
      {{600, 300}, {0, 0, 1024, 520}},
      {{1300, 400}, {0, 0, 1300 - bar, 520}},
      {{900, 700}, {0, 0, 1024, 700 - bar}},
      {{1400, 900}, {0, 0, 1400, 900}},
  };
  // No events are processed between the resize and the checks: the page must have its new
  // rectangle when resize returns.
  for (const auto& c : cases) {
    v->resize(c.view);
    EXPECT_EQ(v->PageRect(), c.page);
    EXPECT_EQ(v->CurrentPage()->geometry(), c.page);
  }
  // A new page takes the same rectangle.
  v->ShowEditorPage(kTplDelay, 0);
  // 1400 x 900 is the size that the last case left the view with.
  EXPECT_EQ(v->CurrentPage()->geometry(), QRect(0, 0, 1400, 900));
}

TEST_F(FrameTest, KeptPagesShowWhatChangedWhileTheyWereHidden) {
  MakeFrame(false);
  MainView* v = frame_->View();
  auto* music = qobject_cast<MusicPage*>(v->CurrentPage());
  ASSERT_NE(music, nullptr);
  v->ShowEditorPage(kTplOutput, 0);
  EditorPage* output = v->CurrentPage();
  // Both changes bypass the hidden page: one writes a single value, the other replaces the whole
  // block and decodes it again.
  const struct {
    const char* what;
    std::function<void(int gate)> change;
  } cases[] = {
      {"a write from elsewhere", [&](int gate) { WriteMicGate(dev_, 0, gate); }},
      {"a new block, as a read or a mode load brings",
       [&](int gate) {
         WriteMicGate(dev_, 0, gate);
         // The block is set aside because BuildDefaultBlock fills in a default one. Putting it
         // back and decoding it brings the new gate in by way of the raw bytes, as data from a
         // processor would come.
         const std::array<uint8_t, kBlockSize> block = dev_.param.block;
         BuildDefaultBlock(dev_.param);
         dev_.param.block = block;
         DecodeDeviceBlock(dev_.param);
       }},
  };
  int gate = 17;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The gate is 28 in the first case and 39 in the second, so a value left over from the case
    // before can't pass.
    gate += 11;
    ASSERT_TRUE(music->isHidden());
    c.change(gate);
    // Read back from the model, not taken from gate, so the test holds even if the model stores
    // another value than the one asked for.
    const int expected = MicGate(dev_.param, 0);
    // The hidden slider must still show the old value here. Otherwise the check after
    // ShowEditorPage would prove nothing about the refresh on showing.
    ASSERT_NE(music->GateSlider(0)->GetPos(), expected);
    v->ShowEditorPage(kTplMusic, 0);
    EXPECT_EQ(v->CurrentPage(), music);  // kept, not built again
    EXPECT_TRUE(output->isHidden());
    EXPECT_EQ(music->GateSlider(0)->GetPos(), expected);
    EXPECT_EQ(music->GateText(0)->text(), QString::number(expected));
    // Going back to the output page hides the music page again, which the next case requires at
    // its start.
    v->ShowEditorPage(kTplOutput, 0);
    EXPECT_EQ(v->CurrentPage(), output);
    EXPECT_EQ(v->BuiltPage(kTplMusic), music);
  }
}

TEST_F(FrameTest, StatusBarPaneIsRestyledOnlyWhenItsColourChanges) {
  MakeFrame(false);
  QLabel* pane = frame_->ConnectionPane();
  struct StyleCount : QObject {
    int n = 0;
    // Returning false lets the event go on to the label, so counting doesn't alter what the pane
    // does.
    bool eventFilter(QObject*, QEvent* ev) override {
      if (ev->type() == QEvent::StyleChange || ev->type() == QEvent::PaletteChange) ++n;
      return false;
    }
  } count;
  pane->installEventFilter(&count);
  for (int i = 0; i < 3; ++i) frame_->UpdateCommandUi();
  EXPECT_EQ(count.n, 0);
  // Going from disconnected to connected changes the colour once. The second and third update find
  // it green already and must leave the style alone, hence a count of 1 after three calls.
  dev_.link.transport = &rec_;
  dev_.link.connected = true;
  for (int i = 0; i < 3; ++i) frame_->UpdateCommandUi();
  EXPECT_EQ(count.n, 1);
  EXPECT_EQ(pane->text(), "USB:Connected");
  EXPECT_EQ(pane->palette().color(QPalette::WindowText), QColor(0, 150, 0));
  // The counter is a local object and the pane outlives it.
  pane->removeEventFilter(&count);
}

TEST_F(FrameTest, CategoriesShowTheirPagesAndKeepTheLastChannel) {
  MakeFrame(false);
  MainView* v = frame_->View();
  Ribbon* r = frame_->GetRibbon();
  EXPECT_EQ(v->CurrentPage()->Template(), kTplMusic);
  r->SetActiveCategory(kCategoryOutput);
  EXPECT_EQ(v->CurrentPage()->Template(), kTplOutput);
  // The output page's own button for CH 4 (output index 3).
  QTest::mouseClick(FindCtrl<QPushButton>(v->CurrentPage(), 1071), Qt::LeftButton);
  EXPECT_EQ(v->CurrentPage()->SubPage(), 3);
  EditorPage* output_page = v->CurrentPage();
  r->SetActiveCategory(kCategoryOutput);  // already there: nothing changes
  EXPECT_EQ(v->CurrentPage(), output_page);
  r->SetActiveCategory(kCategoryInput);
  // The channel is changed through the view this time, not by a click on the page. The category
  // has to remember it all the same, as the last two checks show.
  v->ShowEditorPage(kTplMusic, 2);
  r->SetActiveCategory(kCategoryOutput);
  EXPECT_EQ(v->CurrentPage()->Template(), kTplOutput);
  EXPECT_EQ(v->CurrentPage()->SubPage(), 3);
  r->SetActiveCategory(kCategoryInput);
  EXPECT_EQ(v->CurrentPage()->Template(), kTplMusic);
  EXPECT_EQ(v->CurrentPage()->SubPage(), 2);
}

TEST_F(FrameTest, EqualiserBypassAndResetOnlyForPagesWithAnEqualiser) {
  MakeFrame(false);
  MainView* v = frame_->View();
  const struct {
    int tpl;
    bool enabled;
  } cases[] = {{kTplMusic, true},  {kTplDelay, false}, {kTplComp, false}, {kTplSurround, false},
               {kTplOutput, true}, {kTplEfx, true},    {kTplRecord, true}};
  for (const auto& c : cases) {
    v->ShowEditorPage(c.tpl, 0);
    // The buttons' enabled state is brought up to date by this call, so it has to follow each
    // change of page.
    frame_->UpdateCommandUi();
    EXPECT_EQ(frame_->ResetEqButton()->isEnabled(), c.enabled) << c.tpl;
    EXPECT_EQ(frame_->BypassBox()->isEnabled(), c.enabled) << c.tpl;
  }
  v->ShowEditorPage(kTplMusic, 0);
  frame_->UpdateCommandUi();
  // The answer is set before the click because the hooked box replies while the click is still
  // being handled.
  answer_ = BoxAnswer::kNo;
  QTest::mouseClick(frame_->ResetEqButton(), Qt::LeftButton);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Are you sure reset the EQ?");
  EXPECT_EQ(boxes_[0].icon, BoxIcon::kQuestion);
}

// The real message box: Enter and Escape on a question that resets something answer No.
TEST_F(FrameTest, ResettingQuestionsDefaultToNo) {
  MakeFrame(true);
  // An empty hook makes the view show its real message box, whose default button is what this test
  // is about.
  frame_->View()->SetBoxHook({});
  const struct {
    int key;
    std::function<void()> ask;
  } cases[] = {
      {Qt::Key_Return, [&] { frame_->OnCommand(kCmdResetMachine); }},
      {Qt::Key_Escape, [&] { frame_->OnCommand(kCmdResetMachine); }},
      {Qt::Key_Return, [&] { QTest::mouseClick(frame_->ResetEqButton(), Qt::LeftButton); }},
      {Qt::Key_Escape, [&] { QTest::mouseClick(frame_->ResetEqButton(), Qt::LeftButton); }},
  };
  // Reset EQ is enabled just on pages with an equaliser. On another page the click would do
  // nothing and no box would come.
  frame_->View()->ShowEditorPage(kTplMusic, 0);
  frame_->UpdateCommandUi();
  for (const auto& c : cases) {
    // Drops what was recorded while connecting or in the case before, so that Sent() speaks for
    // this question alone.
    rec_.Clear();
    QString seen;
    QTimer poll;
    poll.setInterval(10);
    // The box blocks inside ask() with an event loop of its own. The timer is therefore started
    // first and fires within that loop, trying again every 10 ms until the box is the active modal
    // widget.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      poll.stop();
      seen = box->text();
      QTest::keyClick(box, Qt::Key(c.key));
    });
    poll.start();
    c.ask();
    // An empty text means that no box was seen. Without this check, a question that was not asked
    // would pass as one answered No.
    EXPECT_FALSE(seen.isEmpty()) << c.key;
    EXPECT_TRUE(Sent().empty()) << seen.toStdString();
  }
}

TEST_F(FrameTest, MachineSettingsOpensFromTheRibbonAndFromF7) {
  MakeFrame(false);
  Ribbon* r = frame_->GetRibbon();
  // The dialog's template id serves as the ribbon button's id too, and finds the dialog further
  // down.
  QToolButton* b = r->Button(kTplMachineSet);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->text(), "Machine Set");
  QTest::mouseClick(b, Qt::LeftButton);
  QWidget* dlg = frame_->Dialogs().Find(kTplMachineSet);
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->isVisible());
  // Hidden, not destroyed: F7 has to bring back this same dialog object.
  dlg->hide();
  QWidget* focus = QApplication::focusWidget();
  // Just the release of the key is sent, so the frame must act on that. When no widget has the
  // focus, the frame gets the key itself.
  QTest::keyRelease(focus ? focus : frame_.get(), Qt::Key_F7);
  EXPECT_TRUE(dlg->isVisible());
}

TEST_F(FrameTest, StatusBarShowsTheLinkAndTheModeWithItsCheckMarks) {
  MakeFrame(true);
  // The mode index counts from 0, so 2 is shown as M3.
  dev_.current_mode = 2;
  frame_->UpdateCommandUi();
  EXPECT_EQ(frame_->ConnectionPane()->text(), "USB:Connected");
  EXPECT_EQ(frame_->ConnectionPane()->palette().color(QPalette::WindowText), QColor(0, 150, 0));
  EXPECT_EQ(frame_->ModePane()->text(), "Current Mode:M3");
  // The ids run from the first load item to the last save item. For index 2, exactly two of them
  // carry the mark.
  for (int id = kCmdLoadModeFirst; id < kCmdSaveModeFirst + kModeCount; ++id) {
    EXPECT_EQ(frame_->GetRibbon()->Action(id)->isChecked(), id == 32912 || id == 32916) << id;
  }
  dev_.link.network_mode = true;
  frame_->UpdateCommandUi();
  EXPECT_EQ(frame_->ConnectionPane()->text(), "IP:Connected");
  // network_mode is still set here: a lost connection takes precedence over the kind of link.
  dev_.link.connected = false;
  frame_->UpdateCommandUi();
  EXPECT_EQ(frame_->ConnectionPane()->text(), "Disconnected");
  EXPECT_EQ(frame_->ConnectionPane()->palette().color(QPalette::WindowText), QColor(220, 0, 0));
}

TEST(ModeMenu, CheckMarkOnTheCurrentModesItems) {
  EXPECT_TRUE(ModeMenuChecked(2, 32912));
  EXPECT_TRUE(ModeMenuChecked(2, 32916));
  EXPECT_FALSE(ModeMenuChecked(2, 32913));
  EXPECT_FALSE(ModeMenuChecked(0, 32823));
}

TEST_F(FrameTest, LoadModeAsksWhenChangedAndSendsTheLoad) {
  MakeFrame(true);
  dev_.link.settings_changed = true;
  answer_ = BoxAnswer::kNo;
  // The second load item has index 1. The question calls it mode2, while the message carries the
  // index itself, 05 01.
  frame_->GetRibbon()->Action(kCmdLoadModeFirst + 1)->trigger();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Setting changed ! Are you sure load mode2?");
  EXPECT_TRUE(Sent().empty());
  answer_ = BoxAnswer::kYes;
  frame_->GetRibbon()->Action(kCmdLoadModeFirst + 1)->trigger();
  EXPECT_EQ(Sent(), std::vector<std::string>{"05 01"});
  EXPECT_TRUE(frame_->View()->SynDialog() && frame_->View()->SynDialog()->isVisible());
  // The test delivers the end of the sync itself. Until then the sync dialog stays open, and
  // afterwards the view has none.
  frame_->View()->OnMessage(kMsgSyncDone, 0, 0);
  EXPECT_FALSE(frame_->View()->SynDialog());
}

TEST_F(FrameTest, ProcessorResetAsksSendsAndResetsTheOutputOptions) {
  MakeFrame(true);
  // Cleared first, so that the three 01 bytes expected below must come from the reset.
  settings_->SetQtOption(QByteArray::fromHex("0000000000000000"));
  frame_->OnCommand(kCmdResetMachine);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text,
            "Are you sure reset machine? \nRestart the machine by hand after the reset.");
  EXPECT_EQ(Sent(), std::vector<std::string>{"68 AA"});
  EXPECT_EQ(settings_->QtOption(), QByteArray::fromHex("0101010000000000"));
  EXPECT_EQ(InfoText(), "Please restart……");
  EXPECT_GT(frame_->View()->Info()->RemainingMs(), 9000);

  dev_.link.connected = false;  // without a processor nothing is asked
  frame_->OnCommand(kCmdResetMachine);
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(FrameTest, WithoutAProcessorOpenAsksForAnOfflineDocumentAndSaveNeedsOne) {
  MakeFrame(false);
  bool asked = false;
  // An empty path stands for a cancelled dialog. The flag tells a refusal before the dialog from a
  // cancel within it.
  frame_->SetFileDialogHook([&](bool, const QString&) {
    asked = true;
    return QString();
  });
  // Saving needs a processor or an open document.
  frame_->OnCommand(kCmdFileSave);
  EXPECT_FALSE(asked);
  EXPECT_EQ(InfoText(), "Please connect device!");
  // Opening a file offline asks for it (cancelled here: nothing opens).
  frame_->OnCommand(kCmdFileOpen);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(FrameTest, SavedModeFileJoinsTheRecentDocuments) {
  MakeFrame(true);
  const QString path = dir_.path() + "/m2 evening.mode";
  // The hook takes the place of the file dialog: it checks the mode and the suggested name, then
  // hands back the path to write.
  frame_->SetFileDialogHook([&](bool save, const QString& name) {
    EXPECT_TRUE(save);
    EXPECT_EQ(name, "name");
    return path;
  });
  frame_->OnCommand(32828);
  EXPECT_TRUE(QFileInfo::exists(path));
  // The size of a complete mode file, identity and block together.
  EXPECT_EQ(QFileInfo(path).size(), 3970);
  EXPECT_EQ(settings_->RecentFiles(), QStringList{QFileInfo(path).absoluteFilePath()});
  // The ribbon keeps a list of its own, which has to follow the one in the settings.
  EXPECT_EQ(frame_->GetRibbon()->RecentFiles(), settings_->RecentFiles());
  EXPECT_EQ(Sent().front(), "04 00");  // stored into the current machine mode first
}

}  // namespace
}  // namespace rb482::test

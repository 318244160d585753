// SPDX-License-Identifier: GPL-3.0-or-later
// The whole editor against the simulated processor over loopback, as `--simulate` runs
// it, and the screenshot mode of the program itself.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>

#include "core/link/recording_transport.h"
#include "ui/app/editor_app.h"
#include "ui/app/ids.h"
#include "ui/pages/page_table.h"

namespace rb482::test {
namespace {

// One message box as the hook saw it, kept so that a test can check its words after the box was
// answered.
struct Box {
  QString text;
  QString caption;
};

// Runs a complete Editor with its built-in simulated processor. Start() brings it up and starts
// the connect timer; the rest happens in the event loop, so the tests wait with QSignalSpy or QTRY
// macros before they look. Results are read at both ends: the frame and device state on the
// editor's side, and the simulator's list of received requests on the other.
class EditorE2e : public ::testing::Test {
 protected:
  void Start(int cmd_version) {
    ASSERT_TRUE(dir_.isValid());
    EditorOptions opt;
    opt.simulate = true;
    opt.sim_cmd_version = cmd_version;
    // A profile in the temporary directory keeps the user's own settings out of the test and
    // unchanged by it.
    opt.settings_file = dir_.path() + "/profile.ini";
    editor_ = std::make_unique<Editor>(opt, EditorPageTable());
    QString error;
    ASSERT_TRUE(editor_->Start(error)) << error.toStdString();
    frame_ = editor_->Frame();
    // Set before the connect timer starts, because a modal box during connecting would stop the
    // test. Boxes with only an OK button get OK, and the others get No.
    frame_->View()->SetBoxHook([this](const QString& t, const QString& c, BoxButtons b, BoxIcon) {
      boxes_.push_back({t, c});
      return b == BoxButtons::kOk ? BoxAnswer::kOk : BoxAnswer::kNo;
    });
    frame_->show();
    frame_->View()->StartConnectTimer();
  }
  // The processor received `hex` (the status poll keeps adding requests after it).
  bool Received(const std::string& hex) const {
    for (const auto& r : editor_->Sim()->Requests()) {
      if (HexBytes(r) == hex) return true;
    }
    return false;
  }
  std::string LastRequest() const {
    const auto reqs = editor_->Sim()->Requests();
    return reqs.empty() ? std::string() : HexBytes(reqs.back());
  }

  // Declared before editor_, so it is destroyed after it and the settings file's directory
  // outlives the editor.
  QTemporaryDir dir_;
  std::unique_ptr<Editor> editor_;
  // Taken from editor_ in Start() and null before that.
  MainFrame* frame_ = nullptr;
  std::vector<Box> boxes_;
};

TEST_F(EditorE2e, SimulateConnectsReadsBackAndShowsConnected) {
  Start(kAcceptedCommandSet);
  // The spy must exist before the signal fires; wait() then runs the event loop in which the
  // connection is made and the block is read.
  QSignalSpy refreshed(frame_->View(), &MainView::deviceRefreshed);
  ASSERT_TRUE(refreshed.wait(15000));
  frame_->UpdateCommandUi();
  EXPECT_EQ(frame_->ConnectionPane()->text(), "IP:Connected");
  EXPECT_FALSE(frame_->View()->SynDialog());
  EXPECT_TRUE(boxes_.empty());
  // The mirror now equals the simulated processor's memory.
  EXPECT_EQ(editor_->Dev().param.block, editor_->Sim()->Block());

  // A move on the ribbon reaches the processor.
  QSlider* mic = frame_->GetRibbon()->Slider(RibbonIds(kCategoryInput).slider[0]);
  // setValue with the present value emits nothing, so a slider already at 80 goes to 79.
  mic->setValue(mic->value() == 80 ? 79 : 80);
  // The last four bytes are a float with its high byte first: 3F 4C CC CF is just over 0.8 for 80,
  // and 3F 4A 3D 73 just over 0.79 for 79.
  const std::string want =
      mic->value() == 80 ? "09 00 01 0E 01 3F 4C CC CF" : "09 00 01 0E 01 3F 4A 3D 73";
  QTRY_VERIFY_WITH_TIMEOUT(Received(want), 5000);

  // The processor acknowledged the write, so closing asks about saving: No, then goodbye.
  QTRY_VERIFY_WITH_TIMEOUT(editor_->Dev().link.settings_changed.load(), 5000);
  frame_->close();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "parameter value is changed, do you want save it ?");
  // As the last request, 8A also shows that nothing was sent after the goodbye.
  EXPECT_EQ(LastRequest(), "8A");
}

TEST_F(EditorE2e, AnotherCommandSetIsDisconnectedWithTheMismatchText) {
  // Any number other than kAcceptedCommandSet would do here.
  Start(17);
  // The cast gives both sides the same type, which the compare macro needs.
  QTRY_COMPARE_WITH_TIMEOUT(int(boxes_.size()), 1, 20000);
  EXPECT_EQ(boxes_[0].text, QString::fromUtf8("E:RB482_11 通信版本不匹配!"));
  EXPECT_EQ(boxes_[0].caption, QString::fromUtf8("错误"));
  EXPECT_FALSE(editor_->Dev().link.connected.load());
  frame_->UpdateCommandUi();
  EXPECT_EQ(frame_->ConnectionPane()->text(), "Disconnected");
  EXPECT_EQ(LastRequest(), "8A");
  // A status timer still running would send further requests after the goodbye.
  EXPECT_FALSE(frame_->View()->StatusTimer().isActive());
}

// SIGTERM goes through the event loop: the processor is told goodbye (0x8A) as on exit.
TEST_F(EditorE2e, TerminationSignalClosesTheLinkWithTheNotice) {
  Start(kAcceptedCommandSet);
  QSignalSpy refreshed(frame_->View(), &MainView::deviceRefreshed);
  ASSERT_TRUE(refreshed.wait(15000));
  // Held in a local so that the handler object lives until the signal has been dealt with.
  const auto quit = QuitOnSignalsFor(*frame_);
  // Must stop the test on failure: without a handler, SIGTERM's default action would end the whole
  // test program.
  ASSERT_TRUE(quit->Installed());
  ::raise(SIGTERM);
  QTRY_VERIFY_WITH_TIMEOUT(!editor_->Dev().link.connected.load(), 5000);
  EXPECT_EQ(LastRequest(), "8A");
}

TEST(EditorArgs, VersionComesFromTheBuild) {
  if (!QFileInfo::exists(RB482_BINARY_DIR "/rb482-editor"))
    GTEST_SKIP() << "rb482-editor is not built";
  FILE* p = popen(RB482_BINARY_DIR "/rb482-editor --version", "r");
  ASSERT_NE(p, nullptr);
  char buf[128] = {};
  // Reads until the program closes its output or 127 bytes have come; the string below is built
  // from n, so its length is exact.
  const size_t n = fread(buf, 1, sizeof buf - 1, p);
  // pclose returns the wait status, and 0 means a normal exit with code 0.
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(std::string(buf, n),
            std::string("rb482-editor ") + RB482_VERSION + " (command set 23)\n");
}

// Each row gives a command line and whether it parses. The rows come largely in pairs around a
// rule: --page, --dialog, --size and --gallery are refused without --screenshot, --lang takes 0
// and 1 but not 2, a port of 0 is refused, and --connect excludes --simulate.
TEST(EditorArgs, RefuseWhatTheyDoNotKnow) {
  const struct {
    QStringList args;
    bool ok;
  } cases[] = {
      {{}, true},
      {{"--simulate"}, true},
      {{"--version"}, true},
      {{"--screenshot", "a.png", "--page", "385", "--lang", "0"}, true},
      {{"--screenshot"}, false},
      {{"--screenshot", ""}, false},
      {{"--screenshot", "a.png", "--lang", "2"}, false},
      {{"--screenshot", "a.png", "--page", "x"}, false},
      {{"--page", "385"}, false},
      {{"--screenshot", "a.png", "--gallery", "--lang", "1"}, true},
      {{"--gallery"}, false},
      {{"--bogus"}, false},
      {{"--connect", "192.168.1.20"}, true},
      {{"--connect", "192.168.1.20:4000"}, true},
      {{"--connect", "192.168.1.20:0"}, false},
      {{"--connect"}, false},
      {{"--connect", "127.0.0.1", "--simulate"}, false},
      {{"--screenshot", "a.png", "--dialog", "335"}, true},
      {{"--dialog", "335"}, false},
      {{"--screenshot", "a.png", "--dialog", "x"}, false},
      {{"--screenshot", "a.png", "--size", "800x520"}, true},
      {{"--screenshot", "a.png", "--size", "min"}, true},
      {{"--screenshot", "a.png", "--size", "800"}, false},
      {{"--screenshot", "a.png", "--size", "80x520"}, false},
      {{"--size", "min"}, false},
      {{"--screenshot", "a.png", "--dialog", "settings"}, true},
      {{"--screenshot", "a.png", "--page", "output"}, true},
      {{"--screenshot", "a.png", "--page", "settings"}, false},  // a dialog, not a page
  };
  for (const auto& c : cases) {
    QString error;
    EXPECT_EQ(ParseEditorArgs(c.args, error).has_value(), c.ok) << c.args.join(' ').toStdString();
    // The error text is set exactly when parsing fails, so a caller may test either one.
    EXPECT_EQ(error.isEmpty(), c.ok);
  }
  // A name stands for its number.
  QString error;
  EXPECT_EQ(ParseEditorArgs({"--screenshot", "a.png", "--page", "delay"}, error)->page, 333);
  EXPECT_EQ(ParseEditorArgs({"--screenshot", "a.png", "--dialog", "network"}, error)->dialog,
            32938);
}

TEST(EditorProgram, ScreenshotWritesTheMainWindow) {
  const QString program = RB482_BINARY_DIR "/rb482-editor";
  if (!QFileInfo::exists(program)) GTEST_SKIP() << "rb482-editor is not built";
  QTemporaryDir dir;
  const QString png = dir.path() + "/shot.png";
  QProcess p;
  // The program's error output goes straight to the test's own, where it explains a failed run.
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, {"--screenshot", png, "--page", "385", "--lang", "0", "--settings",
                    dir.path() + "/profile.ini"});
  // Also false if the program could not be started, so exitCode() is read only after a finished
  // run.
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0);
  QImage img(png);
  // A missing file and one that cannot be decoded both load as a null image.
  ASSERT_FALSE(img.isNull());
  EXPECT_GE(img.width(), kPageMinWidth);
}

TEST(EditorProgram, GalleryWritesTheSheetOfSharedControls) {
  const QString program = RB482_BINARY_DIR "/rb482-editor";
  if (!QFileInfo::exists(program)) GTEST_SKIP() << "rb482-editor is not built";
  QTemporaryDir dir;
  const QString png = dir.path() + "/gallery.png";
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // --gallery takes the place of --page: the sheet of controls is drawn instead of a page in the
  // main window.
  p.start(program, {"--screenshot", png, "--gallery", "--lang", "1"});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0);
  QImage img(png);
  ASSERT_FALSE(img.isNull());
  // Lower bounds only, since fonts and style can change the exact size of the sheet.
  EXPECT_GE(img.width(), 1000);
  EXPECT_GE(img.height(), 800);
}

}  // namespace
}  // namespace rb482::test

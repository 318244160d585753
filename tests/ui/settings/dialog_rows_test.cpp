// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs as the program opens them: the rows of the page table behind the ribbon
// commands and the F7 key, and the command line's --connect.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSettings>
#include <QTest>

#include "core/model/param_model.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "support/frame_fixture.h"
#include "ui/app/ids.h"
#include "ui/remote/remote_dlg.h"
#include "ui/settings/ip_dlg.h"
#include "ui/settings/set_dlg.h"

namespace rb482::test {
namespace {

// Opens dialogs by command or key and looks them up in the frame under the same id, checking what
// changes on opening and closing. The later tests run the built editor as a separate process and
// judge it by exit status, error output, stored profile and the requests a simulated processor
// received.
class DialogRows : public FrameFixture {};

TEST_F(DialogRows, ReleasingF7OpensTheMachineSettingsAndClosingRefreshesTheRibbon) {
  MakeFrame(true);
  dev_.settings.received = dev_.settings.working = {0, 0, 0, 30, 40, 99, 99};
  // Without an active window no widget may have the focus; the keys then go to the frame.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame_.get();
  QTest::keyPress(target, Qt::Key_F7);
  EXPECT_EQ(frame_->Dialogs().Find(kTplMachineSet), nullptr);  // on release, not on press
  QTest::keyRelease(target, Qt::Key_F7);
  auto* dlg = qobject_cast<SetDlg*>(frame_->Dialogs().Find(kTplMachineSet));
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->isVisible());
  // The start volume moved the live microphone volume; the ribbon follows on closing.
  dlg->StartSlider(VolumeChannel::kMic)->setValue(42);
  QSlider* ribbon_mic = frame_->GetRibbon()->Slider(RibbonIds(kCategoryInput).slider[0]);
  // The ribbon still shows the old volume while the dialog is open and takes the new one only when
  // it closes.
  EXPECT_NE(ribbon_mic->value(), 42);
  dlg->close();
  EXPECT_EQ(ribbon_mic->value(), 42);
  // Opening again raises the same dialog.
  frame_->OnCommand(kTplMachineSet);
  // The same pointer as before: this dialog is hidden on closing and kept for the next time.
  EXPECT_EQ(frame_->Dialogs().Find(kTplMachineSet), dlg);
  EXPECT_TRUE(dlg->isVisible());
  dlg->close();
}

TEST_F(DialogRows, TheRemoteDialogOpensOnlyWithAProcessor) {
  MakeFrame(false);
  frame_->OnCommand(kCmdRemote);
  EXPECT_EQ(frame_->Dialogs().Find(kCmdRemote), nullptr);
  EXPECT_EQ(InfoText(), "Please connect device!");
  EXPECT_TRUE(frame_->View()->PeakEnabled());

  // Connects the device by hand to the recording transport; the same command that was refused
  // above now opens the dialog.
  dev_.link.transport = &rec_;
  dev_.link.connected = true;
  frame_->OnCommand(kCmdRemote);
  // A QPointer turns null when its widget is deleted. This dialog is destroyed after closing,
  // unlike the machine settings, and the deletion may come later, so it's polled for.
  QPointer<QWidget> dlg = frame_->Dialogs().Find(kCmdRemote);
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_FALSE(frame_->View()->PeakEnabled());
  dlg->close();
  QTRY_VERIFY(dlg.isNull());
  EXPECT_TRUE(frame_->View()->PeakEnabled());
}

TEST_F(DialogRows, TheConnectIpCommandOpensTheNetworkDialog) {
  MakeFrame(false);
  frame_->OnCommand(kCmdConnectIp);
  auto* dlg = qobject_cast<DialogIP*>(frame_->Dialogs().Find(kCmdConnectIp));
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->isVisible());
  dlg->close();
}

QString Editor() { return RB482_BINARY_DIR "/rb482-editor"; }

TEST(ConnectArg, ABadTargetIsOneLineAndExitStatusTwo) {
  if (!QFileInfo::exists(Editor())) GTEST_SKIP() << "rb482-editor is not built";
  // In turn: a number above 255, only three numbers, port 0, a port above 65535, and a word that
  // is no address.
  for (const char* bad : {"300.1.1.1", "192.168.1", "10.0.0.1:0", "10.0.0.1:70000", "name"}) {
    QProcess p;
    p.start(Editor(), {"--connect", bad});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2) << bad;
    // Trimming removes the line end, so a line break that is left means a second line of output.
    const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    EXPECT_FALSE(err.contains('\n')) << err.toStdString();
    EXPECT_TRUE(err.startsWith("rb482-editor: --connect:")) << err.toStdString();
  }
}

// The editor started on a processor given on the command line reads it back and keeps the
// target in its profile.
TEST(ConnectArg, AGoodTargetConnectsAndIsRemembered) {
  if (!QFileInfo::exists(Editor())) GTEST_SKIP() << "rb482-editor is not built";
  sim::ProcessorSim processor;
  sim::SimTcpServer server(processor);
  std::string err;
  // Port 0 lets the system choose a free port, which server.Port() then reports for the command
  // line.
  ASSERT_TRUE(server.Start(0, err)) << err;
  QTemporaryDir dir;
  const QString profile = dir.path() + "/profile.ini";
  QProcess p;
  // Passes the editor's error output on to the test's own, so the reason for a failure can be read
  // there.
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(Editor(), {"--connect", QStringLiteral("127.0.0.1:%1").arg(server.Port()), "--screenshot",
                     dir.path() + "/shot.png", "--settings", profile});
  // The editor has to end by itself after the screenshot. The profile and the requests are read
  // only then, when both are complete.
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0);
  QSettings stored(profile, QSettings::IniFormat);
  EXPECT_EQ(stored.value("Settings/IPAddr").toString(), "127.0.0.1");
  EXPECT_EQ(stored.value("Settings/IPPort").toInt(), server.Port());
  bool read_back = false;
  for (const auto& r : processor.Requests())
    if (!r.empty() && r[0] == 0x30) read_back = true;
  EXPECT_TRUE(read_back);
  server.Stop();
}

}  // namespace
}  // namespace rb482::test

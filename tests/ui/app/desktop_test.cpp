// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as the desktop sees it: the names and icon the launcher entry points at, the
// files a later start hands to the running editor, and how those files are opened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#include "core/link/recording_transport.h"
#include "core/model/identity.h"
#include "core/model/param_model.h"
#include "core/modes/mode_files.h"
#include "ui/app/editor_app.h"
#include "ui/app/single_instance.h"
#include "ui/pages/page_table.h"

namespace rb482::test {
namespace {

QString DesktopEntry(const char* key) {
  QSettings entry(RB482_SOURCE_DIR "/packaging/rb482-editor.desktop", QSettings::IniFormat);
  entry.beginGroup("Desktop Entry");
  return entry.value(key).toString();
}

TEST(DesktopIdentity, TheLauncherEntryFindsTheWindowAndItsIcon) {
  const QString app = QCoreApplication::applicationName();
  const QString org = QCoreApplication::organizationName();
  SetApplicationIdentity();
  // X11 takes the window class from the application name, Wayland the desktop file name.
  EXPECT_EQ(QCoreApplication::applicationName(), DesktopEntry("StartupWMClass"));
  EXPECT_EQ(QGuiApplication::desktopFileName() + ".desktop",
            QFileInfo(RB482_SOURCE_DIR "/packaging/rb482-editor.desktop").fileName());
  EXPECT_EQ(DesktopEntry("Icon"), "rb482-editor");
  const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
  for (const int s : {16, 32, 48, 256}) EXPECT_TRUE(sizes.contains(QSize(s, s))) << s;
  EXPECT_FALSE(QApplication::windowIcon().pixmap(48, 48).isNull());
  QCoreApplication::setApplicationName(app);
  QCoreApplication::setOrganizationName(org);
  QApplication::setWindowIcon(QIcon());
}

TEST(EditorArgs, FilesAreWhatIsNotAnOption) {
  QString error;
  const auto o = ParseEditorArgs({"--simulate", "a.mode", "--", "--odd.mode"}, error);
  ASSERT_TRUE(o) << error.toStdString();
  EXPECT_TRUE(o->simulate);
  EXPECT_EQ(o->files, (QStringList{"a.mode", "--odd.mode"}));
  EXPECT_FALSE(ParseEditorArgs({"--screenshot", "a.png", "b.mode"}, error));
}

// Runs `second.Acquire(files)` on a thread while this thread lets the first one answer.
SingleInstance::Result StartSecond(SingleInstance& second, const QStringList& files) {
  std::atomic<int> result{-1};
  std::thread t([&] { result = int(second.Acquire(files)); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return result.load() != -1; }, 3000));
  t.join();
  return SingleInstance::Result(result.load());
}

TEST(SingleInstance, ASecondStartHandsOverItsFilesAsAbsolutePaths) {
  QTemporaryDir dir;
  SingleInstance first("RB482 V1.0 files", dir.path());
  ASSERT_EQ(first.Acquire(), SingleInstance::Result::kFirst);
  QSignalSpy raised(&first, &SingleInstance::raiseRequested);
  QSignalSpy opened(&first, &SingleInstance::openRequested);
  SingleInstance second("RB482 V1.0 files", dir.path());
  const QStringList files = {dir.path() + "/M3 party night.mode",
                             QString::fromUtf8("/tmp/模式\nzwei.mode"), "relative.mode"};
  EXPECT_EQ(StartSecond(second, files), SingleInstance::Result::kRaisedOther);
  QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 2000);
  EXPECT_EQ(raised.count(), 1);
  EXPECT_EQ(opened[0][0].toStringList(),
            (QStringList{files[0], files[1], QFileInfo("relative.mode").absoluteFilePath()}));
}

TEST(SingleInstance, ARequestInPiecesIsReadWhole) {
  QTemporaryDir dir;
  SingleInstance first("RB482 V1.0 pieces", dir.path());
  ASSERT_EQ(first.Acquire(), SingleInstance::Result::kFirst);
  QSignalSpy raised(&first, &SingleInstance::raiseRequested);
  QSignalSpy opened(&first, &SingleInstance::openRequested);
  QLocalSocket sock;
  sock.connectToServer(first.ServerName());
  ASSERT_TRUE(sock.waitForConnected(2000));
  for (const char* piece : {"rai", "se\nopen %2Ftmp%2F", "a b.mode", "\nopen relative\n"}) {
    sock.write(piece);
    sock.flush();
    QTest::qWait(30);
  }
  QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 2000);
  EXPECT_EQ(raised.count(), 1);
  // Only absolute paths are taken: a start of ours always sends those.
  EXPECT_EQ(opened[0][0].toStringList(), QStringList{"/tmp/a b.mode"});
}

class ShellDocumentsTest : public ::testing::Test {
 protected:
  void Start(bool simulate) {
    ASSERT_TRUE(dir_.isValid());
    EditorOptions opt;
    opt.simulate = simulate;
    opt.settings_file = dir_.path() + "/profile.ini";
    editor_ = std::make_unique<Editor>(opt, EditorPageTable());
    QString error;
    ASSERT_TRUE(editor_->Start(error)) << error.toStdString();
    editor_->Frame()->View()->SetBoxHook(
        [this](const QString& t, const QString&, BoxButtons, BoxIcon) {
          boxes_ << t;
          return BoxAnswer::kNo;
        });
    docs_ = std::make_unique<ShellDocuments>(*editor_->Frame(), editor_->Dev());
  }
  // A mode file of this family: the default block with one byte of the band records changed.
  QString MakeModeFile(const QString& name) {
    ParamModel defaults;
    BuildDefaultBlock(defaults);
    DecodeDeviceBlock(defaults);
    Identity id = DefaultIdentity();
    id.SetCommandSetVersion(kAcceptedCommandSet);
    auto bytes = BuildModeFile(id, defaults.block, defaults.image);
    changed_ = uint8_t(bytes[kIdentitySize + kChangedOffset] ^ 0x01);
    bytes[kIdentitySize + kChangedOffset] = changed_;
    const QString path = dir_.path() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
  }
  bool SentToProcessor(const std::string& hex) const {
    for (const auto& r : editor_->Sim()->Requests()) {
      if (HexBytes(r) == hex) return true;
    }
    return false;
  }

  static constexpr size_t kChangedOffset = 100;
  QTemporaryDir dir_;
  std::unique_ptr<Editor> editor_;
  std::unique_ptr<ShellDocuments> docs_;
  QStringList boxes_;
  uint8_t changed_ = 0;
};

TEST_F(ShellDocumentsTest, AFileGivenAtStartGoesToTheProcessorAfterTheReadBack) {
  Start(true);
  const QString path = MakeModeFile("M2 evening.mode");
  docs_->Open({path});
  EXPECT_EQ(docs_->Pending(), QStringList{path});  // nothing is connected yet
  editor_->Frame()->View()->StartConnectTimer();
  QTRY_VERIFY_WITH_TIMEOUT(editor_->Sim()->Block()[kChangedOffset] == changed_, 20000);
  EXPECT_TRUE(docs_->Pending().isEmpty());
  QTRY_VERIFY_WITH_TIMEOUT(!editor_->Frame()->View()->SynDialog(), 10000);
  EXPECT_EQ(editor_->Context().settings.RecentFiles(), QStringList{path});
  // The shell's path designates no machine mode, whatever the file's name says.
  EXPECT_FALSE(SentToProcessor("03 01"));
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('|').toStdString();
}

TEST_F(ShellDocumentsTest, WithoutAProcessorTheFileOpensAsAnOfflineDocument) {
  Start(false);
  const QString path = MakeModeFile("party.mode");
  docs_->Open({path});
  docs_->SetReady();  // the first connection attempt found nothing
  EXPECT_TRUE(docs_->Pending().isEmpty());
  EXPECT_TRUE(editor_->Frame()->windowTitle().startsWith("party.mode[*]"))
      << editor_->Frame()->windowTitle().toStdString();
  EXPECT_FALSE(editor_->Frame()->isWindowModified());
  EXPECT_EQ(editor_->Context().settings.RecentFiles(),
            QStringList{QFileInfo(path).absoluteFilePath()});
}

}  // namespace
}  // namespace rb482::test

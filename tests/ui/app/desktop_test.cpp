// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as the desktop sees it: the names and icon the launcher entry points at, the
// files a later start hands to the running editor, and how those files are opened.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <thread>

#include "core/link/recording_transport.h"
#include "core/model/atomic_file.h"
#include "core/model/identity.h"
#include "core/model/param_model.h"
#include "core/modes/mode_files.h"
#include "ui/app/editor_app.h"
#include "ui/app/native_path.h"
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

// File names are bytes: those that are not UTF-8 come back exactly and show as \xHH.
TEST(NativePath, NamesGoBackToTheirBytesAndShowTheOddOnesAsHex) {
  struct Case {
    QByteArray bytes;
    bool raw;
    QString shown;
  };
  const Case cases[] = {
      {"plain 1.mode", false, "plain 1.mode"},
      {"\xE6\xA8\xA1\xE5\xBC\x8F.mode", false, QString::fromUtf8("模式.mode")},
      {"\xF0\x9F\x8E\xB5", false, QString::fromUtf8("\xF0\x9F\x8E\xB5")},  // outside the BMP
      {"night\xFF.mode", true, "night\\xFF.mode"},
      {"cut\xC3", true, "cut\\xC3"},                       // a sequence that stops short
      {"\xC0\xAF", true, "\\xC0\\xAF"},                    // an overlong slash
      {"\xED\xA0\x80", true, "\\xED\\xA0\\x80"},           // an encoded surrogate
      {"\xF4\x90\x80\x80", true, "\\xF4\\x90\\x80\\x80"},  // beyond U+10FFFF
      {"\x80\xF0\x9F\x8E\xB5\x80", true, "\\x80" + QString::fromUtf8("\xF0\x9F\x8E\xB5") + "\\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    const QString path = PathFromNative(c.bytes);
    EXPECT_EQ(NativeFromPath(path), c.bytes);
    EXPECT_EQ(PathHasRawBytes(path), c.raw);
    EXPECT_EQ(PathForDisplay(path), c.shown);
    // Valid names are what Qt makes of them.
    if (!c.raw) {
      EXPECT_EQ(path, QFile::decodeName(c.bytes));
    }
  }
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

TEST(SingleInstance, ALockFileLeftBehindNeverKeepsTheEditorFromStarting) {
  QTemporaryDir dir;
  QString lock;
  {
    SingleInstance first("RB482 V1.0 left", dir.path());
    ASSERT_EQ(first.Acquire(), SingleInstance::Result::kFirst);
    const QStringList held = QDir(dir.path()).entryList({"*.lock"}, QDir::Files);
    ASSERT_EQ(held.size(), 1);
    lock = dir.filePath(held.first());
  }
  EXPECT_FALSE(QFile::exists(lock));  // an instance that ends takes its file away
  // What a crash leaves: the file, with whatever it held.
  QFile f(lock);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("4711\nrb482-editor\nsomewhere\n");
  f.close();
  SingleInstance again("RB482 V1.0 left", dir.path());
  EXPECT_EQ(again.Acquire(), SingleInstance::Result::kFirst);
  SingleInstance third("RB482 V1.0 left", dir.path());
  EXPECT_NE(third.Acquire(), SingleInstance::Result::kFirst);
}

// A connection to the running instance's socket, as any local program could make one.
class RawClient {
 public:
  explicit RawClient(const QString& socket_path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(socket_path);
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Connected() const { return fd_ >= 0; }
  bool Send(const QByteArray& bytes) {
    return ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
  }
  // True once the instance has closed its end: a read then ends at once with nothing.
  bool ClosedByPeer() {
    char c;
    return ::recv(fd_, &c, 1, MSG_DONTWAIT) == 0;
  }

 private:
  int fd_ = -1;
};

TEST(SingleInstance, ARequestInPiecesIsReadWhole) {
  QTemporaryDir dir;
  SingleInstance first("RB482 V1.0 pieces", dir.path());
  ASSERT_EQ(first.Acquire(), SingleInstance::Result::kFirst);
  QSignalSpy raised(&first, &SingleInstance::raiseRequested);
  QSignalSpy opened(&first, &SingleInstance::openRequested);
  RawClient sock(first.ServerName());
  ASSERT_TRUE(sock.Connected());
  for (const char* piece : {"rai", "se\nopen %2Ftmp%2F", "a b.mode", "\nopen relative\n"}) {
    ASSERT_TRUE(sock.Send(piece));
    QTest::qWait(30);
  }
  QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 2000);
  EXPECT_EQ(raised.count(), 1);
  // Only absolute paths are taken: a start of ours always sends those.
  EXPECT_EQ(opened[0][0].toStringList(), QStringList{"/tmp/a b.mode"});
}

TEST(SingleInstance, AHandlerWithAnEventLoopOfItsOwnGetsTheRestOfTheRequestAfterIt) {
  QTemporaryDir dir;
  SingleInstance first("RB482 V1.0 nested", dir.path());
  ASSERT_EQ(first.Acquire(), SingleInstance::Result::kFirst);
  RawClient sock(first.ServerName());
  ASSERT_TRUE(sock.Connected());
  QStringList got;
  int depth = 0, deepest = 0;
  // The first file opens a box, as a file that cannot be loaded does; the rest of the request
  // arrives while it is open.
  QObject::connect(&first, &SingleInstance::openRequested, [&](const QStringList& paths) {
    deepest = std::max(deepest, ++depth);
    got += paths;
    if (got.size() == 1) {
      EXPECT_TRUE(sock.Send("open %2Ftmp%2Fb.mode\n"));
      QTest::qWait(150);
    }
    --depth;
  });
  ASSERT_TRUE(sock.Send("open %2Ftmp%2Fa.mode\n"));
  QTRY_COMPARE_WITH_TIMEOUT(got.size(), 2, 3000);
  EXPECT_EQ(got, (QStringList{"/tmp/a.mode", "/tmp/b.mode"}));
  EXPECT_EQ(deepest, 1);
}

TEST(SingleInstance, ARequestLongerThanAnyStartSendsIsDropped) {
  QTemporaryDir dir;
  SingleInstance first("RB482 V1.0 long", dir.path());
  ASSERT_EQ(first.Acquire(), SingleInstance::Result::kFirst);
  QSignalSpy opened(&first, &SingleInstance::openRequested);
  RawClient sock(first.ServerName());
  ASSERT_TRUE(sock.Connected());
  // Over a megabyte without an end of line.
  const QByteArray chunk(64 * 1024, 'x');
  for (int i = 0; i < 17 && !sock.ClosedByPeer(); ++i) {
    sock.Send(chunk);
    QTest::qWait(5);
  }
  QTRY_VERIFY_WITH_TIMEOUT(sock.ClosedByPeer(), 2000);
  EXPECT_EQ(opened.count(), 0);
  // The instance goes on taking later starts.
  QSignalSpy raised(&first, &SingleInstance::raiseRequested);
  SingleInstance second("RB482 V1.0 long", dir.path());
  EXPECT_EQ(StartSecond(second, {}), SingleInstance::Result::kRaisedOther);
  QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, 2000);
}

TEST(SingleInstance, AnInstanceThatHoldsTheLockButDoesNotListenIsReported) {
  QTemporaryDir dir;
  // The lock taken as a running instance holds it, without its socket.
  const QString lock = dir.filePath(QStringLiteral("RB482_V1.0_mute-%1.lock").arg(getuid()));
  QFile held(lock);
  ASSERT_TRUE(held.open(QIODevice::ReadWrite));
  ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
  SingleInstance second("RB482 V1.0 mute", dir.path());
  EXPECT_EQ(second.Acquire(), SingleInstance::Result::kNoWindow);
}

// A later start hands over a name that is not UTF-8 as its bytes.
TEST(SingleInstance, ANameThatIsNotUtf8IsHandedOverAsItsBytes) {
  QTemporaryDir dir;
  SingleInstance first("RB482 V1.0 bytes", dir.path());
  ASSERT_EQ(first.Acquire(), SingleInstance::Result::kFirst);
  QSignalSpy opened(&first, &SingleInstance::openRequested);
  SingleInstance second("RB482 V1.0 bytes", dir.path());
  const QByteArray raw = QFile::encodeName(dir.path()) + "/night\xFF.mode";
  EXPECT_EQ(StartSecond(second, {PathFromNative(raw)}), SingleInstance::Result::kRaisedOther);
  QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 2000);
  const QStringList got = opened[0][0].toStringList();
  ASSERT_EQ(got.size(), 1);
  EXPECT_EQ(NativeFromPath(got[0]), raw);
}

// The names of the mode files in a folder, as bytes.
std::vector<std::string> ModeFilesIn(const QByteArray& folder) {
  std::vector<std::string> out;
  DIR* d = ::opendir(folder.constData());
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n.size() > 5 && n.compare(n.size() - 5, 5, ".mode") == 0) out.push_back(n);
  }
  ::closedir(d);
  return out;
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
  // `name` is bytes: it need not be UTF-8. Written by those bytes, returned as the command
  // line gives it to the editor.
  QString MakeModeFile(const QByteArray& name) {
    ParamModel defaults;
    BuildDefaultBlock(defaults);
    DecodeDeviceBlock(defaults);
    Identity id = DefaultIdentity();
    id.SetCommandSetVersion(kAcceptedCommandSet);
    auto bytes = BuildModeFile(id, defaults.block, defaults.image);
    changed_ = uint8_t(bytes[kIdentitySize + kChangedOffset] ^ 0x01);
    bytes[kIdentitySize + kChangedOffset] = changed_;
    const QByteArray raw = QFile::encodeName(dir_.path()) + "/" + name;
    EXPECT_EQ(WriteFileAtomic(raw.toStdString(), bytes), 0);
    return PathFromNative(raw);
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

// A file whose name holds the byte 0xFF opens by its bytes, with and without a processor,
// and its name shows readably; being no text, it stays off the recent-file list.
TEST_F(ShellDocumentsTest, AFileNameThatIsNotUtf8OpensAsTheBytesItIs) {
  for (const bool simulate : {false, true}) {
    SCOPED_TRACE(simulate ? "processor" : "offline");
    Start(simulate);
    const QByteArray raw = QFile::encodeName(dir_.path()) + "/night\xFF.mode";
    MakeModeFile("night\xFF.mode");
    QByteArray arg0 = "rb482-editor", arg1 = raw;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    QString error;
    const auto opt = ParseEditorArgs(ArgsFromArgv(2, argv), error);
    ASSERT_TRUE(opt) << error.toStdString();
    docs_->Open(opt->files);
    if (simulate) {
      editor_->Frame()->View()->StartConnectTimer();
      QTRY_VERIFY_WITH_TIMEOUT(editor_->Sim()->Block()[kChangedOffset] == changed_, 20000);
      QTRY_VERIFY_WITH_TIMEOUT(!editor_->Frame()->View()->SynDialog(), 10000);
    } else {
      docs_->SetReady();
      EXPECT_EQ(editor_->Dev().param.block[kChangedOffset], changed_);
      EXPECT_TRUE(editor_->Frame()->windowTitle().startsWith("night\\xFF.mode[*]"))
          << editor_->Frame()->windowTitle().toStdString();
    }
    EXPECT_TRUE(docs_->Pending().isEmpty());
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('|').toStdString();
    EXPECT_TRUE(editor_->Context().settings.RecentFiles().isEmpty());
    // Nothing was made under another name (Qt's listing cannot show the odd byte: the
    // folder is read by its bytes).
    EXPECT_EQ(ModeFilesIn(QFile::encodeName(dir_.path())),
              std::vector<std::string>{"night\xFF.mode"});
    docs_.reset();
    editor_.reset();
    QFile::remove(dir_.path() + "/profile.ini");
    ::unlink(raw.constData());  // QTemporaryDir cannot name it
  }
}

}  // namespace
}  // namespace rb482::test

// The main view's messages, its waits for worker threads, the progress window's time-out
// and the single-instance guard.
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <thread>

#include "support/frame_fixture.h"
#include "ui/app/ids.h"
#include "ui/app/single_instance.h"

namespace rb482::test {
namespace {

using ViewTest = FrameFixture;

// Runs `fn` on a thread of its own that the test expects to end soon. When it does not,
// `release` gets it out before the join, so that a regression fails at once instead of
// hanging the suite.
class Watched {
 public:
  Watched(std::function<void()> fn, std::function<void()> release)
      : release_(std::move(release)), thread_([this, fn = std::move(fn)] {
          fn();
          done_ = true;
        }) {}
  ~Watched() {
    if (!done_) release_();
    thread_.join();
  }
  // True when the thread ended within the limit.
  bool EndsWithin(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done_ && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done_;
  }

 private:
  std::function<void()> release_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Waits until `n` threads wait in the view, at most two seconds.
bool WaitersReach(MainView* v, int n) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (v->PendingWaits() < n && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return v->PendingWaits() >= n;
}

TEST_F(ViewTest, LinkMessagesShowTheirTexts) {
  MakeFrame(true);
  MainView* v = frame_->View();
  v->OpenSynDlg();
  v->Post(kMsgPeerBusy, 0, 0);
  QTRY_COMPARE_WITH_TIMEOUT(InfoText(), QString("Host is connected!"), 2000);
  EXPECT_FALSE(v->SynDialog());
  EXPECT_GT(v->Info()->RemainingMs(), 2000);

  dev_.language = kChinese;
  v->Post(kMsgNetSilence, 0, 0);
  QTRY_COMPARE_WITH_TIMEOUT(int(boxes_.size()), 1, 2000);
  EXPECT_EQ(boxes_[0].text, QString::fromUtf8("主机超时，网络断开!"));
}

// A read-back that missed parts says so where the progress window was, in the table's text.
TEST_F(ViewTest, IncompleteReadSaysHowManyPartsDidNotArrive) {
  for (int lang : {kEnglish, kChinese}) {
    dev_.language = lang;
    MakeFrame(true);
    ASSERT_TRUE(lang_.Load(lang));
    dev_.identity.SetCommandSetVersion(kAcceptedCommandSet);
    dev_.read.Clear();
    for (size_t i = 0; i < kBlockPieces; ++i)
      if (i != 19 && i != 40) dev_.read.MarkPiece(i);
    for (size_t i = 0; i + 1 < kReadItems; ++i) dev_.read.Mark(ReadItem(i));
    MainView* v = frame_->View();
    v->OpenSynDlg();
    v->Post(kMsgSyncDone, 0, 0);
    const QString want = lang == kEnglish ? QString("Read incomplete: 3 parts did not arrive")
                                          : QString::fromUtf8("读取不完整：3 个部分未收到");
    QTRY_COMPARE_WITH_TIMEOUT(InfoText(), want, 2000);
    EXPECT_FALSE(v->SynDialog());
  }
}

TEST_F(ViewTest, ProgressWindowGivesUpAfterItsTimeOut) {
  MakeFrame(true);
  MainView* v = frame_->View();
  v->SetSyncTimeoutMs(50);
  v->OpenSynDlg();
  EXPECT_EQ(v->SynDialog()->Text(), "Please wait a moment……");
  QTRY_COMPARE_WITH_TIMEOUT(int(boxes_.size()), 1, 2000);
  EXPECT_EQ(boxes_[0].text, QString::fromUtf8("发生错误，与设备数据同步超时……"));
  EXPECT_EQ(boxes_[0].caption, QString::fromUtf8("错误"));
  EXPECT_EQ(boxes_[0].icon, BoxIcon::kError);
  EXPECT_FALSE(v->SynDialog());
}

TEST_F(ViewTest, WorkersWaitForTheViewAndAreLetGoWhenItCloses) {
  MakeFrame(true);
  MainView* v = frame_->View();
  QSignalSpy keys(v, &MainView::learnedKey);
  std::atomic<int> answer{-1};
  std::atomic<bool> sent{false};
  std::thread worker([&] {
    v->Send(kMsgLearnedKey, 0x1234, 0);  // returns once handled
    sent = keys.count() == 1;
    answer = int(v->Box("question", "caption", BoxButtons::kYesNo, BoxIcon::kQuestion));
  });
  QTRY_VERIFY_WITH_TIMEOUT(answer.load() != -1, 2000);
  worker.join();
  EXPECT_TRUE(sent.load());
  EXPECT_EQ(keys.at(0).at(0).value<qintptr>(), 0x1234);
  EXPECT_EQ(answer.load(), int(BoxAnswer::kYes));

  // A worker blocked on the view while the UI thread is busy elsewhere (here: joining it)
  // gets out once the view closes.
  Watched blocked([&] { v->Send(kMsgLearnedKey, 1, 0); }, [&] { dev_.link.connected = false; });
  ASSERT_TRUE(WaitersReach(v, 1));
  v->SetClosing();
  EXPECT_TRUE(blocked.EndsWithin(std::chrono::seconds(2)));
}

TEST_F(ViewTest, AWorkerWaitingForTheViewIsLetGoWhenTheLinkDrops) {
  MakeFrame(true);
  MainView* v = frame_->View();
  // The receive thread waits in Send while the UI thread tears the link down and joins it:
  // clearing the connected flag must release it, or the two would wait for each other.
  Watched receive([&] { v->Send(kMsgLearnedKey, 1, 0); }, [&] { v->SetClosing(); });
  ASSERT_TRUE(WaitersReach(v, 1));
  dev_.link.connected = false;
  EXPECT_TRUE(receive.EndsWithin(std::chrono::seconds(2)));
}

TEST(SingleInstance, ASecondStartRaisesTheFirst) {
  QTemporaryDir dir;
  SingleInstance first("RB482 V1.0 test", dir.path());
  ASSERT_EQ(first.Acquire(), SingleInstance::Result::kFirst);
  QSignalSpy raised(&first, &SingleInstance::raiseRequested);
  SingleInstance second("RB482 V1.0 test", dir.path());
  // The second instance talks to the first on this same thread: let it answer meanwhile.
  std::atomic<int> result{-1};
  std::thread t([&] { result = int(second.Acquire()); });
  QTRY_VERIFY_WITH_TIMEOUT(result.load() != -1, 3000);
  t.join();
  EXPECT_EQ(result.load(), int(SingleInstance::Result::kRaisedOther));
  EXPECT_TRUE(raised.count() == 1 || raised.wait(2000));
}

// The socket lives beside the lock in the user's private runtime folder, never at a name
// in a shared folder that another user could take.
TEST(SingleInstance, SocketIsInThePrivateRuntimeFolder) {
  QTemporaryDir runtime;
  ASSERT_TRUE(QFile::setPermissions(
      runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  {
    SingleInstance one("RB482 V1.0 test");
    EXPECT_TRUE(one.ServerName().startsWith(runtime.path() + "/"))
        << one.ServerName().toStdString();
    ASSERT_EQ(one.Acquire(), SingleInstance::Result::kFirst);
    EXPECT_TRUE(QFileInfo::exists(one.ServerName()));
  }
  if (old.isEmpty()) {
    qunsetenv("XDG_RUNTIME_DIR");
  } else {
    qputenv("XDG_RUNTIME_DIR", old);
  }
}

}  // namespace
}  // namespace rb482::test

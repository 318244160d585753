// SPDX-License-Identifier: GPL-3.0-or-later
// The main view's messages, its waits for worker threads, the progress window's time-out
// and the single-instance guard.
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "support/frame_fixture.h"
#include "ui/app/about_dlg.h"
#include "ui/app/ids.h"
#include "ui/app/single_instance.h"

namespace rb482::test {
namespace {

using ViewTest = FrameFixture;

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

// Texts from the processor or a file are shown as they are, never read as markup.
TEST_F(ViewTest, ProcessorAndFileTextsArePlainText) {
  MakeFrame(true);
  dev_.identity.SetModelName("<b>RB</b>");
  AboutDlg about(*ctx_, frame_.get());
  about.Refresh();
  int labels = 0;
  for (QLabel* l : about.findChildren<QLabel*>()) {
    if (!l->text().contains("<b>")) continue;
    ++labels;
    EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
  }
  EXPECT_GE(labels, 1);
  MainView* v = frame_->View();
  v->ShowInfoText("<i>a&b.mode</i>", 2000);
  QTRY_COMPARE_WITH_TIMEOUT(InfoText(), QString("<i>a&b.mode</i>"), 2000);
  for (QLabel* l : v->Info()->findChildren<QLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText);
}

// The in-window notice sits in the view's bottom right corner, and stays there when the
// window is resized under it.
TEST_F(ViewTest, NoticeStaysInTheCornerWhenTheWindowIsResized) {
  MakeFrame(false);
  MainView* v = frame_->View();
  auto* notice = v->findChild<QLabel*>(QStringLiteral("notice"));
  ASSERT_TRUE(notice);
  v->AnnounceConnection(5000);
  ASSERT_TRUE(notice->isVisible());
  auto corner_gap = [&] {
    // What shows of the view; the offscreen platform reports no visible region.
    const QRect vis = v->visibleRegion().boundingRect();
    const QRect shown = vis.isEmpty() ? v->rect() : vis;
    return QPoint(shown.right() - notice->geometry().right(),
                  shown.bottom() - notice->geometry().bottom());
  };
  EXPECT_EQ(corner_gap(), QPoint(13, 13));
  for (const QSize size : {frame_->size() + QSize(160, 120), frame_->size() - QSize(60, 40)}) {
    frame_->resize(size);
    QTRY_COMPARE_WITH_TIMEOUT(frame_->size(), size, 2000);
    QCoreApplication::processEvents();
    EXPECT_EQ(corner_gap(), QPoint(13, 13)) << size.width() << "x" << size.height();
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

// Waits up to 3 s for `cond` without running the UI thread's events (the UI thread is
// busy elsewhere in these cases). A regression would leave a thread blocked for ever and
// the join after this hang the test program, so it ends the program at once instead.
template <class Cond>
void WaitOrDie(Cond cond, const char* what) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > until) {
      std::fprintf(stderr, "watchdog: %s\n", what);
      std::_Exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST_F(ViewTest, WorkersWaitForTheViewAndAreLetGoWhenItCloses) {
  MakeFrame(true);
  MainView* v = frame_->View();
  std::vector<intptr_t> keys;
  QObject owner;
  ctx_->hub.Subscribe(kMsgLearnedKey, &owner, [&](intptr_t key, intptr_t) { keys.push_back(key); });
  std::atomic<int> answer{-1};
  std::atomic<bool> sent{false};
  std::thread worker([&] {
    v->Send(kMsgLearnedKey, 0x1234, 0);  // returns once handled
    sent = keys.size() == 1;
    answer = int(v->Box("question", "caption", BoxButtons::kYesNo, BoxIcon::kQuestion));
  });
  QTRY_VERIFY_WITH_TIMEOUT(answer.load() != -1, 2000);
  worker.join();
  EXPECT_TRUE(sent.load());
  EXPECT_EQ(keys.at(0), 0x1234);
  EXPECT_EQ(answer.load(), int(BoxAnswer::kYes));

  // A worker blocked on the view while the UI thread is busy elsewhere (here: joining it)
  // gets out once the view closes.
  std::atomic<bool> released{false};
  std::thread blocked([&] {
    v->Send(kMsgLearnedKey, 1, 0);
    released = true;
  });
  WaitOrDie([&] { return v->PendingWaits() == 1; }, "the worker never waited for the view");
  v->SetClosing();
  WaitOrDie([&] { return released.load(); }, "closing the view did not let the worker go");
  blocked.join();
}

TEST_F(ViewTest, AWorkerWaitingForTheViewIsLetGoWhenTheLinkDrops) {
  MakeFrame(true);
  MainView* v = frame_->View();
  // The receive thread waits in Send while the UI thread tears the link down and joins it:
  // clearing the connected flag must release it, or the two would wait for each other.
  std::atomic<bool> released{false};
  std::thread receive([&] {
    v->Send(kMsgLearnedKey, 1, 0);
    released = true;
  });
  WaitOrDie([&] { return v->PendingWaits() == 1; }, "the worker never waited for the view");
  dev_.link.connected = false;
  WaitOrDie([&] { return released.load(); }, "the dropped link did not let the worker go");
  receive.join();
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

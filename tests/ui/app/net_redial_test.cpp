// SPDX-License-Identifier: GPL-3.0-or-later
// The editor dials a network processor again after its link dropped: the real frame and link
// objects against the simulated processor over loopback, with short pauses.
#include "core/link/net_redial.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/link/recording_transport.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "sim/virtual_hid.h"
#include "ui/app/device_links.h"
#include "ui/app/main_frame.h"
#include "ui/app/main_view.h"
#include "ui/app/message_hub.h"
#include "ui/app/ribbon.h"
#include "ui/pages/page_table.h"

namespace rb482::test {
namespace {

using namespace std::chrono_literals;

TEST(RedialPauseTest, DoublesFromTheFirstPauseUpToTheCap) {
  const NetRedialTiming t{500ms, 10000ms, 3000ms};
  const std::pair<int, int> cases[] = {{0, 500},  {1, 1000},  {2, 2000},  {3, 4000},
                                       {4, 8000}, {5, 10000}, {6, 10000}, {40, 10000}};
  for (auto [n, ms] : cases) EXPECT_EQ(RedialPause(t, n).count(), ms) << n;
}

// The request that sets the microphone volume (the ribbon's first slider) to 79.
constexpr char kMic79[] = "09 00 01 0E 01 3F 4A 3D 73";

class NetRedialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    settings_ = std::make_unique<AppSettings>(dir_.path() + "/profile.ini");
    lang_.SetFolder(dir_.path());
    dev_.language = kEnglish;
    ctx_ =
        std::make_unique<AppContext>(AppContext{dev_, *settings_, lang_, EditorPageTable(), hub_});
    NetTiming nt;
    // The silence rule notices a vanished peer within half a second.
    nt.silence = 250ms;
    nt.check_period = 50ms;
    nt.max_missed = 2;
    links_ = std::make_unique<DeviceLinks>(dev_, std::make_unique<sim::VirtualHidBackend>(), nt);
    frame_ = std::make_unique<MainFrame>(*ctx_, links_.get());
    View()->SetBoxHook([this](const QString& t, const QString&, BoxButtons, BoxIcon) {
      boxes_.push_back(t);
      return BoxAnswer::kOk;
    });
    View()->SetRedialTiming({20ms, 80ms, 1000ms});
    frame_->show();
  }
  void TearDown() override {
    frame_.reset();
    links_.reset();
  }
  MainView* View() const { return frame_->View(); }

  // A server for the simulator. Its heartbeat comes often enough for the short silence rule,
  // or, when `quiet`, never.
  std::unique_ptr<sim::SimTcpServer> Serve(uint16_t port, bool quiet = false) {
    sim::SimServerTiming st;
    st.heartbeat = quiet ? 60s : 80ms;
    st.host_silence = 60s;
    auto s = std::make_unique<sim::SimTcpServer>(sim_, sim::SimFaults{}, st);
    std::string err;
    EXPECT_TRUE(s->Start(port, err)) << err;
    return s;
  }
  // The network dialog's connect, until the read-back has refreshed the editor.
  bool ConnectTo(uint16_t port) {
    QSignalSpy refreshed(View(), &MainView::deviceRefreshed);
    if (!View()->ConnectNetwork("127.0.0.1", port).Connected()) return false;
    return refreshed.wait(15000);
  }
  QString Pane() {
    frame_->UpdateCommandUi();
    return frame_->ConnectionPane()->text();
  }
  int Mic() const {
    return frame_->GetRibbon()->Slider(RibbonIds(kCategoryInput).slider[0])->value();
  }
  void SetMic79() {
    std::vector<uint8_t> b;
    ASSERT_TRUE(ParseHexBytes(kMic79, b));
    sim_.Handle(b);
  }

  QTemporaryDir dir_;
  Device dev_;
  std::unique_ptr<AppSettings> settings_;
  LanguageTables lang_;
  MessageHub hub_;
  std::unique_ptr<AppContext> ctx_;
  sim::ProcessorSim sim_;
  std::unique_ptr<DeviceLinks> links_;
  std::unique_ptr<MainFrame> frame_;
  std::vector<QString> boxes_;
};

// The peer goes away and comes back on the same port, after it closed the link or after it
// fell silent first (the silence rule drops the link): either way the editor is connected
// again, with the processor's values read anew.
TEST_F(NetRedialTest, ConnectsAgainAndShowsTheProcessorsValues) {
  for (const bool silence : {false, true}) {
    SCOPED_TRACE(silence ? "silence" : "server restarted");
    boxes_.clear();
    auto server = Serve(0, silence);
    const uint16_t port = server->Port();
    ASSERT_TRUE(ConnectTo(port));
    ASSERT_NE(Mic(), 79);
    // No status poll: with a quiet server, nothing at all arrives.
    View()->SetStatusPollEnabled(false);

    QSignalSpy refreshed(View(), &MainView::deviceRefreshed);
    if (silence) {
      // The peer stays but says nothing: the silence rule drops the link.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes_.empty(); }, 5000));
      EXPECT_EQ(boxes_[0], "Host timeout,Disconnected!");
    }
    server.reset();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !dev_.link.connected.load() && View()->Redialling(); }, 5000));
    EXPECT_EQ(Pane(), "Disconnected");
    QTest::qWait(150);  // a few attempts find nobody
    EXPECT_FALSE(dev_.link.connected.load());
    SetMic79();  // changed while the editor was away
    server = Serve(port);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return dev_.link.connected.load() && !View()->SynDialog() && Mic() == 79 &&
                 !View()->Redialling();
        },
        15000));
    EXPECT_FALSE(refreshed.isEmpty());
    EXPECT_EQ(Pane(), "IP:Connected");
    EXPECT_EQ(dev_.param.block, sim_.Block());
    for (const QString& b : boxes_) EXPECT_EQ(b, "Host timeout,Disconnected!");
    if (!silence) {
      EXPECT_TRUE(boxes_.empty());
    }
    // Back to a known state for the next case.
    EXPECT_FALSE(View()->ConnectNetwork("127.0.0.1", 1).Connected());
    links_->NetDisconnect(false);
    std::vector<uint8_t> b;
    ASSERT_TRUE(ParseHexBytes("09 00 01 0E 01 3F 4C CC CF", b));
    sim_.Handle(b);
  }
}

// Connecting elsewhere ends the dialling: the old address coming back is left alone.
TEST_F(NetRedialTest, ConnectingElsewhereStopsDiallingTheOldAddress) {
  auto first = Serve(0);
  const uint16_t port = first->Port();
  ASSERT_TRUE(ConnectTo(port));
  first.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return View()->Redialling(); }, 5000));

  sim::ProcessorSim other_sim;
  sim::SimTcpServer other(other_sim);
  std::string err;
  ASSERT_TRUE(other.Start(0, err)) << err;
  ASSERT_TRUE(ConnectTo(other.Port()));
  EXPECT_FALSE(View()->Redialling());

  first = Serve(port);
  QTest::qWait(300);  // many pauses of the redialler
  EXPECT_EQ(first->HostsServed(), 0);
  EXPECT_TRUE(other.HostConnected());
  EXPECT_TRUE(dev_.link.connected.load());
}

// A link the user asked to close, or one that never read, is not dialled again.
TEST_F(NetRedialTest, ALinkClosedOnRequestIsNotDialledAgain) {
  auto server = Serve(0);
  ASSERT_TRUE(ConnectTo(server->Port()));
  links_->Disconnect(true);
  QTest::qWait(100);
  EXPECT_FALSE(View()->Redialling());
  const int served = server->HostsServed();
  QTest::qWait(200);
  EXPECT_EQ(server->HostsServed(), served);
}

}  // namespace
}  // namespace rb482::test

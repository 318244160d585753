// SPDX-License-Identifier: GPL-3.0-or-later
// The network connection dialog: what it offers, what it accepts, and connects against the
// simulated processor over TCP (refused, successful, USB dropped first).
#include "ui/settings/ip_dlg.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTest>
#include <cerrno>

#include "core/link/net_target.h"
#include "support/dialog_rig.h"
#include "support/frame_fixture.h"
#include "ui/app/ids.h"

namespace rb482::test {
namespace {

// A loopback port where nothing listens.
uint16_t ClosedPort() {
  // The zeroed sin_port asks bind for a free port, and getsockname reads back the one the system
  // chose. Closing the socket leaves that port without a listener, so a connect to it on loopback
  // is refused at once instead of timing out.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // getsockname uses len both ways: it reads the buffer size from it and writes the stored size
  // back, so it must be set before the call.
  socklen_t len = sizeof sa;
  ::bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len);
  ::close(s);
  return ntohs(sa.sin_port);
}

// Text without a colon takes port 30303. A colon must be followed by plain digits from 1 to 65535,
// so an empty port, a sign or a trailing letter refuses the whole text. The address needs four
// parts up to 255, and a leading zero as in "01" is refused.
TEST(IpTarget, AddressesAndPorts) {
  const struct {
    const char* text;
    bool ok;
    const char* address;
    int port;
  } cases[] = {
      {"192.168.1.20", true, "192.168.1.20", 30303},
      {"10.0.0.7:4000", true, "10.0.0.7", 4000},
      {"255.255.255.255:65535", true, "255.255.255.255", 65535},
      {"127.0.0.1:1", true, "127.0.0.1", 1},
      {"127.0.0.1:0", false, "", 0},
      {"127.0.0.1:65536", false, "", 0},
      {"127.0.0.1:", false, "", 0},
      {"127.0.0.1:+80", false, "", 0},
      {"127.0.0.1:8x", false, "", 0},
      {"256.1.1.1", false, "", 0},
      {"1.2.3", false, "", 0},
      {"1.2.3.4.5", false, "", 0},
      {"01.2.3.4", false, "", 0},
      {"host.local", false, "", 0},
      {"", false, "", 0},
  };
  for (const auto& c : cases) {
    std::string address;
    uint16_t port = 0;
    EXPECT_EQ(ParseNetTarget(c.text, address, port), c.ok) << c.text;
    // For refused text only the return value is checked; what is left in address and port is not
    // part of the contract tested here.
    if (c.ok) {
      EXPECT_EQ(address, c.address) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}

class IpDlgTest : public FrameFixture {};

TEST_F(IpDlgTest, OffersTheFactoryAddressUntilOneConnected) {
  MakeFrame(false);
  {
    DialogIP dlg(*ctx_, frame_.get());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Connect IP");
    EXPECT_EQ(FindCtrl<QLineEdit>(&dlg, kIdIpAddress)->text(), "192.168.1.100");
    EXPECT_EQ(FindCtrl<QLineEdit>(&dlg, kIdIpPort)->text(), "30303");
    EXPECT_EQ(FindCtrl<QLabel>(&dlg, kIdIpAddressLabel)->text(), "Host IP:");
    EXPECT_EQ(FindCtrl<QLineEdit>(&dlg, kIdIpAddress)->accessibleName(), "Host IP:");
    EXPECT_EQ(FindCtrl<QLineEdit>(&dlg, kIdIpPort)->accessibleName(), "Port:");
  }
  // The factory address is a setting of the product; a stored address wins over it.
  settings_->Raw().setValue(kFactoryIpKey, "10.1.1.1");
  // This dialog is built before an address is stored, and its field is read before show(). That
  // proves the constructor itself fills the field from the factory setting.
  DialogIP dlg(*ctx_, frame_.get());
  EXPECT_EQ(FindCtrl<QLineEdit>(&dlg, kIdIpAddress)->text(), "10.1.1.1");
  settings_->SetIpAddr("192.168.5.5");
  settings_->SetIpPort(4000);
  // The stored values were set after construction, so show() has to read the settings again for
  // the fields to change.
  dlg.show();
  EXPECT_EQ(FindCtrl<QLineEdit>(&dlg, kIdIpAddress)->text(), "192.168.5.5");
  EXPECT_EQ(FindCtrl<QLineEdit>(&dlg, kIdIpPort)->text(), "4000");
}

TEST_F(IpDlgTest, TheFieldsTakeOnlyAnAddressAndAPort) {
  dev_.language = kChinese;
  MakeFrame(false);
  DialogIP dlg(*ctx_, frame_.get());
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("网络连接"));
  auto* address = FindCtrl<QLineEdit>(&dlg, kIdIpAddress);
  auto* port = FindCtrl<QLineEdit>(&dlg, kIdIpPort);
  address->clear();
  // Keys that would make the text invalid are dropped one by one. The x goes, "192.168.30" stands,
  // the next 0 would make 300 and goes, ".1" is taken and the a goes.
  QTest::keyClicks(address, "19x2.168.300.1a");
  EXPECT_EQ(address->text(), "192.168.30.1");
  port->clear();
  // The field drops the letter but lets 70000 through, although it is above 65535. The range is
  // checked when Connect is pressed.
  QTest::keyClicks(port, "7a0000");
  EXPECT_EQ(port->text(), "70000");
  auto* connect = FindCtrl<QPushButton>(&dlg, kIdIpConnect);
  // A port out of range or an unfinished address is refused before anything is tried.
  QTest::mouseClick(connect, Qt::LeftButton);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_TRUE(dlg.StatusText().startsWith(QString::fromUtf8("请输入正确的IP地址")));
  // The port is valid from here on, so the second refusal can only come from the three-part
  // address.
  port->setText("7000");
  address->setText("192.168.30");
  // Emptied so that the message left by the first refusal cannot satisfy the second check.
  FindCtrl<QLabel>(&dlg, kIdIpStatus)->clear();
  QTest::mouseClick(connect, Qt::LeftButton);
  EXPECT_TRUE(dlg.StatusText().startsWith(QString::fromUtf8("请输入正确的IP地址")));
  EXPECT_FALSE(dev_.link.network_mode.load());
  EXPECT_TRUE(settings_->IpAddr().isEmpty());
}

TEST(IpDlgE2e, ARefusedConnectShowsTheSocketErrorAndStoresNothing) {
  DialogRig rig;
  // A stored address that differs from the one tried shows whether a failed connect overwrites it.
  // No port is stored, so IpPort() must still give its default of 30303.
  rig.Settings().SetIpAddr("192.168.9.9");
  DialogIP dlg(rig.Ctx(), &rig.Frame());
  dlg.show();
  EXPECT_FALSE(dlg.ConnectTo("127.0.0.1", ClosedPort()));
  EXPECT_EQ(dlg.StatusText(), QStringLiteral("Connect failed. Error %1").arg(ECONNREFUSED));
  EXPECT_TRUE(dlg.isVisible());
  // A failed attempt leaves the link in network mode but not connected, so the two flags have to
  // be read separately.
  EXPECT_TRUE(rig.Dev().link.network_mode.load());
  EXPECT_FALSE(rig.Dev().link.connected.load());
  EXPECT_EQ(rig.Settings().IpAddr(), "192.168.9.9");
  EXPECT_EQ(rig.Settings().IpPort(), 30303);
  // The language changes while the dialog is open; the next failure must already be worded in the
  // new one.
  rig.Dev().language = kChinese;
  EXPECT_FALSE(dlg.ConnectTo("127.0.0.1", ClosedPort()));
  EXPECT_EQ(dlg.StatusText(),
            QString::fromUtf8("错误%1，请确认IP地址和端口号正确!").arg(ECONNREFUSED));
}

TEST(IpDlgE2e, AConnectStoresTheTargetAndReadsBack) {
  DialogRig rig;
  DialogIP dlg(rig.Ctx(), &rig.Frame());
  dlg.show();
  auto* address = FindCtrl<QLineEdit>(&dlg, kIdIpAddress);
  auto* port = FindCtrl<QLineEdit>(&dlg, kIdIpPort);
  address->setText("127.0.0.1");
  port->setText(QString::number(rig.Port()));
  // The spy has to exist before the click, or a refresh signalled during the connect would be
  // missed.
  QSignalSpy refreshed(rig.Frame().View(), &MainView::deviceRefreshed);
  QTest::mouseClick(FindCtrl<QPushButton>(&dlg, kIdIpConnect), Qt::LeftButton);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(rig.Settings().IpAddr(), "127.0.0.1");
  EXPECT_EQ(rig.Settings().IpPort(), rig.Port());
  // The dialog closes and stores the target within the click, but the device's values arrive later
  // through the event loop. The checks below need them, hence an ASSERT.
  ASSERT_TRUE(refreshed.wait(15000));
  rig.Frame().UpdateCommandUi();
  EXPECT_EQ(rig.Frame().ConnectionPane()->text(), "IP:Connected");
  EXPECT_EQ(rig.Dev().param.block, rig.Sim().Block());

  // Timer 1 or an arrival while the network link is up starts no second connect.
  const size_t before = rig.Sim().Requests().size();
  // The USB connect must report false and leave the existing link up. Other requests may still
  // arrive meanwhile, so the loop below looks only for 8A among those added since the count was
  // taken.
  EXPECT_FALSE(rig.Links().ConnectUsb(rig.Frame().View()));
  EXPECT_TRUE(rig.Dev().link.connected.load());
  QTest::qWait(100);
  for (size_t i = before; i < rig.Sim().Requests().size(); ++i)
    EXPECT_NE(HexBytes(rig.Sim().Requests()[i]), "8A");
}

TEST(IpDlgE2e, AUsbProcessorIsLetGoWithoutTheNotice) {
  DialogRig rig;
  sim::ProcessorSim usb_processor;
  const int fd = rig.Hid().Plug({"/dev/hidraw3"}, false);
  auto front = std::make_unique<sim::VirtualHidFrontEnd>(usb_processor, fd);
  ASSERT_TRUE(rig.Links().ConnectUsb(rig.Frame().View()));
  ASSERT_FALSE(rig.Dev().link.network_mode.load());
  DialogIP dlg(rig.Ctx(), &rig.Frame());
  dlg.show();
  // The USB link is up at this point, so ConnectTo has to drop it before it can go over to TCP.
  ASSERT_TRUE(dlg.ConnectTo("127.0.0.1", rig.Port()));
  EXPECT_TRUE(rig.Dev().link.network_mode.load());
  // Runs the event loop for a moment, so that a late 8A to the USB processor would be seen.
  QTest::qWait(100);
  for (const auto& r : usb_processor.Requests()) EXPECT_NE(HexBytes(r), "8A");
  // Locals are destroyed in reverse order, which would end the front end and its processor before
  // the rig. Shutting the link down first means it is closed while its USB peer still exists.
  rig.Frame().ShutdownLink();
  front.reset();
}

}  // namespace
}  // namespace rb482::test

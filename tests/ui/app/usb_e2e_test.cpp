// SPDX-License-Identifier: GPL-3.0-or-later
// The main view's USB state machine against the simulated processor behind a virtual HID
// device: nothing attached, arrival, read-back, removal.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "sim/virtual_hid.h"
#include "ui/app/device_links.h"
#include "ui/app/main_frame.h"
#include "ui/app/message_hub.h"
#include "ui/pages/page_table.h"

namespace rb482::test {
namespace {

// Follows one USB connection from absence to loss, with the frame, the device links and the
// simulated processor in one process. The test plugs and unplugs a virtual node, and the view has
// to notice by itself once its connect timer runs. The outcome is read from the shared device
// state, the connection pane, the notice label and the recorded message boxes. The waits keep Qt's
// event loop running, which the timers depend on.
constexpr const char* kNode = "/dev/hidraw7";

TEST(UsbView, ArrivalConnectsAndReadsBackRemovalAnnouncesIt) {
  QTemporaryDir dir;
  Device dev;
  dev.language = kEnglish;
  AppSettings settings(dir.path() + "/profile.ini");
  LanguageTables lang;
  lang.SetFolder(dir.path());
  MessageHub hub;
  AppContext ctx{dev, settings, lang, EditorPageTable(), hub};
  auto hid_owned = std::make_unique<sim::VirtualHidBackend>();
  // Kept before the move below empties the owning pointer; it stays usable only as long as the
  // links own the backend.
  sim::VirtualHidBackend* hid = hid_owned.get();
  auto links = std::make_unique<DeviceLinks>(dev, std::move(hid_owned));
  auto frame = std::make_unique<MainFrame>(ctx, links.get());
  std::vector<QString> boxes;
  // Answers in place of a real box and records its text, so an unexpected box shows up in the
  // checks.
  frame->View()->SetBoxHook([&](const QString& t, const QString&, BoxButtons, BoxIcon) {
    boxes.push_back(t);
    return BoxAnswer::kNo;
  });
  frame->show();
  auto notice = [&] { return frame->View()->findChild<QLabel*>("notice"); };

  // Nothing attached: the first attempt finds nothing and says nothing.
  frame->View()->StartConnectTimer();
  QTest::qWait(400);
  EXPECT_FALSE(dev.link.connected.load());
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(notice()->isVisible());
  EXPECT_EQ(frame->ConnectionPane()->text(), "Disconnected");

  // The processor is plugged in.
  sim::ProcessorSim processor;
  const int device_fd = hid->Plug({kNode});
  auto front = std::make_unique<sim::VirtualHidFrontEnd>(processor, device_fd);
  QSignalSpy refreshed(frame->View(), &MainView::deviceRefreshed);
  ASSERT_TRUE(refreshed.wait(15000));
  frame->UpdateCommandUi();
  EXPECT_EQ(frame->ConnectionPane()->text(), "USB:Connected");
  // The read-back must reproduce the processor's whole block.
  EXPECT_EQ(dev.param.block, processor.Block());
  EXPECT_TRUE(frame->View()->StatusTimer().isActive());
  EXPECT_TRUE(boxes.empty());

  // It goes away again.
  hid->Unplug(kNode);
  QTRY_VERIFY_WITH_TIMEOUT(!dev.link.connected.load(), 5000);
  QTRY_VERIFY_WITH_TIMEOUT(notice()->text().contains("Device Disconnected!"), 5000);
  EXPECT_FALSE(frame->View()->StatusTimer().isActive());
  EXPECT_FALSE(frame->View()->PitchTimer().isActive());
  frame->UpdateCommandUi();
  EXPECT_EQ(frame->ConnectionPane()->text(), "Disconnected");

  // The frame goes first because it was given a plain pointer to the links, and the links go last
  // because they own the virtual backend.
  frame.reset();
  front.reset();
  links.reset();
}

}  // namespace
}  // namespace rb482::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The Serial API frames through the tunnel, byte for byte on both links, and what the
// handler makes of the controller's frames.
#include "core/plugs/zwave.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/link/dispatcher.h"
#include "core/link/senders.h"
#include "core/plugs/plug_model.h"
#include "support/linked_device.h"

namespace rb482 {
namespace {

using testing_support::LinkedDevice;

// Checks Serial API frames in both directions without a processor: what the senders put on each
// link, and what the installed hook does with frames fed to DispatchPayload. NetDevice is a linked
// device switched to a network transport of its own, so a sender can be run on it and on a plain
// USB one and the bytes compared. For the receiving side, Tunnel wraps a frame into a USB report
// and the Received fixture dispatches it, after which the node table, the answers sent and the
// view's events are examined.
struct NetDevice : LinkedDevice {
  // The link keeps a pointer to the member net, so a NetDevice must stay where it was built; a
  // copy would still send through the original's transport.
  NetDevice() : net(true) {
    dev.link.network_mode = true;
    dev.link.transport = &net;
  }
  // Hides the base's Sent(), so the same call on a NetDevice lists what went through net.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const SentBytes& s : net.Sent()) out.push_back(HexBytes(s.bytes));
    return out;
  }
  RecordingTransport net;
};

// One sender call and the frame it must give. The frame is written without the link's prefix,
// because that is the part that differs between USB and network.
struct FrameCase {
  const char* what;
  std::function<void(Device&)> send;
  const char* frame;  // the Serial API frame, checksum last
};

TEST(ZWaveFrames, EveryFrameOfTheTableOnBothLinks) {
  // The checksum is FF XORed with the bytes after the first: for level 99,
  // FF^0A^00^13^03^03^20^01^63^25^43 = C2. Emitting adds the key to 0x80 (5 gives 85) and learning
  // adds it to 0xC0 (31 gives DF). The byte before the checksum is 43 for plain values and 44 for
  // key commands.
  const FrameCase cases[] = {
      {"node list", [](Device& d) { RequestNodeList(d); }, "01 03 00 02 FE"},
      {"level 99", [](Device& d) { SetNodeValue(d, 3, 99); },
       "01 0A 00 13 03 03 20 01 63 25 43 C2"},
      {"on is 255, a plain value", [](Device& d) { SetNodeValue(d, 2, kValueOn); },
       "01 0A 00 13 02 03 20 01 FF 25 43 5F"},
      {"emit key 5", [](Device& d) { EmitKey(d, 2, 5); }, "01 0A 00 13 02 03 20 01 85 25 44 22"},
      {"learn key 31", [](Device& d) { LearnKey(d, 2, 31); },
       "01 0A 00 13 02 03 20 01 DF 25 44 78"},
      {"controller reset", [](Device& d) { ResetController(d); }, "01 04 00 42 02 BB"},
      {"inclusion", [](Device& d) { StartInclusion(d); }, "01 05 00 4A 01 30 81"},
      {"exclusion", [](Device& d) { StartExclusion(d); }, "01 05 00 4B 01 09 B9"},
      {"stop exclusion", [](Device& d) { StopExclusion(d); }, "01 04 00 4B 05 B5"},
      {"abort inclusion", [](Device& d) { AbortOperation(d, kFnAddNode); }, "01 05 00 4A 05 00 B5"},
      {"abort a set", [](Device& d) { AbortOperation(d, kFnSendData); }, "01 05 00 13 05 00 EC"},
  };
  for (const FrameCase& c : cases) {
    LinkedDevice usb;
    NetDevice net;
    c.send(usb.dev);
    c.send(net.dev);
    const std::string frame = c.frame;
    // Each byte takes two digits and a space, except that the last has no space: 14 characters
    // give (14 + 1) / 3 = 5 bytes. USB carries this length in front of the frame, while the
    // network carries only the channel byte 80.
    const size_t len = (frame.size() + 1) / 3;
    char head[32];
    std::snprintf(head, sizeof head, "12 %02X ", unsigned(len & 0xFF));
    ASSERT_EQ(usb.Sent().size(), 1u) << c.what;
    EXPECT_EQ(usb.Sent()[0], head + frame) << c.what;
    EXPECT_EQ(usb.link.Sent()[0].kind, SendKind::kAsync) << c.what;  // never waits
    ASSERT_EQ(net.Sent().size(), 1u) << c.what;
    EXPECT_EQ(net.Sent()[0], "80 " + frame) << c.what;
  }
}

TEST(ZWaveFrames, LearningStopsAtKey31AndEmittingAtKey63) {
  LinkedDevice usb;
  EXPECT_FALSE(LearnKey(usb.dev, 2, 32));  // 224 would be no key of the key file
  EXPECT_FALSE(LearnKey(usb.dev, 2, -1));
  EXPECT_TRUE(EmitKey(usb.dev, 2, 63));
  // Emit values start at 128 and learn values at 192. Key 63 is 191, the last emit value; key 64
  // would be 192 and would make the plug learn key 0.
  EXPECT_FALSE(EmitKey(usb.dev, 2, 64));
  EXPECT_FALSE(SetNodeValue(usb.dev, 233, 99));
  EXPECT_FALSE(SetNodeValue(usb.dev, 0, 99));
  EXPECT_FALSE(SetNodeValue(usb.dev, 2, 224));  // learn key 32
  EXPECT_FALSE(SetNodeValue(usb.dev, 2, 254));
  // One frame for eight calls: the refused ones sent nothing.
  ASSERT_EQ(usb.Sent().size(), 1u);
  EXPECT_EQ(usb.Sent()[0], "12 0C 01 0A 00 13 02 03 20 01 BF 25 44 18");
  EXPECT_EQ(NodeValue(usb.dev, 2), 0xBF);  // the node table keeps the last value sent
}

TEST(ZWaveFrames, PlugMemoryCommandsOnBothLinks) {
  LinkedDevice usb;
  NetDevice net;
  for (Device* d : {&usb.dev, &net.dev}) {
    // Records are 28 bytes, so node 5 lies at 5 * 28 = 140 (00 8C) with length 1C. The scenes
    // follow the 233 record slots: 233 * 28 + 5 * 56 = 6804 (1A 94), length 38.
    SetNodeRecord(*d, 5, MakeNodeRecord(kTypeKnob, "Lamp"));
    ReadNodeRecord(*d, 5);
    ReadSceneRecord(*d, 5);
    WriteNodeRecord(*d, 5);
    EXPECT_FALSE(ReadNodeRecord(*d, 233));
    EXPECT_FALSE(WriteSceneRecord(*d, 6));
  }
  std::string zeros;
  for (int i = 0; i < 16; ++i) zeros += " 00";
  ASSERT_EQ(usb.Sent().size(), 3u);
  EXPECT_EQ(usb.Sent()[0], "14 00 8C 1C");
  EXPECT_EQ(usb.Sent()[1], "14 1A 94 38");  // scene 5 at 6804
  // The type comes first, padded to four bytes, then the name in UTF-16 with the low byte first: 4
  // + 8 bytes, and 16 zeros fill up the 28.
  EXPECT_EQ(usb.Sent()[2], "13 00 8C 1C 02 00 00 00 4C 00 61 00 6D 00 70 00" + zeros);
  for (const SentBytes& s : usb.link.Sent()) EXPECT_EQ(s.kind, SendKind::kSync);
  ASSERT_EQ(net.Sent().size(), 3u);
  EXPECT_EQ(net.Sent()[0], "81 14 00 8C 1C");
  EXPECT_EQ(net.Sent()[2], "81 13 00 8C 1C 02 00 00 00 4C 00 61 00 6D 00 70 00" + zeros);
}

// ---------------------------------------------------------------------------------------
// Received frames, as the USB read thread hands them over.

std::vector<uint8_t> Tunnel(const std::vector<uint8_t>& frame, bool fix_checksum = true) {
  std::vector<uint8_t> f = frame;
  // The last byte of the frame is a placeholder that gets overwritten here. A single control byte
  // must be passed with fix_checksum off, or it would itself be replaced by FF.
  if (fix_checksum) {
    uint8_t sum = 0xFF;
    // Leaves out the start byte at the front and the checksum place at the end.
    for (size_t i = 1; i + 1 < f.size(); ++i) sum ^= f[i];
    f.back() = sum;
  }
  // The report has a fixed 61 bytes, three of them header, so the real frame length has to be
  // taken from report[2] and not from the size.
  std::vector<uint8_t> report(61, 0);
  report[0] = 0x02;
  report[1] = 0x12;
  report[2] = uint8_t(f.size());
  std::copy(f.begin(), f.end(), report.begin() + 3);
  return report;
}

class Received : public testing::Test {
 protected:
  Received() {
    // Without the hook the dispatcher has no Z-Wave handler to pass the tunnelled frames to. The
    // zero delay keeps the tests from waiting on each frame.
    InstallZWaveHook(d.dev);
    d.dev.plug.handle_delay_ms = 0;
  }
  void Feed(const std::vector<uint8_t>& frame, bool fix = true) {
    DispatchPayload(d.dev, Tunnel(frame, fix), 61);
  }
  std::vector<RecordingView::Message> Events() const { return d.view.Messages(); }
  LinkedDevice d;
};

// The node list answer: SOF, length, response, 0x02, version, capabilities, 29 bitmap bytes
// (nodes 1, 2, 5 and 9), chip type and version, checksum.
std::vector<uint8_t> NodeListFrame() {
  // Bit 0 of the first bitmap byte is node 1: 0x13 sets bits 0, 1 and 4 for nodes 1, 2 and 5, and
  // 0x01 in the second byte is node 9. The length 0x25 is 37, the 39 bytes of the frame less the
  // start byte and the checksum.
  std::vector<uint8_t> f{0x01, 0x25, 0x01, 0x02, 0x05, 0x08, 0x1D, 0x13, 0x01};
  // Keeps the two bitmap bytes already there and pads the bitmap with zeros to 29 bytes, enough
  // for 29 * 8 = 232 nodes.
  f.resize(7 + 29, 0);
  f.insert(f.end(), {0x05, 0x00, 0x00});
  return f;
}
const std::vector<uint8_t> kNodeList = NodeListFrame();

TEST_F(Received, NodeListRebuildsTheNodeTable) {
  SetNodeValueMirror(d.dev, 7, 99);  // node 7 is gone: its entry is cleared
  Feed(kNodeList);
  EXPECT_EQ(PresentNodes(d.dev), (std::vector<int>{1, 2, 5, 9}));
  // The controller, node 1, is a node but not a plug.
  EXPECT_EQ(PresentPlugs(d.dev), (std::vector<int>{2, 5, 9}));
  EXPECT_EQ(NodeValue(d.dev, 7), 0);
  EXPECT_TRUE(d.dev.plug.node_list_done);
  EXPECT_TRUE(Events().empty());
  ASSERT_EQ(d.Sent().size(), 1u);
  EXPECT_EQ(d.Sent()[0], "12 01 06");
}

TEST_F(Received, AFrameWithABadChecksumIsRefusedAndChangesNothing) {
  Feed(kNodeList);
  d.link.Clear();
  auto other = kNodeList;
  other[7] = 0xFF;      // nodes 1..8
  other.back() = 0x00;  // no valid checksum
  Feed(other, false);
  // Length 4 calls for six bytes in all and only five are there. Its checksum is put right by
  // Feed, so the length alone is the reason for the refusal.
  Feed({0x01, 0x04, 0x01, 0x02, 0x00});  // too short for the length it gives: refused too
  Feed({0x01, 0x09, 0x00, 0x04, 0x00, 0x05, 0x03, 0x20, 0x03, 0x63, 0x00}, false);
  EXPECT_EQ(PresentNodes(d.dev), (std::vector<int>{1, 2, 5, 9}));
  EXPECT_EQ(NodeValue(d.dev, 5), 0);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(d.Sent(), (std::vector<std::string>{"12 01 15", "12 01 15", "12 01 15"}));
  // The control bytes of the controller are never answered.
  d.link.Clear();
  // Answering an acknowledgement with another one would keep both sides answering each other.
  for (uint8_t b : {0x06, 0x15, 0x18}) DispatchPayload(d.dev, Tunnel({b}, false), 61);
  EXPECT_TRUE(d.Sent().empty());
}

TEST_F(Received, ReportsCallbacksAndTheirCompletion) {
  struct Case {
    std::vector<uint8_t> frame;
    bool completes;
    intptr_t function, lparam;  // function 0: no event
  };
  const Case cases[] = {
      // report of node 5: BASIC report 0x63
      {{0x01, 0x09, 0x00, 0x04, 0x00, 0x05, 0x03, 0x20, 0x03, 0x63, 0}, true, 0x04, 5 << 16 | 0x63},
      // plain value acknowledged by the node
      {{0x01, 0x05, 0x00, 0x13, 0x43, 0x00, 0}, true, 0x13, 0x43 << 16 | 0},
      // key emit acknowledged: completes on the node's report only
      {{0x01, 0x05, 0x00, 0x13, 0x44, 0x00, 0}, false, 0x13, 0x44 << 16 | 0},
      // no acknowledgement from the node: done either way
      {{0x01, 0x05, 0x00, 0x13, 0x44, 0x01, 0}, true, 0x13, 0x44 << 16 | 1},
      // other transmit statuses and the immediate response say nothing
      {{0x01, 0x05, 0x00, 0x13, 0x43, 0x02, 0}, false, 0, 0},
      {{0x01, 0x04, 0x01, 0x13, 0x01, 0}, false, 0, 0},
      {{0x01, 0x04, 0x00, 0x42, 0x02, 0}, true, 0x42, 0},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a true value can only come from the frame just fed.
    d.dev.plug.step_done = false;
    const size_t before = Events().size();
    Feed(c.frame);
    EXPECT_EQ(d.dev.plug.step_done.load(), c.completes) << HexBytes(c.frame);
    const auto ev = Events();
    if (c.function == 0) {
      EXPECT_EQ(ev.size(), before) << HexBytes(c.frame);
      continue;
    }
    ASSERT_EQ(ev.size(), before + 1) << HexBytes(c.frame);
    EXPECT_EQ(ev.back().msg, kMsgZWaveEvent);
    EXPECT_EQ(ev.back().wparam, c.function);
    EXPECT_EQ(ev.back().lparam, c.lparam) << HexBytes(c.frame);
  }
  EXPECT_EQ(NodeValue(d.dev, 5), 0x63);
}

TEST_F(Received, InclusionGivesThePendingRecordAndExclusionRemoves) {
  SetPendingRecord(d.dev, MakeNodeRecord(kTypeSwitch, "Fan"));
  Feed({0x01, 0x07, 0x00, 0x4A, 0x30, 0x01, 0x00, 0x00, 0});  // ready
  Feed({0x01, 0x07, 0x00, 0x4A, 0x30, 0x05, 0x06, 0x00, 0});  // node 6 included
  EXPECT_TRUE(NodePresent(d.dev, 6));
  EXPECT_EQ(NodeName(d.dev, 6), "Fan");
  EXPECT_EQ(NodeType(d.dev, 6), kTypeSwitch);
  Feed({0x01, 0x07, 0x00, 0x4B, 0x09, 0x06, 0x06, 0x00, 0});  // node 6 removed
  EXPECT_FALSE(NodePresent(d.dev, 6));
  // Node 233 is refused and must leave the plug table as it is, yet its event still reaches the
  // view: the four frames give four events.
  const auto memory = d.dev.plugs;
  Feed({0x01, 0x07, 0x00, 0x4A, 0x30, 0x05, 0xE9, 0x00, 0});  // 233 is no node id
  EXPECT_EQ(d.dev.plugs, memory);
  const auto ev = Events();
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].lparam, 1);
  EXPECT_EQ(ev[1].lparam, 6 << 16 | 5);
  EXPECT_EQ(ev[2].wparam, 0x4B);
  EXPECT_EQ(ev[2].lparam, 6 << 16 | 6);
}

TEST(ReceivedOnTheNetwork, Channel80FramesReachTheSameHandler) {
  NetDevice n;
  InstallZWaveHook(n.dev);
  n.dev.plug.handle_delay_ms = 0;
  // The ack starts out signalled. It is used up here so that the second Wait can tell whether the
  // frame signalled it.
  n.dev.link.ack.Wait(std::chrono::milliseconds(0));
  std::vector<uint8_t> payload{0x80};
  payload.insert(payload.end(), kNodeList.begin(), kNodeList.end());
  uint8_t sum = 0xFF;
  // Starts at 2 because the channel byte 80 comes before the start byte and is not part of the
  // frame.
  for (size_t i = 2; i + 1 < payload.size(); ++i) sum ^= payload[i];
  payload.back() = sum;
  DispatchPayload(n.dev, payload, payload.size() + 1);
  EXPECT_EQ(PresentNodes(n.dev), (std::vector<int>{1, 2, 5, 9}));
  // The controller's frames answer no command of ours: a waiting sender is not released.
  EXPECT_FALSE(n.dev.link.ack.Wait(std::chrono::milliseconds(0)));
  // Flipping one bit spoils the checksum of the same frame, and the answer turns from 06 to 15.
  payload.back() ^= 1;
  DispatchPayload(n.dev, payload, payload.size() + 1);
  EXPECT_EQ(n.Sent(), (std::vector<std::string>{"80 06", "80 15"}));
}

}  // namespace
}  // namespace rb482

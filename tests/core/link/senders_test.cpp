// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/senders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/link/recording_transport.h"
#include "core/model/byte_order.h"

namespace rb482 {
namespace {

// A device connected to a recording transport, USB or network.
struct Linked {
  // dev holds a plain pointer to its sibling transport, so the two have to live together. The
  // network flag goes to both, which keeps the recorder and the senders on the same kind of link.
  explicit Linked(bool network) : transport(network) {
    dev.link.network_mode = network;
    dev.link.transport = &transport;
    dev.link.connected = true;
  }
  // One string per send, oldest first. USB payloads show up here without the leading report
  // number, which UsbReport adds separately.
  std::vector<std::string> Hex() const {
    std::vector<std::string> out;
    for (const SentBytes& s : transport.Sent()) out.push_back(HexBytes(s.bytes));
    return out;
  }
  // Needs at least one recorded send, since back() on an empty vector is undefined.
  SendKind LastKind() const { return transport.Sent().back().kind; }
  Device dev;
  RecordingTransport transport;
};

using Strings = std::vector<std::string>;

TEST(SendCommand, StopsAtMinusOneAndAddsTheChannelOnTheNetwork) {
  Linked usb(false), net(true);
  // The 0x55 stands behind the terminator and must not reach the wire.
  SendCommand(usb.dev, {0x7F, -1, 0x55});
  net.dev.link.synchronised = false;
  SendCommand(net.dev, {0x7F, -1});
  EXPECT_EQ(usb.Hex(), Strings{"7F"});
  EXPECT_EQ(usb.LastKind(), SendKind::kSync);
  EXPECT_EQ(net.Hex(), Strings{"81 7F"});
  // The low byte of each integer.
  SendCommand(usb.dev, {0x168, 0x1AA});
  // 0x168 keeps 68 and 0x1AA keeps AA. There is no -1 here, so the end of the list also ends the
  // command.
  EXPECT_EQ(usb.Hex().back(), "68 AA");
}

TEST(SendCommand, SixtyBytesFillTheReportAndNoMore) {
  Linked usb(false);
  // 62 values: the first 60 fill the report, the rest are dropped.
  SendCommand(usb.dev,
              {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
               0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
               0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
               0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
               0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x3C, 0x77, 0x77});
  const auto sent = usb.transport.Sent();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].bytes.size(), 60u);
  // 0x3C is the 60th value, after 59 copies of 0x11, so finding it last proves the cut falls
  // exactly there and both 0x77 are gone.
  EXPECT_EQ(sent[0].bytes.back(), 0x3C);
  const auto report = UsbReport(sent[0].bytes);
  // The report number takes index 0 and shifts the payload by one, which moves 0x3C from index 59
  // to 60.
  EXPECT_EQ(report.size(), 61u);
  EXPECT_EQ(report[0], 2);
  EXPECT_EQ(report[60], 0x3C);
}

TEST(UsbReport, QueryIsReportTwoThenZeros) {
  const uint8_t payload[] = {0x7F};
  const auto r = UsbReport(payload);
  EXPECT_EQ(HexBytes(std::span(r.data(), 3)), "02 7F 00");
  // Starts at 2 because index 0 is the report number and index 1 the single payload byte; the rest
  // is padding.
  for (size_t i = 2; i < r.size(); ++i) EXPECT_EQ(r[i], 0);
}

TEST(SendPayload, NetworkRoutesByTheSynchronisedFlag) {
  Linked net(true);
  net.dev.link.synchronised = false;  // full read running: straight to the socket
  SendCommand(net.dev, {0x0E, -1});
  EXPECT_EQ(net.LastKind(), SendKind::kSync);
  const uint8_t raw[] = {0x81, 0x30};
  SendPayload(net.dev, raw, false);
  EXPECT_EQ(net.LastKind(), SendKind::kAsync);
  net.dev.link.synchronised = true;  // afterwards: through the write queue
  SendCommand(net.dev, {0x0E, -1});
  EXPECT_EQ(net.LastKind(), SendKind::kQueued);
  EXPECT_EQ(net.transport.Sent().size(), 3u);
  net.dev.link.connected = false;  // dropped
  SendCommand(net.dev, {0x0E, -1});
  // Still three: a command given while disconnected is discarded and leaves no record.
  EXPECT_EQ(net.transport.Sent().size(), 3u);
}

TEST(SendPayload, NothingWithoutAConnection) {
  Linked usb(false);
  usb.dev.link.connected = false;
  EXPECT_EQ(SendCommand(usb.dev, {0x0E, -1}), 0);
  EXPECT_TRUE(usb.transport.Sent().empty());
}

TEST(SetDspParameter, StoresSlotAndMirrorAndSendsOneWord) {
  Linked usb(false);
  EXPECT_TRUE(SetDspParameter(usb.dev, 1, 14, 80));
  // After 09 00 come 1 and 14 as 01 0E, a count of one word, then the word with its high byte
  // first. 3F4CCCCF is a float of about 0.8, so 80 travels as a fraction. The nearest float to 0.8
  // ends in CD, so a change in the conversion arithmetic can break this exact match.
  EXPECT_EQ(usb.Hex(), Strings{"09 00 01 0E 01 3F 4C CC CF"});
  EXPECT_EQ(DecodedInt(usb.dev.param, 1, 14), 80);
  // The mirror keeps the very word that was sent, while the decoded slot keeps the 80 that was
  // passed in.
  EXPECT_EQ(RecordWord(usb.dev.param, 1, 14), 0x3F4CCCCFu);
  // Not in the table, stored-only rows and the pitch word send nothing.
  EXPECT_FALSE(SetDspParameter(usb.dev, 4, 38, 1));
  EXPECT_FALSE(SetDspParameter(usb.dev, 5, 27, 1));
  EXPECT_FALSE(SetDspParameter(usb.dev, 4, 43, 1));
  EXPECT_FALSE(SetDspParameter(usb.dev, 99, 1, 1));
  EXPECT_EQ(usb.transport.Sent().size(), 1u);
}

TEST(SetDspParameter, NetworkFormHasTheChannelByte) {
  Linked net(true);
  net.dev.link.synchronised = false;
  SetDspParameter(net.dev, 4, 45, 11);
  // Here 11 goes out as the plain integer 0000000B, not as a float: the form of the word depends
  // on the parameter.
  EXPECT_EQ(net.Hex(), Strings{"81 09 00 04 2D 01 00 00 00 0B"});
}

TEST(StoreDspWords, UpdatesTheMirrorWithinTheRecord) {
  Linked usb(false);
  const uint32_t words[7] = {1, 2, 3, 4, 5, 6, 7};
  StoreDspWords(usb.dev, 5, 27, words);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(RecordWord(usb.dev.param, 5, 27, i), uint32_t(i + 1));
  // Fourteen characters are the five header bytes: 1B is 27 and 07 the number of words.
  EXPECT_EQ(usb.Hex()[0].substr(0, 14), "09 00 05 1B 07");
  // Eight words for a seven-word record: the mirror stops at the record's end.
  const uint32_t eight[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  // Read beforehand, so the check holds whatever the neighbouring record starts with.
  const uint32_t next_before = RecordWord(usb.dev.param, 5, 28);
  StoreDspWords(usb.dev, 5, 27, eight);
  EXPECT_EQ(RecordWord(usb.dev.param, 5, 28), next_before);
}

TEST(WriteBiquad, SendsMinusA1MinusA2ThenB) {
  Linked usb(false), net(true);
  net.dev.link.synchronised = false;
  WriteBiquad(usb.dev, 2, 17, 1.0f, 0.5f, 0.25f, -2.0f, 1.0f);
  WriteBiquad(net.dev, 2, 17, 1.0f, 0.5f, 0.25f, -2.0f, 1.0f);
  // The words are 2, -1, 1, 0.5 and 0.25: the last two arguments, -2 and 1, go first with their
  // signs flipped, then the first three unchanged.
  EXPECT_EQ(usb.Hex()[0],
            "09 00 02 11 05 40 00 00 00 BF 80 00 00 3F 80 00 00 3F 00 00 00 3E 80 00 00");
  // Five header bytes plus five words of four bytes make 25; the network form has one more for the
  // channel.
  EXPECT_EQ(usb.transport.Sent()[0].bytes.size(), 25u);
  EXPECT_EQ(net.transport.Sent()[0].bytes.size(), 26u);
}

TEST(WritePage, BandRecordAndLengthLimit) {
  Linked usb(false);
  const uint8_t rec[7] = {0x00, 0x96, 0x03, 0xE8, 0x05, 0x82, 0x01};
  WritePage(usb.dev, 0x85, 0x02, 0x06, rec);
  EXPECT_EQ(usb.Hex()[0], "85 02 06 07 00 96 03 E8 05 82 01");
  std::vector<uint8_t> big(70, 0xAB);
  WritePage(usb.dev, 0x31, 0x0F, 0x18, big);
  // The 70 bytes are cut to 56, which with the four header bytes fills the 60-byte payload. The
  // length byte must state the 56 actually carried.
  EXPECT_EQ(usb.transport.Sent()[1].bytes.size(), 4u + 56u);
  EXPECT_EQ(usb.transport.Sent()[1].bytes[3], 56);
  // From the image, clipped at its end.
  usb.dev.param.image[1812] = 0x12;
  usb.dev.param.image[1813] = 0x34;
  WriteImageRange(usb.dev, 1812, 7);
  // 1812 is 0x0714. Seven bytes were asked for but only two remain in the image, so the length
  // byte drops to 02.
  EXPECT_EQ(usb.Hex()[2], "85 07 14 02 12 34");
}

TEST(ZWave, TunnelFramesOnBothLinks) {
  Linked usb(false), net(true);
  net.dev.link.synchronised = false;
  const uint8_t data[] = {0x02};
  SendZWaveFrame(usb.dev, 0x41, data);
  SendZWaveFrame(net.dev, 0x41, data);
  SendZWaveAck(usb.dev);
  SendZWaveAck(net.dev);
  // 01 len=04 type=00 func=41 data=02 checksum=FF^04^00^41^02=B8
  EXPECT_EQ(usb.Hex(), (Strings{"12 06 01 04 00 41 02 B8", "12 01 06"}));
  // The network form puts 80 in front and has no length byte, unlike USB, where 12 is followed by
  // the frame size.
  EXPECT_EQ(net.Hex(), (Strings{"80 01 04 00 41 02 B8", "80 06"}));
  EXPECT_EQ(usb.LastKind(), SendKind::kAsync);
  EXPECT_EQ(net.LastKind(), SendKind::kAsync);
  // 53 data bytes make a 58-byte frame, which just fills a USB payload; one more is refused
  // rather than cut short with a wrong length and checksum.
  const std::vector<uint8_t> most(53, 0x11), too_many(54, 0x11);
  SendZWaveFrame(usb.dev, 0x41, most);
  ASSERT_EQ(usb.transport.Sent().size(), 3u);
  EXPECT_EQ(usb.transport.Sent()[2].bytes.size(), 60u);
  EXPECT_EQ(usb.transport.Sent()[2].bytes[1], 58);
  // A refused frame returns 0 and sends nothing, not even a shortened one.
  EXPECT_EQ(SendZWaveFrame(usb.dev, 0x41, too_many), 0);
  EXPECT_EQ(usb.transport.Sent().size(), 3u);
}

TEST(AckEvent, StartsSignalledAndAutoResets) {
  AckEvent ev;
  EXPECT_TRUE(ev.Wait(std::chrono::milliseconds(0)));
  // The first wait consumed the initial signal, so this one has to time out.
  EXPECT_FALSE(ev.Wait(std::chrono::milliseconds(10)));
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ev.Set();
  });
  // Passes whichever thread is first, because a signal set before the wait stays pending until a
  // wait takes it.
  EXPECT_TRUE(ev.Wait(std::chrono::milliseconds(2000)));
  setter.join();
  ev.Abort();
  EXPECT_TRUE(ev.Wait(std::chrono::milliseconds(2000)));  // never blocks while aborted
  // Ends the aborted state and leaves one signal pending, as in a new event: the next wait
  // succeeds and the one after it fails.
  ev.Reset();
  EXPECT_TRUE(ev.Wait(std::chrono::milliseconds(0)));
  EXPECT_FALSE(ev.Wait(std::chrono::milliseconds(0)));
}

TEST(AckEvent, TimedOutWaitReturnsAfterTheTimeout) {
  Device dev;
  // Uses up the initial signal; otherwise the call below would succeed at once instead of timing
  // out.
  dev.link.ack.Wait(std::chrono::milliseconds(0));
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(AwaitAcknowledgement(dev, "timeout\n", std::chrono::milliseconds(50)));
  // Only the lower bound is checked, since a busy machine may wake the thread late.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace rb482

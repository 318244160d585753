// SPDX-License-Identifier: GPL-3.0-or-later
// The receive buffer on its own: chunks in, frames, heartbeats and busy notices out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/link/net_transport.h"
#include "core/link/recording_transport.h"

namespace rb482 {
namespace {

// Checks the building of network frames and the cutting of received chunks into events. Tests
// write their input as text, Bytes turns it into raw bytes, and NetRxBuffer reports what it
// recognises to RecordingEvents, which turns each callback into a string. One ordered list of
// strings can then be compared, so the order of events is tested along with their content. What
// Fill returns afterwards shows how many bytes still wait for the next chunk.
struct RecordingEvents : NetRxEvents {
  void OnHeartbeat() override { events.push_back("HB"); }
  void OnBusy() override { events.push_back("BUSY"); }
  void OnFrame(std::span<const uint8_t> payload, size_t length) override {
    events.push_back(HexBytes(payload) + " /" + std::to_string(length));
  }
  void OnSeveralFrames() override { events.push_back("SEVERAL"); }
  std::vector<std::string> events;
};

// The closing quote is found from the opening one, so quoted text must be closed. A hex byte needs
// exactly two digits: the inner step and the loop's own step together move past both.
std::vector<uint8_t> Bytes(const std::string& s) {
  std::vector<uint8_t> b;
  // Printable text in single quotes, the rest hex: "'$HB$' 55 04 81 07 02 7F".
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\'') {
      const size_t end = s.find('\'', i + 1);
      b.insert(b.end(), s.begin() + long(i) + 1, s.begin() + long(end));
      i = end;
    } else if (s[i] != ' ') {
      b.push_back(uint8_t(std::stoi(s.substr(i, 2), nullptr, 16)));
      ++i;
    }
  }
  return b;
}

using Strings = std::vector<std::string>;

// The last byte is the inverted XOR of the length and the payload: 03 ^ 81 ^ 7F = FD, inverted 02.
// A payload of 255 would need length 256, which one byte cannot hold, so the result is empty; 254
// gives 257 bytes with start, length and checksum.
TEST(NetFrame, LengthIsPayloadPlusOneAndChecksumXorsFromTheLength) {
  EXPECT_EQ(HexBytes(BuildNetFrame(Bytes("81 7F"))), "55 03 81 7F 02");
  EXPECT_EQ(HexBytes(BuildNetFrame(Bytes("81 09 00 01 0E 01 3F 4C CC CF"))),
            "55 0B 81 09 00 01 0E 01 3F 4C CC CF 02");
  EXPECT_TRUE(BuildNetFrame(std::vector<uint8_t>(255, 0)).empty());
  EXPECT_EQ(BuildNetFrame(std::vector<uint8_t>(254, 0)).size(), 257u);
}

struct ChunkCase {
  const char* name;
  std::vector<const char*> chunks;
  Strings events;
  // Bytes left after the last chunk. In the last case length 10 (hex) announces 18 bytes in all,
  // so the 4 received ones stay.
  size_t fill_after;
};

TEST(NetRxBuffer, TakesChunksApart) {
  const ChunkCase cases[] = {
      {"heartbeat alone", {"'$HB$'"}, {"HB"}, 0},
      {"heartbeat then frame", {"'$HB$' 55 03 81 07 7A"}, {"HB", "81 07 /3"}, 0},
      {"busy notice", {"'ISCONNECTED'"}, {"BUSY"}, 0},
      {"busy notice not at the start is data", {"00 'ISCONNECTED'"}, {}, 0},
      {"dollar without heartbeat is frame data", {"'$HX$' 55 03 81 07 7A"}, {"81 07 /3"}, 0},
      {"two frames in one chunk",
       {"55 04 81 07 02 7F 55 03 81 32 4F"},
       {"81 07 02 /4", "81 32 /3", "SEVERAL"},
       0},
      {"frame split in two", {"55 04 81 07", "02 7F"}, {"81 07 02 /4"}, 0},
      {"frame split after the start byte", {"55", "04 81 07 02 7F"}, {"81 07 02 /4"}, 0},
      {"bad checksum dropped, next frame kept",
       {"55 04 81 07 02 7E 55 03 81 32 4F"},
       {"81 32 /3"},
       0},
      {"zero length is never a frame", {"55 00 55 03 81 32 4F"}, {"81 32 /3"}, 0},
      {"heartbeat glued behind a frame", {"55 03 81 32 4F '$HB$'"}, {"81 32 /3", "HB"}, 0},
      {"heartbeat split behind a frame", {"55 03 81 32 4F '$H'", "'B$'"}, {"81 32 /3", "HB"}, 0},
      {"stray bytes before a frame", {"01 02 03 55 03 81 32 4F"}, {"81 32 /3"}, 0},
      {"incomplete frame stays", {"55 10 81 07"}, {}, 4},
  };
  for (const ChunkCase& c : cases) {
    // A fresh buffer for each case, but one buffer for all chunks of a case, which is what lets
    // split frames join up.
    NetRxBuffer rx;
    RecordingEvents ev;
    for (const char* chunk : c.chunks) rx.HandleChunk(Bytes(chunk), ev);
    EXPECT_EQ(ev.events, c.events) << c.name;
    EXPECT_EQ(rx.Fill(), c.fill_after) << c.name;
  }
}

TEST(NetRxBuffer, OverflowDropsTheUnconsumedBytes) {
  NetRxBuffer rx;
  RecordingEvents ev;
  // A frame announcing 255 bytes that never complete: 200 bytes wait in the buffer.
  std::vector<uint8_t> head = Bytes("55 FF");
  head.resize(200, 0x11);
  rx.HandleChunk(head, ev);
  EXPECT_EQ(rx.Fill(), 200u);
  // 100 more would pass 260: the 200 are dropped and the new bytes start afresh.
  std::vector<uint8_t> next = Bytes("55 03 81 32 4F");
  // The padding cannot add an event: 55 55 reads as a frame of length 85, whose checksum would
  // have to be AA, but the byte there is 55.
  next.resize(100, 0x55);
  rx.HandleChunk(next, ev);
  EXPECT_EQ(ev.events, Strings{"81 32 /3"});
}

// The 257 bytes of the longest frame stay under the 260 limit, and the reported length is the
// length byte, 255, not the 254 payload bytes.
TEST(NetRxBuffer, LargestFrameFitsTheBuffer) {
  std::vector<uint8_t> payload(254, 0xA5);
  payload[0] = 0x81;
  payload[1] = 0x30;
  NetRxBuffer rx;
  RecordingEvents ev;
  rx.HandleChunk(BuildNetFrame(payload), ev);
  ASSERT_EQ(ev.events.size(), 1u);
  EXPECT_NE(ev.events[0].find("/255"), std::string::npos);
}

}  // namespace
}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/dispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "core/link/recording_transport.h"
#include "core/link/recording_view.h"
#include "core/model/byte_order.h"

namespace rb482 {
namespace {

// A received buffer: channel byte, command, arguments, padded to a USB report.
std::vector<uint8_t> Report(std::initializer_list<int> bytes, size_t size = 61) {
  // Bytes that do not fit are dropped, and the rest stays 0 as in a fixed-size USB report. The
  // channel byte 0x02 is added here, so callers start with the command. size must be at least 1.
  std::vector<uint8_t> v(size, 0);
  size_t i = 0;
  v[i++] = 0x02;
  for (int b : bytes) {
    if (i >= size) break;
    v[i++] = uint8_t(b);
  }
  return v;
}

class Dispatcher : public testing::Test {
 protected:
  // view is stored by address and belongs to the fixture, so it is available for the whole test.
  Dispatcher() {
    dev.view = &view;
    dev.link.ack.Wait(std::chrono::milliseconds(0));  // consume the initial signal
  }
  // length is the number of bytes that count as received. Reports use the full 61; short network
  // frames pass their own size.
  void Dispatch(const std::vector<uint8_t>& buf, size_t length = 61) {
    DispatchPayload(dev, buf, length);
  }
  // Asking also consumes the signal, so a second call returns false until another answer arrives.
  // The zero timeout makes it a poll, not a wait.
  bool AckSignalled() { return dev.link.ack.Wait(std::chrono::milliseconds(0)); }
  // Stands in for a sender: it records the command that the next answer is compared with, without
  // using a transport.
  void Written(std::vector<uint8_t> command) { dev.link.NoteCommandWritten(command); }
  Device dev;
  RecordingView view;
};

// Each row: the command written (no channel byte), then what arrives (channel byte first),
// and whether it releases the sender.
struct AnswerCase {
  const char* name;
  const char* written;  // "" for nothing written since the event was consumed
  const char* received;
  bool network;
  bool releases;
};

// An answer must come on the right channel (02 on USB, 81 on the network) and fit the command
// written. A DSP write accepts 09 or the refusal 0A. Block and plug reads must also echo the
// address: 30 00 38 is not answered by 30 00 70. Other commands need their own command byte back.
const AnswerCase kAnswerCases[] = {
    {"DspWriteAccepted", "09 00 01 0E 01 3F 4C CC CF", "02 09", false, true},
    {"DspWriteRefused", "09 00 01 0E 01 3F 4C CC CF", "02 0A 01 01 0E", false, true},
    {"DspWriteOnTheNetwork", "09 00 01 0E 01 3F 4C CC CF", "81 09", true, true},
    {"WrongChannelOnTheNetwork", "09 00 01 0E 01 3F 4C CC CF", "82 09", true, false},
    {"UsbChannelOnTheNetwork", "09 00 01 0E 01 3F 4C CC CF", "02 09", true, false},
    {"NetworkChannelOnUsb", "09 00 01 0E 01 3F 4C CC CF", "81 09", false, false},
    {"WrongCommandByte", "09 00 01 0E 01 3F 4C CC CF", "02 7F 17", false, false},
    {"StrayFramePassingTheChecksum", "09 00 01 0E 01 3F 4C CC CF", "81 C3 5A 11", true, false},
    {"PlugFrameOnTheNetwork", "09 00 01 0E 01 3F 4C CC CF", "80 06", true, false},
    {"PlugFrameOnUsb", "09 00 01 0E 01 3F 4C CC CF", "02 12 01 06", false, false},
    {"TooShort", "7F", "02", false, false},
    {"QueryAnswered", "7F", "02 7F 17 00", false, true},
    {"BlockPieceAskedFor", "30 00 38 38", "02 30 00 38 38 01", false, true},
    {"BlockPieceNotAskedFor", "30 00 38 38", "02 30 00 70 38 01", false, false},
    {"PlugMemoryAskedFor", "14 00 1C 1C", "02 14 00 1C 1C", false, true},
    {"PlugMemoryNotAskedFor", "14 00 1C 1C", "02 14 00 38 1C", false, false},
    {"ImageWriteEchoed", "85 00 07 07 00 96 03 E8 05 82 01", "02 85 00 07 07", false, true},
    {"ImageWriteWithAStatusRecord", "85 00 07 07 00 96 03 E8 05 82 01", "02 0E 01", false, false},
    {"UnlistedAnswerEchoed", "04 02", "02 04", false, true},
    {"UnlistedAnsweredByAnotherQuery", "04 02", "02 7E 44", false, false},
    {"NothingWritten", "", "02 09", false, false},
};

// googletest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AnswerRule : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerRule, OnlyTheAnswerToTheCommandWrittenReleasesTheSender) {
  const AnswerCase& c = GetParam();
  Device dev;
  RecordingView view;
  dev.view = &view;
  dev.link.network_mode = c.network;
  // The event starts out signalled. Without consuming it here, the rows that must not release the
  // sender would still find it set.
  dev.link.ack.Wait(std::chrono::milliseconds(0));
  std::vector<uint8_t> written, received;
  // The empty text of NothingWritten parses successfully into no bytes.
  ASSERT_TRUE(ParseHexBytes(c.written, written));
  ASSERT_TRUE(ParseHexBytes(c.received, received));
  if (!written.empty()) dev.link.NoteCommandWritten(written);
  const bool answered = DispatchPayload(dev, received, received.size());
  EXPECT_EQ(answered, c.releases);
  EXPECT_EQ(dev.link.ack.Wait(std::chrono::milliseconds(0)), c.releases);
  // With nothing written, equal sequence numbers do not mean that an answer came, so that row is
  // excluded by the second condition.
  EXPECT_EQ(dev.link.answered_seq.load() == dev.link.awaited.load() && !written.empty(),
            c.releases);
  // Only an answer to a DSP write marks the settings changed or shows the processor's error.
  EXPECT_EQ(dev.link.settings_changed.load(), c.releases && received[1] == 0x09);
  if (!c.releases) {
    EXPECT_TRUE(view.Boxes().empty());
  }
}

// googletest accepts just letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, AnswerRule, testing::ValuesIn(kAnswerCases),
                         [](const testing::TestParamInfo<AnswerCase>& i) { return i.param.name; });

TEST_F(Dispatcher, ALateAnswerDoesNotConfirmTheNextCommand) {
  // The identity query timed out; the DSP write that follows gets the query's late answer,
  // then its own.
  const std::vector<uint8_t> query{0x7F}, write{0x09, 0x00, 0x01, 0x0E, 0x01, 0, 0, 0, 0};
  dev.link.NoteCommandWritten(query);
  dev.link.NoteCommandWritten(write);
  // Writing a second command while the first is still open counts the first as unanswered.
  EXPECT_EQ(dev.link.unanswered.load(), 1u);
  // 7F answers the query, not the open DSP write. The sender must stay blocked, or it would take
  // the write as confirmed before the processor had accepted it.
  Dispatch(Report({0x7F, 23}));
  EXPECT_FALSE(AckSignalled());
  EXPECT_LT(dev.link.answered_seq.load(), dev.link.awaited.load());
  EXPECT_FALSE(dev.link.settings_changed);
  Dispatch(Report({0x09}));
  EXPECT_TRUE(AckSignalled());
  EXPECT_EQ(dev.link.answered_seq.load(), dev.link.awaited.load());
  EXPECT_TRUE(dev.link.settings_changed);
}

TEST_F(Dispatcher, ModeLoadedReleasesFirstThenStartsTheReadBack) {
  bool signalled_when_started = false;
  int started = 0;
  // The hook itself polls the event, so it can tell whether the sender was released before the
  // read-back began. A read-back started earlier would send its own commands while the link still
  // waited.
  dev.hooks.start_read_back = [&] {
    signalled_when_started = dev.link.ack.Wait(std::chrono::milliseconds(0));
    ++started;
  };
  // Both mode commands, 05 and 06, are answered in turn, and each answer starts one read-back.
  Written({0x05, 0x01});
  Dispatch(Report({0x05}));
  Written({0x06, 0x01});
  Dispatch(Report({0x06}));
  EXPECT_EQ(started, 2);
  EXPECT_TRUE(signalled_when_started);
  EXPECT_FALSE(AckSignalled());  // set once, before the hook, and consumed there
}

TEST_F(Dispatcher, IdentityAnswers) {
  // No command was written in this test, so incoming data is stored whether or not it answers
  // anything. The version is byte 2 and the six extra bytes start at byte 4.
  Dispatch(Report({0x7F, 23, 0, 0x55, 1, 2, 3, 4, 5}));
  EXPECT_EQ(dev.identity.CommandSetVersion(), 23);
  EXPECT_EQ(HexBytes(dev.identity.extra), "55 01 02 03 04 05");
  // A short network frame carries no extra bytes: they are cleared and nothing is read.
  dev.link.network_mode = true;
  // Three bytes hold the channel, the command and the version, so the extra bytes must be cleared,
  // or those of the previous device would remain.
  Dispatch({0x81, 0x7F, 17}, 3);
  dev.link.network_mode = false;
  EXPECT_EQ(dev.identity.CommandSetVersion(), 17);
  EXPECT_EQ(HexBytes(dev.identity.extra), "00 00 00 00 00 00");
  Dispatch(Report({0x80, 'R', 'B', '4', '8', '2'}));
  EXPECT_EQ(dev.identity.ModelName(), "RB482");
  Dispatch(Report({0x81, '2', '0', '1', '9', '-', '0', '4', '-', '0', '2', 'X', 'Y'}));
  EXPECT_EQ(dev.identity.McuVersion(), "2019-04-02");  // 10 characters at most
  Dispatch(Report({0x7E, 'D', '1'}));
  EXPECT_EQ(dev.identity.DspVersion(), "D1");
  // A name that fills the report without a zero: 31 characters kept, field terminated.
  std::vector<uint8_t> long_name(61, 'A');
  long_name[0] = 2;
  long_name[1] = 0x80;
  Dispatch(long_name);
  EXPECT_EQ(dev.identity.ModelName(), std::string(31, 'A'));
  EXPECT_EQ(dev.identity.McuVersion(), "2019-04-02");  // the neighbour field is untouched
}

TEST_F(Dispatcher, BlockPiecesStayInsideTheBlock) {
  Dispatch(Report({0x30, 0x00, 0x10, 3, 0xA1, 0xA2, 0xA3}));
  // A piece holds a big-endian address, a length and the data: 00 10 03 puts three bytes at 16.
  EXPECT_EQ(HexBytes(std::span(dev.param.block.data() + 0x10, 3)), "A1 A2 A3");
  const uint8_t before = dev.param.block[3909];
  Dispatch(Report({0x30, 0x0F, 0x46, 4, 1, 2, 3, 4}));  // 3910: ignored
  EXPECT_EQ(dev.param.block[3909], before);
  // The block ends at 3910, so from 3908 there is room for two bytes; C3 and the rest of the 56
  // are dropped.
  Dispatch(Report({0x30, 0x0F, 0x44, 56, 0xC1, 0xC2, 0xC3}));  // 3908 + 56 would run past
  EXPECT_EQ(dev.param.block[3908], 0xC1);
  EXPECT_EQ(dev.param.block[3909], 0xC2);
  // A length beyond the received bytes reads only what arrived.
  dev.link.network_mode = true;
  // The frame claims 50 data bytes but is 6 long, so one byte is left after the five-byte header.
  // Reading 50 would run past the buffer.
  Dispatch({0x81, 0x30, 0x00, 0x00, 50, 0xEE}, 6);
  EXPECT_EQ(dev.param.block[0], 0xEE);
}

TEST_F(Dispatcher, ImagePieces) {
  // The level and room blocks are taken when a piece starts at their first byte. Pieces that begin
  // inside them, at 1774 and 1790, are ignored and must leave the image as it was.
  const auto image_before = dev.param.image;
  Dispatch(Report({0x86, 0x06, 0xEE, 4, 1, 2, 3, 4}));  // 1774: inside the level block
  EXPECT_EQ(dev.param.image, image_before);
  Dispatch(Report({0x86, 0x06, 0xFE, 2, 0x55, 0x66}));  // 1790: inside the room block
  EXPECT_EQ(dev.param.image, image_before);
  Dispatch(Report({0x86, 0x06, 0xD6, 4, 0x3F, 0x80, 0, 0}));  // 1750
  EXPECT_EQ(LoadBeFloat(dev.param.image.data() + 1750), 1.0f);
  Dispatch(Report({0x86, 0x07, 0x0A, 4, 0x40, 0, 0, 0}));  // 1802
  EXPECT_EQ(LoadBeFloat(dev.param.image.data() + 1802), 2.0f);
  // The room block is decoded at once.
  Dispatch(Report({0x86, 0x06, 0xF6, 20, 6, 8, 0x05, 0x8A}));
  EXPECT_FLOAT_EQ(dev.param.decoded.room.width, 6);
  EXPECT_FLOAT_EQ(dev.param.decoded.room.length, 8);
  // The listener position is a sign bit and a size in tenths: 05 gives 0.5, and 8A is the sign
  // with 10, which gives -1.0.
  EXPECT_FLOAT_EQ(dev.param.decoded.room.listener_x, 0.5f);
  EXPECT_FLOAT_EQ(dev.param.decoded.room.listener_y, -1.0f);
  // Band records, then FF FF at the start of the EQ area clears all of it.
  Dispatch(Report({0x86, 0x00, 0x07, 7, 0, 0x96, 0x03, 0xE8, 0x05, 0x82, 0x01}));
  // The piece starts at 7, the record of band 1, and its fourth byte is the low byte of 1000 Hz.
  EXPECT_EQ(dev.param.image[7 + 3], 0xE8);
  Dispatch(Report({0x86, 0x00, 0x00, 2, 0xFF, 0xFF}));
  for (size_t i = 0; i < kEqAreaSize; ++i) ASSERT_EQ(dev.param.image[i], 0) << i;
  // The clearing stops at the end of the EQ area, so the level written at 1750 survives.
  EXPECT_EQ(LoadBeFloat(dev.param.image.data() + 1750), 1.0f);
  // Length larger than the image's end: clipped.
  Dispatch(Report({0x86, 0x07, 0x0A, 56, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
  // Twelve bytes from 1802 reach 1813, the last one of the image.
  EXPECT_EQ(dev.param.image[1813], 9);
}

TEST_F(Dispatcher, StatusRecordAndPitch) {
  // The record is kept as received, and the pitch is decoded from it in the same step, without a
  // full decode.
  Dispatch(Report({0x0E, 1, 2, 3, 4, 5, 6, 0, 0x33}));
  EXPECT_EQ(HexBytes(std::span(dev.status.data(), 8)), "01 02 03 04 05 06 00 33");
  EXPECT_EQ(dev.param.decoded.music_pitch, -2);
}

TEST_F(Dispatcher, ParameterErrorIsShownOncePerRun) {
  const std::vector<uint8_t> write{0x09, 0x00, 0x09, 0x01, 0x01, 0, 0, 0, 0};
  // The write is noted again before each refusal, since a refusal that answers nothing shows no
  // box.
  Written(write);
  Dispatch(Report({0x0A, 0x00, 1, 2}));  // code 0 is not an error
  EXPECT_TRUE(view.Boxes().empty());
  Written(write);
  Dispatch(Report({0x0A, 0x03, 0x09, 0x01}));
  Written(write);
  Dispatch(Report({0x0A, 0x04, 0x09, 0x01}));
  // The second error, code 04, adds no box, so the text below still shows code 03. The code and
  // both address bytes appear as two hex digits.
  ASSERT_EQ(view.Boxes().size(), 1u);
  EXPECT_EQ(view.Boxes()[0].text, "参数错误,代码0x:03,指令1:0x09,指令2:0x01 ");
  EXPECT_EQ(view.Boxes()[0].caption, "Error");
  EXPECT_EQ(view.Boxes()[0].buttons, BoxButtons::kOk);
  EXPECT_EQ(view.Boxes()[0].icon, BoxIcon::kNone);
  // A refusal releases the sender as an acceptance does; otherwise it would wait for its timeout.
  EXPECT_TRUE(AckSignalled());
}

TEST_F(Dispatcher, SettingsModeRemoteAndChangedFlag) {
  // A mode report sets the current mode, but it answers no DSP write, so the settings do not count
  // as changed.
  Dispatch(Report({0x07, 2}));
  EXPECT_EQ(dev.current_mode, 2);
  EXPECT_FALSE(dev.link.settings_changed);
  Written({0x09, 0x00, 0x01, 0x0E, 0x01, 0, 0, 0, 0});
  Dispatch(Report({0x09}));
  EXPECT_TRUE(dev.link.settings_changed);
  // Fifteen bytes are sent and fourteen kept. The working copy is replaced too, so it starts out
  // equal to what the device holds.
  Dispatch(Report({0x92, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(HexBytes(dev.settings.received), "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E");
  EXPECT_EQ(dev.settings.working, dev.settings.received);
  Dispatch(Report({0x62, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
  // Sixteen of the seventeen bytes are stored; byte 16 stays 0.
  EXPECT_EQ(dev.remote[15], 16);
  EXPECT_EQ(dev.remote[16], 0);
  Dispatch(Report({0x60, 0x01, 7, 0x5A}));
  EXPECT_EQ(dev.remote[0], 1);
  // The second byte of the report is an index into the remote table and the third is the learned
  // key, which is also the message's first parameter.
  EXPECT_EQ(dev.remote[7], 0x5A);
  Dispatch(Report({0x60, 0x01, 200, 0x5B}));  // index outside the 30 bytes: only byte 0
  const auto msgs = view.Messages();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].msg, kMsgLearnedKey);
  EXPECT_EQ(msgs[0].wparam, 0x5A);
  EXPECT_TRUE(msgs[0].sent);
}

TEST_F(Dispatcher, PlugMemoryLandsInTheRecordThatHoldsTheAddress) {
  // Address 30 lies inside the record that covers 28 to 55, so the data is stored from 28 and not
  // from 30.
  Dispatch(Report({0x14, 0x00, 30, 3, 0xA1, 0xA2, 0xA3}));  // record 1 starts at 28
  EXPECT_EQ(dev.plugs[28], 0xA1);
  // Scene records are 56 bytes long from 6524. 6524 + 60 falls in the second, which starts at
  // 6580.
  Dispatch(Report({0x14, 0x19, 0x7C + 60, 2, 0xB1, 0xB2}));  // 6524 + 60: scene 1
  EXPECT_EQ(dev.plugs[6524 + 56], 0xB1);
  const auto before = dev.plugs;
  Dispatch(Report({0x14, 0x1A, 0xCC, 2, 1, 2}));  // 6860: over range
  EXPECT_EQ(dev.plugs, before);
  Dispatch(Report({0x14, 0x1A, 0x94, 56, 7, 7, 7}));  // 6804: last scene, clipped at the end
  EXPECT_EQ(dev.plugs[6804], 7);
}

TEST_F(Dispatcher, ZWaveFramesAreAcknowledgedAndHandedOn) {
  RecordingTransport transport(false);
  dev.link.transport = &transport;
  // The dispatcher sends a reply here, so the link needs a connected transport, unlike in the
  // other tests.
  dev.link.connected = true;
  int frames = 0;
  dev.hooks.zwave_frame = [&](std::span<const uint8_t>) { ++frames; };
  // An acknowledgement gets no reply and is not passed to the hook; answering it would make both
  // sides acknowledge each other without end.
  Dispatch(Report({0x12, 0x01, 0x06}));  // a bare acknowledgement
  EXPECT_EQ(frames, 0);
  EXPECT_TRUE(transport.Sent().empty());
  // After 12 comes the length 6, then the frame: start byte 01, length 04, three bytes and the
  // checksum. FF ^ 04 ^ 01 ^ 49 ^ 00 = B3, so the frame is valid.
  Dispatch(Report({0x12, 0x06, 0x01, 0x04, 0x01, 0x49, 0x00, 0xB3}));
  EXPECT_EQ(frames, 1);
  ASSERT_EQ(transport.Sent().size(), 1u);
  // The reply is the same command with one byte, the acknowledgement 06. It has no channel byte,
  // as that belongs to received buffers.
  EXPECT_EQ(HexBytes(transport.Sent()[0].bytes), "12 01 06");
}

}  // namespace
}  // namespace rb482

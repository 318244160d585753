// SPDX-License-Identifier: GPL-3.0-or-later
// Command codes in both directions.
#pragma once

#include <cstdint>

namespace rb482 {

// Host to processor.
enum class Cmd : uint8_t {
  kSelectMode = 0x03,
  kStoreMode = 0x04,
  kLoadMode = 0x05,
  kFactoryMode = 0x06,
  kQueryMode = 0x07,
  kWriteDsp = 0x09,
  kQueryStatus = 0x0E,
  kZWave = 0x12,
  kWritePlugMem = 0x13,
  kReadPlugMem = 0x14,
  kReadBlock = 0x30,
  kWriteBlock = 0x31,
  kEndWriteBlock = 0x32,
  kLearnKey = 0x60,
  kEndLearn = 0x61,
  kReadRemote = 0x62,
  kWriteRemote = 0x63,
  kResetProcessor = 0x68,
  kQueryDspVersion = 0x7E,
  kQueryCmdVersion = 0x7F,
  kQueryModel = 0x80,
  kQueryMcuVersion = 0x81,
  kWriteImage = 0x85,
  kDisconnect = 0x8A,
  kWriteSettings = 0x91,
  kReadSettings = 0x92,
};

// Processor to host.
enum class Ans : uint8_t {
  kModeLoaded = 0x05,
  kFactoryLoaded = 0x06,
  kMode = 0x07,
  kDspAccepted = 0x09,
  // Answers only kWriteDsp, in place of kDspAccepted; the three bytes after it go into the error
  // text.
  kParamError = 0x0A,
  kStatus = 0x0E,
  kZWave = 0x12,
  kPlugMem = 0x14,
  kBlockPiece = 0x30,
  kWriteBlockAck = 0x31,
  kEndWriteBlockAck = 0x32,
  kLearnedKey = 0x60,
  kRemote = 0x62,
  kDspVersion = 0x7E,
  kCmdVersion = 0x7F,
  kModel = 0x80,
  kMcuVersion = 0x81,
  // The one answer listed for a command under another number: kWriteImage is 0x85, and either 0x85
  // or 0x86 answers it.
  kImagePiece = 0x86,
  kSettings = 0x92,
};

inline constexpr uint8_t kUsbReportId = 2;
// The report id and kMaxPayload bytes: 1 + 60.
inline constexpr size_t kUsbReportSize = 61;
inline constexpr size_t kMaxPayload = 60;  // what fits a USB report
// A block piece spends four payload bytes on code, page, offset and count, which leaves 60 - 4 =
// 56 for data.
inline constexpr size_t kMaxPageData = 56;
inline constexpr uint8_t kNetChannel = 0x81;
inline constexpr uint8_t kNetChannelZWave = 0x80;
// Z-Wave Serial API framing.
inline constexpr uint8_t kZWaveSof = 0x01;
// ACK, NAK and CAN arrive as single bytes without length or checksum, so the dispatcher sorts them
// out before it validates a frame.
inline constexpr uint8_t kZWaveAck = 0x06;
inline constexpr uint8_t kZWaveNak = 0x15;
inline constexpr uint8_t kZWaveCan = 0x18;
inline constexpr uint8_t kResetMagic = 0xAA;
inline constexpr uint16_t kUsbVendorId = 0x2010;
inline constexpr uint16_t kUsbProductId = 0x1031;
inline constexpr int kAckTimeoutMs = 2000;

// Unary plus gives the raw byte of a code. It must stay constexpr, since the dispatcher uses it in
// case labels.
constexpr uint8_t operator+(Cmd c) { return static_cast<uint8_t>(c); }
constexpr uint8_t operator+(Ans a) { return static_cast<uint8_t>(a); }

}  // namespace rb482

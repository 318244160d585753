// SPDX-License-Identifier: GPL-3.0-or-later
// The senders every editor uses. Each builds a payload (command byte first) and routes it
// to the open transport by the link state.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "core/link/device.h"

namespace rb482 {

// Stop-and-wait: waits up to `timeout` for the acknowledgement event (consuming it). On
// time-out writes `timeout_text` to the debug output and returns false; the caller sends anyway.
bool AwaitAcknowledgement(Device& dev, const char* timeout_text,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

// Where the answer bookkeeping stood when an operation began to send.
struct AnswerMark {
  uint64_t unanswered = 0;
};
AnswerMark MarkAnswers(const Device& dev);
// Whether every command written since `mark` was answered: waits for the write queue to
// empty and then up to the transport's answer time-out for the answer to the last command.
// False when an answer is missing or the link went down. Only an answer that arrives after
// a command was written counts for it, so an acknowledgement left over from earlier work (a
// read's last answer, the signalled state a connect starts with) never passes for one.
bool AwaitAnswers(Device& dev, const AnswerMark& mark);
// Whether the latest command written was answered: waits up to the transport's answer
// time-out. True at once when nothing is awaited (a recording transport counts nothing).
bool AwaitLastAnswer(Device& dev);

// The 61-byte USB output report of a payload: report id 2, the payload, zeros.
std::array<uint8_t, 61> UsbReport(std::span<const uint8_t> payload);

// Bytes before -1 become the payload (low byte of each, at most 60), sent synchronously.
int SendCommand(Device& dev, std::initializer_list<int> bytes);
// The raw sender: `bytes` already carry the channel byte on the network.
int SendPayload(Device& dev, std::span<const uint8_t> bytes, bool wait);
// Command (0x85 or 0x31), page, offset, length, data (at most 56 bytes).
int WritePage(Device& dev, uint8_t cmd, uint8_t page, uint8_t offset,
              std::span<const uint8_t> data);
// Copies nothing: sends the image bytes [address, address + length) with 0x85.
int WriteImageRange(Device& dev, uint16_t address, uint8_t length);
// 0x09, 0x00, module, parameter, count, words (big-endian); at most 10 words.
int WriteDspWords(Device& dev, uint8_t module, uint8_t param, std::span<const uint32_t> words);
// Copies the words into the record's mirror when the pair has a row, then WriteDspWords.
int StoreDspWords(Device& dev, uint8_t module, uint8_t param, std::span<const uint32_t> words);
// Stores the value in the decoded slot and the mirror, sends one word. False when nothing
// was sent (no row, type 0, or no slot or mirror).
bool SetDspParameter(Device& dev, uint8_t module, uint8_t param, double value);
// Sends -a1, -a2, b0, b1, b2 as five single-precision words.
int WriteBiquad(Device& dev, uint8_t module, uint8_t param, float b0, float b1, float b2, float a1,
                float a2);
// Z-Wave serial-API frame (0x01, length, 0x00, function, data, checksum) through the tunnel.
int SendZWaveFrame(Device& dev, uint8_t function, std::span<const uint8_t> data);
// The bare Z-Wave acknowledgement 0x06.
int SendZWaveAck(Device& dev);
// The bare negative acknowledgement 0x15, for a received frame that failed its checksum.
int SendZWaveNak(Device& dev);

}  // namespace rb482

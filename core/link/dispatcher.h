// SPDX-License-Identifier: GPL-3.0-or-later
// Every payload from the processor goes through DispatchPayload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/link/device.h"

namespace rb482 {

// buf: byte 0 channel byte (report id or 0x81), byte 1 command, arguments from byte 2; its
// size bounds every read. length: 61 on USB, the frame's length byte on the network; only
// 0x7F looks at it. True when the payload answered the latest command written
// (`AnswersCommand`); only such an answer sets the acknowledgement event.
bool DispatchPayload(Device& dev, std::span<const uint8_t> buf, size_t length);

// A Z-Wave Serial API data frame: SOF 0x01, a length of at least 3 that fits the bytes given,
// and the checksum (0xFF XOR length .. last parameter) right.
bool ZWaveFrameValid(std::span<const uint8_t> frame);
// One frame from the plug controller (USB 0x12 answers, network channel 0x80). The control
// bytes ACK, NAK and CAN are ignored; a frame that is not valid is answered with NAK and
// dropped; a valid one is acknowledged and, after the handling delay, given to the hook.
void DispatchZWaveFrame(Device& dev, std::span<const uint8_t> frame);

}  // namespace rb482

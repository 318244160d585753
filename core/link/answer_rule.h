// SPDX-License-Identifier: GPL-3.0-or-later
// Which answer of the processor answers which command: the rule every acknowledgement
// passes before it paces the next send or confirms a write.
#pragma once

#include <cstdint>
#include <span>

namespace rb482 {

// `command`: the written payload without the channel byte (command byte first).
// `answer`: the received payload without the channel byte (answer code first).
// A command whose answer is listed (a query, a read, a DSP write, a block write) is answered
// only by that code, and a read only by the piece it asked for (page and offset). A command
// whose answer is not listed is answered by its own code or by a code that answers no
// listed command. Z-Wave frames and unsolicited reports answer nothing.
bool AnswersCommand(std::span<const uint8_t> command, std::span<const uint8_t> answer);

// Whether a received payload comes on the processor's answer channel: the report id on USB,
// 0x81 (or 0x80 for the plug controller's frames) on the network.
bool OnAnswerChannel(uint8_t channel, bool network);

}  // namespace rb482

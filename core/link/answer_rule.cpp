// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/answer_rule.h"

#include "core/link/commands.h"

namespace rb482 {
namespace {

// The codes that answer a listed command, or none for a command whose answer is left to the
// processor.
struct Expected {
  uint8_t codes[2];
  int count;
  bool same_address;  // the answer repeats the command's page and offset
};

bool ExpectedFor(uint8_t cmd, Expected& e) {
  auto one = [&](Ans a, bool address = false) {
    e = {{+a, 0}, 1, address};
    return true;
  };
  switch (Cmd(cmd)) {
    case Cmd::kLoadMode:
      return one(Ans::kModeLoaded);
    case Cmd::kFactoryMode:
      return one(Ans::kFactoryLoaded);
    case Cmd::kQueryMode:
      return one(Ans::kMode);
    case Cmd::kWriteDsp:
      e = {{+Ans::kDspAccepted, +Ans::kParamError}, 2, false};
      return true;
    case Cmd::kQueryStatus:
      return one(Ans::kStatus);
    case Cmd::kReadPlugMem:
      return one(Ans::kPlugMem, true);
    case Cmd::kReadBlock:
      return one(Ans::kBlockPiece, true);
    case Cmd::kWriteBlock:
      return one(Ans::kWriteBlockAck);
    case Cmd::kEndWriteBlock:
      return one(Ans::kEndWriteBlockAck);
    case Cmd::kLearnKey:
      return one(Ans::kLearnedKey);
    case Cmd::kReadRemote:
      return one(Ans::kRemote);
    case Cmd::kQueryDspVersion:
      return one(Ans::kDspVersion);
    case Cmd::kQueryCmdVersion:
      return one(Ans::kCmdVersion);
    case Cmd::kQueryModel:
      return one(Ans::kModel);
    case Cmd::kQueryMcuVersion:
      return one(Ans::kMcuVersion);
    case Cmd::kWriteImage:
      // The image write is answered with its own code or with the image bytes.
      e = {{+Cmd::kWriteImage, +Ans::kImagePiece}, 2, false};
      return true;
    case Cmd::kReadSettings:
      return one(Ans::kSettings);
    default:
      return false;
  }
}

// Codes that answer some listed command, and the reports that answer none.
bool IsListedAnswer(uint8_t code) {
  switch (Ans(code)) {
    case Ans::kModeLoaded:
    case Ans::kFactoryLoaded:
    case Ans::kMode:
    case Ans::kDspAccepted:
    case Ans::kParamError:
    case Ans::kStatus:
    case Ans::kZWave:
    case Ans::kPlugMem:
    case Ans::kBlockPiece:
    case Ans::kWriteBlockAck:
    case Ans::kEndWriteBlockAck:
    case Ans::kLearnedKey:
    case Ans::kRemote:
    case Ans::kDspVersion:
    case Ans::kCmdVersion:
    case Ans::kModel:
    case Ans::kMcuVersion:
    case Ans::kImagePiece:
    case Ans::kSettings:
      return true;
  }
  return false;
}

}  // namespace

bool AnswersCommand(std::span<const uint8_t> command, std::span<const uint8_t> answer) {
  if (command.empty() || answer.empty()) return false;
  const uint8_t cmd = command[0], code = answer[0];
  // The plug controller speaks on its own: its frames never answer a command of ours.
  if (code == +Ans::kZWave || cmd == +Cmd::kZWave) return false;
  Expected e{};
  if (!ExpectedFor(cmd, e)) return code == cmd || !IsListedAnswer(code);
  bool listed = false;
  for (int i = 0; i < e.count; ++i) listed = listed || e.codes[i] == code;
  if (!listed) return false;
  if (!e.same_address) return true;
  return command.size() >= 3 && answer.size() >= 3 && answer[1] == command[1] &&
         answer[2] == command[2];
}

bool OnAnswerChannel(uint8_t channel, bool network) {
  if (network) return channel == kNetChannel || channel == kNetChannelZWave;
  return channel == kUsbReportId;
}

}  // namespace rb482

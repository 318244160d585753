// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/exchange.h"

#include <chrono>
#include <cstdio>

#include "core/link/commands.h"
#include "core/link/senders.h"

namespace rb482::cli {

bool Answered(Session& s, const Options& opt) {
  // Counted per command written: an acknowledgement left over from earlier work (the
  // signalled state a connect starts with, a read's last answer) never passes for this one.
  return AnsweredSince(s, opt, MarkAnswers(s.dev));
}

bool AnsweredSince(Session& s, const Options& opt, const AnswerMark& mark) {
  if (opt.dry_run) return true;
  const bool answered = AwaitAnswers(s.dev, mark);
  if (!answered) {
    std::fprintf(stderr, "rb482ctl: no answer from the processor\n");
    return false;
  }
  return !s.view.BoxShown();
}

bool Query(Session& s, const Options& opt, uint8_t cmd) {
  SendCommand(s.dev, {cmd, -1});
  return Answered(s, opt);
}

bool QueryIdentity(Session& s, const Options& opt) {
  for (Cmd c :
       {Cmd::kQueryModel, Cmd::kQueryCmdVersion, Cmd::kQueryMcuVersion, Cmd::kQueryDspVersion}) {
    if (!Query(s, opt, +c)) return false;
  }
  return true;
}

}  // namespace rb482::cli

#include "cli/exchange.h"

#include <chrono>
#include <cstdio>

#include "core/link/commands.h"
#include "core/link/senders.h"

namespace rb482::cli {

bool Answered(Session& s, const Options& opt) {
  if (opt.dry_run) return true;
  const bool answered = s.dev.link.ack.Wait(std::chrono::milliseconds(kAckTimeoutMs));
  // The next command waits for this same signal before it goes out.
  if (answered) s.dev.link.ack.Set();
  if (!answered || !s.dev.link.connected) {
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

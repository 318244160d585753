// SPDX-License-Identifier: GPL-3.0-or-later
// push: makes the processor hold a mode file's settings, sending only what differs and
// reading it back.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/diff_text.h"
#include "cli/files.h"
#include "cli/session.h"
#include "core/link/recording_transport.h"
#include "core/model/texts.h"
#include "core/modes/mode_files.h"
#include "core/sync/push.h"

namespace rb482::cli {
namespace {

// Compares a mode file with a connected processor and has the differing records sent. RunPush
// checks the arguments and the file's length before it opens a link, so a bad command line costs
// no connection. It then reads the processor back, fits the file to the model that answered, and
// hands the resulting block to PushBlock, whose result decides the text and the exit status. The
// file cannot be fitted earlier, because the model name comes from the connected device.
int RunPush(const Options& opt, std::span<const std::string> args) {
  for (const std::string& a : args) {
    // A lone "-" has one character, passes this test and is taken as the path.
    if (a.size() > 1 && a[0] == '-') return UsageError("push: unknown option " + a);
  }
  if (args.size() != 1) return UsageError("push needs one mode file");
  if (opt.dry_run && opt.host.empty() && !opt.usb)
    return UsageError("push --dry-run reads the processor: give --host ADDR or --usb too");
  const std::string& path = args[0];
  std::vector<uint8_t> file;
  std::string error;
  if (!ReadModeBytes(path, file, error)) {
    std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
    return kExitUsage;
  }
  // Only a short file is refused here; a longer one goes on to ApplyModeFileBytes, which judges
  // the content.
  if (file.size() < kModeFileSize) {
    std::fprintf(stderr, "rb482ctl: %s holds %zu of the %zu bytes of a mode file\n", path.c_str(),
                 file.size(), kModeFileSize);
    return kExitUsage;
  }
  // The processor is read for real also on a dry run: only the push itself is left out.
  Options link_opt = opt;
  link_opt.dry_run = false;
  Session s(link_opt);
  // The session has already printed the reason. The status is kExitUsage rather than kExitFailed
  // because nothing was pushed yet: the help text gives 2 for a processor that cannot be read.
  if (!s.OpenAndReadBack(link_opt)) return kExitUsage;
  // The file is loaded into a model of its own, so s.dev still mirrors the processor when
  // PushBlock gets both.
  ParamModel meant;
  {
    std::lock_guard lk(s.dev.model_mutex);
    // The file as the editor would load it: the input source fitted to this model.
    if (ApplyModeFileBytes(meant, s.dev.identity.ModelName(), file) != ModeFileCheck::kApplied) {
      std::fprintf(stderr, "rb482ctl: %s is not a mode file of command set %d\n", path.c_str(),
                   kAcceptedCommandSet);
      return kExitUsage;
    }
  }
  // The file's block as it stands (its reserved bytes too), the source fitted.
  const BlockBytes target = meant.block;
  const PushResult r = PushBlock(s.dev, target, {.dry_run = opt.dry_run});
  for (const Difference& d : r.differences) std::printf("%s\n", DiffLine(d).c_str());
  // Tested before dry_run, so a dry run without differences says "nothing sent" instead of "would
  // send 0 records".
  if (r.outcome == PushOutcome::kAlreadyHeld) {
    std::printf("the processor already holds %s: nothing sent\n", path.c_str());
    return kExitOk;
  }
  if (opt.dry_run) {
    std::printf("would send %zu record%s:\n", r.records_sent, r.records_sent == 1 ? "" : "s");
    for (const auto& p : r.payloads) std::printf("%s\n", HexBytes(p).c_str());
    for (const Difference& d : r.unsendable) std::printf("cannot send: %s\n", DiffLine(d).c_str());
    return kExitOk;
  }
  if (r.outcome == PushOutcome::kNoAnswer) {
    std::fprintf(stderr,
                 "rb482ctl: no answer from the processor after %zu record%s were sent; it may "
                 "not hold %s\n",
                 r.records_sent, r.records_sent == 1 ? "" : "s", path.c_str());
    return kExitFailed;
  }
  if (r.outcome == PushOutcome::kDiffers) {
    for (const Difference& d : r.remaining)
      std::printf("still different (file | processor): %s\n", DiffLine(d).c_str());
    // stdout may be buffered while stderr is not: without the flush the summary could appear ahead
    // of the list it sums up.
    std::fflush(stdout);
    std::fprintf(stderr, "rb482ctl: after the push the processor differs from %s in %zu place%s\n",
                 path.c_str(), r.remaining.size(), r.remaining.size() == 1 ? "" : "s");
    return kExitFailed;
  }
  std::printf("sent %zu record%s; read back: the processor holds %s\n", r.records_sent,
              r.records_sent == 1 ? "" : "s", path.c_str());
  return kExitOk;
}

constexpr Verb kVerbs[] = {
    {"push", "[--host ADDR | --usb] push FILE.mode [--dry-run]",
     "Makes the processor hold the file's settings: reads the processor, prints the\n"
     "differences (as diff does), sends only the records that differ, reads the changed\n"
     "pieces back and compares. Exit status 0 only when the processor holds the file's\n"
     "settings, 1 when a write was lost or went unanswered (naming what differs), 2 on\n"
     "trouble (usage, a file or processor that cannot be read). --dry-run prints the\n"
     "differences and the payloads without sending them.",
     RunPush},
};

}  // namespace

std::span<const Verb> PushVerbs() { return kVerbs; }

}  // namespace rb482::cli

// SPDX-License-Identifier: GPL-3.0-or-later
// Verbs on whole parameter sets: mode files, machine modes and the remote data.
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/errors.h"
#include "cli/files.h"
#include "cli/json.h"
#include "cli/session.h"
#include "core/catalogue/block_check.h"
#include "core/link/senders.h"
#include "core/link/sync.h"
#include "core/model/atomic_file.h"
#include "core/model/texts.h"
#include "core/modes/machine_modes.h"
#include "core/modes/mode_files.h"
#include "core/remote/remote_core.h"

namespace rb482::cli {
namespace {

// "--out FILE" as the only arguments.
bool OutPath(std::span<const std::string> args, std::string& path) {
  // Anything but exactly these two arguments is refused, an empty file name included, and path is
  // then left unchanged.
  if (args.size() != 2 || args[0] != "--out" || args[1].empty()) return false;
  path = args[1];
  return true;
}

// A local input file, read before anything is connected: false, with a message naming the
// reason, when it is missing, not a regular file (a FIFO would block, a folder or a device
// is no file to load) or unreadable.
bool ReadInput(const std::string& path, size_t max_bytes, std::vector<uint8_t>& out) {
  int err = 0;
  auto bytes = ReadFileHead(path, max_bytes, &err);
  if (bytes) {
    out = std::move(*bytes);
    return true;
  }
  // The two expected causes get fixed wording and are tested first; kErrNotRegularFile is the
  // project's own code, so strerror is left for the remaining errors.
  const std::string why = err == ENOENT               ? "no such file"
                          : err == kErrNotRegularFile ? "not a regular file"
                                                      : std::strerror(err);
  std::fprintf(stderr, "rb482ctl: %s: %s\n", path.c_str(), why.c_str());
  return false;
}

// The processor is read back completely before any output is made. A real path then goes to
// WriteModeFile, while "-" builds the file in memory and sends it to stdout.
int RunRead(const Options& opt, std::span<const std::string> args) {
  std::string path;
  if (!OutPath(args, path)) return UsageError("read needs --out FILE.mode");
  if (!RequireProcessor(opt, "read")) return kExitUsage;
  Session s(opt);
  if (!s.OpenAndReadBack(opt)) return kExitFailed;
  if (path == "-") {
    std::string error;
    std::array<uint8_t, kModeFileSize> file;
    {
      // Identity, block and image are read under one lock, so the file cannot mix two states of
      // the model. Writing it out happens after the lock is released.
      std::lock_guard lk(s.dev.model_mutex);
      file = BuildModeFile(s.dev.identity, s.dev.param.block, s.dev.param.image);
    }
    if (!WriteOutput(path, file, error)) {
      std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
      return kExitFailed;
    }
  } else if (!WriteModeFile(s.dev, path)) {
    return kExitFailed;
  }
  // For "-" stdout already holds the mode file, so this line must not go there as well.
  std::fprintf(path == "-" ? stderr : stdout, "%s: %s, mode %s\n",
               path == "-" ? "standard output" : path.c_str(), s.dev.identity.ModelName().c_str(),
               ModeName(s.dev.current_mode).c_str());
  return kExitOk;
}

// The order is: check the file, open the session, fit the file to the model, send everything, look
// for missing parts, and store it as a machine mode if the file name asks for one. A failure at
// any step returns before the next, so a partly received write is never followed by the store.
int RunWrite(const Options& opt, std::span<const std::string> args) {
  if (args.size() != 1 || args[0].empty()) return UsageError("write needs FILE.mode");
  const std::string& path = args[0];
  std::vector<uint8_t> file;
  if (!ReadInput(path, kModeFileReadLimit, file)) return kExitFailed;
  // Size, version and body are checked before anything is sent.
  if (const ModeFileCheck c = CheckModeFileBytes(file); c != ModeFileCheck::kApplied) {
    std::fprintf(stderr, "rb482ctl: %s\n", ModeFileRefusalLine(path, c).c_str());
    return kExitFailed;
  }
  // The block lies directly behind the identity header. The span has a fixed length and checks
  // nothing itself, so this must stay below the check that has already turned away files of the
  // wrong size.
  if (const auto bad = FirstBadRecord(
          std::span<const uint8_t, kBlockSize>(file.data() + kIdentitySize, kBlockSize))) {
    std::fprintf(stderr, "rb482ctl: %s: %s\n", path.c_str(), BadRecordText(kEnglish, *bad).c_str());
    return kExitFailed;
  }
  // The file has passed its own checks by now, so a bad one is reported without a connection being
  // opened.
  Session s(opt);
  if (!s.Open(opt)) return kExitFailed;
  // The processor's identity names the model the file is fitted to. A dry run has no
  // processor to ask.
  if (!opt.dry_run && !s.ReadBack()) return kExitFailed;
  ModeFileCheck check;
  {
    // The file is applied to the shared parameters under the lock, using the model name that the
    // read-back has just filled in. This can still refuse the file, and nothing of it has been
    // sent at that point.
    std::lock_guard lk(s.dev.model_mutex);
    check = ApplyModeFileBytes(s.dev.param, s.dev.identity.ModelName(), file);
  }
  if (check != ModeFileCheck::kApplied) {
    std::fprintf(stderr, "rb482ctl: %s\n", ModeFileRefusalLine(path, check).c_str());
    return kExitFailed;
  }
  StopSignal stop;
  // Called directly and not on a thread of its own, so the transfer has ended when it returns.
  // Nothing in this verb raises the stop signal.
  SynchronizeWriteThreadProc(s.dev, SyncTiming{}, stop);
  std::vector<size_t> missing;
  {
    // The list is copied under the lock, and the messages below are then built from the copy.
    std::lock_guard lk(s.dev.model_mutex);
    missing = s.dev.write_missing;
  }
  // Each piece had one more try: what is still missing did not reach the processor.
  if (!opt.dry_run && missing.size() > kBlockPieces) {
    // A list longer than the block's own number of pieces is reported as no answer at all. A
    // shorter one is treated below as a partial write and its parts are named.
    std::fprintf(stderr, "rb482ctl: no answer from the processor: the write did not reach it\n");
    return kExitFailed;
  }
  if (!opt.dry_run && !missing.empty()) {
    std::fprintf(
        stderr, "rb482ctl: the write is incomplete, %zu part%s did not reach the processor: %s\n",
        missing.size(), missing.size() == 1 ? "" : "s", DescribeWriteMissing(missing).c_str());
    return kExitFailed;
  }
  // The mark is set after the block has gone out and before the store, and TookIt is asked after
  // both. RunMode and RunRemote keep the same order: mark, send, ask.
  s.MarkSends();
  s.dev.designated_mode = DesignatedModeFromPath(path);
  // A negative value means that the file name designates no mode. The copy is taken before the
  // store, so the messages below do not depend on what the store leaves in the field.
  const int designated = s.dev.designated_mode;
  // The store is sent only to a processor with the accepted command set. A dry run has read no
  // identity to compare, so it passes without that test.
  if (opt.dry_run || s.dev.identity.CommandSetVersion() == kAcceptedCommandSet) {
    StoreIntoDesignatedMode(s.dev);
  }
  if (!s.TookIt()) return kExitFailed;
  if (opt.dry_run && designated >= 0)
    std::printf("would send %s and store it as %s\n", path.c_str(), ModeName(designated).c_str());
  else if (opt.dry_run)
    std::printf("would send %s\n", path.c_str());
  else if (designated >= 0)
    std::printf("%s written and stored as %s\n", path.c_str(), ModeName(designated).c_str());
  else
    std::printf("%s written\n", path.c_str());
  return kExitOk;
}

// Save sends its command and returns once it is answered. Load and reset change the working
// parameters, so they also wait until the processor's new state has been read back.
int RunMode(const Options& opt, std::span<const std::string> args) {
  long n = 0;
  if (args.size() != 2 || (args[0] != "load" && args[0] != "save" && args[0] != "reset"))
    return UsageError("mode needs load|save|reset N");
  if (!ParseInt(args[1], n) || n < 1 || n > kModeCount)
    return UsageError("N must be 1 to 4: " + args[1]);
  // The user counts modes from 1 and the code from 0: "mode save 3" works on mode 2, which
  // ModeName turns back into text for the messages.
  const int mode = int(n) - 1;
  Session s(opt);
  if (!s.Open(opt)) return kExitFailed;
  // As read and write do: a processor of another command set is refused before anything
  // is stored or loaded.
  if (!opt.dry_run && !s.ReadBack()) return kExitFailed;
  s.MarkSends();
  if (args[0] == "save") {
    SaveMachineMode(s.dev, mode);
    if (!s.TookIt()) return kExitFailed;
    if (opt.json)
      PrintJson(JsonObject().Bool("ok", true).Str("action", "save").Str("mode", ModeName(mode)));
    else if (opt.dry_run)
      std::printf("would send save %s\n", ModeName(mode).c_str());
    else
      std::printf("stored into %s\n", ModeName(mode).c_str());
    return kExitOk;
  }
  // The read-back is announced before the command goes out. The processor may answer at once, and
  // the wait further down must not begin with a read-back that nobody was expecting.
  s.view.ExpectReadBack();
  if (args[0] == "load") {
    LoadMachineMode(s.dev, mode);
  } else {
    ResetMachineMode(s.dev, mode);
  }
  // A dry run stops here, because there is no processor to answer and the waits below would have
  // nothing to wait for.
  if (opt.dry_run) {
    if (!opt.json) std::printf("would send %s %s\n", args[0].c_str(), ModeName(mode).c_str());
    return kExitOk;
  }
  // The processor answers when the mode is active, which starts the read-back.
  if (!s.TookIt()) return kExitFailed;
  // The order matters: TookIt first settles that the command was answered, and only then is the
  // read-back that follows from it waited for and checked for completeness.
  if (!s.ReadBackComplete(s.view.WaitForReadBack())) return kExitFailed;
  // The mode reported is the one held after the read-back, not the number from the command line.
  if (opt.json)
    PrintJson(JsonObject()
                  .Bool("ok", true)
                  .Str("action", args[0])
                  .Str("mode", ModeName(s.dev.current_mode)));
  else
    std::printf("%s %s\n", args[0] == "load" ? "loaded" : "factory content in",
                ModeName(s.dev.current_mode).c_str());
  return kExitOk;
}

// Get and put share one session path. Put reads and parses its file before connecting; get takes
// its data from the read-back and writes it out afterwards.
int RunRemote(const Options& opt, std::span<const std::string> args) {
  if (args.empty() || (args[0] != "get" && args[0] != "put"))
    return UsageError("remote needs get --out FILE.remo or put FILE.remo");
  const bool get = args[0] == "get";
  std::string path;
  // subspan(1) drops the word "get", so OutPath sees just the "--out FILE" pair it expects.
  if (get && !OutPath(args.subspan(1), path)) return UsageError("remote get needs --out FILE.remo");
  if (!get) {
    if (args.size() != 2 || args[1].empty()) return UsageError("remote put needs FILE.remo");
    path = args[1];
  }
  // Get has nothing to save without a processor. Put is not held to this, so it can also run dry.
  if (get && !RequireProcessor(opt, "remote get")) return kExitUsage;
  RemoteData data{};
  if (!get) {
    std::vector<uint8_t> bytes;
    // One byte more than a remote file holds, to see that a file is too long.
    if (!ReadInput(path, kRemoteSize + 1, bytes)) return kExitFailed;
    const auto parsed = ParseRemoteFile(bytes);
    if (!parsed) {
      std::fprintf(stderr, "rb482ctl: %s: a remote file holds exactly %zu bytes, not %zu\n",
                   path.c_str(), kRemoteSize,
                   bytes.size() > kRemoteSize ? kRemoteSize + 1 : bytes.size());
      return kExitFailed;
    }
    data = *parsed;
  }
  Session s(opt);
  if (!s.Open(opt)) return kExitFailed;
  // Get needs the read-back for its data. Put needs it as RunMode does, so that a processor of
  // another command set is refused before anything is sent.
  if (!opt.dry_run && !s.ReadBack()) return kExitFailed;
  if (get) {
    {
      std::lock_guard lk(s.dev.model_mutex);
      data = s.dev.remote;
    }
  }
  // With "-" the data is the only output and no summary is printed, so the stream can be piped on
  // as it is.
  if (get && path == "-") {
    std::string error;
    if (!WriteOutput(path, data, error)) {
      std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
      return kExitFailed;
    }
    return kExitOk;
  }
  if (get) {
    // WriteRemoteFile returns 0 on success and otherwise an error code, which is handed on for the
    // message.
    if (const int err = WriteRemoteFile(path, data); err != 0) {
      ShowCantWriteFile(&s.view, err, path);
      return kExitFailed;
    }
    std::printf("%zu bytes of remote data written to %s\n", data.size(), path.c_str());
    return kExitOk;
  }
  {
    // SendRemoteData is given only the device, so the data has to be in the model first. The
    // braces release the mutex before that call.
    std::lock_guard lk(s.dev.model_mutex);
    s.dev.remote = data;
  }
  s.MarkSends();
  SendRemoteData(s.dev);
  if (!s.TookIt()) return kExitFailed;
  if (!opt.dry_run) std::printf("remote data from %s sent\n", path.c_str());
  return kExitOk;
}

constexpr Verb kVerbs[] = {
    {"read", "[--host ADDR | --usb] read --out FILE.mode",
     "Reads everything from the processor and saves it as a mode file (the header carries\n"
     "the processor's identity). Every part of the read is checked: a part that does not\n"
     "arrive is asked for once more, and when it is still missing the verb exits with\n"
     "status 1 naming what was lost and leaves an existing FILE as it was.",
     RunRead},
    {"write", "[--dry-run | --host ADDR | --usb] write FILE.mode",
     "Loads a mode file into the processor: the input source is fitted to the connected\n"
     "model, the whole block is written, and a file named M1..M4 (for example\n"
     "\"M3 party.mode\") is also stored as that machine mode. Only a complete regular file\n"
     "of 3970 bytes is loaded. A file of another command\n"
     "set is refused with exit status 1.",
     RunWrite},
    {"mode", "[--dry-run | --host ADDR | --usb] mode load|save|reset N",
     "Machine mode N (1..4): load it into the working parameters, store the working\n"
     "parameters into it, or restore its factory content. The processor is read first and\n"
     "refused when it speaks another command set; load and reset wait for its read-back.\n"
     "Exit status 1 with \"no answer from the processor\" when a command is not answered.",
     RunMode},
    {"remote", "[--host ADDR | --usb] remote get --out FILE.remo | remote put FILE.remo",
     "get: saves 30 bytes of remote-control data to FILE. The processor returns bytes 0..15\n"
     "(answer 0x62); bytes 16..29 are not returned and are saved as zeros.\n"
     "put: sends the 30 bytes of FILE to the processor (0x63); a file of any other size is\n"
     "refused with exit status 1.",
     RunRemote},
};

}  // namespace

// The table is static, so the span stays valid after the return.
std::span<const Verb> ModeVerbs() { return kVerbs; }

}  // namespace rb482::cli

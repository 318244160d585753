// Verbs on whole parameter sets: mode files, machine modes and the remote data.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "cli/cli.h"
#include "cli/files.h"
#include "cli/session.h"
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
  if (args.size() != 2 || args[0] != "--out" || args[1].empty()) return false;
  path = args[1];
  return true;
}

// Whether the processor took everything sent so far: the last command is acknowledged and
// the link is still there. The acknowledgement is signalled again for the disconnect
// notice that follows. A dry run has nobody to answer.
bool ProcessorTookIt(Session& s, const Options& opt) {
  if (opt.dry_run) return true;
  const bool acked = AwaitAcknowledgement(s.dev, "rb482ctl: last command not acknowledged\n");
  if (acked) s.dev.link.ack.Set();
  if (acked && s.dev.link.connected) return true;
  std::fprintf(stderr, "rb482ctl: the processor went away before it took everything\n");
  return false;
}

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
  std::fprintf(path == "-" ? stderr : stdout, "%s: %s, mode %s\n",
               path == "-" ? "standard output" : path.c_str(), s.dev.identity.ModelName().c_str(),
               ModeName(s.dev.current_mode).c_str());
  return kExitOk;
}

int RunWrite(const Options& opt, std::span<const std::string> args) {
  if (args.size() != 1 || args[0].empty()) return UsageError("write needs FILE.mode");
  const std::string& path = args[0];
  Session s(opt);
  if (!s.Open(opt)) return kExitFailed;
  // The processor's identity names the model the file is clamped for, and its block keeps
  // whatever a short file does not reach. A dry run has no processor to ask.
  if (!opt.dry_run && !s.ReadBack()) return kExitFailed;
  if (!ReadModeFile(s.dev, path)) {
    std::fprintf(stderr, "rb482ctl: Mode file version not support!\n");
    return kExitFailed;
  }
  StopSignal stop;
  SynchronizeWriteThreadProc(s.dev, SyncTiming{}, stop);
  s.dev.designated_mode = DesignatedModeFromPath(path);
  const int designated = s.dev.designated_mode;
  if (opt.dry_run || s.dev.identity.CommandSetVersion() == kAcceptedCommandSet) {
    StoreIntoDesignatedMode(s.dev);
  }
  if (!ProcessorTookIt(s, opt)) return kExitFailed;
  if (designated >= 0)
    std::printf("%s written and stored as %s\n", path.c_str(), ModeName(designated).c_str());
  else
    std::printf("%s written\n", path.c_str());
  return kExitOk;
}

int RunMode(const Options& opt, std::span<const std::string> args) {
  long n = 0;
  if (args.size() != 2 || (args[0] != "load" && args[0] != "save" && args[0] != "reset"))
    return UsageError("mode needs load|save|reset N");
  if (!ParseInt(args[1], n) || n < 1 || n > kModeCount)
    return UsageError("N must be 1 to 4: " + args[1]);
  const int mode = int(n) - 1;
  Session s(opt);
  if (!s.Open(opt)) return kExitFailed;
  if (args[0] == "save") {
    SaveMachineMode(s.dev, mode);
    if (!ProcessorTookIt(s, opt)) return kExitFailed;
    std::printf("stored into %s\n", ModeName(mode).c_str());
    return kExitOk;
  }
  s.view.ExpectReadBack();
  if (args[0] == "load") {
    LoadMachineMode(s.dev, mode);
  } else {
    ResetMachineMode(s.dev, mode);
  }
  if (opt.dry_run) return kExitOk;
  // The processor answers when the mode is active, which starts the read-back.
  if (!s.view.WaitForReadBack()) {
    std::fprintf(stderr, "rb482ctl: the processor did not confirm the mode change\n");
    return kExitFailed;
  }
  s.workers.Join();
  std::printf("%s %s\n", args[0] == "load" ? "loaded" : "factory content in",
              ModeName(s.dev.current_mode).c_str());
  return kExitOk;
}

int RunRemote(const Options& opt, std::span<const std::string> args) {
  if (args.empty() || (args[0] != "get" && args[0] != "put"))
    return UsageError("remote needs get --out FILE.remo or put FILE.remo");
  const bool get = args[0] == "get";
  std::string path;
  if (get && !OutPath(args.subspan(1), path)) return UsageError("remote get needs --out FILE.remo");
  if (!get) {
    if (args.size() != 2 || args[1].empty()) return UsageError("remote put needs FILE.remo");
    path = args[1];
  }
  if (get && !RequireProcessor(opt, "remote get")) return kExitUsage;
  Session s(opt);
  if (!s.Open(opt)) return kExitFailed;
  // The full read fetches the processor's remote data; a short file keeps the rest of it.
  if (!opt.dry_run && !s.ReadBack()) return kExitFailed;
  RemoteData data;
  {
    std::lock_guard lk(s.dev.model_mutex);
    data = s.dev.remote;
  }
  if (get && path == "-") {
    std::string error;
    if (!WriteOutput(path, data, error)) {
      std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
      return kExitFailed;
    }
    return kExitOk;
  }
  if (get) {
    if (const int err = WriteRemoteFile(path, data); err != 0) {
      ShowCantWriteFile(&s.view, err, path);
      return kExitFailed;
    }
    std::printf("%zu bytes of remote data written to %s\n", data.size(), path.c_str());
    return kExitOk;
  }
  if (!ReadRemoteFile(path, data)) {
    std::fprintf(stderr, "rb482ctl: cannot read %s\n", path.c_str());
    return kExitFailed;
  }
  {
    std::lock_guard lk(s.dev.model_mutex);
    s.dev.remote = data;
  }
  SendRemoteData(s.dev);
  if (!ProcessorTookIt(s, opt)) return kExitFailed;
  if (!opt.dry_run) std::printf("remote data from %s sent\n", path.c_str());
  return kExitOk;
}

constexpr Verb kVerbs[] = {
    {"read", "[--host ADDR | --usb] read --out FILE.mode",
     "Reads everything from the processor and saves it as a mode file (the header carries\n"
     "the processor's identity). An existing file is replaced only once the new one is\n"
     "complete.",
     RunRead},
    {"write", "[--dry-run | --host ADDR | --usb] write FILE.mode",
     "Loads a mode file into the processor: the input source is fitted to the connected\n"
     "model, the whole block is written, and a file named M1..M4 (for example\n"
     "\"M3 party.mode\") is also stored as that machine mode. A file of another command\n"
     "set is refused with exit status 1.",
     RunWrite},
    {"mode", "[--dry-run | --host ADDR | --usb] mode load|save|reset N",
     "Machine mode N (1..4): load it into the working parameters, store the working\n"
     "parameters into it, or restore its factory content. Load and reset wait for the\n"
     "processor's read-back.",
     RunMode},
    {"remote", "[--host ADDR | --usb] remote get --out FILE.remo | remote put FILE.remo",
     "Saves the processor's 30 bytes of remote-control data to FILE, or sends FILE's bytes\n"
     "to the processor (a file shorter than 30 bytes replaces only what it holds).",
     RunRemote},
};

}  // namespace

std::span<const Verb> ModeVerbs() { return kVerbs; }

}  // namespace rb482::cli

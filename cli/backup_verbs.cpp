// SPDX-License-Identifier: GPL-3.0-or-later
// backup DIR / restore DIR: the four machine modes and the working settings of a processor
// as mode files in a folder, with a manifest; restore pushes them back (only what differs
// is sent) and reads every one back to verify it.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/errors.h"
#include "cli/json.h"
#include "cli/session.h"
#include "core/link/sync.h"
#include "core/model/atomic_file.h"
#include "core/model/texts.h"
#include "core/model/version.h"
#include "core/modes/machine_modes.h"
#include "core/modes/mode_files.h"
#include "core/sync/push.h"

namespace rb482::cli {
namespace {

// Copies a processor's modes and working settings to a folder of mode files and puts such a folder
// back. A stored mode is reached only by way of the working settings: backup loads each mode,
// waits for its read-back and saves what the mirror then holds, while restore pushes each file
// into the working settings and stores them. Both verbs therefore overwrite the working settings
// as they go, and both later load the mode that was current and push the saved settings over it.
// The mirror in s.dev.param is read under model_mutex throughout.
constexpr const char* kManifest = "manifest.json";
constexpr const char* kCurrentFile = "current.mode";

// Modes count from 0 here and from 1 in names, so mode 0 gives M1.mode.
std::string ModeFileName(int mode) { return ModeName(mode) + ".mode"; }

int Failed(const std::string& message) {
  std::fprintf(stderr, "rb482ctl: %s\n", message.c_str());
  return kExitFailed;
}

// Built from the mirror, not by asking the processor, so it is only as fresh as the last completed
// read-back. One lock covers the identity and the settings, so the two belong together.
std::array<uint8_t, kModeFileSize> CurrentFile(Session& s) {
  std::lock_guard lk(s.dev.model_mutex);
  return BuildModeFile(s.dev.identity, s.dev.param.block, s.dev.param.image);
}

// Returns a copy, so callers can compare it after the lock is gone and after later loads have
// changed the mirror.
std::array<uint8_t, kBlockSize> Block(Session& s) {
  std::lock_guard lk(s.dev.model_mutex);
  return s.dev.param.block;
}

// Machine mode n into the working settings, and the read-back its answer starts.
bool LoadMode(Session& s, int mode) {
  // Set up before the load goes out, so that the read-back cannot begin while nobody expects it.
  // If the load itself is not taken, the return below stops there and does not wait for a
  // read-back.
  s.view.ExpectReadBack();
  s.MarkSends();
  LoadMachineMode(s.dev, mode);
  return s.TookIt() && s.ReadBackComplete(s.view.WaitForReadBack());
}

// The processor made to hold a mode file's content: only what differs from the mirror (which
// holds what the processor does) is sent, then read back and compared. False, with the
// reason, when it does not hold it afterwards.
bool Push(Session& s, const std::vector<uint8_t>& file, const std::string& what) {
  std::array<uint8_t, kBlockSize> target;
  {
    // The file is applied to a copy of the model. The mirror has to stay as it is, because
    // PushBlock works out what to send from the difference between it and the target. The lock
    // ends with this block, before the push talks to the processor.
    std::lock_guard lk(s.dev.model_mutex);
    ParamModel fitted = s.dev.param;
    ApplyModeFileBytes(fitted, s.dev.identity.ModelName(), file);
    target = fitted.block;
  }
  const PushResult r = PushBlock(s.dev, target);
  if (r.Held()) return true;
  // Only kDiffers has places to count, such as "differs in 3 places"; every other outcome that did
  // not hold is reported as no answer.
  std::fprintf(stderr, "rb482ctl: %s: %s\n", what.c_str(),
               r.outcome == PushOutcome::kDiffers
                   ? Format("the processor's read-back differs in %zu place%s", r.remaining.size(),
                            r.remaining.size() == 1 ? "" : "s")
                         .c_str()
                   : "no answer from the processor");
  return false;
}

// Prints its own reason, so callers only need to return the exit status.
bool Save(const std::string& path, std::span<const uint8_t> bytes) {
  if (const int err = WriteFileAtomic(path, bytes); err != 0) {
    std::fprintf(stderr, "rb482ctl: %s\n", CannotWriteText(err, path).c_str());
    return false;
  }
  return true;
}

// The time is UTC, which the closing Z states. With a four-digit year the text has 20 characters,
// well within the buffer.
std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

int RunBackup(const Options& opt, std::span<const std::string> args) {
  if (args.size() != 1 || args[0].empty()) return UsageError("backup needs DIR");
  if (!RequireProcessor(opt, "backup")) return kExitUsage;
  const std::string dir = args[0];
  std::error_code ec;
  // A folder that already exists is no error; files of the same names in it are replaced. This
  // comes before the session opens, so a bad path fails without touching the processor.
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir))
    return Failed("cannot make the folder " + dir + (ec ? ": " + ec.message() : ""));
  Session s(opt);
  if (!s.OpenAndReadBack(opt)) return kExitFailed;
  const int was = s.dev.current_mode.load();
  // Must be taken before the first LoadMode, which replaces the working settings and with them any
  // changes not stored in a mode.
  const auto current = CurrentFile(s);
  const auto current_block = Block(s);
  if (!Save(dir + "/" + kCurrentFile, current)) return kExitFailed;
  // The entries are already quoted JSON strings, because JsonArray and Raw build the manifest's
  // list from them.
  std::vector<std::string> files{JsonString(kCurrentFile)};
  for (int m = 0; m < kModeCount; ++m) {
    if (!LoadMode(s, m)) return Failed("could not read " + ModeName(m));
    if (!Save(dir + "/" + ModeFileName(m), CurrentFile(s))) return kExitFailed;
    files.push_back(JsonString(ModeFileName(m)));
  }
  // Back to where the processor was: its mode, and working settings that had not been
  // stored into it.
  if (!LoadMode(s, was)) return Failed("could not load " + ModeName(was) + " again");
  // Loading the mode again is enough when nothing was unsaved; the push is needed only if the
  // block now differs from the one taken at the start.
  if (Block(s) != current_block &&
      !Push(s, std::vector<uint8_t>(current.begin(), current.end()), "the working settings"))
    return Failed("could not put the working settings back");
  std::string model, mcu, dsp;
  int version;
  {
    std::lock_guard lk(s.dev.model_mutex);
    model = s.dev.identity.ModelName();
    mcu = s.dev.identity.McuVersion();
    dsp = s.dev.identity.DspVersion();
    version = s.dev.identity.CommandSetVersion();
  }
  const std::string manifest = JsonObject()
                                   .Str("model", model)
                                   .Num("command_set", version)
                                   .Str("mcu", mcu)
                                   .Str("dsp", dsp)
                                   .Str("date", Now())
                                   .Str("program", std::string("rb482ctl ") + kProgramVersion)
                                   .Str("current_mode", ModeName(was))
                                   .Raw("files", JsonArray(files))
                                   .Text() +
                               "\n";
  // Written last, so a backup into a new folder that stops early has no manifest, and ReadBackup
  // refuses it.
  if (!Save(dir + "/" + kManifest,
            std::span(reinterpret_cast<const uint8_t*>(manifest.data()), manifest.size())))
    return kExitFailed;
  if (opt.json)
    PrintJson(JsonObject()
                  .Bool("ok", true)
                  .Str("dir", dir)
                  .Str("model", model)
                  .Str("current_mode", ModeName(was))
                  .Raw("files", JsonArray(files)));
  else
    std::printf("%s: %s, M1..M4 and the working settings (%s) saved\n", dir.c_str(), model.c_str(),
                ModeName(was).c_str());
  return kExitOk;
}

// The files of a backup, read and checked before anything is sent.
struct Backup {
  std::array<std::vector<uint8_t>, kModeCount> modes;
  std::vector<uint8_t> current;
  std::string model;
  // Counted from 0, so M1 is 0. It stays 0 when the manifest names no mode.
  int current_mode = 0;
};

bool ReadBackupFile(const std::string& path, std::vector<uint8_t>& out, std::string& model) {
  int err = 0;
  // One byte more than a mode file is asked for, so that a file that is too long does not come out
  // looking like one of the right size.
  auto bytes = ReadFileHead(path, kModeFileSize + 1, &err);
  if (!bytes) {
    std::fprintf(stderr, "rb482ctl: %s: %s\n", path.c_str(),
                 err == ENOENT ? "no such file" : std::strerror(err));
    return false;
  }
  if (CheckModeFileBytes(*bytes) != ModeFileCheck::kApplied) {
    std::fprintf(stderr, "rb482ctl: %s\n", NotAModeFileText(path).c_str());
    return false;
  }
  Identity id;
  // A mode file begins with the identity of its processor, which gives the model name without any
  // connection.
  std::copy_n(bytes->begin(), kIdentitySize, id.bytes.begin());
  model = id.ModelName();
  // Moved only after the model has been taken from the bytes, and only for a file that passed the
  // check.
  out = std::move(*bytes);
  return true;
}

bool ReadBackup(const std::string& dir, Backup& b) {
  std::vector<uint8_t> manifest;
  std::string model;
  int err = 0;
  auto text = ReadFileHead(dir + "/" + kManifest, 1 << 16, &err);
  if (!text) {
    std::fprintf(stderr, "rb482ctl: %s has no %s: not a backup folder\n", dir.c_str(), kManifest);
    return false;
  }
  // Our own manifest: the mode that was current is "current_mode":"Mn".
  const std::string m(text->begin(), text->end());
  // The text searched for is 17 characters long, so the mode's digit is at offset 17 from the
  // match: for M3, '3' - '1' gives mode 2. The match is exact, without spaces, as RunBackup writes
  // it. ClampMode keeps any other character from giving a mode out of range.
  const size_t at = m.find("\"current_mode\":\"M");
  if (at != std::string::npos) b.current_mode = ClampMode(m[at + 17] - '1');
  for (int i = 0; i < kModeCount; ++i) {
    if (!ReadBackupFile(dir + "/" + ModeFileName(i), b.modes[size_t(i)], model)) return false;
    if (i == 0) b.model = model;
  }
  return ReadBackupFile(dir + "/" + kCurrentFile, b.current, model);
}

int RunRestore(const Options& opt, std::span<const std::string> args) {
  if (args.size() != 1 || args[0].empty()) return UsageError("restore needs DIR");
  if (!RequireProcessor(opt, "restore")) return kExitUsage;
  const std::string dir = args[0];
  Backup b;
  // All the files are read before the session opens, so a missing or damaged one leaves the
  // processor untouched.
  if (!ReadBackup(dir, b)) return kExitFailed;
  Session s(opt);
  if (!s.OpenAndReadBack(opt)) return kExitFailed;
  std::string model;
  {
    std::lock_guard lk(s.dev.model_mutex);
    model = s.dev.identity.ModelName();
  }
  // The models are compared only when both names are known; an empty name on either side does not
  // stop the restore.
  if (!b.model.empty() && !model.empty() && b.model != model)
    return Failed("the backup is of a " + b.model + ", the processor is a " + model);
  std::array<std::array<uint8_t, kBlockSize>, kModeCount> expected{};
  for (int m = 0; m < kModeCount; ++m) {
    if (!Push(s, b.modes[size_t(m)], ModeName(m))) return kExitFailed;
    // Chooses the mode the store below writes to, so it has to be set first. MarkSends then makes
    // TookIt answer for this store and not for the push before it.
    s.dev.designated_mode = m;
    s.MarkSends();
    StoreIntoDesignatedMode(s.dev);
    if (!s.TookIt()) return Failed("storing " + ModeName(m) + " was not answered");
    // Keeps the block as the processor held it after the push, not the file's raw bytes, since
    // Push fits a file to the connected model first.
    expected[size_t(m)] = Block(s);
  }
  // Verify: each mode loaded and read back holds what its file holds.
  std::vector<std::string> differing;
  // A separate pass after all the stores, so a store that disturbed another mode shows up too.
  // Differences are collected rather than returned at once, so that every differing mode is named
  // and the working settings are still put back.
  for (int m = 0; m < kModeCount; ++m) {
    if (!LoadMode(s, m)) return Failed("could not read " + ModeName(m) + " back");
    if (Block(s) != expected[size_t(m)]) differing.push_back(ModeName(m));
  }
  // The working settings last, over the mode that was current.
  if (!LoadMode(s, b.current_mode)) return Failed("could not load " + ModeName(b.current_mode));
  if (!Push(s, b.current, "the working settings")) return kExitFailed;
  // Reported only now, with the working settings in place. If M2 and M4 differ, the list reads
  // "M2, M4".
  if (!differing.empty()) {
    std::string list;
    for (const std::string& d : differing) list += (list.empty() ? "" : ", ") + d;
    return Failed("restored, but the processor's read-back differs from the files: " + list);
  }
  if (opt.json)
    PrintJson(JsonObject()
                  .Bool("ok", true)
                  .Str("dir", dir)
                  .Str("current_mode", ModeName(b.current_mode))
                  .Bool("verified", true));
  else
    std::printf("%s restored: M1..M4 and the working settings (%s), verified\n", dir.c_str(),
                ModeName(b.current_mode).c_str());
  return kExitOk;
}

constexpr Verb kVerbs[] = {
    {"backup", "[--host ADDR | --usb] backup DIR",
     "Saves the processor into DIR (made when missing): current.mode (the working settings),\n"
     "M1.mode .. M4.mode (each machine mode, loaded and read in turn) and manifest.json\n"
     "(model, versions, date, the current mode). Afterwards the processor is left as it was:\n"
     "its mode loaded again and unsaved working settings written back.",
     RunBackup},
    {"restore", "[--host ADDR | --usb] restore DIR",
     "Puts a backup back: every file is checked first, the processor must be the backup's\n"
     "model, then M1..M4 are pushed (only what differs is sent, then read back and compared)\n"
     "and stored, each stored mode is loaded and read back, and the working settings are\n"
     "pushed over the mode that was current. Exit status 1 naming what differs.",
     RunRestore},
};

}  // namespace

// The span points into a table that lives as long as the program, so it can be kept.
std::span<const Verb> BackupVerbs() { return kVerbs; }

}  // namespace rb482::cli

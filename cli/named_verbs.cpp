// SPDX-License-Identifier: GPL-3.0-or-later
// Verbs named after the controls people use most: the five levels, the mutes, the music
// noise gate, pitch and input source, with the limits the editor applies; one decoded
// parameter; and the status record. A verb that sets one value connects, writes and
// leaves without the full read; a verb that shows a value reads the processor first.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/exchange.h"
#include "cli/json.h"
#include "cli/param_names.h"
#include "cli/session.h"
#include "core/link/commands.h"
#include "core/link/senders.h"
#include "core/model/input_sources.h"
#include "core/model/status_record.h"
#include "core/model/texts.h"
#include "core/model/value_range.h"
#include "core/modes/machine_modes.h"
#include "core/settings/volume_limits.h"

namespace rb482::cli {
namespace {

// A whole number from lo to hi, or a usage error naming `what`.
bool ParseWhole(const std::string& s, long lo, long hi, long& out) {
  // Parses into a local, so out is written on success only and a refused argument leaves the
  // caller's default in place.
  long v = 0;
  if (!ParseInt(s, v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

int RangeError(const char* what, long lo, long hi, const std::string& got) {
  // The user's text is appended after formatting, so a percent sign in it is never read as a
  // conversion. The result of UsageError is passed on, which lets a verb return this call
  // directly.
  return UsageError(Format("%s must be a whole number from %ld to %ld: ", what, lo, hi) + got);
}

// Connects and reads the processor, for the forms that show a value.
int ReadProcessor(Session& s, const Options& opt, const char* verb) {
  // The option check comes first, so a wrong command line ends with the usage code before any link
  // is opened, and only a failed open or read gives kExitFailed.
  if (!RequireProcessor(opt, verb)) return kExitUsage;
  return s.OpenAndReadBack(opt) ? kExitOk : kExitFailed;
}

// The result is negative for an unknown key, and the callers test for that before they index with
// it.
int LevelIndex(const std::string& key) { return FindLevel(key); }

std::string LevelKeys() { return "mic, effect, reverb, echo or music"; }

// Takes model_mutex itself, so it is called without the lock held. Level and mute state are read
// under one lock and therefore belong together, but two calls for two channels are two separate
// readings.
JsonObject LevelJson(Session& s, int i) {
  const LevelControl& l = Level(i);
  std::lock_guard lk(s.dev.model_mutex);
  return JsonObject()
      .Str("channel", l.key)
      .Num("level", DecodedInt(s.dev.param, l.module, l.param))
      .Bool("muted", LevelMuted(s.dev.param, i));
}

// The text counterpart of LevelJson, with the same locking: the caller must not hold model_mutex.
void PrintLevel(Session& s, int i) {
  const LevelControl& l = Level(i);
  std::lock_guard lk(s.dev.model_mutex);
  std::printf("%s level %d%s\n", l.key, int(DecodedInt(s.dev.param, l.module, l.param)),
              LevelMuted(s.dev.param, i) ? " (muted)" : "");
}

// What a write verb says when done; a dry run has done nothing and says what it would
// send (the payloads are printed above).
void Said(const Options& opt, const std::string& done, const std::string& would) {
  if (opt.dry_run)
    std::printf("would send %s\n", would.c_str());
  else
    std::printf("%s\n", done.c_str());
}

// One DSP parameter write, checked against the processor's answer.
bool WriteParameter(Session& s, const Options& opt, uint8_t module, uint8_t param, double v) {
  // There are two ways to fail: the parameter is refused here and a message says so, or it goes
  // out and Answered decides. Callers need only the bool, and print their result after true.
  if (!SetDspParameter(s.dev, module, param, v)) {
    std::fprintf(stderr, "rb482ctl: nothing was sent\n");
    return false;
  }
  return Answered(s, opt);
}

// With no N the verb reads the processor and prints; with N it writes one level. The order of the
// write path matters: check the number, open, fetch the maxima, lower the value if needed, send,
// and only then report.
int RunVolume(const Options& opt, std::span<const std::string> args) {
  if (args.size() > 2) return UsageError("volume needs [mic|effect|reverb|echo|music [N]]");
  // Stays -1 when no channel is given, which the reading branch takes as all channels. The writing
  // branch needs two arguments, so its index has always passed the lookup.
  int index = -1;
  if (!args.empty() && (index = LevelIndex(args[0])) < 0)
    return UsageError("the channel is " + LevelKeys() + ": " + args[0]);
  Session s(opt);
  if (args.size() < 2) {
    if (int rc = ReadProcessor(s, opt, "volume"); rc != kExitOk) return rc;
    if (opt.json) {
      // One named channel prints as a bare object, while all of them are wrapped in an object with
      // a "channels" array, so a script has to expect two shapes.
      if (index >= 0) {
        PrintJson(LevelJson(s, index));
      } else {
        std::vector<std::string> all;
        for (int i = 0; i < kLevelCount; ++i) all.push_back(LevelJson(s, i).Text());
        PrintJson(JsonObject().Raw("channels", JsonArray(all)));
      }
    } else {
      for (int i = 0; i < kLevelCount; ++i) {
        if (index < 0 || i == index) PrintLevel(s, i);
      }
    }
    return kExitOk;
  }
  long v = 0;
  // Checked before the link is opened, so a level outside the range ends as a usage error without
  // reaching the processor.
  if (!ParseWhole(args[1], kLevelMin, kLevelMax, v))
    return RangeError("the level", kLevelMin, kLevelMax, args[1]);
  if (!s.OpenForWrite(opt)) return kExitFailed;
  DirectSends direct(s.dev);
  const LevelControl& l = Level(index);
  // The maximum comes from the processor's settings record, as the ribbon has it.
  // A dry run has nobody to ask: the maxima stay at 99 until a record arrives.
  if ((l.limited_mic || l.limited_music) && !opt.dry_run && !Query(s, opt, +Cmd::kReadSettings))
    return kExitFailed;
  std::array<uint8_t, kSettingsSize> received;
  {
    std::lock_guard lk(s.dev.model_mutex);
    // The record is copied so that the lock is released before the limit is worked out and before
    // the write waits for its answer.
    received = s.dev.settings.received;
  }
  const LimitedLevel limited = LimitLevel(index, int(v), received);
  // With a maximum of 80 and a request for 90, limited.value is 80 and lowered is true. The
  // message goes to stderr, 80 is sent, and the verb still succeeds. With a request for 70 nothing
  // is lowered and the message stays empty.
  const std::string message = limited.lowered ? LevelLimitText(kEnglish, index) : "";
  if (limited.lowered) std::fprintf(stderr, "rb482ctl: %s\n", message.c_str());
  if (!WriteParameter(s, opt, l.module, l.param, limited.value)) return kExitFailed;
  if (opt.json) {
    JsonObject o;
    // Both numbers are given, so a script can compare what was asked with what was sent. The
    // message key is present only when the level was lowered.
    o.Str("channel", l.key).Num("level", limited.value).Num("requested", double(v));
    o.Bool("lowered", limited.lowered);
    if (limited.lowered) o.Str("message", message);
    PrintJson(o);
  } else if (limited.lowered) {
    Said(opt, Format("%s level set to %d, its maximum (%ld asked)", l.key, limited.value, v),
         Format("%s level %d, its maximum (%ld asked)", l.key, limited.value, v));
  } else {
    Said(opt, Format("%s level set to %d", l.key, limited.value),
         Format("%s level %d", l.key, limited.value));
  }
  return kExitOk;
}

// The mute state is a parameter of its own in the same module as the level, so muting does not
// write the level. One argument shows the state, and a second one sets it.
int RunMute(const Options& opt, std::span<const std::string> args) {
  if (args.empty() || args.size() > 2) return UsageError("mute needs CHANNEL [on|off]");
  const int index = LevelIndex(args[0]);
  if (index < 0) return UsageError("the channel is " + LevelKeys() + ": " + args[0]);
  const LevelControl& l = Level(index);
  Session s(opt);
  if (args.size() == 1) {
    if (int rc = ReadProcessor(s, opt, "mute"); rc != kExitOk) return rc;
    // Read under the lock into a local, so that printing happens after the lock is released.
    bool muted;
    {
      std::lock_guard lk(s.dev.model_mutex);
      muted = LevelMuted(s.dev.param, index);
    }
    if (opt.json)
      PrintJson(JsonObject().Str("channel", l.key).Bool("muted", muted));
    else
      std::printf("%s %s\n", l.key, muted ? "muted" : "not muted");
    return kExitOk;
  }
  // Only the exact words on and off pass, and this is settled before the link is opened. From here
  // on, anything that is not on can only be off.
  if (args[1] != "on" && args[1] != "off") return UsageError("mute takes on or off: " + args[1]);
  const bool mute = args[1] == "on";
  if (!s.OpenForWrite(opt)) return kExitFailed;
  DirectSends direct(s.dev);
  if (!WriteParameter(s, opt, l.module, l.mute_param, MuteValue(mute))) return kExitFailed;
  if (opt.json)
    PrintJson(JsonObject().Str("channel", l.key).Bool("muted", mute));
  else
    Said(opt, Format("%s %s", l.key, mute ? "muted" : "unmuted"),
         Format("%s %s", l.key, mute ? "mute" : "unmute"));
  return kExitOk;
}

// Follows the pattern of the mute verb: no argument reads and prints, and one argument is
// range-checked, sent through WriteParameter and reported after the answer.
int RunGate(const Options& opt, std::span<const std::string> args) {
  if (args.size() > 1) return UsageError("gate needs [N]");
  Session s(opt);
  if (args.empty()) {
    if (int rc = ReadProcessor(s, opt, "gate"); rc != kExitOk) return rc;
    int v;
    {
      std::lock_guard lk(s.dev.model_mutex);
      v = DecodedInt(s.dev.param, kGateModule, kGateParam);
    }
    if (opt.json)
      PrintJson(JsonObject().Num("gate", v));
    else
      std::printf("noise gate %d\n", v);
    return kExitOk;
  }
  long v = 0;
  if (!ParseWhole(args[0], kGateMin, kGateMax, v))
    return RangeError("the noise gate", kGateMin, kGateMax, args[0]);
  if (!s.OpenForWrite(opt)) return kExitFailed;
  DirectSends direct(s.dev);
  if (!WriteParameter(s, opt, kGateModule, kGateParam, double(v))) return kExitFailed;
  if (opt.json)
    PrintJson(JsonObject().Num("gate", double(v)));
  else
    Said(opt, Format("noise gate set to %ld", v), Format("noise gate %ld", v));
  return kExitOk;
}

// Pitch does not go through WriteParameter. It has its own decoded field and its own word
// encoding, so the write path updates the model and sends the word in separate steps.
int RunPitch(const Options& opt, std::span<const std::string> args) {
  if (args.size() > 1) return UsageError("pitch needs [P]");
  Session s(opt);
  if (args.empty()) {
    if (int rc = ReadProcessor(s, opt, "pitch"); rc != kExitOk) return rc;
    int p;
    {
      std::lock_guard lk(s.dev.model_mutex);
      p = s.dev.param.decoded.music_pitch;
    }
    if (opt.json)
      PrintJson(JsonObject().Num("pitch", p));
    else
      std::printf("music pitch %+d\n", p);
    // The plus flag in the format above shows the sign of positive values too: 3 prints as +3 and
    // 0 as +0.
    return kExitOk;
  }
  long p = 0;
  if (!ParseWhole(args[0], kPitchMin, kPitchMax, p))
    return RangeError("the pitch", kPitchMin, kPitchMax, args[0]);
  if (!s.OpenForWrite(opt)) return kExitFailed;
  DirectSends direct(s.dev);
  {
    std::lock_guard lk(s.dev.model_mutex);
    // Keeps the decoded field in step with the word sent below. StoreDspWords is handed only the
    // encoded word, so the number itself is set here, and the lock is released before sending.
    s.dev.param.decoded.music_pitch = int(p);
  }
  // StoreDspWords takes a run of words, so the single pitch word is wrapped in an array of one.
  const uint32_t word[1] = {PitchWord(int(p))};
  StoreDspWords(s.dev, kPitchModule, kPitchParam, word);
  // WriteParameter would have made this check; since the word is stored directly, it has to be
  // made here before success is reported.
  if (!Answered(s, opt)) return kExitFailed;
  if (opt.json)
    PrintJson(JsonObject().Num("pitch", double(p)));
  else
    Said(opt, Format("music pitch set to %+ld", p), Format("music pitch %+ld", p));
  return kExitOk;
}

// Builds the list for the refusal message with the same InputSourceOffered test that refuses a
// source, so the two cannot disagree. The result is empty when nothing is offered.
std::string SourceList(const std::string& model, std::span<const uint8_t> extra) {
  std::string list;
  for (int i = 0; i < kInputSourceCount; ++i) {
    if (!InputSourceOffered(model, extra, i)) continue;
    if (!list.empty()) list += ", ";
    list += InputSourceName(i);
  }
  return list;
}

// A name is checked twice: first against all known sources, before connecting, and then against
// the connected model, which is known only after the identity query.
int RunSource(const Options& opt, std::span<const std::string> args) {
  if (args.size() > 1) return UsageError("source needs [NAME]");
  Session s(opt);
  if (args.empty()) {
    if (int rc = ReadProcessor(s, opt, "source"); rc != kExitOk) return rc;
    int v;
    {
      std::lock_guard lk(s.dev.model_mutex);
      v = DecodedInt(s.dev.param, kSourceModule, kSourceParam);
    }
    if (opt.json)
      PrintJson(JsonObject().Num("source", v).Str("name", InputSourceName(v)));
    else
      std::printf("input source %s (%d)\n", InputSourceName(v), v);
    return kExitOk;
  }
  const int source = FindInputSource(args[0]);
  if (source < 0)
    return UsageError(
        "the source is HDMI1..HDMI5, SPDIF1..SPDIF3, COAX1..COAX3, AUX1..AUX3 or "
        "0 to 13: " +
        args[0]);
  if (!s.OpenForWrite(opt)) return kExitFailed;
  DirectSends direct(s.dev);
  // The editor offers only the inputs of the connected model.
  if (!opt.dry_run && !QueryIdentity(s, opt)) return kExitFailed;
  std::string model;
  std::array<uint8_t, kIdentityExtraSize> extra;
  {
    std::lock_guard lk(s.dev.model_mutex);
    model = s.dev.identity.ModelName();
    extra = s.dev.identity.extra;
  }
  // A dry run has asked for no identity, so there is no model to check against and any known
  // source is accepted.
  if (!opt.dry_run && !InputSourceOffered(model, extra, source)) {
    return UsageError(Format("the %s has no input %s (it offers %s); nothing was sent",
                             model.c_str(), InputSourceName(source),
                             SourceList(model, extra).c_str()));
  }
  if (!WriteParameter(s, opt, kSourceModule, kSourceParam, source)) return kExitFailed;
  if (opt.json)
    PrintJson(JsonObject().Num("source", source).Str("name", InputSourceName(source)));
  else
    Said(opt, Format("input source set to %s", InputSourceName(source)),
         Format("input source %s", InputSourceName(source)));
  return kExitOk;
}

// Holds model_mutex until the object is built, so identity, mode and status come from one state of
// the model. The caller must not hold the lock already.
JsonObject StatusJson(Session& s) {
  std::lock_guard lk(s.dev.model_mutex);
  std::vector<std::string> meters;
  for (uint8_t m : StatusMeters(s.dev.status)) meters.push_back(JsonNumber(m));
  return JsonObject()
      .Str("model", s.dev.identity.ModelName())
      .Num("command_set", s.dev.identity.CommandSetVersion())
      .Str("mcu", s.dev.identity.McuVersion())
      .Str("dsp", s.dev.identity.DspVersion())
      .Str("mode", ModeName(s.dev.current_mode))
      .Str("input", InputFormatName(s.dev.status))
      .Num("pitch", StatusMusicPitch(s.dev.status))
      .Raw("meters", JsonArray(meters));
}

// Each value brings its own leading space, which is why the formats that use this text put none
// before it. Three meters of 1, 2 and 3 give " 1 2 3". The caller holds the lock, because st
// refers to the live record.
std::string MetersText(const StatusRecord& st) {
  std::string m;
  for (uint8_t v : StatusMeters(st)) m += Format(" %u", unsigned(v));
  return m;
}

// Parses its options, reads identity and mode once, then polls the status record. Without --watch
// the loop ends after its first pass; with it, the loop runs until the count is reached, a query
// fails or a signal arrives.
int RunStatus(const Options& opt, std::span<const std::string> args) {
  bool watch = false;
  // A negative count means no limit. ParseWhole accepts nothing below 1, so any positive value is
  // one the user gave.
  long count = -1;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--watch") {
      watch = true;
    } else if (args[i] == "--count" && i + 1 < args.size()) {
      // The increment consumes the number, so the loop does not see it as an option. A --count at
      // the very end has no number after it and falls through to the usage error below.
      if (!ParseWhole(args[++i], 1, 1000000000, count))
        return UsageError("--count needs a number of polls: " + args[i]);
    } else {
      return UsageError("status takes [--watch [--count N]]: " + args[i]);
    }
  }
  // Tested after the loop, so the two options may come in either order.
  if (count > 0 && !watch) return UsageError("--count goes with --watch");
  if (!RequireProcessor(opt, "status")) return kExitUsage;
  // Ctrl+C and SIGTERM end the watch between two polls; taken by sigtimedwait below.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // Must come before the session is opened: new threads inherit the signal mask, and a thread that
  // left these signals unblocked could take one and end the program before the link is closed.
  // Without --watch the signals keep their normal effect.
  if (watch) pthread_sigmask(SIG_BLOCK, &set, nullptr);
  Session s(opt);
  if (!s.Open(opt)) return kExitFailed;
  DirectSends direct(s.dev);
  // Asked once, before the loop. Later lines repeat the identity and print whatever mode the model
  // holds at that moment.
  if (!QueryIdentity(s, opt) || !Query(s, opt, +Cmd::kQueryMode)) return kExitFailed;
  for (long n = 0; count < 0 || n < count; ++n) {
    if (!Query(s, opt, +Cmd::kQueryStatus)) return kExitFailed;
    if (opt.json) {
      PrintJson(StatusJson(s));
    } else {
      // Held through the printing, because st is a reference into the model and not a copy.
      std::lock_guard lk(s.dev.model_mutex);
      const StatusRecord& st = s.dev.status;
      // An empty name is printed as "-" below, so the field never disappears from the line.
      const char* format = InputFormatName(st);
      if (!watch) {
        std::printf(
            "model: %s\ncommand-set: %d\nmcu: %s\ndsp: %s\nmode: %s\ninput: %s\npitch: %+d\n"
            "meters:%s\n",
            s.dev.identity.ModelName().c_str(), int(s.dev.identity.CommandSetVersion()),
            s.dev.identity.McuVersion().c_str(), s.dev.identity.DspVersion().c_str(),
            ModeName(s.dev.current_mode).c_str(), *format ? format : "-", StatusMusicPitch(st),
            MetersText(st).c_str());
      } else {
        std::printf("mode %s  input %s  pitch %+d  meters%s\n",
                    ModeName(s.dev.current_mode).c_str(), *format ? format : "-",
                    StatusMusicPitch(st), MetersText(st).c_str());
      }
      // Output to a pipe or file is buffered in blocks; without the flush a reader would get the
      // polls late and in batches.
      std::fflush(stdout);
    }
    if (!watch) break;
    // Leaves before the wait, so the last poll ends the verb at once: --count 3 makes three polls
    // and two waits.
    if (count > 0 && n + 1 >= count) break;
    // The editor polls every 500 ms.
    const timespec wait{0, 500 * 1000 * 1000};
    // Returns the signal number if one arrived, including one left pending during the query, and
    // -1 on timeout, which leads to the next poll. An interrupted watch thus leaves through the
    // normal return, and the session is destroyed properly.
    if (sigtimedwait(&set, nullptr, &wait) > 0) break;
  }
  return kExitOk;
}

// The ranges and the number of meters in these help texts are typed by hand. A change to the limit
// constants or to the status record has to be repeated here.
constexpr Verb kVerbs[] = {
    {"volume", "[--host ADDR | --usb | --dry-run] volume [mic|effect|reverb|echo|music [N]]",
     "Shows a level (all five without a channel) or sets it to N (0 to 99). The microphone\n"
     "and music levels never exceed the maximum volumes of the processor's machine settings:\n"
     "a higher N is lowered to the maximum, with the editor's message, and sent.",
     RunVolume},
    {"mute", "[--host ADDR | --usb | --dry-run] mute CHANNEL [on|off]",
     "Shows whether a channel (mic, effect, reverb, echo, music) is muted, or mutes or\n"
     "unmutes it.",
     RunMute},
    {"gate", "[--host ADDR | --usb | --dry-run] gate [N]",
     "Shows the music noise gate or sets it to N (0 to 100).", RunGate},
    {"pitch", "[--host ADDR | --usb | --dry-run] pitch [P]",
     "Shows the music pitch or sets it to P (-5 to +5).", RunPitch},
    {"source", "[--host ADDR | --usb | --dry-run] source [NAME]",
     "Shows the music input source or selects one by name (HDMI1, SPDIF2, COAX1, AUX1, ...)\n"
     "or number 0 to 13. A source the connected model does not offer is refused.",
     RunSource},
    {"status", "[--host ADDR | --usb] status [--watch [--count N]]",
     "Prints the model, versions, current mode, input format, music pitch and the six level\n"
     "meters of the status record. --watch prints one line per poll (every 500 ms) until\n"
     "interrupted, or N lines.",
     RunStatus},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const Verb> NamedVerbs() { return kVerbs; }

}  // namespace rb482::cli

// SPDX-License-Identifier: GPL-3.0-or-later
// The verbs of the parameter catalogue: `params` lists what the editor shows, `get` and
// `set` reach one parameter by numbers or by name with the editor's limits, and `output N`
// shows and edits one speaker output as its page does.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "cli/exchange.h"
#include "cli/json.h"
#include "cli/session.h"
#include "core/catalogue/param_catalogue.h"
#include "core/link/commands.h"
#include "core/link/recording_transport.h"
#include "core/link/senders.h"
#include "core/model/eq_banks.h"
#include "core/model/param_model.h"
#include "core/model/param_table.h"
#include "core/model/texts.h"
#include "core/model/value_range.h"
#include "core/outputs/output_roles.h"

namespace rb482::cli {
namespace {

// Returns the exit status along with printing, so a verb can end with `return Failed(...)`. It is
// for failures at run time; bad arguments go through UsageError, which has its own status.
int Failed(const std::string& message) {
  std::fprintf(stderr, "rb482ctl: %s\n", message.c_str());
  return kExitFailed;
}

// Table text and JSON share this one number format, so a value reads the same in both.
std::string Num(double v) { return JsonNumber(v); }

// The order of the tests matters: a switch is shown as on|off whatever limits or choices its entry
// carries, then named choices win over the numeric range.
std::string RangeText(const ParamEntry& e) {
  if (e.kind == ParamKind::kSwitch) return "on|off";
  if (!e.choices.empty()) {
    std::string s;
    // The separator goes in front of every choice but the first, so choices CH-L and CH-SUB give
    // "CH-L|CH-SUB" with no stray bar at either end.
    for (const std::string& c : e.choices) s += (s.empty() ? "" : "|") + c;
    return s;
  }
  return Num(e.min) + ".." + Num(e.max);
}

// Builds the full record of one catalogue entry. The limits are written for every kind of entry,
// while choices and max_volume appear only where the entry has them, so a reader of the JSON must
// treat those two keys as optional.
JsonObject EntryJson(const ParamEntry& e) {
  JsonObject o;
  o.Str("module_name", e.module_name).Num("module", e.module).Num("param", e.param);
  o.Str("name", e.en).Str("name_zh", e.zh).Str("unit", e.unit).Str("kind", ParamKindName(e.kind));
  o.Num("min", e.min).Num("max", e.max).Num("step", e.step);
  if (!e.choices.empty()) {
    std::vector<std::string> c;
    // JsonArray takes items that are already JSON text, so each name has to be quoted here first.
    for (const std::string& x : e.choices) c.push_back(JsonString(x));
    o.Raw("choices", JsonArray(c));
  }
  // Any cap other than kNone and kMic is reported as music; a new VolumeCap value would need its
  // own case here.
  if (e.cap != VolumeCap::kNone) o.Str("max_volume", e.cap == VolumeCap::kMic ? "mic" : "music");
  o.Bool("by_number", e.by_number);
  return o;
}

// --- params --------------------------------------------------------------------------------

int RunParams(const Options& opt, std::span<const std::string> args) {
  // Only the printed table depends on the language. The JSON form carries both names and ignores
  // it.
  bool zh = false;
  std::string module;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--lang") {
      if (i + 1 >= args.size()) return UsageError("--lang needs en or zh");
      // The increment consumes the language word, so the loop does not take it for a module name.
      const std::string& l = args[++i];
      if (l != "en" && l != "zh") return UsageError("--lang is en or zh: " + l);
      zh = l == "zh";
    } else if (!args[i].empty() && args[i][0] == '-') {
      return UsageError("params: unknown option " + args[i]);
    } else if (module.empty()) {
      module = args[i];
    } else {
      module += " " + args[i];  // "CH 3" typed without quotes
    }
  }
  std::vector<const ParamEntry*> list;
  if (module.empty()) {
    // The list holds pointers, not copies, so the catalogue's entries must outlive this function's
    // use of them. Both branches fill the same list and the output code below does not care which
    // one ran.
    for (const ParamEntry& e : ParamCatalogue()) list.push_back(&e);
  } else {
    list = ParamsOfModule(module);
    if (list.empty())
      return UsageError("no module " + module +
                        " (a number 1..14 or a name: mic, echo, reverb, music, CH 1..CH 8, "
                        "record, exciter)");
  }
  if (opt.json) {
    std::vector<std::string> items;
    for (const ParamEntry* e : list) items.push_back(EntryJson(*e).Text());
    PrintJson(JsonObject().Bool("ok", true).Raw("params", JsonArray(items)));
    return kExitOk;
  }
  std::printf("%-7s %3s %3s  %-34s %-5s %-24s %s\n", "MODULE", "M", "P", "NAME", "UNIT", "RANGE",
              "STEP");
  for (const ParamEntry* e : list) {
    // The star marks entries whose by_number flag is off; the line after the table explains it.
    const std::string name = (zh ? e->zh : e->en) + (e->by_number ? "" : " *");
    std::printf("%-7s %3d %3d  %-34s %-5s %-24s %s\n", e->module_name.c_str(), e->module, e->param,
                name.c_str(), e->unit.c_str(), RangeText(*e).c_str(), Num(e->step).c_str());
  }
  std::printf("* by name only: the pair is shared with other controls or is a record\n");
  return kExitOk;
}

// --- get -----------------------------------------------------------------------------------

// Words to (module, parameter) or a catalogue name. Exit status 0 or kExitUsage.
struct Target {
  // True only when the target was typed as two integers. A name leaves it false even though module
  // and param are filled in, and `set --raw` relies on that difference.
  bool numbers = false;
  // Held as long so that ParseTarget can see an out-of-range number before it is narrowed to
  // uint8_t.
  long module = 0, param = 0;
  // After a successful ParseTarget this is null only for a pair given by numbers that the
  // processor's table holds but the catalogue does not. Code that uses the entry must handle that
  // case.
  const ParamEntry* entry = nullptr;
};

// Asks ParseInt for its verdict and drops the value; ParseTarget parses again once it knows both
// words are numbers.
bool IsNumber(const std::string& s) {
  long v;
  return ParseInt(s, v);
}

// Joins with single spaces, so a name typed as several words, CH 1 delay, becomes the same string
// as the quoted "CH 1 delay".
std::string Join(std::span<const std::string> words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

// Exactly two words that both parse as integers are taken as a pair of numbers; everything else is
// joined and looked up as a name. On success module and param are within 0 to 255 in the numeric
// case, which lets callers cast them.
int ParseTarget(std::span<const std::string> words, Target& t) {
  if (words.size() == 2 && IsNumber(words[0]) && IsNumber(words[1])) {
    ParseInt(words[0], t.module);
    ParseInt(words[1], t.param);
    // The range tests must come before the casts: module 257 would otherwise wrap to 1 and reach a
    // different module. The table lookup then refuses pairs that are in range but do not exist.
    if (t.module < 0 || t.module > 255 || t.param < 0 || t.param > 255 ||
        FindDspRecord(uint8_t(t.module), uint8_t(t.param)) == nullptr) {
      return UsageError(Format("module %ld has no parameter %ld", t.module, t.param));
    }
    t.numbers = true;
    // This may stay null. The pair is still valid, because the table lookup above found it.
    t.entry = FindParam(uint8_t(t.module), uint8_t(t.param));
    return kExitOk;
  }
  const std::string name = Join(words);
  t.entry = FindParamByName(name);
  if (t.entry == nullptr)
    return UsageError("no parameter named \"" + name + "\" (rb482ctl params lists them)");
  t.module = t.entry->module;
  t.param = t.entry->param;
  return kExitOk;
}

// Separates the two ways to fail: a verb run without a processor to talk to is a usage error,
// while a processor that cannot be opened or read back gives kExitFailed. Callers hand the status
// on unchanged.
int ReadProcessor(Session& s, const Options& opt, const char* verb) {
  if (!RequireProcessor(opt, verb)) return kExitUsage;
  return s.OpenAndReadBack(opt) ? kExitOk : kExitFailed;
}

// The record's words, for a parameter without a catalogue entry and one decoded value.
void PrintWords(Session& s, const Options& opt, uint8_t m, uint8_t p) {
  // Not null for a pair that passed ParseTarget, which makes the same lookup; the loop below
  // depends on that when it reads the word count.
  const DspRecordDef* rec = FindDspRecord(m, p);
  const int row = FindDspRow(m, p);
  JsonObject o;
  o.Bool("ok", true).Num("module", m).Num("param", p);
  std::string text = Format("(%d, %d)", m, p);
  // A pair with a table row of a converting type is one number. A pair without a row, or whose row
  // is of the stored type, is printed as its raw words instead.
  if (row >= 0 && DspRows()[size_t(row)].type != kConvStored) {
    double value;
    {
      // The lock covers only the read of the model. Formatting and printing work on the copied
      // value after it is released.
      std::lock_guard lk(s.dev.model_mutex);
      value = SlotToNumber(DspRows()[size_t(row)].type, DecodedSlot(s.dev.param, m, p));
    }
    o.Num("value", value);
    text += " = " + JsonNumber(value);
  } else {
    std::vector<std::string> words;
    std::string hex;
    {
      // Held across the whole loop, so that the words of one record come from one state of the
      // model and not from before and after an update.
      std::lock_guard lk(s.dev.model_mutex);
      for (int i = 0; i < rec->count; ++i) {
        // Eight hex digits with leading zeros: a word of 31 is shown as 0000001F.
        const std::string w = Format("%08X", unsigned(RecordWord(s.dev.param, m, p, i)));
        words.push_back(JsonString(w));
        hex += " " + w;
      }
    }
    o.Raw("words", JsonArray(words));
    text += ": words" + hex;
  }
  if (opt.json)
    PrintJson(o);
  else
    std::printf("%s\n", text.c_str());
}

// Gives the value twice, as a plain number for programs and as the text the editor's entry makes
// of it. The unit key is left out when the entry has none.
JsonObject ValueJson(const ParamEntry& e, double v) {
  JsonObject o;
  o.Bool("ok", true).Num("module", e.module).Num("param", e.param).Str("name", e.en);
  o.Num("value", v).Str("text", ParamValueText(e, v));
  if (!e.unit.empty()) o.Str("unit", e.unit);
  return o;
}

int RunGet(const Options& opt, std::span<const std::string> args) {
  if (args.empty()) return UsageError("get needs MODULE PARAM or a parameter's name");
  Target t;
  // The target is resolved before the session exists, so a misspelt name is refused without
  // opening a connection.
  if (int rc = ParseTarget(args, t); rc != kExitOk) return rc;
  Session s(opt);
  if (int rc = ReadProcessor(s, opt, "get"); rc != kExitOk) return rc;
  // Without a catalogue entry there is no name, unit or choice list to format with, so the record
  // itself is printed.
  if (t.entry == nullptr) {
    PrintWords(s, opt, uint8_t(t.module), uint8_t(t.param));
    return kExitOk;
  }
  const double v = ReadParam(s.dev, *t.entry);
  if (opt.json)
    PrintJson(ValueJson(*t.entry, v));
  else
    std::printf("(%d, %d) %s = %s\n", t.entry->module, t.entry->param, t.entry->en.c_str(),
                ParamValueText(*t.entry, v).c_str());
  return kExitOk;
}

// --- set -----------------------------------------------------------------------------------

// Writes with the payloads collected instead of sent: what --dry-run shows.
std::vector<std::string> WouldSend(const std::function<void(Device&)>& write) {
  // Runs the write against a scratch device with the default parameter block, whose link is marked
  // connected but ends in a recorder. The returned strings are the recorded payloads as hex, in
  // the order they were sent.
  Device dev;
  // The block is built before it is decoded, so the write starts from decoded default values.
  BuildDefaultBlock(dev.param);
  DecodeDeviceBlock(dev.param);
  RecordingTransport rec;
  dev.link.transport = &rec;
  dev.link.connected = true;
  write(dev);
  std::vector<std::string> out;
  for (const SentBytes& b : rec.Sent()) out.push_back(HexBytes(b.bytes));
  // rec was declared after dev and is therefore destroyed first. The link gives up its pointer
  // here, so dev is not left holding a transport that no longer exists.
  dev.link.connected = false;
  dev.link.transport = nullptr;
  return out;
}

void PrintWouldSend(const Options& opt, const std::string& what,
                    const std::vector<std::string>& payloads, JsonObject o) {
  // The object arrives by value with the verb's own keys and is completed here. In text form the
  // payloads come first, one per line, and the summary last.
  if (opt.json) {
    std::vector<std::string> p;
    for (const std::string& x : payloads) p.push_back(JsonString(x));
    PrintJson(o.Bool("sent", false).Raw("would_send", JsonArray(p)));
    return;
  }
  for (const std::string& x : payloads) std::printf("%s\n", x.c_str());
  std::printf("would send %s\n", what.c_str());
}

// After the answer to a write arrived: whether it was the acceptance (0x09). The receive
// thread raises the changed flag before it counts the answer, so the flag is in place; a
// refusal (0x0A) has shown its box by then.
bool Accepted(Session& s) {
  // Both conditions are needed: the flag says an acceptance came, and a box that is shown
  // overrides it.
  if (s.dev.link.settings_changed.load() && !s.view.BoxShown()) return true;
  // When a box was shown the user already has a message on stderr, so this general one is printed
  // only when there was none.
  if (!s.view.BoxShown())
    std::fprintf(stderr, "rb482ctl: the processor did not accept the write\n");
  return false;
}

// What the `set` arguments asked for. The value is kept as requested; RunSet holds the possibly
// lowered one separately so that it can report both.
struct SetRequest {
  Target target;
  double value = 0;
  bool raw = false;
};

int ParseSet(std::span<const std::string> in, SetRequest& r) {
  // The option is filtered out first, so --raw may stand anywhere among the words, even after the
  // value.
  std::vector<std::string> args;
  for (const std::string& a : in) {
    if (a == "--raw")
      r.raw = true;
    else
      args.push_back(a);
  }
  // The last word is the value and all words before it are the target: `set 3 5 10` has target "3
  // 5" and value 10. With fewer than two words one of them would be empty.
  if (args.size() < 2) return UsageError("set needs MODULE PARAM VALUE or NAME VALUE");
  // A view into args, which must therefore not grow or shrink while words is in use.
  const std::span<const std::string> words(args.data(), args.size() - 1);
  if (int rc = ParseTarget(words, r.target); rc != kExitOk) return rc;
  const std::string& text = args.back();
  // Only the syntax of the number is checked on this path. CheckRow later decides whether the
  // table can convert it.
  if (r.raw) {
    if (!r.target.numbers) return UsageError("--raw takes MODULE PARAM VALUE, not a name");
    if (!ParseDouble(text, r.value)) return UsageError("bad value: " + text);
    return kExitOk;
  }
  // A pair outside the catalogue has no named choices, so its value must be a plain number.
  if (r.target.entry == nullptr) {
    if (!ParseDouble(text, r.value)) return UsageError("bad value: " + text);
    return kExitOk;
  }
  // Here the entry decides what the text means, so that on, off and choice names are accepted as
  // well as numbers.
  const auto v = ParseParamValue(*r.target.entry, text);
  if (!v) return UsageError(r.target.entry->en + " cannot take " + text);
  r.value = *v;
  // The range and step need no processor: refuse before connecting.
  const WriteCheck c = CheckParamWrite(*r.target.entry, r.value, {});
  if (!c.ok) return UsageError(c.reason);
  return kExitOk;
}

// A pair the table holds without a catalogue entry: written through its row, as before.
int CheckRow(const SetRequest& r) {
  // These casts lose nothing, because ParseTarget has already refused numbers outside 0 to 255.
  const uint8_t m = uint8_t(r.target.module), p = uint8_t(r.target.param);
  const int row = FindDspRow(m, p);
  // The test for a negative row must stay first: the others index the table with it, and -1 cast
  // to size_t would be far beyond its end.
  if (row < 0 || DspRows()[size_t(row)].type == kConvStored || !DspRows()[size_t(row)].has_slot ||
      DspRows()[size_t(row)].mirror < 0) {
    return UsageError(Format("(%d, %d) is not a parameter that takes a single value", m, p));
  }
  // An empty string means that the conversion accepts the value; otherwise it is the reason, which
  // goes into the message.
  if (const std::string why = ConversionRefusal(DspRows()[size_t(row)].type, r.value);
      !why.empty()) {
    return UsageError(
        Format("(%d, %d) cannot take %s: %s", m, p, JsonNumber(r.value).c_str(), why.c_str()));
  }
  return kExitOk;
}

// Settles all that can be settled from the arguments first, then either records the write for a
// dry run or opens the session, applies the volume cap, writes once and waits for the answer.
int RunSet(const Options& opt, std::span<const std::string> args) {
  SetRequest r;
  if (int rc = ParseSet(args, r); rc != kExitOk) return rc;
  // With --raw the entry is dropped even when the catalogue has one. Everything below tests e
  // alone, so this one line sends the request through CheckRow and the table's conversion.
  const ParamEntry* e = r.raw ? nullptr : r.target.entry;
  if (e == nullptr) {
    if (int rc = CheckRow(r); rc != kExitOk) return rc;
  }
  const uint8_t m = uint8_t(r.target.module), p = uint8_t(r.target.param);
  const std::string what =
      e != nullptr
          ? Format("(%d, %d) %s = %s", m, p, e->en.c_str(), ParamValueText(*e, r.value).c_str())
          : Format("(%d, %d) = %s", m, p, JsonNumber(r.value).c_str());
  // Goes to stderr so that the JSON on stdout stays parseable.
  if (r.raw) std::fprintf(stderr, "rb482ctl: --raw: the editor's limits are not applied\n");
  JsonObject o;
  o.Bool("ok", true).Num("module", m).Num("param", p);
  if (e != nullptr) o.Str("name", e->en);
  o.Bool("raw", r.raw);
  // The dry run and the real write share this function, so the recorded payloads come from the
  // same call as the real ones. The value is a parameter because the real run may pass a lowered
  // one.
  auto write = [&](Device& dev, double v) {
    if (e != nullptr) return WriteParam(dev, *e, v);
    return SetDspParameter(dev, m, p, v);
  };
  if (opt.dry_run) {
    // Nobody to ask for the maximum volumes: a dry run sends the value as asked.
    PrintWouldSend(opt, what, WouldSend([&](Device& d) { write(d, r.value); }),
                   o.Num("value", r.value));
    return kExitOk;
  }
  // One value written: no full read first, only the command set asked.
  Session s(opt);
  if (!s.OpenForWrite(opt)) return kExitFailed;
  DirectSends direct(s.dev);
  double value = r.value;
  // Declared outside the block because the output code below reads c.lowered for table pairs too,
  // where no check fills it in.
  WriteCheck c;
  if (e != nullptr) {
    std::array<uint8_t, kSettingsSize> received{};
    // Only capped entries pay for this extra exchange; for the others the check runs on the
    // zero-filled record.
    if (e->cap != VolumeCap::kNone) {
      // The maximum comes from the processor's settings record, as the ribbon has it.
      if (!Query(s, opt, +Cmd::kReadSettings)) return kExitFailed;
      // The lock lasts to the end of this block, just long enough to copy the record out.
      std::lock_guard lk(s.dev.model_mutex);
      received = s.dev.settings.received;
    }
    // The same check as in ParseSet, now with the settings record. If 80 is asked and the maximum
    // is 60, the value becomes 60, the reason goes to stderr and the write goes ahead.
    c = CheckParamWrite(*e, r.value, received);
    if (!c.ok) return UsageError(c.reason);
    value = c.value;
    if (c.lowered) std::fprintf(stderr, "rb482ctl: %s\n", c.reason.c_str());
  }
  // Accepted reads this flag as the answer to the write. It has to be cleared before sending, or a
  // change noted earlier in the session would pass for an acceptance.
  s.dev.link.settings_changed = false;
  s.MarkSends();
  if (!write(s.dev, value)) return Failed("nothing was sent");
  // Only the processor's answer to this write counts: 0x09 accepts it (and marks the
  // settings as changed), 0x0A refuses it with a box on stderr.
  if (!s.TookIt() || !Accepted(s)) return kExitFailed;
  // Reports the written and the requested value side by side, so a script can notice a lowered
  // level without parsing the message.
  if (opt.json) {
    o.Num("value", value).Num("requested", r.value).Bool("lowered", c.lowered);
    if (c.lowered) o.Str("message", c.reason);
    PrintJson(o.Bool("acknowledged", true));
  } else if (e != nullptr) {
    std::printf(
        "(%d, %d) %s = %s: acknowledged%s\n", m, p, e->en.c_str(),
        ParamValueText(*e, value).c_str(),
        c.lowered ? Format(" (lowered from %s to the maximum)", Num(r.value).c_str()).c_str() : "");
  } else {
    std::printf("(%d, %d) = %s: acknowledged\n", m, p, JsonNumber(value).c_str());
  }
  return kExitOk;
}

// --- output N ------------------------------------------------------------------------------

// "delay", "mute", "level", ... as the output verb takes them, to the catalogue's words.
std::string OutputWord(const std::string& w) {
  if (w == "level") return "surround level";
  if (w == "phase" || w == "polarity") return "phase 180";
  if (w == "compressor" || w == "comp") return "compressor switch";
  if (w == "eq-bypass" || w == "bypass") return "EQ bypass";
  // The short compressor words gain their prefix here: "ratio" becomes "compressor ratio".
  for (const char* f : {"threshold", "ratio", "attack", "release"}) {
    if (w == f) return std::string("compressor ") + f;
  }
  // Other words pass unchanged, so the catalogue's full wording, such as "delay switch", works
  // too, and an unknown word fails later in the lookup.
  return w;
}

// Builds the catalogue name from the output's module name and the control's words, as in "CH 1
// delay". Returns null when the output has no such control, which callers must test.
const ParamEntry* OutputEntry(int out, const std::string& word) {
  return FindParamByName(OutputModuleName(out) + " " + word);
}

// Takes the internal output index, not the button number; OutputButtonNumber turns it back for
// display. The text and the JSON are built in the same pass, and only one of them is printed.
void ShowOutput(Session& s, const Options& opt, int out) {
  static constexpr const char* kShown[] = {"role",
                                           "mute",
                                           "phase 180",
                                           "surround level",
                                           "delay switch",
                                           "delay",
                                           "delay mode",
                                           "divider",
                                           "direct",
                                           "reverb",
                                           "echo",
                                           "music",
                                           "compressor switch",
                                           "compressor threshold",
                                           "compressor ratio",
                                           "compressor attack",
                                           "compressor release",
                                           "EQ bypass"};
  JsonObject o;
  o.Bool("ok", true).Num("output", OutputButtonNumber(out)).Str("name", OutputModuleName(out));
  std::string text = OutputModuleName(out) + ":\n";
  for (const char* w : kShown) {
    const ParamEntry* e = OutputEntry(out, w);
    // A control without a catalogue entry is left out of both forms instead of failing the whole
    // page.
    if (e == nullptr) continue;
    const double v = ReadParam(s.dev, *e);
    std::string key = w;
    // JSON keys use underscores for spaces, so "phase 180" is reported as phase_180.
    for (char& c : key) c = c == ' ' ? '_' : c;
    // The JSON type follows the kind of control: true or false for switches, the name for choices,
    // a number for the rest.
    if (e->kind == ParamKind::kSwitch)
      o.Bool(key.c_str(), v != 0);
    else if (!e->choices.empty())
      o.Str(key.c_str(), ParamValueText(*e, v));
    else
      o.Num(key.c_str(), v);
    text += Format("  %-22s %s\n", w, ParamValueText(*e, v).c_str());
  }
  // The equaliser: its bank and the band records as the graph shows them.
  const int bank = OutputBank(out);
  std::vector<std::string> bands, crossover;
  {
    // One lock for all bands, so the equaliser shown is a single state of the image and not a mix
    // of two.
    std::lock_guard lk(s.dev.model_mutex);
    for (int b = 0; b < EqBanks()[size_t(bank)].band_count; ++b) {
      if (!IsApplicableBand(bank, b)) continue;
      const BandRecord br = DecodeBandRecord(s.dev.param.image.data() + BandRecordOffset(bank, b));
      const bool xo = b >= kChannelCopyBands;  // the crossover's bands follow the nine
      (xo ? crossover : bands)
          .push_back(JsonObject()
                         .Num("type", br.type)
                         .Num("freq", br.freq)
                         .Num("gain", br.gain)
                         .Num("q", br.q)
                         .Text());
      // Bands are numbered from 1 in the text, and a skipped band leaves a gap. The JSON items
      // carry no band number, only their order.
      text +=
          Format("  %s band %-2d type %-2d %7.1f Hz %+5.1f dB Q %.2f\n", xo ? "crossover" : "EQ",
                 b + 1, br.type, double(br.freq), double(br.gain), double(br.q));
    }
  }
  o.Raw("eq", JsonArray(bands)).Raw("crossover", JsonArray(crossover));
  if (opt.json)
    PrintJson(o);
  else
    std::printf("%s", text.c_str());
}

const Verb* FindVerbNamed(const Options& opt, const char* name) {
  for (const Verb& v : opt.verbs) {
    // The conversion to std::string makes this compare the characters; two char pointers would be
    // compared by address.
    if (std::string(v.name) == name) return &v;
  }
  return nullptr;
}

int RunOutput(const Options& opt, std::span<const std::string> in) {
  std::vector<std::string> args;
  bool unlinked = false;
  for (const std::string& a : in) {
    if (a == "--unlinked")
      unlinked = true;
    else
      args.push_back(a);
  }
  long number = 0;
  // The order matters: number is looked up only after the word parsed, and a negative result means
  // that no output has this button.
  if (args.empty() || !ParseInt(args[0], number) || OutputOfButton(int(number)) < 0)
    return UsageError("output needs N, 1 to 8 as the page buttons number them");
  const int out = OutputOfButton(int(number));
  const std::string bank = Format("%d", OutputBank(out));
  // Tested before the general WORD VALUE form, which would otherwise look for a control named
  // after these words.
  if (args.size() >= 2 && args[1] == "eq") {
    // The equaliser exchange of `eq export` / `eq import` on this output's bank.
    if (args.size() < 3 || (args[2] != "export" && args[2] != "import"))
      return UsageError("output N eq needs export [FILE] or import FILE");
    const bool import = args[2] == "import";
    // The exchange is reached through the verb table in the options, so this file needs no direct
    // call to its functions.
    const Verb* v = FindVerbNamed(opt, import ? "eq import" : "eq export");
    if (v == nullptr) return Failed("the equaliser exchange is not available");
    std::vector<std::string> rest{bank};
    if (import) {
      if (args.size() != 4) return UsageError("output N eq import needs FILE");
      rest.push_back(args[3]);
      if (!unlinked && !opt.dry_run && opt.shared == nullptr) {
        // As the page does: the linked outputs get the same bands. Their roles come from
        // the processor; every import then runs over that one connection.
        Connection connection;
        // A copy of the options that points at the local connection, so that the role read and all
        // the imports below run over it while the caller's options stay untouched.
        Options o = opt;
        o.shared = &connection;
        std::vector<int> outs{out};
        {
          // The session lives only in this block. It is gone before the imports start, and the
          // connection outlives it.
          Session s(o);
          if (int rc = ReadProcessor(s, o, "output"); rc != kExitOk) return rc;
          for (int n : LinkedOutputList(GetLinkedOutputs(s.dev, out, OutputLinks{})))
            if (n != out) outs.push_back(n);
        }
        for (int n : outs) {
          // Only the bank changes from one run to the next; the file name in rest[1] stays. The
          // first import that fails ends the loop, and outputs already done keep their new bands.
          rest[0] = Format("%d", OutputBank(n));
          if (int rc = v->run(o, rest); rc != kExitOk) return rc;
        }
        connection.Close();
        return kExitOk;
      }
    } else if (args.size() == 4) {
      // The exporting verb takes its file as an option, so the plain FILE of this verb is passed
      // on behind --out.
      rest.push_back("--out");
      rest.push_back(args[3]);
    } else if (args.size() > 4) {
      return UsageError("output N eq export takes at most FILE");
    }
    return v->run(opt, rest);
  }
  if (args.size() == 1) {
    Session s(opt);
    if (int rc = ReadProcessor(s, opt, "output"); rc != kExitOk) return rc;
    ShowOutput(s, opt, out);
    return kExitOk;
  }
  if (args.size() < 3) return UsageError("output N takes WORD VALUE (output --help)");
  const std::string typed = Join(std::span<const std::string>(args).subspan(1, args.size() - 2));
  const std::string word = OutputWord(typed);
  const ParamEntry* e = OutputEntry(out, word);
  if (e == nullptr)
    return UsageError("an output has no " + typed + " (rb482ctl params \"CH 1\" lists them)");
  const auto v = ParseParamValue(*e, args[2]);
  if (!v) return UsageError(e->en + " cannot take " + args[2]);
  // Checked before any connection is made. From here on c.value is what gets written and shown,
  // for the partners as well.
  const WriteCheck c = CheckParamWrite(*e, *v, {});
  if (!c.ok) return UsageError(c.reason);
  // The outputs the page would change: the shown one, and its linked partners for the
  // controls that follow the links (every pair linked, as a fresh editor has them).
  std::vector<const ParamEntry*> targets{e};
  // Takes the device because the links depend on the roles stored there: the scratch device in a
  // dry run, the real one otherwise. The shown output always comes first in the result.
  auto linked_list = [&](const Device& dev) {
    std::vector<const ParamEntry*> t{e};
    // Returns without looking at the device, which is why the cases it covers need no full read of
    // the processor.
    if (!e->follows_links || unlinked) return t;
    for (int n : LinkedOutputList(GetLinkedOutputs(dev, out, OutputLinks{}))) {
      if (n == out) continue;
      // A linked partner that lacks this control is passed over silently.
      if (const ParamEntry* x = OutputEntry(n, word)) t.push_back(x);
    }
    return t;
  };
  std::string names;
  // Rebuilds the text from targets, so it has to be called again after each change to that list.
  auto list_names = [&] {
    names.clear();
    for (const ParamEntry* t : targets) names += (names.empty() ? "" : ", ") + t->module_name;
  };
  JsonObject o;
  o.Bool("ok", true).Num("output", double(number)).Str("name", e->en).Num("value", c.value);
  if (opt.dry_run) {
    // The roles (and so the links) are the defaults of a fresh block.
    std::vector<std::string> payloads = WouldSend([&](Device& d) {
      // Replaces the outer list from inside the recorded write, so the names printed afterwards
      // match the payloads. That is why list_names runs only after WouldSend has returned.
      targets = linked_list(d);
      for (const ParamEntry* t : targets) WriteParam(d, *t, c.value);
    });
    list_names();
    std::vector<std::string> outs;
    for (const ParamEntry* t : targets) outs.push_back(JsonString(t->module_name));
    PrintWouldSend(opt, e->en + " = " + ParamValueText(*e, c.value) + " (" + names + ")", payloads,
                   o.Raw("outputs", JsonArray(outs)));
    return kExitOk;
  }
  Session s(opt);
  // The links follow the roles: those are read with everything else.
  if (e->follows_links && !unlinked) {
    if (int rc = ReadProcessor(s, opt, "output"); rc != kExitOk) return rc;
  } else if (!s.OpenForWrite(opt)) {
    return kExitFailed;
  }
  targets = linked_list(s.dev);
  list_names();
  DirectSends direct(s.dev);
  // Marked once, before the first write, so that the single TookIt below covers the writes to all
  // targets.
  s.MarkSends();
  for (const ParamEntry* t : targets) {
    if (!WriteParam(s.dev, *t, c.value)) return Failed("nothing was sent");
  }
  if (!s.TookIt() || s.view.BoxShown()) return kExitFailed;
  if (opt.json) {
    std::vector<std::string> outs;
    for (const ParamEntry* t : targets) outs.push_back(JsonString(t->module_name));
    PrintJson(o.Raw("outputs", JsonArray(outs)).Bool("acknowledged", true));
  } else {
    std::printf("%s = %s: acknowledged (%s)\n", e->en.c_str(), ParamValueText(*e, c.value).c_str(),
                names.c_str());
  }
  return kExitOk;
}

// Each row holds the name, the usage line, the help text and the handler, which receives the words
// after the verb's name.
constexpr Verb kVerbs[] = {
    {"params", "params [MODULE] [--lang en|zh]",
     "Lists every parameter the editor shows: module, DSP module and parameter numbers, the\n"
     "editor's name (Chinese with --lang zh), unit, range and step. MODULE is a DSP module\n"
     "number or a name (mic, echo, reverb, music, \"CH 1\" .. \"CH 8\", record, exciter).\n"
     "Entries marked * are reached by name only. --json gives every field, both names and\n"
     "the maximum volume that caps the entry.",
     RunParams},
    {"get", "[--host ADDR | --usb] get MODULE PARAM | get NAME",
     "Reads the processor and prints one parameter: by its numbers, or by the name `params`\n"
     "shows (\"CH 1 delay\", \"Mic Vol\"). A parameter the processor's table does not hold\n"
     "is a usage error (exit status 2).",
     RunGet},
    {"set", "[--dry-run | --host ADDR | --usb] set [--raw] MODULE PARAM VALUE | set NAME VALUE",
     "Writes one parameter, by its numbers or its name, with the editor's limits: the\n"
     "control's range and step are enforced (exit status 2 outside them), and the mic and\n"
     "music levels are lowered to the maximum volumes of the processor's settings record,\n"
     "as the ribbon does. Switches take on|off, choices their names (\"set 'CH 1 role'\n"
     "CH-SUB\"). Waits for the acknowledgement. --raw writes MODULE PARAM VALUE through the\n"
     "table's conversion only, without the editor's limits, and says so. A pair the table\n"
     "does not hold is a usage error. With --dry-run prints what it would send.",
     RunSet},
    {"output", "[--host ADDR | --usb] output N [WORD VALUE | eq export [FILE] | eq import FILE]",
     "One speaker output, N = 1..8 as the page buttons number them. Alone: its role, mute,\n"
     "phase, level, delay, compressor and equaliser. WORD VALUE writes one control with the\n"
     "page's range: mute on|off, phase on|off, role CH-L.., level PCT (the surround level),\n"
     "delay MS, delay switch on|off, direct|reverb|echo|music PCT, compressor on|off,\n"
     "threshold DB, ratio R, attack MS, release MS, divider HZ. Sends, delay mode,\n"
     "compressor and equaliser reach the outputs linked with N as on the page (every pair\n"
     "linked; --unlinked edits N alone). eq export / eq import exchange its equaliser as\n"
     "filter text (see eq export).",
     RunOutput},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const Verb> ParamVerbs() { return kVerbs; }

}  // namespace rb482::cli

// SPDX-License-Identifier: GPL-3.0-or-later
// diff: two parameter sets compared by meaning (mode files or the connected processor),
// and batch: many verbs over one connection.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/command_line.h"
#include "cli/diff_text.h"
#include "cli/files.h"
#include "cli/json.h"
#include "cli/param_names.h"
#include "cli/session.h"
#include "core/dsp_math/biquad.h"
#include "core/model/byte_order.h"
#include "core/model/eq_banks.h"
#include "core/model/param_model.h"
#include "core/model/texts.h"
#include "core/modes/mode_files.h"
#include "core/settings/volume_limits.h"
#include "core/sync/block_diff.h"

namespace rb482::cli {
namespace {

// One side of a comparison: a whole mode file's bytes (header, then block).
struct Side {
  std::string label;
  std::vector<uint8_t> bytes;
  // Needs bytes to hold a whole mode file, which both loaders see to; the view is valid only as
  // long as bytes is neither resized nor destroyed.
  std::span<const uint8_t, kBlockSize> block() const {
    return std::span<const uint8_t, kBlockSize>(bytes.data() + kIdentitySize, kBlockSize);
  }
  rb482::Identity identity() const {
    rb482::Identity id;
    std::copy_n(bytes.begin(), kIdentitySize, id.bytes.begin());
    return id;
  }
};

// Fills the side from a file. On failure the reason is already on stderr, and the caller only has
// to choose the exit status.
bool LoadFileSide(const std::string& path, Side& side) {
  std::string error;
  if (!ReadModeBytes(path, side.bytes, error)) {
    std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
    return false;
  }
  if (side.bytes.size() < kModeFileSize) {
    std::fprintf(stderr, "rb482ctl: %s holds %zu of the %zu bytes of a mode file\n", path.c_str(),
                 side.bytes.size(), kModeFileSize);
    return false;
  }
  // Bytes beyond the size of a mode file are cut off and take no part in the comparison; a shorter
  // file was refused above.
  side.bytes.resize(kModeFileSize);
  side.label = path;
  return true;
}

// Reads the connected processor and lays its state out as a mode file, so that the comparison
// treats both sides alike.
bool LoadProcessorSide(const Options& opt, Side& side) {
  if (!RequireProcessor(opt, "diff")) return false;
  Session s(opt);
  if (!s.OpenAndReadBack(opt)) return false;
  // Held while the file is built from the identity, block and image, so that the three are read
  // under one lock.
  std::lock_guard lk(s.dev.model_mutex);
  const auto file = BuildModeFile(s.dev.identity, s.dev.param.block, s.dev.param.image);
  side.bytes.assign(file.begin(), file.end());
  side.label = opt.usb            ? "usb"
               : opt.host.empty() ? "processor"
                                  : Format("%s:%d", opt.host.c_str(), opt.port);
  return true;
}

// The command line's words for a difference: "what: A | B", and its JSON object.
std::string What(const Difference& d) {
  switch (d.kind) {
    case DiffKind::kIdentity: {
      const std::string f = d.field;
      if (f == "command_set") return "identity command set";
      if (f == "model") return "identity model";
      if (f == "mcu") return "identity MCU version";
      return "identity DSP version";
    }
    case DiffKind::kBand:
      return Format("eq %s band %d", EqBankName(d.bank, 1), d.band);
    // The index counts from 0 and the channels from 1, so index 0 is shown as CH1.
    case DiffKind::kDistance:
      return Format("distance level CH%d", d.index + 1);
    case DiffKind::kRoom: {
      // Tested first because this index stands for the block as a whole and not for a field with a
      // name.
      if (d.index == kRoomFieldBytes) return "room block";
      static constexpr const char* kFields[] = {"width", "length", "listener x", "listener y"};
      // The table has four names, so kRoomFieldSpeakers must not exceed 4.
      if (d.index < kRoomFieldSpeakers) return std::string("room ") + kFields[d.index];
      // Speaker fields come in pairs, x before y. An offset of 5 from the first gives speaker 5 /
      // 2 = 2 and, with remainder 1, its y.
      const int k = (d.index - kRoomFieldSpeakers) / 2;
      return Format("room %s speaker %s", RoomSpeakerName(k),
                    (d.index - kRoomFieldSpeakers) % 2 ? "y" : "x");
    }
    case DiffKind::kMicBass:
      return "microphone bass level";
    case DiffKind::kLocate:
      return "locating signal role";
    case DiffKind::kReserved:
      return "reserved bytes";
    case DiffKind::kParam:
    case DiffKind::kRecordHeader: {
      const std::string name = ParamName(d.module, d.param);
      // The numbers are always shown, and the name follows only if ParamName gives one.
      return Format("param (%d, %d)", d.module, d.param) + (name.empty() ? "" : " " + name) +
             (d.kind == DiffKind::kRecordHeader ? " record header" : "");
    }
  }
  // A kind that has no case above ends here with an empty text, so a new DiffKind needs a case
  // here as well as in KindName and DiffJson.
  return {};
}

// Record headers share the kind "param" with parameter values; DiffJson tells them apart with the
// field "header".
const char* KindName(const Difference& d) {
  switch (d.kind) {
    case DiffKind::kIdentity:
      return "identity";
    case DiffKind::kBand:
      return "band";
    case DiffKind::kDistance:
      return "distance";
    case DiffKind::kRoom:
      return "room";
    case DiffKind::kMicBass:
      return "bass";
    case DiffKind::kLocate:
      return "locate";
    case DiffKind::kReserved:
      return "reserved";
    case DiffKind::kParam:
    case DiffKind::kRecordHeader:
      return "param";
  }
  return "";
}

// The unit carries its leading space, so DiffLine can append it to a value directly, and kinds
// without a unit add nothing.
const char* Unit(const Difference& d) {
  switch (d.kind) {
    case DiffKind::kDistance:
    case DiffKind::kMicBass:
      return " dB";
    case DiffKind::kRoom:
      return " m";
    default:
      return "";
  }
}

std::string BandJsonOf(const BandRecord& r) {
  // Gain is rounded to one decimal and Q to three: a gain of -2.46 becomes -24.6, then -25, then
  // -2.5, and a Q of 0.7071 becomes 0.707.
  return JsonObject()
      .Num("type", r.type)
      .Num("freq", double(r.freq))
      .Num("gain", std::round(double(r.gain) * 10) / 10)
      .Num("q", std::round(double(r.q) * 1000) / 1000)
      .Text();
}

}  // namespace

std::string DiffLine(const Difference& d) {
  // Raw comes first: a and b are then printed without a unit, which goes with the shared decoded
  // value in shown, if there is one.
  if (d.raw) {
    return What(d) + ": raw " + d.a + " | " + d.b +
           (d.shown.empty() ? std::string(" (no decoded meaning)")
                            : " (decode alike: " + d.shown + Unit(d) + ")");
  }
  if (d.numeric) return What(d) + ": " + d.a + Unit(d) + " | " + d.b + Unit(d);
  return What(d) + ": " + d.a + " | " + d.b;
}

// Builds the object in two steps: the first switch says where the difference lies, and the part
// after it adds the two values in the form that suits them.
std::string DiffJson(const Difference& d) {
  JsonObject o;
  o.Str("kind", KindName(d));
  switch (d.kind) {
    case DiffKind::kIdentity:
      o.Str("field", d.field);
      break;
    case DiffKind::kBand:
      o.Num("bank", d.bank).Str("bank_name", EqBankName(d.bank, 1)).Num("band", d.band);
      break;
    case DiffKind::kDistance:
      o.Str("field", "level");
      break;
    case DiffKind::kRoom:
      o.Str("field", d.index == kRoomFieldBytes ? "bytes" : "");
      break;
    case DiffKind::kMicBass:
      o.Str("field", "level");
      break;
    case DiffKind::kLocate:
      o.Str("field", "role");
      break;
    case DiffKind::kReserved:
      o.Str("field", "bytes");
      break;
    case DiffKind::kParam:
    case DiffKind::kRecordHeader: {
      o.Num("module", d.module).Num("param", d.param);
      const std::string name = ParamName(d.module, d.param);
      if (!name.empty()) o.Str("name", name);
      if (d.kind == DiffKind::kRecordHeader) o.Str("field", "header");
      break;
    }
  }
  // The raw flag outranks the kind, so a band whose bytes differ but decode alike gives two texts
  // and not two band objects.
  if (d.raw) {
    o.Bool("raw", true).Str("a", d.a).Str("b", d.b);
    if (!d.shown.empty()) o.Str("shown", d.shown);
  } else if (d.kind == DiffKind::kBand) {
    o.Raw("a", BandJsonOf(d.band_a)).Raw("b", BandJsonOf(d.band_b));
  } else if (d.numeric) {
    // Numeric values go out as JSON numbers without a unit; the text line has the unit instead.
    o.Num("a", d.na).Num("b", d.nb);
  } else {
    o.Str("a", d.a).Str("b", d.b);
  }
  return o.Text();
}

namespace {

int RunDiff(const Options& opt, std::span<const std::string> args) {
  for (const std::string& a : args) {
    // The global options were taken out before the verb ran, so any that remain are unknown. A
    // lone "-" is not counted as an option.
    if (a.size() > 1 && a[0] == '-') return UsageError("diff: unknown option " + a);
  }
  // Two files need no processor, and one file needs one. A processor without a file passes this
  // test and gets its own message below.
  if (args.size() > 2 || (args.size() < 2 && !opt.HasProcessor()))
    return UsageError("diff needs A and B: two mode files, or one and --host ADDR / --usb");
  if (args.empty()) return UsageError("diff compares the processor with a mode file: give one");
  if (args.size() < 2 && !RequireProcessor(opt, "diff")) return kExitUsage;
  // Trouble (a file or the processor could not be read) is 2, as for cmp: 1 means the
  // two sides were read and differ.
  Side a, b;
  // The file is read before the processor is contacted, so a wrong path fails without opening a
  // connection.
  if (!LoadFileSide(args[0], a)) return kExitUsage;
  if (args.size() == 2 ? !LoadFileSide(args[1], b) : !LoadProcessorSide(opt, b)) return kExitUsage;
  // Identity differences go in front of those of the block, and the output keeps that order.
  std::vector<Difference> d = DiffIdentity(a.identity(), b.identity());
  const std::vector<Difference> blocks = DiffBlocks(a.block(), b.block());
  d.insert(d.end(), blocks.begin(), blocks.end());
  // The rest are raw differences: of 5 entries with 3 that change the meaning, 2 are raw.
  const size_t meaning = MeaningCount(d), raw = d.size() - meaning;
  if (opt.json) {
    std::vector<std::string> items;
    for (const Difference& x : d) items.push_back(DiffJson(x));
    PrintJson(JsonObject()
                  .Str("a", a.label)
                  .Str("b", b.label)
                  .Bool("equal", meaning == 0)
                  .Raw("differences", JsonArray(items)));
  } else {
    for (const Difference& x : d) std::printf("%s\n", DiffLine(x).c_str());
    const std::string raw_note =
        raw == 0 ? std::string() : Format("; %zu with other bytes that decode alike", raw);
    if (meaning == 0)
      std::printf("%s and %s are equal%s\n", a.label.c_str(), b.label.c_str(), raw_note.c_str());
    else
      std::printf("%zu difference%s between %s and %s%s\n", meaning, meaning == 1 ? "" : "s",
                  a.label.c_str(), b.label.c_str(), raw_note.c_str());
  }
  // Raw differences alone still give 0. RunParsed knows status 1 of this verb as an answer and
  // adds no failure object to it.
  return meaning == 0 ? kExitOk : kExitFailed;
}

constexpr Verb kVerbs[] = {
    {"diff", "diff A.mode B.mode | [--host ADDR | --usb] diff A.mode",
     "Compares two parameter sets by meaning: parameters (module, parameter, name) with both\n"
     "decoded values, equaliser bands (bank, band, type, frequency, gain, Q), the distance\n"
     "levels, the room block and the identity. With one file, the other side is the\n"
     "connected processor. A line appears where the shown values differ; bytes that differ\n"
     "but decode alike are listed as raw and do not make the sides different.\n"
     "Exit status 0 when equal, 1 when they differ, 2 on trouble (usage, a file or the\n"
     "processor that cannot be read, with an rb482ctl: line on stderr).",
     RunDiff},
};

}  // namespace

// The span refers to the static table, so it stays valid for the whole run of the program.
std::span<const Verb> DiffVerbs() { return kVerbs; }

}  // namespace rb482::cli

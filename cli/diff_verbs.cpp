// diff: two parameter sets compared by meaning (mode files or the connected processor),
// and batch: many verbs over one connection.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/command_line.h"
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

namespace rb482::cli {
namespace {

// One side of a comparison: a whole mode file's bytes (header, then block).
struct Side {
  std::string label;
  std::vector<uint8_t> bytes;
  const uint8_t* block() const { return bytes.data() + kIdentitySize; }
};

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
  side.bytes.resize(kModeFileSize);
  side.label = path;
  return true;
}

bool LoadProcessorSide(const Options& opt, Side& side) {
  if (!RequireProcessor(opt, "diff")) return false;
  Session s(opt);
  if (!s.OpenAndReadBack(opt)) return false;
  std::lock_guard lk(s.dev.model_mutex);
  const auto file = BuildModeFile(s.dev.identity, s.dev.param.block, s.dev.param.image);
  side.bytes.assign(file.begin(), file.end());
  side.label = opt.usb            ? "usb"
               : opt.host.empty() ? "processor"
                                  : Format("%s:%d", opt.host.c_str(), opt.port);
  return true;
}

struct Difference {
  std::string text;  // for people: "what: A | B"
  std::string json;
};

class Comparison {
 public:
  Comparison(const Side& a, const Side& b) : a_(a), b_(b) {}

  void Run() {
    Identity();
    Bands();
    ImageTail();
    Records();
  }
  const std::vector<Difference>& found() const { return found_; }

 private:
  void Add(const std::string& what, const std::string& va, const std::string& vb, JsonObject o,
           const std::string& ja, const std::string& jb) {
    o.Raw("a", ja).Raw("b", jb);
    found_.push_back({what + ": " + va + " | " + vb, o.Text()});
  }
  void AddText(const char* kind, const std::string& what, const char* field, const std::string& va,
               const std::string& vb) {
    Add(what, va, vb, JsonObject().Str("kind", kind).Str("field", field), JsonString(va),
        JsonString(vb));
  }
  void AddNumber(const char* kind, const std::string& what, const char* field, double va, double vb,
                 const char* unit = "") {
    Add(what, JsonNumber(va) + unit, JsonNumber(vb) + unit,
        JsonObject().Str("kind", kind).Str("field", field), JsonNumber(va), JsonNumber(vb));
  }

  static rb482::Identity IdentityOf(const Side& s) {
    rb482::Identity id;
    std::copy_n(s.bytes.begin(), kIdentitySize, id.bytes.begin());
    return id;
  }

  void Identity() {
    const rb482::Identity a = IdentityOf(a_), b = IdentityOf(b_);
    if (a.CommandSetVersion() != b.CommandSetVersion())
      AddNumber("identity", "identity command set", "command_set", a.CommandSetVersion(),
                b.CommandSetVersion());
    if (a.ModelName() != b.ModelName())
      AddText("identity", "identity model", "model", a.ModelName(), b.ModelName());
    if (a.McuVersion() != b.McuVersion())
      AddText("identity", "identity MCU version", "mcu", a.McuVersion(), b.McuVersion());
    if (a.DspVersion() != b.DspVersion())
      AddText("identity", "identity DSP version", "dsp", a.DspVersion(), b.DspVersion());
  }

  static std::string BandText(const BandRecord& r) {
    const char* name = FilterTypeName(r.type);
    const std::string type = *name ? std::string(name) : Format("code %d", r.type);
    return Format("%s %d Hz %.1f dB Q %.3f", type.c_str(), int(r.freq), double(r.gain),
                  double(r.q));
  }
  static std::string BandJsonOf(const BandRecord& r) {
    return JsonObject()
        .Num("type", r.type)
        .Num("freq", double(r.freq))
        .Num("gain", std::round(double(r.gain) * 10) / 10)
        .Num("q", std::round(double(r.q) * 1000) / 1000)
        .Text();
  }

  void Bands() {
    for (int bank = 0; bank < kEqBankCount; ++bank) {
      for (int band = 0; band <= kMusicSpareBand; ++band) {
        if (!IsApplicableBand(bank, band)) continue;
        const size_t off = size_t(BandRecordOffset(bank, band));
        if (std::equal(a_.block() + off, a_.block() + off + kBandRecordSize, b_.block() + off))
          continue;
        const BandRecord ra = DecodeBandRecord(a_.block() + off);
        const BandRecord rb = DecodeBandRecord(b_.block() + off);
        Add(Format("eq %s band %d", EqBankName(bank, 1), band), BandText(ra), BandText(rb),
            JsonObject()
                .Str("kind", "band")
                .Num("bank", bank)
                .Str("bank_name", EqBankName(bank, 1))
                .Num("band", band),
            BandJsonOf(ra), BandJsonOf(rb));
      }
    }
  }

  void ImageTail() {
    for (int ch = 0; ch < 8; ++ch) {
      const size_t off = kDistanceLevelAddr + 4 * size_t(ch);
      const float a = LoadBeFloat(a_.block() + off), b = LoadBeFloat(b_.block() + off);
      if (LoadBe32(a_.block() + off) != LoadBe32(b_.block() + off))
        AddNumber("distance", Format("distance level CH%d", ch + 1), "level", a, b, " dB");
    }
    const size_t before_room = found_.size();
    RoomSettings ra, rb;
    DecodeRoomBlock(a_.block() + kRoomAddr, ra);
    DecodeRoomBlock(b_.block() + kRoomAddr, rb);
    auto room = [&](const std::string& what, float a, float b) {
      if (a != b) AddNumber("room", "room " + what, "", a, b, " m");
    };
    room("width", ra.width, rb.width);
    room("length", ra.length, rb.length);
    room("listener x", ra.listener_x, rb.listener_x);
    room("listener y", ra.listener_y, rb.listener_y);
    static constexpr const char* kSpeakers[8] = {"L", "CEN", "R", "SBL", "SUB", "SBR", "SL", "SR"};
    for (int i = 0; i < 8; ++i) {
      room(std::string(kSpeakers[i]) + " speaker x", ra.speaker_x[i], rb.speaker_x[i]);
      room(std::string(kSpeakers[i]) + " speaker y", ra.speaker_y[i], rb.speaker_y[i]);
    }
    // Bytes a decoding would hide (a field the room model does not keep).
    if (!std::equal(a_.block() + kRoomAddr, a_.block() + kRoomAddr + kRoomSize,
                    b_.block() + kRoomAddr) &&
        found_.size() == before_room) {
      AddText("room", "room block", "bytes", HexOf(a_.block() + kRoomAddr, kRoomSize),
              HexOf(b_.block() + kRoomAddr, kRoomSize));
    }
    if (LoadBe32(a_.block() + kMicBassAddr) != LoadBe32(b_.block() + kMicBassAddr)) {
      AddNumber("bass", "microphone bass level", "level", LoadBeFloat(a_.block() + kMicBassAddr),
                LoadBeFloat(b_.block() + kMicBassAddr), " dB");
    }
    if (a_.block()[kLocateAddr] != b_.block()[kLocateAddr]) {
      AddNumber("locate", "locating signal role", "role", a_.block()[kLocateAddr],
                b_.block()[kLocateAddr]);
    }
    const size_t tail = kLocateAddr + 1, n = kRecordsAddr - tail;
    if (!std::equal(a_.block() + tail, a_.block() + kRecordsAddr, b_.block() + tail))
      AddText("reserved", "reserved bytes", "bytes", HexOf(a_.block() + tail, n),
              HexOf(b_.block() + tail, n));
  }

  static std::string HexOf(const uint8_t* p, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += Format(i ? " %02X" : "%02X", unsigned(p[i]));
    return s;
  }

  // A record's value: decoded by its row, the pitch, or its words as floats.
  static std::string RecordValue(const DspRecordDef& r, const uint8_t* block, double* number) {
    const uint8_t* words = block + r.address + 3;
    const int row = FindDspRow(r.module, r.param);
    if (r.module == 4 && r.param == kPitchParam) {
      *number = int(words[3]) - 5;
      return JsonNumber(*number);
    }
    if (row >= 0 && DspRows()[size_t(row)].type != kConvStored && r.count == 1) {
      const uint8_t type = DspRows()[size_t(row)].type;
      *number = SlotToNumber(type, DecodeWord(type, LoadBe32(words)));
      return JsonNumber(*number);
    }
    std::string s;
    for (int i = 0; i < r.count; ++i) {
      if (i) s += ' ';
      s += JsonNumber(double(LoadBeFloat(words + 4 * i)));
    }
    return s;
  }

  void Records() {
    for (const DspRecordDef& r : DspRecords()) {
      const size_t len = 3 + 4 * size_t(r.count);
      if (std::equal(a_.block() + r.address, a_.block() + r.address + len, b_.block() + r.address))
        continue;
      const std::string name = ParamName(r.module, r.param);
      const std::string what =
          Format("param (%d, %d)", r.module, r.param) + (name.empty() ? "" : " " + name);
      JsonObject o;
      o.Str("kind", "param").Num("module", r.module).Num("param", r.param);
      if (!name.empty()) o.Str("name", name);
      if (!std::equal(a_.block() + r.address, a_.block() + r.address + 3, b_.block() + r.address)) {
        Add(what + " record header", HexOf(a_.block() + r.address, 3),
            HexOf(b_.block() + r.address, 3), o, JsonString(HexOf(a_.block() + r.address, 3)),
            JsonString(HexOf(b_.block() + r.address, 3)));
        continue;
      }
      double na = 0, nb = 0;
      const std::string va = RecordValue(r, a_.block(), &na);
      const std::string vb = RecordValue(r, b_.block(), &nb);
      const bool single = va.find(' ') == std::string::npos;
      Add(what, va, vb, o, single ? va : JsonString(va), single ? vb : JsonString(vb));
    }
  }

  const Side& a_;
  const Side& b_;
  std::vector<Difference> found_;
};

int RunDiff(const Options& opt, std::span<const std::string> args) {
  for (const std::string& a : args) {
    if (a.size() > 1 && a[0] == '-') return UsageError("diff: unknown option " + a);
  }
  if (args.size() > 2 || (args.size() < 2 && !opt.HasProcessor()))
    return UsageError("diff needs A and B: two mode files, or one and --host ADDR / --usb");
  if (args.empty()) return UsageError("diff compares the processor with a mode file: give one");
  if (args.size() < 2 && !RequireProcessor(opt, "diff")) return kExitUsage;
  Side a, b;
  if (!LoadFileSide(args[0], a)) return kExitFailed;
  if (args.size() == 2 ? !LoadFileSide(args[1], b) : !LoadProcessorSide(opt, b)) return kExitFailed;
  Comparison c(a, b);
  c.Run();
  const auto& d = c.found();
  if (opt.json) {
    std::vector<std::string> items;
    for (const Difference& x : d) items.push_back(x.json);
    PrintJson(JsonObject()
                  .Str("a", a.label)
                  .Str("b", b.label)
                  .Bool("equal", d.empty())
                  .Raw("differences", JsonArray(items)));
  } else {
    for (const Difference& x : d) std::printf("%s\n", x.text.c_str());
    if (d.empty())
      std::printf("%s and %s are equal\n", a.label.c_str(), b.label.c_str());
    else
      std::printf("%zu difference%s between %s and %s\n", d.size(), d.size() == 1 ? "" : "s",
                  a.label.c_str(), b.label.c_str());
  }
  return d.empty() ? kExitOk : kExitFailed;
}

int RunBatch(const Options& opt, std::span<const std::string> args) {
  if (!args.empty()) return UsageError("batch reads its verbs from standard input");
  if (opt.shared != nullptr) return UsageError("a batch cannot run another batch");
  Connection connection;
  Options batch = opt;
  batch.shared = &connection;
  std::string line;
  int line_no = 0, done = 0;
  while (std::getline(std::cin, line)) {
    ++line_no;
    std::vector<std::string> words;
    if (!SplitWords(line, words)) {
      std::fprintf(stderr, "rb482ctl: line %d: an unterminated quote; lines from it were not run\n",
                   line_no);
      return kExitUsage;
    }
    if (words.empty() || words[0][0] == '#') continue;
    if (words[0] == "batch" || words[0] == "sim")
      return UsageError(Format("line %d: %s cannot run inside a batch", line_no, words[0].c_str()));
    const int rc = RunBatchLine(batch, words);
    std::fflush(stdout);
    if (rc != kExitOk) {
      std::fprintf(stderr, "rb482ctl: line %d (%s) failed; the lines after it were not run\n",
                   line_no, words[0].c_str());
      return rc;
    }
    ++done;
  }
  connection.Close();
  if (opt.json)
    PrintJson(JsonObject().Str("verb", "batch").Num("lines", done));
  else
    std::printf("batch: %d verb%s done\n", done, done == 1 ? "" : "s");
  return kExitOk;
}

constexpr Verb kVerbs[] = {
    {"diff", "diff A.mode B.mode | [--host ADDR | --usb] diff A.mode",
     "Compares two parameter sets by meaning: parameters (module, parameter, name) with both\n"
     "decoded values, equaliser bands (bank, band, type, frequency, gain, Q), the distance\n"
     "levels, the room block and the identity. With one file, the other side is the\n"
     "connected processor. Exit status 0 when equal, 1 when they differ (or on failure,\n"
     "with an rb482ctl: line on stderr).",
     RunDiff},
    {"batch", "[--host ADDR | --usb | --dry-run] batch < VERBS",
     "Runs one verb per line of standard input (blank lines and # comments are skipped)\n"
     "over one connection, reading the processor once. Stops at the first failure and names\n"
     "its line; nothing after it is run.",
     RunBatch},
};

}  // namespace

std::span<const Verb> DiffVerbs() { return kVerbs; }

std::vector<ModeFileDifference> CompareModeFiles(const std::vector<uint8_t>& a,
                                                 const std::vector<uint8_t>& b) {
  if (a.size() < kModeFileSize || b.size() < kModeFileSize) return {{"size", "{}"}};
  Side sa{"a", std::vector<uint8_t>(a.begin(), a.begin() + kModeFileSize)};
  Side sb{"b", std::vector<uint8_t>(b.begin(), b.begin() + kModeFileSize)};
  Comparison c(sa, sb);
  c.Run();
  std::vector<ModeFileDifference> out;
  for (const Difference& d : c.found()) out.push_back({d.text, d.json});
  return out;
}

}  // namespace rb482::cli

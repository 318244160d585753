// SPDX-License-Identifier: GPL-3.0-or-later
// eq export / eq import: one equaliser bank as filter text, live on the processor or
// offline on a mode file.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/exchange.h"
#include "cli/files.h"
#include "cli/json.h"
#include "cli/session.h"
#include "core/eq/eq_bank_ops.h"
#include "core/eq/eq_text.h"
#include "core/model/identity.h"
#include "core/model/texts.h"

namespace rb482::cli {
namespace {

// BANK and "--name VALUE" options.
struct EqArgs {
  // Arguments that are neither options nor option values, in the order given: BANK for export,
  // BANK then FILE for import. A lone "-" lands here too, which lets import name standard input.
  std::vector<std::string> positional;
  // Empty means the option was not given, so a given but empty value has to be refused. from and
  // into decide between a mode file and the processor; an empty out means standard output.
  std::string from, out, into;
};

// export_verb decides which options exist: --from and --out for export, --into for import. The
// other verb's options end in the unknown-option error. When an option is repeated, the last value
// wins.
bool SplitEqArgs(std::span<const std::string> args, bool export_verb, EqArgs& a,
                 std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& s = args[i];
    std::string* target = nullptr;
    if (export_verb && s == "--from") target = &a.from;
    if (export_verb && s == "--out") target = &a.out;
    if (!export_verb && s == "--into") target = &a.into;
    // Words taken as an option's value never reach this test, so "--out -" passes. Any other
    // dashed word longer than one character stops the verb before it does any work.
    if (target == nullptr && s.size() > 1 && s[0] == '-' && s != "-") {
      error = "unknown option: " + s;
      return false;
    }
    if (target == nullptr) {
      a.positional.push_back(s);
      continue;
    }
    // A missing value and an empty one get the same message. The size test has to come first,
    // since args[i + 1] may not exist.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      error = s + " needs a file";
      return false;
    }
    *target = args[++i];
  }
  return true;
}

// Returns kExitOk with `bank` set, or the exit status of the usage error. After an error `bank`
// holds a negative number, so callers must return before using it as an index.
int BankArg(const std::string& s, int& bank) {
  bank = FindEqBank(s);
  if (bank >= 0) return kExitOk;
  return UsageError(
      "BANK is a bank index 0 to 15 or a name (\"Mic A EQ\", mic-b, echo-a, "
      "reverb-b, music, ch1 .. ch8, record): " +
      s);
}

// n is the filter number counted from 1, while the band index counts from 0. Rounding happens in
// double: a q of 1.4142 becomes 1414.2, then 1414, and is written as 1.414.
std::string BandJson(int n, const BandRecord& r) {
  // At the record's precision: tenths of a dB, thousandths of Q.
  return JsonObject()
      .Num("filter", n)
      .Num("type", r.type)
      .Num("freq", double(r.freq))
      .Num("gain", std::round(double(r.gain) * 10) / 10)
      .Num("q", std::round(double(r.q) * 1000) / 1000)
      .Text();
}

// A mode file long enough to hold the bank's exchanged bands; kExitFailed, said on stderr
// (with `tail` after the length complaint), otherwise.
int ReadBankModeFile(const std::string& path, int bank, const char* tail,
                     std::vector<uint8_t>& file) {
  std::string error;
  if (!ReadModeBytes(path, file, error)) {
    std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
    return kExitFailed;
  }
  // One past the last byte needed: the identity bytes, the offset of the last exchanged band and
  // that band's own record. Testing the last band covers the earlier ones as long as offsets rise
  // with the band number.
  const size_t end = kIdentitySize + size_t(BandRecordOffset(bank, ExchangedBandCount(bank) - 1)) +
                     kBandRecordSize;
  if (file.size() < end) {
    std::fprintf(stderr, "rb482ctl: %s is too short to hold %s%s\n", path.c_str(),
                 EqBankName(bank, 1), tail);
    return kExitFailed;
  }
  return kExitOk;
}

// Collects the bands first, from a mode file or from the image a session has read back, and treats
// both alike afterwards. Errors and notes go to stderr, so the filter text on standard output can
// be piped.
int RunExport(const Options& opt, std::span<const std::string> args) {
  EqArgs a;
  std::string error;
  if (!SplitEqArgs(args, true, a, error)) return UsageError(error);
  if (a.positional.size() != 1) return UsageError("eq export needs BANK [--from FILE.mode]");
  int bank = 0;
  if (int rc = BankArg(a.positional[0], bank); rc != kExitOk) return rc;
  std::vector<BandRecord> bands;
  if (!a.from.empty()) {
    std::vector<uint8_t> file;
    if (int rc = ReadBankModeFile(a.from, bank, "", file); rc != kExitOk) return rc;
    // BankRecords takes the start of the parameter block. In a file the identity bytes come before
    // it; in the processor's image below there is nothing to skip.
    bands = BankRecords(bank, file.data() + kIdentitySize);
  } else {
    // A non-null opt.shared passes without an address on the command line. This test comes before
    // RequireProcessor so that its message can offer --from as well.
    if (!opt.HasProcessor() && opt.shared == nullptr)
      return UsageError("eq export reads the processor (--host ADDR or --usb) or --from FILE");
    if (!RequireProcessor(opt, "eq export")) return kExitUsage;
    Session s(opt);
    if (!s.OpenAndReadBack(opt)) return kExitFailed;
    // The lock is declared after the session, so it is released before the session that owns the
    // mutex goes away. Both end with this block; formatting and writing below use the copy in
    // `bands` and hold no lock.
    std::lock_guard lk(s.dev.model_mutex);
    bands = BankRecords(bank, s.dev.param.image.data());
  }
  std::string text;
  std::vector<std::string> notes;
  if (!FormatEqText(bank, bands, text, notes, error)) {
    std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
    return kExitFailed;
  }
  for (const std::string& n : notes) std::fprintf(stderr, "rb482ctl: %s\n", n.c_str());
  const bool to_stdout = a.out.empty() || a.out == "-";
  // With --json and no output file the raw text is held back, because it would mix with the JSON
  // object; the object carries it as "text" instead. A file named by --out is written in both
  // modes.
  if (!to_stdout || !opt.json) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()),
                                         text.size());
    if (!WriteOutput(to_stdout ? "-" : a.out, bytes, error)) {
      std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
      return kExitFailed;
    }
  }
  if (opt.json) {
    std::vector<std::string> items;
    for (size_t i = 0; i < bands.size(); ++i) items.push_back(BandJson(int(i) + 1, bands[i]));
    JsonObject o;
    o.Num("bank", bank).Str("name", EqBankName(bank, 1)).Raw("filters", JsonArray(items));
    if (to_stdout)
      o.Str("text", text);
    else
      o.Str("file", a.out);
    PrintJson(o);
  } else if (!to_stdout) {
    // A summary line is printed just when the text went to a file. On standard output it would end
    // up among the filter lines.
    std::printf("%s: %zu filters written to %s\n", EqBankName(bank, 1), bands.size(),
                a.out.c_str());
  }
  return kExitOk;
}

// Arguments, filter text and target file are all checked before the first write. The parsed bands
// then go into the bytes of a mode file or, one at a time, to the processor, and both ways share
// the report at the end.
int RunImport(const Options& opt, std::span<const std::string> args) {
  EqArgs a;
  std::string error;
  if (!SplitEqArgs(args, false, a, error)) return UsageError(error);
  if (a.positional.size() != 2) return UsageError("eq import needs BANK FILE [--into FILE.mode]");
  int bank = 0;
  if (int rc = BankArg(a.positional[0], bank); rc != kExitOk) return rc;
  // Tested before FILE is read, so a missing target is reported without first waiting for standard
  // input.
  if (a.into.empty() && !opt.HasProcessor() && opt.shared == nullptr)
    return UsageError("eq import writes to the processor (--host ADDR or --usb) or --into FILE");
  std::string text;
  if (!ReadTextFile(a.positional[1], text, error)) {
    std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
    return kExitFailed;
  }
  EqTextImport imp;
  if (!ParseEqText(bank, text, imp, error)) {
    std::fprintf(stderr, "rb482ctl: %s: %s; nothing was changed\n", a.positional[1].c_str(),
                 error.c_str());
    return kExitFailed;
  }
  for (const EqTextClamp& c : imp.clamps) {
    // Held as a std::string so that the comparisons below compare characters and not pointers. A
    // field other than freq and gain is reported as Q, without a unit.
    const std::string field = c.field;
    const char* what = field == "freq" ? "frequency" : field == "gain" ? "gain" : "Q";
    const char* unit = field == "freq" ? " Hz" : field == "gain" ? " dB" : "";
    std::fprintf(stderr, "rb482ctl: filter %d: %s %g%s clamped to %g%s\n", c.filter, what, c.given,
                 unit, c.used, unit);
  }
  if (imp.has_preamp) std::fprintf(stderr, "rb482ctl: preamp %g dB ignored\n", imp.preamp_db);

  if (!a.into.empty()) {
    std::vector<uint8_t> file;
    if (int rc = ReadBankModeFile(a.into, bank, "; nothing was changed", file); rc != kExitOk) {
      return rc;
    }
    // The bands are encoded over the copy in memory and the remaining bytes go back as read.
    // imp.bands must not be longer than the exchanged band count, since that is what
    // ReadBankModeFile checked the length for.
    for (size_t b = 0; b < imp.bands.size(); ++b) {
      const BandRecord& r = imp.bands[b];
      EncodeBandRecord(r.gain, int(r.freq), r.q, r.type,
                       file.data() + kIdentitySize + BandRecordOffset(bank, int(b)));
    }
    if (!WriteOutput(a.into, file, error)) {
      std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
      return kExitFailed;
    }
  } else {
    Session s(opt);
    if (!s.OpenForWrite(opt)) return kExitFailed;
    // Declared after the session, so its destructor sets the link back while the device still
    // exists.
    DirectSends direct(s.dev);
    for (size_t b = 0; b < imp.bands.size(); ++b) {
      const BandRecord& r = imp.bands[b];
      // Marked before the band's two commands: the coefficients' answer counts as well as
      // the record's.
      const AnswerMark mark = MarkAnswers(s.dev);
      // Stops at the first band that is not sent or not answered. The bands before it have already
      // been applied and stay so, which is why the message gives the position: b = 2 of 9 reads
      // "band 3 of 9".
      if (!ApplyEqBand(s.dev, bank, int(b), r.type, int(r.freq), r.gain, r.q, 0.0f) ||
          !AnsweredSince(s, opt, mark)) {
        std::fprintf(stderr, "rb482ctl: %s: stopped at band %zu of %zu\n", EqBankName(bank, 1),
                     b + 1, imp.bands.size());
        return kExitFailed;
      }
    }
  }
  // imp.bands also holds the bands that no filter line filled: 9 bands with 4 filters give 5 flat
  // ones.
  const int flat = int(imp.bands.size()) - imp.filters;
  if (opt.json) {
    std::vector<std::string> clamps;
    for (const EqTextClamp& c : imp.clamps) {
      clamps.push_back(JsonObject()
                           .Num("filter", c.filter)
                           .Str("field", c.field)
                           .Num("given", c.given)
                           .Num("used", c.used)
                           .Text());
    }
    JsonObject o;
    o.Num("bank", bank).Str("name", EqBankName(bank, 1)).Num("filters", imp.filters);
    o.Num("flat", flat).Raw("clamped", JsonArray(clamps));
    // The key is written in both cases, null without a preamp line, so a reader of the JSON need
    // not test whether it exists.
    if (imp.has_preamp)
      o.Num("preamp", imp.preamp_db);
    else
      o.Null("preamp");
    o.Num("ignored_lines", imp.ignored_lines);
    if (!a.into.empty()) o.Str("file", a.into);
    PrintJson(o);
  } else {
    std::string line = Format("%s: %d filters imported", EqBankName(bank, 1), imp.filters);
    if (flat > 0) line += Format(", %d bands set flat", flat);
    if (!imp.clamps.empty()) line += Format(", %zu values clamped", imp.clamps.size());
    if (imp.ignored_lines > 0) line += Format(", %d other lines ignored", imp.ignored_lines);
    if (!a.into.empty()) line += " into " + a.into;
    std::printf("%s\n", line.c_str());
  }
  return kExitOk;
}

// A row holds the verb's name, usage, help and handler. The usage errors in the handlers repeat
// the option names, so an option changed here has to be changed there and in SplitEqArgs too.
constexpr Verb kVerbs[] = {
    {"eq export", "[--host ADDR | --usb] eq export BANK [--from FILE.mode] [--out FILE|-]",
     "Writes bank BANK (index 0 to 15 or name) as filter text: \"Filter 1: ON PK Fc 100 Hz\n"
     "Gain -3.0 dB Q 1.41\" lines (PK, LP/LPQ, HP/HPQ, LSC, HSC; OFF for a band switched\n"
     "off). From the processor, or from a mode file with --from; to standard output unless\n"
     "--out names a file. An output channel exchanges its nine equaliser bands, not its\n"
     "crossover.",
     RunExport},
    {"eq import", "[--host ADDR | --usb] eq import BANK FILE [--into FILE.mode]",
     "Loads filter text into bank BANK on the processor, or with --into into a mode file\n"
     "(its header and size stay). Values outside a band's limits (20 to 20000 Hz, -15 to\n"
     "15 dB, Q 0.1 to 30, 0.1 to 2 for other than PK) are clamped and reported; the bands\n"
     "after the last filter become flat. More filters than bands, or a type a band cannot\n"
     "hold, is refused and changes nothing. A \"Preamp:\" line is reported and ignored.\n"
     "FILE - reads standard input.",
     RunImport},
};

}  // namespace

// The span points into the constexpr table, which lasts as long as the program, so a caller may
// keep it.
std::span<const Verb> EqTextVerbs() { return kVerbs; }

}  // namespace rb482::cli

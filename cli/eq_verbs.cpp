// SPDX-License-Identifier: GPL-3.0-or-later
// Verbs on the filter maths and the equaliser banks: one section's coefficients, one band's
// curve, and the bank operations on the processor.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/session.h"
#include "core/dsp_math/biquad.h"
#include "core/dsp_math/eq_model.h"
#include "core/eq/eq_bank_ops.h"
#include "core/link/commands.h"
#include "core/link/senders.h"
#include "core/link/sync.h"

namespace rb482::cli {
namespace {

// Splits "--name VALUE" options (only those in `names`) from the positional arguments.
bool SplitArgs(std::span<const std::string> args, std::initializer_list<const char*> names,
               std::vector<std::string>& positional,
               std::vector<std::pair<std::string, std::string>>& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Two dashes and at least one more character make an option. A negative number such as -3.5
    // has one dash and stays positional, which GAIN depends on.
    if (a.size() > 2 && a[0] == '-' && a[1] == '-') {
      bool known = false;
      for (const char* n : names) known = known || a == n;
      if (!known) {
        error = "unknown option: " + a;
        return false;
      }
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // Stepping past the value means it is not looked at as an option itself, so "--overall -3"
      // gives the pair --overall and -3. Repeated options are kept in order, and the callers'
      // loops let the last one win.
      options.emplace_back(a, args[++i]);
    } else {
      positional.push_back(a);
    }
  }
  return true;
}

// Both ends count as in range. NaN and the infinities are out whatever the bounds are.
bool InRange(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// TYPE GAIN FREQ Q as the maths takes them; `fs` bounds the frequency.
struct SectionArgs {
  int type = 0;
  double gain = 0, freq = 0, q = 0;
};

// `p` must hold at least four entries; both callers check for exactly four. It returns at the
// first bad value, when `out` may already be partly filled.
int ParseSection(const std::vector<std::string>& p, double fs, SectionArgs& out) {
  long type = 0;
  // The bounds keep the later conversion from long to int exact. They are wider than the codes in
  // the help text, so what an unlisted code yields is left to the filter maths.
  if (!ParseInt(p[0], type) || type < -1000 || type > 1000) return UsageError("bad TYPE: " + p[0]);
  out.type = int(type);
  if (!ParseDouble(p[1], out.gain) || !InRange(out.gain, -100, 100))
    return UsageError("GAIN must be a number of dB from -100 to 100: " + p[1]);
  // Both ends are excluded: at 48000 Hz, 23999.9 passes and 24000 does not. The negated form also
  // refuses NaN, for which both comparisons are false.
  if (!ParseDouble(p[2], out.freq) || !(out.freq > 0 && out.freq < fs / 2))
    return UsageError("FREQ must be above 0 and below half the sample rate: " + p[2]);
  // The lower bound of 1e-6 shuts out zero and negative values.
  if (!ParseDouble(p[3], out.q) || !InRange(out.q, 1e-6, 1000))
    return UsageError("Q must be a positive number up to 1000: " + p[3]);
  return kExitOk;
}

// Pure calculation: no session is opened, so the global options are left unnamed.
int RunBiquad(const Options&, std::span<const std::string> args) {
  std::vector<std::string> p;
  std::vector<std::pair<std::string, std::string>> o;
  std::string error;
  if (!SplitArgs(args, {"--overall", "--fs"}, p, o, error)) return UsageError(error);
  if (p.size() != 4) return UsageError("biquad needs TYPE GAIN FREQ Q");
  double overall = 0, fs = kDesignSampleRate;
  for (const auto& [name, value] : o) {
    double v = 0;
    if (name == "--overall") {
      if (!ParseDouble(value, v) || !InRange(v, -100, 100))
        return UsageError("--overall must be a number of dB from -100 to 100: " + value);
      overall = v;
    } else {
      if (!ParseDouble(value, v) || !InRange(v, 1, 1e7))
        return UsageError("--fs must be a sample rate in Hz: " + value);
      fs = v;
    }
  }
  SectionArgs s;
  // This comes after the option loop because --fs moves the frequency limit: with --fs 96000, FREQ
  // may go up to just below 48000.
  if (int rc = ParseSection(p, fs, s); rc != kExitOk) return rc;
  const BiquadCoefficients c = DesignBiquad(s.type, s.gain, s.freq, s.q, overall, fs);
  // Seventeen significant digits are enough for a double to read back as exactly the same value.
  std::printf("%.17g %.17g %.17g %.17g %.17g\n", c.b0, c.b1, c.b2, c.a1, c.a2);
  return kExitOk;
}

// Fills the first band of a panel model that is not shown anywhere and has ComputeBandCurve work
// on it, so the printed points come from the panel's own maths. Like biquad, it needs no link.
int RunCurve(const Options&, std::span<const std::string> args) {
  std::vector<std::string> p;
  std::vector<std::pair<std::string, std::string>> o;
  std::string error;
  if (!SplitArgs(args, {"--width"}, p, o, error)) return UsageError(error);
  if (p.size() != 4) return UsageError("curve needs TYPE GAIN FREQ Q");
  long width = 1000;
  // --width is the one name SplitArgs lets through here, so `name` needs no test.
  for (const auto& [name, value] : o) {
    if (!ParseInt(value, width) || width < 1 || width > 100000)
      return UsageError("--width must be 1 to 100000 pixels: " + value);
  }
  SectionArgs s;
  if (int rc = ParseSection(p, kDesignSampleRate, s); rc != kExitOk) return rc;
  EqPanelModel panel;
  // Set before the curve is computed, because the frequency axis belongs to a graph of this width.
  panel.SetGraphRect({0, 0, int(width), 100});
  EqBandSlot& band = panel.bands[0];
  band.type = s.type;
  band.gain = float(s.gain);
  band.freq = float(s.freq);
  band.q = float(s.q);
  band.curve.fill(0.0f);  // a band of type 0 is not computed: it stays flat
  ComputeBandCurve(panel, 0);
  const CurveGrid& grid = panel.Grid();
  // Index i ties a grid frequency to the curve's level at that frequency. Nine significant digits
  // are enough to read a float back unchanged.
  for (int i = 0; i < kCurvePoints; ++i)
    std::printf("%.9g %.9g\n", double(grid.freqs()[i]), double(band.curve[i]));
  return kExitOk;
}

// Takes an index only, unlike BankArg of eq export and eq import, which also accepts names. `what`
// is the argument's name in the message, so eq-copy can tell SRC from DST. `bank` is left alone on
// failure.
int ParseBank(const std::string& s, const char* what, int& bank) {
  long v = 0;
  if (!ParseInt(s, v) || v < 0 || v >= kEqBankCount)
    return UsageError(std::string(what) + " must be a bank index 0 to 15: " + s);
  bank = int(v);
  return kExitOk;
}

// Opens the link (or takes the batch's), runs `op` on its device and, on a real link,
// checks that every command it sent was answered before closing. `op` may move the mark
// past work of its own (a read).
template <typename Op>
int WithLink(const Options& opt, Op op) {
  Session s(opt);
  if (!s.OpenForWrite(opt)) return kExitFailed;
  // Taken after the link is open, so whatever was exchanged while opening it does not count
  // towards the commands of `op`.
  AnswerMark mark = MarkAnswers(s.dev);
  int rc = op(s.dev, mark);
  // A failed `op` keeps its own status without a wait, and a dry run has no processor to wait for.
  // The session closes when `s` goes out of scope, after this wait.
  if (rc == kExitOk && !opt.dry_run && !AwaitAnswers(s.dev, mark)) {
    std::fprintf(stderr, "rb482ctl: no answer from the processor\n");
    rc = kExitFailed;
  }
  return rc;
}

// Every argument is checked before the link is opened, so a bad value sends nothing. BANK comes
// first because the valid BAND numbers depend on it.
int RunEq(const Options& opt, std::span<const std::string> args) {
  if (args.size() != 6) return UsageError("eq needs BANK BAND TYPE FREQ GAIN Q");
  int bank = 0;
  if (int rc = ParseBank(args[0], "BANK", bank); rc != kExitOk) return rc;
  long band = 0, type = 0, freq = 0;
  double gain = 0, q = 0;
  if (!ParseInt(args[1], band) || !IsApplicableBand(bank, int(band)))
    return UsageError("BAND " + args[1] + " is not a band of " + EqBankName(bank, 1));
  if (!ParseInt(args[2], type) || type < 0 || type > 255)
    return UsageError("TYPE must be a filter code 0 to 255: " + args[2]);
  // 23999 is the highest whole frequency below half of 48000 Hz.
  if (!ParseInt(args[3], freq) || freq < 1 || freq > 23999)
    return UsageError("FREQ must be whole hertz from 1 to 23999: " + args[3]);
  if (!ParseDouble(args[4], gain) || !InRange(gain, -15, 15))
    return UsageError("GAIN must be -15 to 15 dB: " + args[4]);
  // In thousandths the range is 1 to 65535, which is what an unsigned 16-bit number can hold apart
  // from zero.
  if (!ParseDouble(args[5], q) || !InRange(q, 0.001, 65.535))
    return UsageError("Q must be 0.001 to 65.535: " + args[5]);
  // The mark goes unused because nothing is read first: the one WithLink took already covers the
  // band's commands.
  const int rc = WithLink(opt, [&](Device& dev, AnswerMark&) {
    return ApplyEqBand(dev, bank, int(band), int(type), int(freq), float(gain), float(q), 0.0f)
               ? kExitOk
               : kExitFailed;
  });
  // A dry run has applied nothing, so it does not claim to.
  if (rc == kExitOk && !opt.dry_run)
    std::printf("%s band %ld applied\n", EqBankName(bank, 1), band);
  return rc;
}

// ResetEqBank sends the whole bank, and the single wait in WithLink covers all of it. eq import
// differs here: it waits after each band and can say where it stopped.
int RunEqReset(const Options& opt, std::span<const std::string> args) {
  if (args.size() != 1) return UsageError("eq-reset needs BANK");
  int bank = 0;
  if (int rc = ParseBank(args[0], "BANK", bank); rc != kExitOk) return rc;
  const int rc = WithLink(opt, [&](Device& dev, AnswerMark&) {
    return ResetEqBank(dev, bank) ? kExitOk : kExitFailed;
  });
  if (rc == kExitOk && !opt.dry_run) std::printf("%s reset\n", EqBankName(bank, 1));
  return rc;
}

// Both indices are checked before the link opens. SRC and DST may be the same bank; nothing here
// refuses it.
int RunEqCopy(const Options& opt, std::span<const std::string> args) {
  if (args.size() != 2) return UsageError("eq-copy needs SRC DST");
  int src = 0, dst = 0;
  if (int rc = ParseBank(args[0], "SRC", src); rc != kExitOk) return rc;
  if (int rc = ParseBank(args[1], "DST", dst); rc != kExitOk) return rc;
  const int rc = WithLink(opt, [&](Device& dev, AnswerMark& mark) {
    // The source records must be the processor's own, not the defaults.
    if (!opt.dry_run && !ReadAll(dev)) {
      // ReadAll fails in two ways. If the read is complete, the answers came but the command set
      // does not fit; otherwise Describe() names what went unanswered. The temporary string behind
      // c_str() lives until fprintf returns.
      std::fprintf(stderr, "rb482ctl: could not read the processor's settings: %s\n",
                   dev.read.Complete() ? "the processor speaks another command set"
                                       : ("no answer for " + dev.read.Describe()).c_str());
      return kExitFailed;
    }
    // Leaves the read's own commands behind, so what WithLink waits for afterwards is the copy.
    mark = MarkAnswers(dev);
    // Success is exactly 1. A plain truth test would also let other nonzero results pass.
    return CopyEqBank(dev, src, dst) == 1 ? kExitOk : kExitFailed;
  });
  if (rc == kExitOk && !opt.dry_run)
    std::printf("%s copied onto %s\n", EqBankName(src, 1), EqBankName(dst, 1));
  return rc;
}

// The name "eq" is also the first word of "eq export" and "eq import", which stand in the table of
// eq_text_verbs.cpp.
constexpr Verb kVerbs[] = {
    {"biquad", "biquad TYPE GAIN FREQ Q [--overall DB] [--fs HZ]",
     "Prints b0 b1 b2 a1 a2 of one section (filter code TYPE 0 to 21, gain in dB,\n"
     "frequency in Hz); overall gain 0 dB and 48000 Hz unless given.",
     RunBiquad},
    {"curve", "curve TYPE GAIN FREQ Q [--width W]",
     "Prints the 512 points of one band's curve on the 18 Hz to 23 kHz axis of a graph\n"
     "W pixels wide (default 1000): grid frequency and dB, one point a line.",
     RunCurve},
    {"eq", "[--dry-run | --host ADDR | --usb] eq BANK BAND TYPE FREQ GAIN Q",
     "Applies one band: its coefficients (0x09), then its record (0x85).\n"
     "BANK 0 to 15, BAND within the bank (13 and 14 for the divider slots of CH1..CH8,\n"
     "32 for the spare record after the music bank), FREQ whole Hz, GAIN -15 to 15 dB.",
     RunEq},
    {"eq-reset", "[--dry-run | --host ADDR | --usb] eq-reset BANK",
     "Resets a bank to its default peaking bands and sends every band.", RunEqReset},
    {"eq-copy", "[--dry-run | --host ADDR | --usb] eq-copy SRC DST",
     "Copies the bands of bank SRC onto bank DST and sends every band of DST. On a real\n"
     "link the processor's settings are read first; --dry-run copies the defaults.",
     RunEqCopy},
};

}  // namespace

// The other verb files have a kVerbs of their own; the unnamed namespaces keep the tables apart,
// and this function is the way to this one.
std::span<const Verb> EqVerbs() { return kVerbs; }

}  // namespace rb482::cli

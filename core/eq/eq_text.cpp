// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/eq/eq_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/dsp_math/biquad.h"
#include "core/eq/eq_bank_ops.h"
#include "core/model/texts.h"
#include "core/model/value_range.h"

namespace rb482 {
namespace {

// The limits of the band editor.
constexpr double kFreqMin = 20, kFreqMax = 20000;
constexpr double kGainMin = -15, kGainMax = 15;
constexpr double kQMin = 0.1, kQMaxPeaking = 30, kQMaxOther = 2;
// LP, HP, LS and HS without a Q are second-order Butterworth sections.
constexpr double kTextDefaultQ = 0.707;

std::string Lower(std::string_view s) {
  std::string out;
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127;
  // hence the cast.
  for (char c : s) out += char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> w;
  std::string cur;
  for (char c : line) {
    // A carriage return is white space too, so lines ending in CR LF split cleanly. No empty word
    // is ever stored, and ParseEqText relies on that when it looks at the first or last character
    // of a word.
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!cur.empty()) w.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) w.push_back(cur);
  return w;
}

// Q from the text quantised to the record's thousandths, as the record will hold it.
float RecordQ(double q) {
  uint8_t rec[7];
  EncodeBandRecord(0.0f, 0, 0.0f, 0, rec);
  // The thousandths go into bytes 4 and 5, high byte first: 1.414 becomes 1414, or 0x05 and 0x86.
  // Two bytes hold up to 65.535, so q must be limited before the call; the largest Q passed in
  // here is 30.
  const long code = std::lround(q * 1000.0);
  rec[4] = uint8_t(code >> 8);
  rec[5] = uint8_t(code & 0xFF);
  return DecodeBandRecord(rec).q;
}

// "-3.0" for a gain, "1.41" / "1.414" for a Q.
std::string Trimmed(double v, int max_decimals, int min_decimals) {
  // Needs max_decimals of at least 1, since the loop below counts from the decimal point. With 3
  // and 2 decimals, 1.410 ends as 1.41, 1.414 stays whole and 0.700 ends as 0.70.
  std::string s = Format("%.*f", max_decimals, v);
  const size_t dot = s.find('.');
  while (s.size() > dot + 1 + size_t(min_decimals) && s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

int FindEqBank(const std::string& name) {
  // The test for an empty name is needed because all_of is true for an empty range.
  if (!name.empty() && std::all_of(name.begin(), name.end(),
                                   [](char c) { return std::isdigit((unsigned char)c); })) {
    // More than two digits is refused before the conversion, so a long number cannot overflow
    // atoi; 007 is refused as well.
    const int n = name.size() <= 2 ? std::atoi(name.c_str()) : -1;
    return IsEqBank(n) ? n : -1;
  }
  auto key = [](std::string_view s) {
    std::string k;
    for (char c : Lower(s)) {
      if (c != ' ' && c != '-' && c != '_') k += c;
    }
    // Makes the suffix optional: "CH1 EQ", "ch1" and "CH-1" all become ch1. The length test keeps
    // a name that is nothing but eq from becoming empty.
    if (k.size() > 2 && k.ends_with("eq")) k.resize(k.size() - 2);
    return k;
  };
  const std::string want = key(name);
  for (int b = 0; b < kEqBankCount; ++b) {
    if (key(EqBankName(b, 1)) == want) return b;
  }
  return -1;
}

int ExchangedBandCount(int bank) {
  // Zero doubles as the sign of an unknown bank: BankRecords then returns an empty list and
  // ParseEqText reports an error.
  if (!IsEqBank(bank)) return 0;
  return IsChannelBank(bank) ? kChannelCopyBands : EqBanks()[size_t(bank)].band_count;
}

std::vector<BandRecord> BankRecords(int bank, const uint8_t* image) {
  std::vector<BandRecord> out;
  // The offsets count from the start of the full parameter image, so a pointer to the bank's own
  // records would read the wrong bytes.
  for (int b = 0; b < ExchangedBandCount(bank); ++b)
    out.push_back(DecodeBandRecord(image + BandRecordOffset(bank, b)));
  return out;
}

bool ParseEqText(int bank, std::string_view text, EqTextImport& out, std::string& error) {
  // Drops the result of an earlier call. After a failure out may hold the filters read up to the
  // bad line, so use it only when true is returned.
  out = EqTextImport{};
  const int count = ExchangedBandCount(bank);
  if (count == 0) {
    error = "no such bank";
    return false;
  }
  int line_no = 0;
  size_t pos = 0;
  // The last line sets pos to size + 1 and ends the loop. A text that ends in a newline gives one
  // more empty line, which is skipped below.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank lines and # remarks are skipped, so the number in a message matches the
    // one a text editor shows.
    ++line_no;
    const std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    const std::string head = Lower(w[0]);
    auto fail = [&](const std::string& why) {
      error = Format("line %d: ", line_no) + why;
      return false;
    };
    if (head == "preamp:") {
      double db = 0;
      if (w.size() < 2 || !ParseFiniteDouble(w[1], db)) return fail("the preamp is not a number");
      // Only reported to the caller; no band gain is changed for it. A second preamp line replaces
      // the first, and words after the number are not read.
      out.has_preamp = true;
      out.preamp_db = db;
      continue;
    }
    // "Filter 1:", "Filter:" or "Filter1:", then ON|OFF and the type.
    const bool numbered = head == "filter" && w.size() > 1 && w[1].back() == ':';
    if (!numbered && !(head.starts_with("filter") && head.back() == ':')) {
      ++out.ignored_lines;  // "Filter Settings file" and other headings
      continue;
    }
    // First word after the label, which is two words in "Filter 1:" and one in "Filter1:".
    size_t i = numbered ? 2 : 1;
    if (i >= w.size()) return fail("a filter line without ON or OFF");
    const std::string state = Lower(w[i++]);
    if (state != "on" && state != "off") return fail("a filter is ON or OFF, not " + w[i - 1]);
    if (i >= w.size()) return fail("a filter line without a type");
    const std::string type_word = Lower(w[i++]);
    // Filters are numbered by their order in the text. The number written in the label is not
    // read, so a first line "Filter 5:" still fills band 0.
    const int filter = out.filters + 1;
    // Comes before the band is used as an index into the reset frequencies; OFF and None lines
    // count towards the limit too.
    if (filter > count) {
      return fail(Format("more filters than the %d bands of %s", count, EqBankName(bank, 1)));
    }
    int type;
    if (type_word == "pk" || type_word == "peq") {
      type = kFilterPeaking;
    } else if (type_word == "lp" || type_word == "lpq") {
      type = kFilterLowPass;
    } else if (type_word == "hp" || type_word == "hpq") {
      type = kFilterHighPass;
    } else if (type_word == "ls" || type_word == "lsc") {
      type = kFilterLowShelf;
    } else if (type_word == "hs" || type_word == "hsc") {
      type = kFilterHighShelf;
    } else if (type_word == "none") {
      // Marks an unused filter. It never reaches a record, as the branch below stores a flat
      // peaking band and goes on to the next line.
      type = -1;
    } else {
      return fail("a band cannot hold a filter of type " + w[i - 1]);
    }
    const int band = out.filters;
    const double reset_freq = double(ResetFrequencies(bank)[size_t(band)]);
    if (type < 0) {
      // An unused filter: a flat band.
      out.bands.push_back({0.0f, float(reset_freq), RecordQ(kResetQ), kFilterPeaking});
      ++out.filters;
      continue;
    }
    bool has_freq = false, has_gain = false, has_q = false;
    double freq = 0, gain = 0, q = 0;
    while (i < w.size()) {
      const std::string key = Lower(w[i]);
      // The one setting of three words. "BW Oct" with no number fails this test and is handled
      // below as a key with the value Oct.
      if (key == "bw" && i + 2 < w.size() && Lower(w[i + 1]) == "oct") {
        double n = 0;
        if (!ParseFiniteDouble(w[i + 2], n) || !(n > 0) || n > 10)
          return fail("not a bandwidth in octaves: " + w[i + 2]);
        const double p = std::pow(2.0, n);
        // Bandwidth in octaves to Q: 1 octave gives p = 2 and Q 1.414, 2 octaves give p = 4 and Q
        // 0.667. The lower limit on n keeps p - 1 from being zero.
        q = std::sqrt(p) / (p - 1);
        has_q = true;
        i += 3;
        continue;
      }
      if (i + 1 >= w.size()) return fail("no value after " + w[i]);
      double v = 0;
      if (!ParseFiniteDouble(w[i + 1], v)) return fail("not a number: " + w[i + 1]);
      i += 2;
      // Only a look ahead: this word may be a unit or already the next key. Each branch steps over
      // it only when it is that setting's own unit.
      std::string unit = i < w.size() ? Lower(w[i]) : "";
      if (key == "fc") {
        if (unit == "hz" || unit == "khz") ++i;
        // "Fc 1.5 kHz" gives 1500; without a unit the number is taken as hertz.
        freq = unit == "khz" ? v * 1000 : v;
        has_freq = true;
      } else if (key == "gain") {
        if (unit == "db") ++i;
        gain = v;
        has_gain = true;
      } else if (key == "q") {
        q = v;
        has_q = true;
      } else if (key == "bw") {
        return fail("a bandwidth is written BW Oct N");
      } else {
        // i has moved past the key and its value, so the key itself is two words back.
        return fail("unexpected " + w[i - 2]);
      }
    }
    if (!has_freq) return fail("a filter without Fc");
    // A Q of zero or less is an error, whereas a small positive one such as 0.01 passes and is
    // raised to 0.1 with a clamp entry.
    if (has_q && !(q > 0)) return fail("a Q is above 0");
    if (!has_q) q = type == kFilterPeaking ? double(kResetQ) : kTextDefaultQ;
    auto clamp = [&](const char* field, double v, double lo, double hi) {
      const double c = std::clamp(v, lo, hi);
      // An entry is made only when a limit acted: Fc 30000 is stored as 20000, with both values
      // listed under the filter's number.
      if (c != v) out.clamps.push_back({filter, field, v, c});
      return c;
    };
    freq = clamp("freq", freq, kFreqMin, kFreqMax);
    if (type == kFilterLowPass || type == kFilterHighPass) {
      // The band editor keeps these at 0 dB: the gain is the pass-band level.
      if (has_gain && gain != 0) out.clamps.push_back({filter, "gain", gain, 0});
      gain = 0;
    } else {
      gain = clamp("gain", gain, kGainMin, kGainMax);
    }
    // The upper limit follows the type written in the text, for an OFF filter as well, because
    // code 0 replaces the type only when the record is encoded.
    q = clamp("q", q, kQMin, type == kFilterPeaking ? kQMaxPeaking : kQMaxOther);
    uint8_t rec[7];
    // The band goes through the record format and back, so the result shows what the image will
    // hold; 100.4 Hz becomes 100. An OFF filter keeps frequency, gain and Q but loses its type.
    EncodeBandRecord(float(gain), int(std::lround(freq)), RecordQ(q), state == "on" ? type : 0,
                     rec);
    out.bands.push_back(DecodeBandRecord(rec));
    ++out.filters;
  }
  // An empty, binary or foreign file would otherwise flatten the whole bank.
  if (out.filters == 0) {
    error = "no filter line (such as \"Filter 1: ON PK Fc 100 Hz Gain -3.0 dB Q 1.41\")";
    return false;
  }
  // Fills the bands the text did not mention with the flat reset, so a successful import has
  // exactly count bands and leaves nothing of the old bank behind.
  for (int b = out.filters; b < count; ++b) {
    out.bands.push_back(
        {0.0f, float(ResetFrequencies(bank)[size_t(b)]), RecordQ(kResetQ), kFilterPeaking});
  }
  return true;
}

bool FormatEqText(int bank, const std::vector<BandRecord>& bands, std::string& text,
                  std::vector<std::string>& notes, std::string& error) {
  // text is replaced, while notes are added to whatever the caller's list holds.
  text = Format("# %s (bank %d), %d bands\n", EqBankName(bank, 1), bank, int(bands.size()));
  for (size_t b = 0; b < bands.size(); ++b) {
    const BandRecord& r = bands[b];
    const int n = int(b) + 1;
    const std::string freq = Format("Fc %d Hz", int(r.freq));
    const std::string gain = "Gain " + Trimmed(r.gain, 1, 1) + " dB";
    const std::string q = "Q " + Trimmed(r.q, 3, 2);
    std::string body;
    switch (r.type) {
      case kFilterOff:
        // Switched off: the fields stay, so the band comes back as it was.
        text += Format("Filter %d: OFF PK ", n) + freq + " " + gain + " " + q + "\n";
        // Goes on to the next band, past the line after the switch that would write this one as
        // ON.
        continue;
      case kFilterPeaking:
        body = "PK " + freq + " " + gain + " " + q;
        break;
      case kFilterLowPass:
      case kFilterHighPass: {
        // Compares the record's code, because 0.707 has no exact float value. 707 is what
        // ParseEqText assumes when Q is missing, so it can be left out and still read back the
        // same.
        const bool butterworth = EncodeQCode(r.q) == 707;
        const char* name =
            r.type == kFilterLowPass ? (butterworth ? "LP" : "LPQ") : (butterworth ? "HP" : "HPQ");
        body = std::string(name) + " " + freq + (butterworth ? "" : " " + q);
        // Compared as codes, so a gain that encodes like 0 dB needs no note. The parser sets the
        // gain of these two types to 0, which means any other value would be lost on the way back.
        if (EncodeGainCode(r.gain) != EncodeGainCode(0.0f)) {
          notes.push_back(Format("filter %d: the gain %s dB of a %s band is not in the text", n,
                                 Trimmed(r.gain, 1, 1).c_str(),
                                 r.type == kFilterLowPass ? "low-pass" : "high-pass"));
        }
        break;
      }
      case kFilterLowShelf:
        // The Q is written even at the default, unlike for the pass filters above.
        body = "LSC " + freq + " " + gain + " " + q;
        break;
      case kFilterHighShelf:
        body = "HSC " + freq + " " + gain + " " + q;
        break;
      default:
        error = Format(
            "band %d of %s is a crossover section (filter code %d), which the filter "
            "text cannot carry",
            n, EqBankName(bank, 1), r.type);
        // One crossover section stops the whole export; text then holds just the bands before it
        // and must not be used.
        return false;
    }
    text += Format("Filter %d: ON ", n) + body + "\n";
  }
  return true;
}

}  // namespace rb482

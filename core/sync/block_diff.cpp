// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sync/block_diff.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/dsp_math/biquad.h"
#include "core/model/byte_order.h"
#include "core/model/texts.h"

namespace rb482 {

namespace {

// Compares two memory blocks region by region and turns each unequal region into a Difference with
// its address, its bytes and the values as shown. Differ goes through the bands, the image tail
// and the parameter records in that order and appends to one list, so the order of its calls is
// the order of the result. Bytes are compared before anything is decoded, and where both sides
// decode to the same text the entry is turned into a raw one holding hex. DescribeDifference later
// makes a sentence of an entry, with Subject naming what differs and BandWords wording the two
// bands.
std::string Hex(const uint8_t* p, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += Format(i ? " %02X" : "%02X", unsigned(p[i]));
  return s;
}

bool Same(const uint8_t* a, const uint8_t* b, size_t n) { return std::equal(a, a + n, b); }

// The shown values of a record, and the number behind them when it is one.
struct Shown {
  std::string text;
  bool numeric = false;
  double number = 0;
};

// Tries three readings in turn: the pitch record, a single word with a conversion in the DSP
// table, and otherwise plain floats. The words start after the three header bytes.
Shown RecordShown(const DspRecordDef& r, const uint8_t* block) {
  const uint8_t* words = block + r.address + 3;
  if (r.module == kPitchRecordModule && r.param == kPitchRecordParam && r.count >= 1) {
    // words[3] is the low byte of the first big-endian word, so 00 00 00 08 gives 8 - 5 = 3. The
    // count test above makes sure that this word belongs to the record.
    const double pitch = int(words[3]) - 5;
    return {DiffNumber(pitch), true, pitch};
  }
  const int row = FindDspRow(r.module, r.param);
  // The row must be tested for a negative result before it is used as an index. Stored types and
  // records of several words fall through to the float reading.
  if (row >= 0 && DspRows()[size_t(row)].type != kConvStored && r.count == 1) {
    const uint8_t type = DspRows()[size_t(row)].type;
    const double n = SlotToNumber(type, DecodeWord(type, LoadBe32(words)));
    return {DiffNumber(n), true, n};
  }
  Shown s;
  for (int i = 0; i < r.count; ++i) {
    if (i) s.text += ' ';
    s.text += DiffNumber(double(LoadBeFloat(words + 4 * i)));
  }
  // Only a single word has a number behind its text; with more words `numeric` stays false and
  // `number` means nothing.
  if (r.count == 1) {
    s.numeric = true;
    s.number = double(LoadBeFloat(words));
  }
  return s;
}

class Differ {
 public:
  // Keeps bare pointers, so both blocks must outlive the Differ.
  Differ(const uint8_t* a, const uint8_t* b) : a_(a), b_(b) {}

  std::vector<Difference> Run() {
    Bands();
    ImageTail();
    Records();
    // Moves the list out, so one Differ serves one run.
    return std::move(found_);
  }

 private:
  // A difference of one number at [address, address + length); raw when both show alike.
  void Number(DiffKind kind, int index, double va, double vb, size_t address, size_t length) {
    Difference d;
    d.kind = kind;
    d.index = index;
    d.address = address;
    d.length = length;
    d.numeric = true;
    d.na = va;
    d.nb = vb;
    d.a = DiffNumber(va);
    d.b = DiffNumber(vb);
    // The texts decide, not the numbers. -0 against +0 both read "0", and two values that are not
    // finite both read "null"; such pairs become raw.
    if (d.a == d.b) MakeRaw(d);
    found_.push_back(std::move(d));
  }
  // Needs `address` and `length` filled in first, and `a` still holding the shown text, which is
  // saved in `shown` before the hex replaces it.
  void MakeRaw(Difference& d) const {
    d.raw = true;
    d.shown = d.a;
    d.numeric = false;
    d.a = Hex(a_ + d.address, d.length);
    d.b = Hex(b_ + d.address, d.length);
  }

  void Bands() {
    for (int bank = 0; bank < kEqBankCount; ++bank) {
      for (int band = 0; band <= kMusicSpareBand; ++band) {
        // The inner loop runs to the same last band for every bank, so positions that do not apply
        // to a bank have to be skipped here.
        if (!IsApplicableBand(bank, band)) continue;
        const size_t off = size_t(BandRecordOffset(bank, band));
        if (Same(a_ + off, b_ + off, kBandRecordSize)) continue;
        Difference d;
        d.kind = DiffKind::kBand;
        d.bank = bank;
        d.band = band;
        d.address = off;
        d.length = kBandRecordSize;
        d.band_a = DecodeBandRecord(a_ + off);
        d.band_b = DecodeBandRecord(b_ + off);
        d.a = BandShownText(d.band_a);
        d.b = BandShownText(d.band_b);
        // The text rounds the gain to one place and Q to three, so gains of 3.01 and 3.04 both
        // read "3.0 dB" and, with the rest alike, the band is listed as raw.
        if (d.a == d.b) MakeRaw(d);
        found_.push_back(std::move(d));
      }
    }
  }

  void ImageTail() {
    for (int ch = 0; ch < 8; ++ch) {
      // One big-endian float for each output, four bytes apart: output index 2 lies 8 bytes after
      // kDistanceLevelAddr.
      const size_t off = kDistanceLevelAddr + 4 * size_t(ch);
      if (!Same(a_ + off, b_ + off, 4))
        Number(DiffKind::kDistance, ch, LoadBeFloat(a_ + off), LoadBeFloat(b_ + off), off, 4);
    }
    Room();
    if (!Same(a_ + kMicBassAddr, b_ + kMicBassAddr, 4))
      Number(DiffKind::kMicBass, -1, LoadBeFloat(a_ + kMicBassAddr), LoadBeFloat(b_ + kMicBassAddr),
             kMicBassAddr, 4);
    if (a_[kLocateAddr] != b_[kLocateAddr])
      Number(DiffKind::kLocate, -1, a_[kLocateAddr], b_[kLocateAddr], kLocateAddr, 1);
    // The reserved bytes fill the gap between the locate byte and the first record. `a` is still
    // empty when MakeRaw runs, so `shown` stays empty too.
    const size_t tail = kLocateAddr + 1, n = kRecordsAddr - tail;
    if (!Same(a_ + tail, b_ + tail, n)) {
      Difference d;
      d.kind = DiffKind::kReserved;
      d.address = tail;
      d.length = n;
      MakeRaw(d);
      found_.push_back(std::move(d));
    }
  }

  void Room() {
    if (Same(a_ + kRoomAddr, b_ + kRoomAddr, kRoomSize)) return;
    RoomSettings ra, rb;
    DecodeRoomBlock(a_ + kRoomAddr, ra);
    DecodeRoomBlock(b_ + kRoomAddr, rb);
    // Remembered to tell, after all fields are compared, whether any of them was reported.
    const size_t before = found_.size();
    // Width and length are bytes 0 and 1, the listener 2 and 3, speaker k 4 + 2k and 5 + 2k.
    auto field = [&](int index, float va, float vb) {
      // The field index is also the byte offset in the room block: the y of speaker 2 is 4 + 2 * 2
      // + 1 = 9. Renumbering the kRoomField constants would therefore read the wrong bytes.
      const size_t at = kRoomAddr + size_t(index);
      // Both the byte and the shown text must differ, so Number never turns a room field into a
      // raw entry.
      if (a_[at] != b_[at] && DiffNumber(va) != DiffNumber(vb))
        Number(DiffKind::kRoom, index, va, vb, at, 1);
    };
    field(kRoomFieldWidth, ra.width, rb.width);
    field(kRoomFieldLength, ra.length, rb.length);
    field(kRoomFieldListenerX, ra.listener_x, rb.listener_x);
    field(kRoomFieldListenerY, ra.listener_y, rb.listener_y);
    for (int k = 0; k < 8; ++k) {
      field(kRoomFieldSpeakers + 2 * k, ra.speaker_x[size_t(k)], rb.speaker_x[size_t(k)]);
      field(kRoomFieldSpeakers + 2 * k + 1, ra.speaker_y[size_t(k)], rb.speaker_y[size_t(k)]);
    }
    // Bytes that decode alike (a coordinate of -0 and +0): the block's bytes, marked raw.
    if (found_.size() == before) {
      Difference d;
      d.kind = DiffKind::kRoom;
      // Index 20 lies just past the last speaker field, 4 + 2 * 7 + 1 = 19, so it cannot be
      // mistaken for a single field.
      d.index = kRoomFieldBytes;
      d.address = kRoomAddr;
      d.length = kRoomSize;
      MakeRaw(d);
      found_.push_back(std::move(d));
    }
  }

  void Records() {
    for (const DspRecordDef& r : DspRecords()) {
      // Three header bytes and four for each word: a record with two words takes 11 bytes.
      const size_t len = 3 + 4 * size_t(r.count);
      if (Same(a_ + r.address, b_ + r.address, len)) continue;
      Difference d;
      d.module = r.module;
      d.param = r.param;
      // A differing header is reported alone and the words after it are not compared, so a record
      // gives one entry at most.
      if (!Same(a_ + r.address, b_ + r.address, 3)) {
        d.kind = DiffKind::kRecordHeader;
        d.address = r.address;
        d.length = 3;
        d.a = Hex(a_ + r.address, 3);
        d.b = Hex(b_ + r.address, 3);
        found_.push_back(std::move(d));
        continue;
      }
      d.kind = DiffKind::kParam;
      d.address = r.address + 3u;
      d.length = 4u * r.count;
      const Shown sa = RecordShown(r, a_), sb = RecordShown(r, b_);
      d.a = sa.text;
      d.b = sb.text;
      // Which reading RecordShown picks depends on the definition alone, so the flag of one side
      // holds for both.
      d.numeric = sa.numeric;
      d.na = sa.number;
      d.nb = sb.number;
      if (d.a == d.b) MakeRaw(d);
      found_.push_back(std::move(d));
    }
  }

  const uint8_t* a_;
  const uint8_t* b_;
  std::vector<Difference> found_;
};

std::string Signed1(double v) {
  std::string s = Format("%+.1f", v);
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

// "1000 Hz +3.0 dB", with the type and Q where the other side differs in them.
std::string BandWords(const BandRecord& r, const BandRecord& other, int lang) {
  std::string s;
  // The type is left out only when both bands are peaking; two bands of the same other type still
  // name it.
  if (r.type != other.type || r.type != kFilterPeaking) {
    const char* name = FilterTypeName(r.type);
    s += *name ? std::string(name) : Format("%s %d", Tx(lang, "类型", "type"), r.type);
    s += ' ';
  }
  s += Format("%d Hz %s dB", int(r.freq), Signed1(r.gain).c_str());
  if (r.q != other.q) {
    // Two places, or three where two would show both alike.
    const bool fine = Format("%.2f", double(r.q)) == Format("%.2f", double(other.q));
    std::string q = Format(fine ? " Q %.3f" : " Q %.2f", double(r.q));
    std::replace(q.begin(), q.end(), ',', '.');
    s += q;
  }
  return s;
}

std::string Subject(const Difference& d, int lang, const ParamNamer& param_name) {
  switch (d.kind) {
    case DiffKind::kIdentity:
      return Format("%s %s", Tx(lang, "设备信息", "identity"), d.field);
    case DiffKind::kBand:
      return Format("%s %s %d", EqBankName(d.bank, lang), Tx(lang, "频段", "band"), d.band + 1);
    case DiffKind::kDistance:
      return Format("%s %d %s", Tx(lang, "通道", "CH"), d.index + 1,
                    Tx(lang, "距离电平 (dB)", "distance level (dB)"));
    case DiffKind::kRoom: {
      if (d.index == kRoomFieldBytes) return Tx(lang, "房间数据", "room block");
      if (d.index == kRoomFieldWidth) return Tx(lang, "房间宽度 (m)", "room width (m)");
      if (d.index == kRoomFieldLength) return Tx(lang, "房间长度 (m)", "room length (m)");
      if (d.index == kRoomFieldListenerX) return Tx(lang, "听音位置 X (m)", "listener x (m)");
      if (d.index == kRoomFieldListenerY) return Tx(lang, "听音位置 Y (m)", "listener y (m)");
      // Index 9 gives k = (9 - 4) / 2 = 2 with remainder 1, the y of speaker "R". The single
      // fields and the whole-block index must be handled before this point.
      const int k = (d.index - kRoomFieldSpeakers) / 2;
      const bool y = (d.index - kRoomFieldSpeakers) % 2 == 1;
      return Format("%s %s %s (m)", RoomSpeakerName(k), Tx(lang, "音箱", "speaker"), y ? "y" : "x");
    }
    case DiffKind::kMicBass:
      return Tx(lang, "话筒低音电平 (dB)", "microphone bass level (dB)");
    case DiffKind::kLocate:
      return Tx(lang, "定位信号", "locating signal");
    case DiffKind::kReserved:
      return Tx(lang, "保留字节", "reserved bytes");
    case DiffKind::kParam:
    case DiffKind::kRecordHeader: {
      // Calling an empty std::function throws, so it is tested first; without a name the text
      // falls back to the module and parameter numbers.
      const std::string name = param_name ? param_name(d.module, d.param, lang) : std::string();
      std::string s = name.empty()
                          ? Format("%s (%d, %d)", Tx(lang, "参数", "parameter"), d.module, d.param)
                          : name;
      if (d.kind == DiffKind::kRecordHeader) s += Tx(lang, " 记录头", " record header");
      return s;
    }
  }
  return {};
}

}  // namespace

BlockBytes MirrorBlock(const ParamModel& m) {
  BlockBytes b = m.block;
  // The decoding copies the block into the image up to the reserved bytes, and nothing
  // edits those: their truth is the block (what was read or written last).
  std::copy(m.image.begin(), m.image.begin() + kImageCopiedEnd, b.begin());
  return b;
}

const char* RoomSpeakerName(int k) {
  static constexpr const char* kNames[8] = {"L", "CEN", "R", "SBL", "SUB", "SBR", "SL", "SR"};
  return k >= 0 && k < 8 ? kNames[k] : "";
}

std::vector<Difference> DiffBlocks(std::span<const uint8_t, kBlockSize> a,
                                   std::span<const uint8_t, kBlockSize> b) {
  return Differ(a.data(), b.data()).Run();
}

std::vector<Difference> DiffIdentity(const Identity& a, const Identity& b) {
  std::vector<Difference> out;
  auto text = [&](const char* field, const std::string& va, const std::string& vb) {
    if (va == vb) return;
    Difference d;
    d.kind = DiffKind::kIdentity;
    d.field = field;
    d.a = va;
    d.b = vb;
    out.push_back(std::move(d));
  };
  // The command set is compared as a number and the other fields as text. Identity entries have no
  // place in the block, so `address` and `length` stay 0.
  if (a.CommandSetVersion() != b.CommandSetVersion()) {
    Difference d;
    d.kind = DiffKind::kIdentity;
    d.field = "command_set";
    d.numeric = true;
    d.na = a.CommandSetVersion();
    d.nb = b.CommandSetVersion();
    d.a = DiffNumber(d.na);
    d.b = DiffNumber(d.nb);
    out.push_back(std::move(d));
  }
  text("model", a.ModelName(), b.ModelName());
  text("mcu", a.McuVersion(), b.McuVersion());
  text("dsp", a.DspVersion(), b.DspVersion());
  return out;
}

size_t MeaningCount(const std::vector<Difference>& d) {
  return size_t(std::count_if(d.begin(), d.end(), [](const Difference& x) { return !x.raw; }));
}

std::string DiffNumber(double v) {
  if (!std::isfinite(v)) return "null";
  if (v == 0) v = 0;  // -0 is shown as 0
  // Whole numbers of 1e15 and above also take the nine-digit form, which keeps them short.
  std::string s = v == std::trunc(v) && std::fabs(v) < 1e15 ? Format("%.0f", v) : Format("%.9g", v);
  // Whatever the user's LC_NUMERIC says, a number is written with a point.
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

// Bands compares these texts to decide whether a band is raw, so changing the precision here also
// changes what MeaningCount counts.
std::string BandShownText(const BandRecord& r) {
  const char* name = FilterTypeName(r.type);
  const std::string type = *name ? std::string(name) : Format("code %d", r.type);
  std::string s =
      Format("%s %d Hz %.1f dB Q %.3f", type.c_str(), int(r.freq), double(r.gain), double(r.q));
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

std::string DescribeDifference(const Difference& d, int lang, const ParamNamer& param_name) {
  const std::string subject = Subject(d, lang, param_name);
  static constexpr const char* kArrow = " \xE2\x86\x92 ";  // →
  // Must come before the band case: a raw band keeps its kind, and BandWords would give the same
  // words on both sides of the arrow.
  if (d.raw) {
    return subject + ": " + d.a + kArrow + d.b +
           Tx(lang, " (仅原始字节不同)", " (raw bytes only, shown alike)");
  }
  if (d.kind == DiffKind::kBand) {
    return subject + ": " + BandWords(d.band_a, d.band_b, lang) + kArrow +
           BandWords(d.band_b, d.band_a, lang);
  }
  return subject + ": " + d.a + kArrow + d.b;
}

}  // namespace rb482

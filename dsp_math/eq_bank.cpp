/*
 * Computes, stores and sends the bands of sixteen equaliser banks. A band exists twice: as a
 * seven-byte record in the parameter image, and as biquad coefficients in a section of a DSP
 * module. ApplyEqBand writes both. The resets feed it fixed settings, while a copy moves records
 * inside the image and then replays the target bank through it. The image is shared under
 * model_mutex, which is held for the byte copies and released before ApplyEqBand is called, since
 * that takes it too.
 */
#include "dsp_math/eq_bank.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "dsp_math/biquad.h"
#include "link/commands.h"
#include "link/senders.h"
#include "model/byte_order.h"
#include "model/debug_out.h"

namespace rb482 {

namespace {

// Offsets count seven bytes per record, so Mic B starts at 32 * 7 = 224. Channel banks lie 105
// bytes apart, which is 15 records although 13 are listed, and the gap from 868 to 875 after the
// music bank's 32 bands has room for one more.
constexpr std::array<EqBankInfo, kEqBankCount> kBanks{{
    {"Mic A EQ", "话筒A均衡", 32, 0, 1, 18},
    {"Mic B EQ", "话筒B均衡", 32, 224, 1, 62},
    {"Echo A EQ", "回声A均衡", 7, 448, 2, 0},
    {"Echo B EQ", "回声B均衡", 7, 497, 2, 14},
    {"Reverb A EQ", "混响A均衡", 7, 546, 3, 0},
    {"Reverb B EQ", "混响B均衡", 7, 595, 3, 12},
    {"Music EQ", "音乐均衡", 32, 644, 4, 0},
    {"CH1 EQ", "通道1均衡", 13, 875, 5, 0},
    {"CH2 EQ", "通道2均衡", 13, 980, 6, 0},
    {"CH3 EQ", "通道3均衡", 13, 1085, 7, 0},
    {"CH4 EQ", "通道4均衡", 13, 1190, 8, 0},
    {"CH5 EQ", "通道5均衡", 13, 1295, 9, 0},
    {"CH6 EQ", "通道6均衡", 13, 1400, 10, 0},
    {"CH7 EQ", "通道7均衡", 13, 1505, 11, 0},
    {"CH8 EQ", "通道8均衡", 13, 1610, 12, 0},
    {"Record EQ", "录音均衡", 5, 1715, 13, 0},
}};

// Default frequencies of ResetEqBank.
constexpr std::array<int, 32> kReset32{20,   25,   32,   40,    50,    63,    80,    100,
                                       125,  160,  200,  250,   315,   400,   500,   640,
                                       800,  1000, 1250, 1600,  2000,  2500,  3150,  4000,
                                       5000, 6400, 8000, 10000, 12000, 14200, 17100, 20000};
constexpr std::array<int, 7> kReset7{50, 100, 200, 400, 800, 1600, 3200};
constexpr std::array<int, 5> kReset5{50, 100, 200, 400, 800};
constexpr std::array<int, 13> kReset13{31,   62,   125,   250,   500,   1000, 2000,
                                       4000, 8000, 16000, 16000, 16000, 16000};

// The output channel reset: nine peaking bands and a Butterworth 24 dB low-pass at 100 Hz.
struct ChannelResetBand {
  int freq;
  int type;
};
constexpr std::array<ChannelResetBand, kChannelBands> kChannelReset{{
    {31, 1},
    {62, 1},
    {250, 1},
    {500, 1},
    {1000, 1},
    {2000, 1},
    {4000, 1},
    {8000, 1},
    {16000, 1},
    {100, 18},
    {100, 20},
    {100, 1},
    {100, 1},
}};

constexpr float kResetQ = 1.41f;

// Indexes the table without a check, so the caller must have tested the bank first, as
// EqCopyBandCount does.
int CopyCount(int bank) {
  return IsChannelBank(bank) ? kChannelCopyBands : kBanks[bank].band_count;
}

// The limits come before the cast because converting a double outside the range of uint16_t is
// undefined.
uint16_t Saturate16(double code) {
  if (!(code >= 0.0)) return 0;  // also NaN
  if (code >= 65535.0) return 65535;
  return uint16_t(code);
}

}  // namespace

const std::array<EqBankInfo, kEqBankCount>& EqBanks() { return kBanks; }

const char* EqBankName(int bank, int lang) {
  if (!IsEqBank(bank)) return "";
  return lang == 1 ? kBanks[bank].name_en : kBanks[bank].name_zh;
}

// Accepts more bands than band_count lists: the spare channel slots and the spare music band have
// records too, though ResendEqBank does not visit them.
bool IsApplicableBand(int bank, int band) {
  if (!IsEqBank(bank) || band < 0) return false;
  if (IsChannelBank(bank)) return band < kChannelSlots;
  if (bank == kMusicBank && band == kMusicSpareBand) return true;
  return band < kBanks[bank].band_count;
}

// For channel banks this must agree with first_offset in the table, which CopyEqBank uses
// directly: with 15 slots, bank 7 band 0 gives (15 * 7 + 0 + 20) * 7 = 875.
int BandRecordOffset(int bank, int band) {
  if (!IsApplicableBand(bank, band)) return -1;
  if (IsChannelBank(bank)) return (kChannelSlots * bank + band + 20) * int(kBandRecordSize);
  return kBanks[bank].first_offset + int(kBandRecordSize) * band;
}

int BandSectionNumber(int bank, int band) {
  if (!IsApplicableBand(bank, band)) return -1;
  return kBanks[bank].first_section + band;
}

// Tenths of a dB above -15, with 0.05 added so that truncation rounds to the nearest step: 0 dB
// gives 15.05 * 10 = 150.5, hence 150.
uint16_t EncodeGainCode(float gain_db) {
  return Saturate16(std::trunc((double(gain_db) + 0.05 + 15.0) * 10.0));
}

// Multiplies in single precision; the correction in DecodeBandRecord depends on exactly this
// rounding.
uint16_t EncodeQCode(float q) { return Saturate16(std::trunc(q * 1000.0f)); }

void EncodeBandRecord(float gain_db, int freq_hz, float q, int type, uint8_t out[7]) {
  StoreBe16(out, EncodeGainCode(gain_db));
  StoreBe16(out + 2, uint16_t(std::clamp(freq_hz, 0, 65535)));
  StoreBe16(out + 4, EncodeQCode(q));
  out[6] = uint8_t(type);
}

// Bytes 00 96 03 E8 05 82 01 decode to 150 / 10 - 15 = 0 dB, 1000 Hz, Q 1.41 and type 1.
BandRecord DecodeBandRecord(const uint8_t rec[7]) {
  BandRecord r;
  r.gain = float(LoadBe16(rec) / 10.0 - 15);
  r.freq = float(LoadBe16(rec + 2));
  const uint16_t q_code = LoadBe16(rec + 4);
  r.q = float(q_code / 1000.0);
  // For some codes (251 is the first) the nearest float times 1000 in single precision lands
  // just below the code and would encode one lower: take the next float up, so that loading
  // and resending a bank never changes its records.
  if (EncodeQCode(r.q) < q_code) r.q = std::nextafter(r.q, 1e9f);
  r.type = rec[6];
  return r;
}

// Returns false, with nothing sent or stored, when the band has no record. Otherwise the
// coefficients go out first, then the record is put in the image and sent.
bool ApplyEqBand(Device& dev, int bank, int band, int type, int freq_hz, float gain_db, float q,
                 float overall_db) {
  const int offset = BandRecordOffset(bank, band);
  if (offset < 0) return false;
  const BiquadCoefficients c =
      DesignBiquad(type, gain_db, freq_hz, q, overall_db, kDesignSampleRate);
  WriteBiquad(dev, kBanks[bank].module, uint8_t(BandSectionNumber(bank, band)), float(c.b0),
              float(c.b1), float(c.b2), float(c.a1), float(c.a2));
  std::array<uint8_t, kBandRecordSize> rec;
  EncodeBandRecord(gain_db, freq_hz, q, type, rec.data());
  {
    std::lock_guard lock(dev.model_mutex);
    std::memcpy(dev.param.image.data() + offset, rec.data(), rec.size());
  }
  // The image address travels as two bytes, high byte first; Mic B's first record at 224 goes out
  // as 0 and 224.
  WritePage(dev, +Cmd::kWriteImage, uint8_t(offset >> 8), uint8_t(offset & 0xFF), rec);
  return true;
}

bool ResendEqBank(Device& dev, int bank) {
  if (!IsEqBank(bank)) {
    DebugOut("ZD_CopyEQ src over range");
    return false;
  }
  for (int b = 0; b < kBanks[bank].band_count; ++b) {
    const int offset = BandRecordOffset(bank, b);
    std::array<uint8_t, kBandRecordSize> rec;
    {
      // Each record is copied out under the lock and applied after it is released.
      std::lock_guard lock(dev.model_mutex);
      std::memcpy(rec.data(), dev.param.image.data() + offset, rec.size());
    }
    const BandRecord r = DecodeBandRecord(rec.data());
    ApplyEqBand(dev, bank, b, r.type, int(r.freq), r.gain, r.q, 0.0f);
  }
  return true;
}

bool ResetEqBank(Device& dev, int bank) {
  if (!IsEqBank(bank)) return false;
  std::span<const int> freqs;
  if (IsChannelBank(bank)) {
    freqs = kReset13;
  } else if (bank == kRecordBank) {
    freqs = kReset5;
  } else if (bank >= 2 && bank <= 5) {
    freqs = kReset7;
  } else {
    // What remains here is both microphone banks and the music bank, which have 32 bands each.
    freqs = kReset32;
  }
  for (int b = 0; b < int(freqs.size()); ++b) {
    ApplyEqBand(dev, bank, b, kFilterPeaking, freqs[b], 0.0f, kResetQ, 0.0f);
  }
  return true;
}

// Channels count from 0 here, unlike the CH1 to CH8 names. This layout includes the low-pass
// sections, which the plain ResetEqBank does not set.
bool ResetChannelEq(Device& dev, int channel) {
  if (channel < 0 || channel > kLastChannelBank - kFirstChannelBank) return false;
  const int bank = channel + kFirstChannelBank;
  for (int b = 0; b < kChannelBands; ++b) {
    ApplyEqBand(dev, bank, b, kChannelReset[b].type, kChannelReset[b].freq, 0.0f, kResetQ, 0.0f);
  }
  return true;
}

// The shorter bank decides, so Mic A to Echo A copies 7 bands. Between two channels the full
// kChannelBands are taken instead of the smaller kChannelCopyBands.
int EqCopyBandCount(int src, int dst) {
  if (!IsEqBank(src) || !IsEqBank(dst)) return 0;
  if (IsChannelBank(src) && IsChannelBank(dst)) return kChannelBands;
  return std::min(CopyCount(src), CopyCount(dst));
}

int CopyEqBank(Device& dev, int src, int dst) {
  if (!IsEqBank(src)) {
    DebugOut("ZD_CopyEQ src over range");
    return 0;
  }
  if (!IsEqBank(dst)) {
    DebugOut("ZD_CopyEQ dst over range");
    return 0;
  }
  const size_t bytes = size_t(EqCopyBandCount(src, dst)) * kBandRecordSize;
  {
    std::lock_guard lock(dev.model_mutex);
    uint8_t* image = dev.param.image.data();
    // memmove: a bank copied onto itself overlaps.
    std::memmove(image + kBanks[dst].first_offset, image + kBanks[src].first_offset, bytes);
  }
  // The copy changed just the image; this sends the whole target bank, including bands beyond the
  // copied ones, with coefficients computed anew.
  ResendEqBank(dev, dst);
  return 1;
}

}  // namespace rb482

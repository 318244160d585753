// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/eq_banks.h"

#include <algorithm>
#include <cmath>

#include "core/model/byte_order.h"
#include "core/model/param_table.h"

namespace rb482 {

namespace {

// Maps a bank and band to the record's place in the parameter image and to a section number, and
// converts gain, frequency and Q to 16-bit codes and back. The offset and section lookups rest on
// IsApplicableBand, which turns away unknown banks before the table is indexed. The offsets leave
// no gaps: the music bank's 33 records of 7 bytes, spare included, fill 644 to 874, and a channel
// bank takes 15 records, 105 bytes.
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

bool IsApplicableBand(int bank, int band) {
  if (!IsEqBank(bank) || band < 0) return false;
  if (IsChannelBank(bank)) return band < kChannelSlots;
  if (bank == kMusicBank && band == kMusicSpareBand) return true;
  return band < kBanks[bank].band_count;
}

int BandRecordOffset(int bank, int band) {
  if (!IsApplicableBand(bank, band)) return -1;
  // Agrees with the table's first_offset: bank 8, slot 13 gives (120 + 13 + 20) * 7 = 1071, which
  // is 980 + 13 * 7.
  if (IsChannelBank(bank)) return (kChannelSlots * bank + band + 20) * int(kBandRecordSize);
  return kBanks[bank].first_offset + int(kBandRecordSize) * band;
}

int BandSectionNumber(int bank, int band) {
  if (!IsApplicableBand(bank, band)) return -1;
  return kBanks[bank].first_section + band;
}

uint16_t EncodeGainCode(float gain_db) {
  // The 0.05 is half a 0.1 dB step, so truncation rounds to the nearest step: 0 dB becomes 150 and
  // 6 dB becomes 210.
  return Saturate16(std::trunc((double(gain_db) + 0.05 + 15.0) * 10.0));
}

uint16_t EncodeQCode(float q) { return Saturate16(std::trunc(q * 1000.0f)); }

void EncodeBandRecord(float gain_db, int freq_hz, float q, int type, uint8_t out[7]) {
  StoreBe16(out, EncodeGainCode(gain_db));
  // Clamped before the cast, which would otherwise wrap 65536 to 0.
  StoreBe16(out + 2, uint16_t(std::clamp(freq_hz, 0, 65535)));
  StoreBe16(out + 4, EncodeQCode(q));
  out[6] = uint8_t(type);
}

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

}  // namespace rb482

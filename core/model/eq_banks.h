// SPDX-License-Identifier: GPL-3.0-or-later
// The sixteen equaliser banks and the 7-byte band record: where each band lives in the
// parameter image and on the processor, and how its record is encoded.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace rb482 {

inline constexpr int kEqBankCount = 16;
inline constexpr int kFirstChannelBank = 7;  // CH1 EQ .. CH8 EQ are banks 7..14
inline constexpr int kLastChannelBank = 14;
inline constexpr int kMusicBank = 6;
inline constexpr int kRecordBank = 15;
inline constexpr int kChannelBands = 13;     // equaliser bands of an output channel
inline constexpr int kChannelSlots = 15;     // + two divider slots (13, 14)
inline constexpr int kChannelCopyBands = 9;  // peaking bands only, for copies to other banks
inline constexpr int kMusicSpareBand = 32;   // the record at 868 after the music bank
inline constexpr int kSpareRecordOffset = 868;

// Centre frequencies (Hz) a bank starts from: the equaliser graph shows them before a bank's
// records are loaded, and resetting a bank writes them back as flat peaking bands.
inline constexpr std::array<int, 7> kBandFreqs7{50, 100, 200, 400, 800, 1600, 3200};  // 2..5
inline constexpr std::array<int, 5> kBandFreqs5{50, 100, 200, 400, 800};  // record output
inline constexpr std::array<int, 13> kBandFreqs13{31,   62,   125,   250,   500,   1000, 2000,
                                                  4000, 8000, 16000, 16000, 16000, 16000};
// The 32-band banks have two tables that differ on purpose in two of their top bands, and
// both are kept as they are: a reset writes 14200 and 17100 Hz to the processor (what a
// reset bank has always held, so files saved after a reset stay comparable), while the
// graph, before a bank's records arrive, starts from the rounded 14000 and 18000 Hz of its
// own scale. Making them one table would change either what the processor stores or what
// the graph first shows.
inline constexpr std::array<int, 32> kResetBandFreqs32{
    20,   25,   32,   40,   50,   63,    80,    100,   125,   160,  200,
    250,  315,  400,  500,  640,  800,   1000,  1250,  1600,  2000, 2500,
    3150, 4000, 5000, 6400, 8000, 10000, 12000, 14200, 17100, 20000};
inline constexpr std::array<int, 32> kGraphBandFreqs32{
    20,   25,   32,   40,   50,   63,    80,    100,   125,   160,  200,
    250,  315,  400,  500,  640,  800,   1000,  1250,  1600,  2000, 2500,
    3150, 4000, 5000, 6400, 8000, 10000, 12000, 14000, 18000, 20000};

struct EqBankInfo {
  const char* name_en;
  const char* name_zh;
  int band_count;
  int first_offset;  // offset of band 0's record in the parameter image
  uint8_t module;
  uint8_t first_section;
};

// The catalogue, by bank index (also the graph panel's equaliser type).
const std::array<EqBankInfo, kEqBankCount>& EqBanks();
constexpr bool IsEqBank(int bank) { return bank >= 0 && bank < kEqBankCount; }
constexpr bool IsChannelBank(int bank) {
  return bank >= kFirstChannelBank && bank <= kLastChannelBank;
}
// The bank name in the language (0 Chinese, 1 English); "" for an unknown bank.
const char* EqBankName(int bank, int lang);
// True when ApplyEqBand accepts the band: below the band count, plus slots 13 and 14 of a
// channel bank and the spare record 32 of the music bank.
bool IsApplicableBand(int bank, int band);
// Image offset of the band's record, or -1 when the band is not applicable.
int BandRecordOffset(int bank, int band);
// Section number on the processor (DSP parameter), or -1 when the band is not applicable.
int BandSectionNumber(int bank, int band);

// Record fields as the program holds them.
struct BandRecord {
  float gain = 0.0f;  // dB
  float freq = 0.0f;  // Hz
  float q = 0.0f;
  int type = 0;  // filter code 0..21
};

// Gain code trunc((gain + 0.05 + 15) * 10) in double; Q code trunc(Q * 1000) in single
// precision. Codes outside 0..65535 saturate instead of wrapping.
uint16_t EncodeGainCode(float gain_db);
uint16_t EncodeQCode(float q);
// gain (2 bytes), frequency (2), Q (2), type (1), all big-endian.
void EncodeBandRecord(float gain_db, int freq_hz, float q, int type, uint8_t out[7]);
BandRecord DecodeBandRecord(const uint8_t rec[7]);

}  // namespace rb482

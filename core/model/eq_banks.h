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

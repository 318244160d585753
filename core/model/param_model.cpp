// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/param_model.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>

#include "core/model/byte_order.h"
#include "core/model/eq_banks.h"

namespace rb482 {
namespace {

// Words of the default records are floats, except selectors, delays in samples and the
// pitch word (4, 43), which are integers.
bool WordIsInteger(uint8_t module, uint8_t param) {
  // (4, 43) has the same type 0 as float records such as (4, 36), so its row cannot tell that it
  // holds an integer.
  if (module == kModuleMusic && param == 43) return true;
  const int r = FindDspRow(module, param);
  // A record without a row counts as float; (4, 39), which gets -25, is one.
  if (r < 0) return false;
  const uint8_t t = DspRows()[size_t(r)].type;
  return t == kConvByte || t == kConvDelay;
}

// Writes one record: module, parameter and word count in three bytes, then big-endian words of
// four bytes each. An unknown pair is ignored, surplus words are dropped, and words not given keep
// what the block already held.
void PutRecord(ParamModel& m, uint8_t module, uint8_t param, std::initializer_list<double> words) {
  const DspRecordDef* rec = FindDspRecord(module, param);
  if (rec == nullptr) return;
  uint8_t* p = m.block.data() + rec->address;
  p[0] = module;
  p[1] = param;
  p[2] = rec->count;
  const bool integer = WordIsInteger(module, param);
  size_t i = 0;
  for (double w : words) {
    if (i >= rec->count) break;
    if (integer)
      StoreBe32(p + 3 + 4 * i, uint32_t(int32_t(w)));
    else
      StoreBeFloat(p + 3 + 4 * i, float(w));
    ++i;
  }
}

void PutRun(ParamModel& m, uint8_t module, uint8_t first, uint8_t last, double value) {
  // The counter is an int because a uint8_t could never pass a last value of 255.
  for (int p = first; p <= last; ++p) PutRecord(m, module, uint8_t(p), {value});
}

void PutBand(ParamModel& m, size_t offset, float gain, int freq, float q, uint8_t type) {
  EncodeBandRecord(gain, freq, q, type, m.block.data() + offset);
}

// The steps are even on a logarithmic scale: band b lies near 20 * 1000^(b / 31), so band 16 is
// 707.
constexpr int kBigBankFreqs[32] = {20,   25,   31,   39,   49,    61,    76,    95,
                                   119,  149,  186,  232,  290,   362,   453,   566,
                                   707,  883,  1104, 1380, 1724,  2154,  2692,  3364,
                                   4203, 5253, 6564, 8202, 10250, 12808, 16005, 20000};
void BuildDefaultBands(ParamModel& m) {
  const float kQ = 1.414f, kQHalf = 0.707f;
  // A band record takes 7 bytes, so each of these banks fills 224 bytes; the last ends at 868,
  // where the spare record starts.
  for (size_t first : {size_t(0), size_t(224), size_t(644)})
    for (int b = 0; b < 32; ++b) PutBand(m, first + 7 * size_t(b), 0, kBigBankFreqs[b], kQ, 1);
  // Echo A.
  const int echo_a[6] = {61, 125, 250, 500, 1000, 2300};
  for (int b = 0; b < 6; ++b) PutBand(m, 448 + 7 * size_t(b), 0, echo_a[b], kQ, 1);
  // Slot 6 of the bank, right after the six bands above; the next bank starts at 497.
  PutBand(m, 448 + 42, 0, 5000, kQHalf, 2);
  // Echo B, reverb A and B: a high-pass, five peaking bands and a high shelf.
  struct ShelfBank {
    size_t first;
    int hp_freq;
    float shelf_gain;
    int shelf_freq;
  };
  const ShelfBank shelves[3] = {{497, 200, 3, 5000}, {546, 120, -6, 5000}, {595, 100, -3, 3000}};
  const int mids[5] = {160, 250, 500, 1000, 2300};
  for (const ShelfBank& s : shelves) {
    PutBand(m, s.first, 0, s.hp_freq, kQHalf, 3);
    // Slot 0 holds the high-pass, so the middle bands start at slot 1 and the shelf takes slot 6,
    // at offset 42.
    for (int b = 0; b < 5; ++b) PutBand(m, s.first + 7 * size_t(b + 1), 0, mids[b], kQ, 1);
    PutBand(m, s.first + 42, s.shelf_gain, s.shelf_freq, kQHalf, 5);
  }
  // The spare record after the music bank.
  PutBand(m, 868, 0, 100, kQHalf, 2);
  // Output channels: 15 slots each.
  for (int k = 7; k <= 14; ++k) {
    // For k = 7 this is 875, just after the spare record. For k = 14 it is 1610, and the 105 bytes
    // of that bank end at 1715, where the record output begins.
    const size_t first = size_t(15 * k + 20) * 7;
    for (int b = 0; b < 13; ++b)
      PutBand(m, first + 7 * size_t(b), 0, kBandFreqs13[size_t(b)], kQ, 1);
    PutBand(m, first + 7 * 13, 0, 500, kQHalf, 1);
    PutBand(m, first + 7 * 14, 0, 1000, kQHalf, 1);
    // This bank has slots 9 to 12 written a second time, so the step must stay after the general
    // loop.
    if (k == 12) {
      const uint8_t types[4] = {18, 20, 1, 1};
      for (int b = 0; b < 4; ++b) PutBand(m, first + 7 * size_t(9 + b), 0, 100, kQHalf, types[b]);
    }
  }
  // Record output.
  const int rec[5] = {31, 62, 125, 250, 500};
  for (int b = 0; b < 5; ++b) PutBand(m, 1715 + 7 * size_t(b), 0, rec[b], kQ, 1);
}

void BuildDefaultRecords(ParamModel& m) {
  // Module 1: microphones A and B.
  PutRun(m, 1, 4, 7, 1);
  PutRun(m, 1, 8, 11, 0.002);
  PutRecord(m, 1, 12, {0});
  PutRecord(m, 1, 13, {0});
  PutRecord(m, 1, 14, {0.5});
  PutRecord(m, 1, 15, {1});
  PutRecord(m, 1, 16, {0.5});
  PutRecord(m, 1, 17, {1});
  for (uint8_t base : {uint8_t(50), uint8_t(94)}) {
    // Both microphones share one layout, 44 parameters apart.
    PutRecord(m, 1, base, {0});
    // For base 94 this covers 95..98, which are set to 0 after the loop; moving that later call
    // above the loop would undo it.
    PutRun(m, 1, uint8_t(base + 1), uint8_t(base + 4), 1);
    PutRecord(m, 1, uint8_t(base + 5), {0.00065449846});
    PutRecord(m, 1, uint8_t(base + 6), {1200});
    PutRecord(m, 1, uint8_t(base + 7), {0});
    PutRun(m, 1, uint8_t(base + 8), uint8_t(base + 10), 1);
    PutRecord(m, 1, uint8_t(base + 11), {1, 1, 0.98958266, -1.9895282, 1, 1});
  }
  // Microphone B's four levels start at 0, where A's start at 1.
  PutRun(m, 1, 95, 98, 0);
  // Module 2: echo A and B.
  for (uint8_t base : {uint8_t(7), uint8_t(21)}) {
    PutRecord(m, 2, base, {0});
    PutRecord(m, 2, uint8_t(base + 1), {0});
    PutRecord(m, 2, uint8_t(base + 2), {0.65});
    PutRecord(m, 2, uint8_t(base + 3), {96});
    PutRecord(m, 2, uint8_t(base + 4), {11856});
    PutRecord(m, 2, uint8_t(base + 5), {0.88});
    PutRecord(m, 2, uint8_t(base + 6), {0.5});
  }
  PutRecord(m, 2, 28, {0.8});
  PutRecord(m, 2, 29, {1});
  // Module 3: reverb A and B.
  for (uint8_t base : {uint8_t(7), uint8_t(19)}) {
    PutRecord(m, 3, base, {0});
    PutRecord(m, 3, uint8_t(base + 1), {0.12});
    PutRecord(m, 3, uint8_t(base + 2), {96});
    PutRecord(m, 3, uint8_t(base + 3), {0.56});
    PutRecord(m, 3, uint8_t(base + 4), {0.56});
  }
  PutRecord(m, 3, 24, {0.5});
  PutRecord(m, 3, 25, {1});
  // Module 4: music, mixing and input source.
  PutRecord(m, 4, 33, {0});
  PutRecord(m, 4, 34, {0.16});
  PutRecord(m, 4, 35, {1});
  // DecodeCompressor reads this as threshold 0, ratio 1 / (1 - 0.75) = 4, attack about 60 ms and
  // release about 600 ms.
  PutRecord(m, 4, 36, {0, 0, 0.75, 20, 0.05, 0.00034716196, 3.472162e-05});
  PutRecord(m, 4, 37, {1});
  PutRecord(m, 4, 38, {0});
  PutRecord(m, 4, 39, {-25});
  // The stored pitch is offset by 5, so this decodes to 0.
  PutRecord(m, 4, 43, {5});
  PutRecord(m, 4, 44, {0});
  // Source 11 is "AUX1".
  PutRecord(m, 4, 45, {11});
  // One level for each of the 14 sources, 46 + source number.
  PutRun(m, 4, 46, 59, 1);
  PutRecord(m, 4, 61, {0});
  PutRecord(m, 4, 62, {0});
  // Outputs CH1..CH8.
  const int assignment[8] = {1, 0, 7, 6, 5, 4, 3, 2};
  for (uint8_t mod = kModuleFirstOutput; mod < kModuleRecord; ++mod) {
    PutRecord(m, mod, 15, {0});
    PutRecord(m, mod, 16, {double(assignment[mod - kModuleFirstOutput])});
    // A second word of 0 makes DecodeDeviceBlock set delay_mode to true for the output.
    PutRecord(m, mod, 17, {1, 0});
    PutRecord(m, mod, 18, {96});
    PutRecord(m, mod, 19, {1});
    PutRun(m, mod, 20, 26, 1);
    // Decodes to threshold 0, ratio 30, attack about 1 ms and release about 100 ms. The record
    // output below uses the same words.
    PutRecord(m, mod, 27, {0, 0, 0.96666664, 20, 0.05, 0.020617843, 0.00020831823});
    PutRecord(m, mod, 28, {1});
    PutRecord(m, mod, 29, {1, 1, 0.9960807, -1.9960614, 1, 1});
  }
  // Module 13: record output.
  PutRecord(m, 13, 5, {0});
  PutRun(m, 13, 6, 9, 1);
  PutRecord(m, 13, 10, {0, 0, 0.96666664, 20, 0.05, 0.020617843, 0.00020831823});
  PutRecord(m, 13, 11, {1});
  PutRecord(m, 13, 12, {1});
  // Module 14: microphone exciter.
  const double exciter[12] = {200, 3, 1500, 3, 3200, 5, 0.36, 1, 1, 1, 0, 1};
  for (uint8_t p = 0; p < 12; ++p) PutRecord(m, 14, p, {exciter[p]});
}

}  // namespace

// Only the block changes here; call DecodeDeviceBlock afterwards to bring the image and decoded
// values up to date. The zero fill must come first, since the writers touch only their own bytes.
void BuildDefaultBlock(ParamModel& m) {
  m.block.fill(0);
  BuildDefaultBands(m);
  std::memcpy(m.block.data() + kRoomAddr, kDefaultRoomBlock.data(), kRoomSize);
  BuildDefaultRecords(m);
}

SlotValue DecodedSlot(const ParamModel& m, uint8_t module, uint8_t param) {
  const int r = FindDspRow(module, param);
  // The value dates from the last DecodeDeviceBlock; a later change to the block does not show
  // here, while RecordWord sees it at once.
  return r < 0 ? SlotValue{} : m.decoded.slots[size_t(r)];
}
int32_t DecodedInt(const ParamModel& m, uint8_t module, uint8_t param) {
  return DecodedSlot(m, module, param).i;
}
float DecodedFloat(const ParamModel& m, uint8_t module, uint8_t param) {
  return DecodedSlot(m, module, param).f;
}

// Returns the raw bits, so a caller wanting a float must bit_cast them. A result of 0 may be a
// real word or a missing one.
uint32_t RecordWord(const ParamModel& m, uint8_t module, uint8_t param, int i) {
  const DspRecordDef* rec = FindDspRecord(module, param);
  if (rec == nullptr || i < 0 || i >= rec->count) return 0;
  return LoadBe32(m.block.data() + rec->address + 3 + 4 * i);
}

CompressorValues DecodeCompressor(const uint8_t* w) {
  CompressorValues c;
  const float w0 = LoadBeFloat(w);
  // Converting a float outside the int32 range is undefined, so such values become 0. NaN fails
  // both comparisons and becomes 0 too.
  c.threshold = (w0 > -2147483648.0f && w0 < 2147483648.0f) ? int32_t(w0) : 0;
  c.ratio = float(1.0 / (1.0 - double(LoadBeFloat(w + 8))));
  // Undoes the one-pole smoothing coefficient w = 1 - exp(-1 / (48 * ms)), with 48 samples to the
  // millisecond. A word of 0.020617843 gives about 1 ms.
  c.attack_ms = float(-1.0 / (48.0 * std::log(1.0 - double(LoadBeFloat(w + 20)))));
  c.release_ms = float(-1.0 / (48.0 * std::log(1.0 - double(LoadBeFloat(w + 24)))));
  return c;
}

void DecodeDeviceBlock(ParamModel& m) {
  std::memcpy(m.image.data(), m.block.data(), kImageCopiedEnd);
  DecodedValues& d = m.decoded;
  DecodeRoomBlock(m.block.data() + kRoomAddr, d.room);
  // Skips the three header bytes of a record. The lookup result is used without a null test, so
  // every pair passed in must exist in the record table.
  auto comp_words = [&](uint8_t module, uint8_t param) {
    return m.block.data() + FindDspRecord(module, param)->address + 3;
  };
  for (int n = 0; n < kCompOutputs; ++n)
    d.compressors[size_t(n)] = DecodeCompressor(comp_words(uint8_t(kModuleFirstOutput + n), 27));
  d.compressors[kCompRecord] = DecodeCompressor(comp_words(kModuleRecord, 10));
  d.compressors[kCompMusic] = DecodeCompressor(comp_words(kModuleMusic, 36));
  for (int n = 0; n < 8; ++n) {
    const float second =
        std::bit_cast<float>(RecordWord(m, uint8_t(kModuleFirstOutput + n), 17, 1));
    d.delay_mode[size_t(n)] = (second * 100 == 0);
  }
  // Only the low byte counts: 5 gives 0, and 0 gives -5.
  d.music_pitch = int(RecordWord(m, kModuleMusic, 43) & 0xFF) - 5;
  d.mic_bass_level = LoadBeFloat(m.block.data() + kMicBassAddr);
  const auto& rows = DspRows();
  for (size_t r = 0; r < kRowCount; ++r) {
    // Rows skipped here keep the slot value they had. The pitch word is one of them and is decoded
    // separately above.
    if (!rows[r].has_slot || rows[r].mirror < 0) continue;
    d.slots[r] = DecodeWord(rows[r].type, LoadBe32(m.block.data() + rows[r].mirror));
  }
  // Microphone high-pass corner: 1 Hz while bypassed, otherwise from the filter's word.
  const uint8_t bypass[2] = {57, 101}, coeff[2] = {55, 99};
  // Must run after the slot loop, because DecodedInt reads the bypass values from the slots just
  // filled.
  for (int k = 0; k < 2; ++k) {
    if (DecodedInt(m, kModuleMic, bypass[k]) != 0) {
      d.mic_filter_freq[size_t(k)] = 1;
    } else {
      const float w = std::bit_cast<float>(RecordWord(m, kModuleMic, coeff[k]));
      // w * 48000 stays single precision; the rest is double.
      d.mic_filter_freq[size_t(k)] = float(w * 48000 * 0.5 / std::numbers::pi + 0.001);
    }
  }
}

uint8_t EncodeCoordinate(float metres) {
  // Adding half a tenth away from zero before cutting off rounds to the nearest tenth: 0.5 gives
  // 0x05, and -1.0 becomes -10.5, then magnitude 10 and 0x8A.
  const float v = metres > 0 ? metres + 0.05f : metres - 0.05f;
  float mag = std::fabs(std::trunc(v * 10.0f));
  // Bit 7 is kept for the sign, so the range ends at 12.7 m either way.
  if (mag > 127.0f) mag = 127.0f;
  uint8_t b = uint8_t(mag);
  if (v < 0) b |= 0x80;
  return b;
}

float DecodeCoordinate(uint8_t b) {
  const float mag = float(b & 0x7F) / 10.0f;
  // Both 0x00 and 0x80 decode to a value equal to zero.
  return (b & 0x80) ? -mag : mag;
}

void DecodeRoomBlock(const uint8_t* p, RoomSettings& room) {
  room.width = float(p[0]);
  room.length = float(p[1]);
  room.listener_x = DecodeCoordinate(p[2]);
  room.listener_y = DecodeCoordinate(p[3]);
  for (size_t k = 0; k < 8; ++k) {
    // Speaker coordinates are interleaved as x, y pairs from byte 4, so eight speakers end at byte
    // 19.
    room.speaker_x[k] = DecodeCoordinate(p[4 + 2 * k]);
    room.speaker_y[k] = DecodeCoordinate(p[5 + 2 * k]);
  }
}

void EncodeRoomBlock(const RoomSettings& room, uint8_t* p) {
  // Width and length are stored as whole metres from 1 to 10. Fractions are cut off, so 4.9 is
  // stored as 4 and does not survive a round trip.
  auto whole = [](float v) {
    const int n = int(v);
    return uint8_t(n < 1 ? 1 : (n > 10 ? 10 : n));
  };
  p[0] = whole(room.width);
  p[1] = whole(room.length);
  p[2] = EncodeCoordinate(room.listener_x);
  p[3] = EncodeCoordinate(room.listener_y);
  for (size_t k = 0; k < 8; ++k) {
    p[4 + 2 * k] = EncodeCoordinate(room.speaker_x[k]);
    p[5 + 2 * k] = EncodeCoordinate(room.speaker_y[k]);
  }
}

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/inputs/effect_rows.h"

#include <bit>
#include <cmath>

#include "core/link/senders.h"
#include "core/model/texts.h"

namespace rb482 {

namespace {

// Shows and edits the reverb, echo and frequency-shift rows of one microphone channel, driven by a
// table indexed by row number. WriteEffectRow clamps a value and passes it to SetDspParameter,
// except for the frequency shift, which is stored as raw words through StoreOne and then recorded
// in mic_filter_freq. EffectRowValue takes the opposite path, from the decoded values back to a
// slider value, and EffectRowText turns that into text. The table order must match EffectRow,
// since its enumerators serve as indexes.
constexpr std::array<EffectRowDef, kEffectRowCount> kRows = {{
    {"Reverb Level",
     "混响电平",
     0,
     100,
     EffectText::kPercent,
     kModuleReverb,
     {8, 20},
     false,
     false},
    {"Reverb Predelay", "混响预延时", 2, 200, EffectText::kMs, kModuleReverb, {9, 21}, false, true},
    {"Reverb Time",
     "混响时长",
     0,
     100,
     EffectText::kReverbTimeMs,
     kModuleReverb,
     {10, 22},
     true,
     false},
    {"Echo Level", "回声电平", 0, 100, EffectText::kPercent, kModuleEcho, {9, 23}, false, false},
    {"Echo Predelay", "回声预延时", 2, 200, EffectText::kMs, kModuleEcho, {10, 24}, false, true},
    {"Echo Time", "回声间隔", 160, 260, EffectText::kMs, kModuleEcho, {11, 25}, false, true},
    {"Echo Start Vol",
     "回声起始音量",
     40,
     100,
     EffectText::kPercent,
     kModuleEcho,
     {12, 26},
     false,
     false},
    {"Echo Vol Decay",
     "回声衰减比例",
     20,
     90,
     EffectText::kPercent,
     kModuleEcho,
     {13, 27},
     false,
     false},
    {"Shift Frequency", "话筒移频", 1, 8, EffectText::kShift, kModuleMic, {0, 0}, false, false},
}};

// Folds any other number to channel A, so the result can index the two-element arrays. A music
// page mode has to go through EffectChannelOf first: mode 2 would give A here.
int Channel(int channel) { return channel == kMicChannelB ? kMicChannelB : kMicChannelA; }

// Puts an unconverted word's decoded value into the pair's slot, as a read-back would.
void DecodeIntoSlot(Device& dev, uint8_t module, uint8_t param, uint32_t word) {
  // Words without a known row or a decoded slot have nothing to update and are skipped.
  const int r = FindDspRow(module, param);
  if (r < 0 || !DspRows()[size_t(r)].has_slot) return;
  std::lock_guard lk(dev.model_mutex);
  dev.param.decoded.slots[size_t(r)] = DecodeWord(DspRows()[size_t(r)].type, word);
}

// Stores one raw word, then mirrors it into the decoded values. DecodeIntoSlot takes model_mutex
// itself, so WriteEffectRow calls this before taking that lock.
void StoreOne(Device& dev, uint8_t param, uint32_t word) {
  const uint32_t words[1] = {word};
  StoreDspWords(dev, kModuleMic, param, words);
  DecodeIntoSlot(dev, kModuleMic, param, word);
}

}  // namespace

const std::array<EffectRowDef, kEffectRowCount>& EffectRows() { return kRows; }

const char* EffectRowName(int row, int lang) {
  if (!IsEffectRow(row)) return "";
  return Tx(lang, kRows[size_t(row)].name_zh, kRows[size_t(row)].name_en);
}

int EffectRowValue(const ParamModel& m, int channel, int row) {
  if (!IsEffectRow(row)) return 0;
  const int ch = Channel(channel);
  if (row == kRowShiftFrequency) {
    // The filter frequency carries + 0.001 so that truncation gives the whole hertz.
    return int(m.decoded.mic_filter_freq[size_t(ch)]);
  }
  const EffectRowDef& d = kRows[size_t(row)];
  if (d.milliseconds) {
    // These values are floats, so they are rounded; plain truncation would show 95.999 as 95.
    return int(std::lround(DecodedFloat(m, d.module, d.param[size_t(ch)])));
  }
  return DecodedInt(m, d.module, d.param[size_t(ch)]);
}

int ClampEffectValue(int row, int value) {
  if (!IsEffectRow(row)) return value;
  const EffectRowDef& d = kRows[size_t(row)];
  return value < d.min ? d.min : value > d.max ? d.max : value;
}

std::string EffectRowText(int row, int value, int lang) {
  if (!IsEffectRow(row)) return {};
  switch (kRows[size_t(row)].text) {
    case EffectText::kPercent:
      return Format("%d%%", value);
    case EffectText::kMs:
      return Format("%dms", value);
    case EffectText::kReverbTimeMs:
      // Slider 0 gives 40ms, and 100 gives 100 * 49.6 + 40 = 5000ms.
      return Format("%.0fms", value * 49.6 + 40);
    case EffectText::kShift:
      if (value <= 1) return Tx(lang, "关闭", "Off");
      return Format("%dHz", value);
  }
  return {};
}

ShiftParams ShiftParamsOf(int channel) {
  return Channel(channel) == kMicChannelB ? ShiftParams{101, 99, 100} : ShiftParams{57, 55, 56};
}

uint32_t ShiftStepWord(int v) {
  return std::bit_cast<uint32_t>(float(v * 6.283185307179586 / 48000));
}

// A shift of 2 Hz gives 1000 / 8 - 25 = 100 ms, or 4800 samples; 8 Hz gives 6.25 ms, or 300
// samples. Adding 0.5 makes the cast round to nearest. v must not be 0, and above 10 the delay
// would turn negative, which the unsigned result cannot hold.
uint32_t ShiftDelayWord(int v) {
  const float f = float(1000.0 / (4.0 * v) - 25.0);
  // f * 48000 / 1000 is single precision, as the delay conversion computes it.
  return uint32_t(f * 48000 / 1000 + 0.5);
}

int WriteEffectRow(Device& dev, int channel, int row, int value) {
  // An unknown row sends nothing and returns the value unclamped.
  if (!IsEffectRow(row)) return value;
  const int ch = Channel(channel);
  const int v = ClampEffectValue(row, value);
  const EffectRowDef& d = kRows[size_t(row)];
  if (row == kRowShiftFrequency) {
    const ShiftParams p = ShiftParamsOf(ch);
    // The lowest slider position means off: only the flag is sent, and the step and delay words
    // keep their last values.
    if (v == 1) {
      StoreOne(dev, p.off, 1);
    } else {
      StoreOne(dev, p.off, 0);
      StoreOne(dev, p.step, ShiftStepWord(v));
      StoreOne(dev, p.delay, ShiftDelayWord(v));
    }
    std::lock_guard lk(dev.model_mutex);
    // Recorded for off as well: 1.001 reads back as 1, which EffectRowText shows as "Off".
    dev.param.decoded.mic_filter_freq[size_t(ch)] = float(v) + 0.001f;
    return v;
  }
  const uint8_t param = d.param[size_t(ch)];
  SetDspParameter(dev, d.module, param, double(v));
  // Reverb time on channel A thus goes to parameters 10 and 11, on channel B to 22 and 23.
  if (d.also_next) SetDspParameter(dev, d.module, uint8_t(param + 1), double(v));
  return v;
}

uint8_t EchoTypeParam(int channel) { return Channel(channel) == kMicChannelB ? 22 : 8; }

int EchoTypeValue(const ParamModel& m, int channel) {
  return DecodedInt(m, kModuleEcho, EchoTypeParam(channel));
}

void WriteEchoType(Device& dev, int channel, bool stereo) {
  SetDspParameter(dev, kModuleEcho, EchoTypeParam(channel), stereo ? 1 : 0);
}

}  // namespace rb482

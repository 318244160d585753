// SPDX-License-Identifier: GPL-3.0-or-later
// The effect parameter list of the music and microphone page: nine rows (reverb, echo and
// the microphone frequency shift) of microphone channel A or B, their slider ranges, the
// texts they show and the DSP words a change sends.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/link/device.h"
#include "core/model/param_model.h"

namespace rb482 {

// Microphone channels: the music page's modes 0 and 1; mode 2 (music) edits channel B.
inline constexpr int kMicChannelA = 0;
inline constexpr int kMicChannelB = 1;

enum EffectRow : int {
  kRowReverbLevel = 0,
  kRowReverbPredelay,
  kRowReverbTime,
  kRowEchoLevel,
  kRowEchoPredelay,
  kRowEchoTime,
  kRowEchoStartVol,
  kRowEchoVolDecay,
  kRowShiftFrequency,
};
inline constexpr int kEffectRowCount = 9;

enum class EffectText : uint8_t {
  kPercent,       // "%d%%"
  kMs,            // "%dms"
  kReverbTimeMs,  // "%.0fms" of v * 49.6 + 40
  kShift,         // "Off" for 0 and 1, else "%dHz"
};

struct EffectRowDef {
  const char* name_en;
  const char* name_zh;
  int min;
  int max;
  EffectText text;
  uint8_t module;
  std::array<uint8_t, 2> param;  // channel A, channel B; unused for the frequency shift
  bool also_next;                // the value goes to param + 1 as well (reverb time)
  bool milliseconds;             // sent as a float number of milliseconds
};

const std::array<EffectRowDef, kEffectRowCount>& EffectRows();
constexpr bool IsEffectRow(int row) { return row >= 0 && row < kEffectRowCount; }
const char* EffectRowName(int row, int lang);

// The row's current value for the channel, from the decoded values (milliseconds rounded
// to whole ones; the frequency shift from the microphone filter frequency, 1 when off).
int EffectRowValue(const ParamModel& m, int channel, int row);
// The value limited to the row's slider range.
int ClampEffectValue(int row, int value);
// The value text of the row: "12%", "96ms", "5000ms", "Off", "2Hz".
std::string EffectRowText(int row, int value, int lang);

// Frequency shift parameters of module 1 by channel: off flag, step and delay.
struct ShiftParams {
  uint8_t off;
  uint8_t step;
  uint8_t delay;
};
ShiftParams ShiftParamsOf(int channel);
// The step word (float bits of v * 2pi / 48000) and the delay word (samples of
// 1000 / (4 v) - 25 ms) of a shift of v Hz, v = 2..8.
uint32_t ShiftStepWord(int v);
uint32_t ShiftDelayWord(int v);

// Clamps the value to the row's range and writes it for the channel: SetDspParameter for
// the reverb and echo rows, three unconverted words for the frequency shift (only the off
// flag at 1). The decoded values follow, so the page reads back what was sent. Returns the
// value written.
int WriteEffectRow(Device& dev, int channel, int row, int value);

// Echo type of the channel: 0 mono, 1 stereo, module 2 parameter 8 (A) or 22 (B).
uint8_t EchoTypeParam(int channel);
int EchoTypeValue(const ParamModel& m, int channel);
void WriteEchoType(Device& dev, int channel, bool stereo);

}  // namespace rb482

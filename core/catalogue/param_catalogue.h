// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter catalogue: every value the editor's pages, dialogs and ribbon let a user
// change, with its DSP module and parameter, its English and Chinese name, unit, range and
// step, and the editor's limits (the control's range, the maximum volumes of the machine
// settings record). The command line, the room service and the MQTT bridge speak these
// names and apply these limits, so that no write from outside goes where the editor
// would not go.
//
// Usage:
//   const ParamEntry* e = FindParamByName("CH 1 delay");          // or FindParam(5, 18)
//   std::array<uint8_t, kSettingsSize> received = ...;            // dev.settings.received
//   WriteCheck c = CheckParamWrite(*e, 2.5, received);
//   if (!c.ok) puts(c.reason.c_str());            // "CH 1 delay is 1.4 to 100 ms: 200"
//   else WriteParam(dev, *e, c.value);            // c.lowered: above the maximum volume
//   double now = ReadParam(dev, *e);              // the value as the editor shows it
//
// A catalogue entry is one control of the editor. Most are one DSP parameter written with
// SetDspParameter; the others (the effect rows, the compressor fields, the delay path,
// the high-frequency divider, the automatic level record, the bass enhancement, the mic
// routing, the pitch) are written the way their page writes them, and only by name: their
// (module, parameter) pair alone does not say which control is meant.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/link/device.h"

namespace rb482 {

enum class ParamKind : uint8_t {
  kNumber,       // SetDspParameter of the value
  kSwitch,       // 1 = on, 0 = off; sends on_value / off_value
  kChoice,       // a whole number 0..max naming one of `choices`
  kPitch,        // music pitch -5..5, one unconverted word
  kEffect,       // a row of the effect list (field = row, channel = mic channel)
  kEchoType,     // mono 0 / stereo 1 of a mic channel
  kMicRoute,     // mic `field` to channel A (0) or B (1)
  kCompressor,   // compressor `channel` (0..7 outputs, 8 record), field 0..3
  kLevelRecord,  // the automatic music input level record, field 0..3
  kDelayMode,    // output `channel`: 0 high frequencies, 1 whole channel
  kDivider,      // output `channel`: row of the divider table
  kSubLowPass,   // the automatic subwoofer path's low-pass frequency
  kMicBass,      // the mic bass enhancement amount
};

// Which maximum volume of the received machine settings record applies.
enum class VolumeCap : uint8_t { kNone, kMic, kMusic };

// Where the editor shows the control: a page template (with its sub-page) or a dialog's
// command id, and the control's id there. `scale` is how many control steps make one unit
// (the delay slider counts tenths of a millisecond). page 0 and dialog 0: the ribbon.
struct EditorControl {
  int page = 0;
  int sub = 0;
  int dialog = 0;
  int id = 0;
  int scale = 1;
};

struct ParamEntry {
  std::string module_name;  // "mic", "music", "CH 1", "record", "exciter", ...
  uint8_t module = 0;
  uint8_t param = 0;
  std::string en;    // "CH 1 delay"
  std::string zh;    // "通道1 延时"
  std::string unit;  // "%", "ms", "dB", "Hz", ":1" or ""
  double min = 0, max = 0, step = 1;
  ParamKind kind = ParamKind::kNumber;
  double on_value = 1, off_value = 0;  // kSwitch
  std::vector<std::string> choices;    // kChoice, kMicRoute, kEchoType, kDelayMode (English)
  VolumeCap cap = VolumeCap::kNone;
  int level = -1;         // the ribbon level 0..4 that the cap belongs to
  int channel = 0;        // mic channel, output, compressor index
  int field = 0;          // effect row, compressor field, mic
  bool by_number = true;  // `set MODULE PARAM` addresses this entry
  // An output page control whose edit reaches every output linked with the shown one
  // (sends, delay mode, compressor, equaliser bypass); mute, phase, role and delay time
  // stay with the shown output.
  bool follows_links = false;
  EditorControl control;
};

// The page buttons number the outputs 1..8, output 4 being "CH 6" and output 5 "CH 5".
int OutputButtonNumber(int out);  // 0 for an unknown output
int OutputOfButton(int number);   // -1 for a number outside 1..8
// "CH 3", the module name of an output's entries.
std::string OutputModuleName(int out);

// Every entry, in the order of the pages (ribbon, music page, sources, effects, outputs,
// surround, record, features).
const std::vector<ParamEntry>& ParamCatalogue();
// The entry a (module, parameter) pair addresses, or nullptr.
// "switch", "choice" or "number": how a front end offers the entry.
const char* ParamKindName(ParamKind kind);
const ParamEntry* FindParam(uint8_t module, uint8_t param);
// The entry of an English or Chinese name, without regard to case or repeated spaces.
const ParamEntry* FindParamByName(const std::string& name);
// The entries of a module name ("CH 3", "mic") or number; empty when none.
std::vector<const ParamEntry*> ParamsOfModule(const std::string& module);

// What a proposed write may send. ok false: refused, `reason` says why in one English
// line. ok true with lowered: the value was above the maximum volume and `value` is that
// maximum, `reason` the editor's message.
struct WriteCheck {
  bool ok = false;
  double value = 0;
  bool lowered = false;
  std::string reason;
};
// Checks the value against the entry's range and step, and caps the five ribbon levels at
// the maximum microphone or music volume of `received`, as the ribbon does.
WriteCheck CheckParamWrite(const ParamEntry& e, double value,
                           const std::array<uint8_t, kSettingsSize>& received);

// Writes a checked value the way the entry's control writes it. False when nothing was
// sent (no link, or an entry the device cannot take).
bool WriteParam(Device& dev, const ParamEntry& e, double value);
// The current value from the decoded values, in the entry's unit (a switch 1 or 0).
double ReadParam(const Device& dev, const ParamEntry& e);
// The value as text in the entry's unit: "2.5 ms", "on", "CH-L", "80 %".
std::string ParamValueText(const ParamEntry& e, double value);
// A value typed by a user: a number, or for switches "on"/"off", for choices one of the
// choices' names (without regard to case). nullopt when it is neither.
std::optional<double> ParseParamValue(const ParamEntry& e, const std::string& text);

}  // namespace rb482

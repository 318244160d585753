// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/inputs/mic_inputs.h"

#include <strings.h>

#include "core/link/senders.h"

namespace rb482 {

namespace {

// Reads and writes the volume, gate and routing of the microphones as module 1 parameters, and
// names the input stream format. A microphone index is checked before it becomes a parameter
// number, because an index out of range would address an unrelated parameter.
bool ValidMic(int mic) { return mic >= 0 && mic < kMicInputs; }

int ClampLevel(int v) {
  return v < kMicLevelMin ? kMicLevelMin : v > kMicLevelMax ? kMicLevelMax : v;
}

}  // namespace

int MicVolume(const ParamModel& m, int mic) {
  return ValidMic(mic) ? DecodedInt(m, kModuleMic, MicVolumeParam(mic)) : 0;
}

int MicGate(const ParamModel& m, int mic) {
  return ValidMic(mic) ? DecodedInt(m, kModuleMic, MicGateParam(mic)) : 0;
}

bool MicRoutedToA(const ParamModel& m, int mic) {
  return ValidMic(mic) && DecodedInt(m, kModuleMic, MicRouteAParam(mic)) != 0;
}

// For an invalid microphone nothing is sent, yet the clamped value is still returned, so the
// result does not prove a write.
int WriteMicVolume(Device& dev, int mic, int value) {
  const int v = ClampLevel(value);
  if (ValidMic(mic)) SetDspParameter(dev, kModuleMic, MicVolumeParam(mic), v);
  return v;
}

int WriteMicGate(Device& dev, int mic, int value) {
  const int v = ClampLevel(value);
  if (ValidMic(mic)) SetDspParameter(dev, kModuleMic, MicGateParam(mic), v);
  return v;
}

void WriteMicRouting(Device& dev, int mic, bool to_a) {
  if (!ValidMic(mic)) return;
  // The two parameters are kept opposite, as MicRoutedToA looks at the channel A one alone. For
  // mic 2 they are 53 and 97.
  SetDspParameter(dev, kModuleMic, MicRouteAParam(mic), to_a ? 100 : 0);
  SetDspParameter(dev, kModuleMic, MicRouteBParam(mic), to_a ? 0 : 100);
}

bool HasFourMics(const std::string& model) { return strcasecmp(model.c_str(), "GW58") == 0; }

std::optional<std::string> StreamFormatText(uint8_t status_byte7) {
  static constexpr const char* kFormats[] = {"STEREO",   "AC3",    "DTS",    "DTS-CD",      "E-AC3",
                                             "DOLBY-HD", "DTS-HR", "DTS-HD", "LPCM MultiCh"};
  // The high four bits are dropped: 0x23 gives 3, "DTS-CD".
  const unsigned v = status_byte7 & 0x0Fu;
  if (v >= std::size(kFormats)) return std::nullopt;
  return std::string(kFormats[v]);
}

}  // namespace rb482

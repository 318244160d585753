// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/param_names.h"

#include <cctype>

#include "core/model/input_sources.h"
#include "core/settings/volume_limits.h"

namespace rb482::cli {
namespace {

// "Mic    Vol: " -> "Mic Vol".
std::string Tidy(const char* caption) {
  std::string out;
  for (const char* p = caption; *p != '\0'; ++p) {
    const char c = *p;
    if (c == ':') continue;
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::string ParamName(uint8_t module, uint8_t param) {
  for (int i = 0; i < kLevelCount; ++i) {
    const LevelControl& l = Level(i);
    if (module != l.module) continue;
    if (param == l.param) return Tidy(l.en);
    if (param == l.mute_param) {
      std::string name = Tidy(l.en);
      name = name.substr(0, name.find(' '));
      return name + " mute";
    }
  }
  if (module == kGateModule && param == kGateParam) return "Noisegate";
  if (module == kPitchModule && param == kPitchParam) return "Music Pitch";
  if (module == kSourceModule && param == kSourceParam) return "input source";
  if (module == kSourceModule && param >= kFirstSourceLevelParam &&
      param < kFirstSourceLevelParam + kInputSourceCount) {
    return std::string(InputSourceName(param - kFirstSourceLevelParam)) + " level";
  }
  return "";
}

}  // namespace rb482::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/input_sources.h"

#include <cctype>
#include <cstdlib>

#include "core/model/model_rules.h"

namespace rb482 {
namespace {

// Turns source numbers into captions and back, and decides whether a processor offers a source.
// The position in this table is the source number itself, so reordering it would break both
// lookups and the bit numbering of the offered sources.
constexpr const char* kNames[kInputSourceCount] = {"HDMI1",  "HDMI2",  "HDMI3",  "HDMI4", "HDMI5",
                                                   "SPDIF1", "SPDIF2", "SPDIF3", "COAX1", "COAX2",
                                                   "COAX3",  "AUX1",   "AUX2",   "AUX3"};

bool SameNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  // Both texts must end together, so "AUX" does not match "AUX1".
  return i == a.size() && b[i] == '\0';
}

}  // namespace

const char* InputSourceName(int source) {
  return source >= 0 && source < kInputSourceCount ? kNames[source] : "";
}

int FindInputSource(const std::string& name) {
  for (int i = 0; i < kInputSourceCount; ++i) {
    if (SameNoCase(name, kNames[i])) return i;
  }
  // Two digits at most keep atoi within 0..99: "05" gives 5, "14" gives -1.
  if (name.empty() || name.size() > 2) return -1;
  for (char c : name) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  }
  const int n = std::atoi(name.c_str());
  return n < kInputSourceCount ? n : -1;
}

bool InputSourceOffered(const std::string& model, std::span<const uint8_t> extra, int source) {
  if (source < 0 || source >= kInputSourceCount) return false;
  // The mark counts only when both mask bytes are present. Source 11, for example, is bit 3 of
  // byte 2.
  if (extra.size() >= 3 && extra[0] == kSelfDescribingMark) {
    // Byte 1 bit i: source i (0..7); byte 2 bit i: source 8 + i.
    return source < 8 ? (extra[1] >> source) & 1 : (extra[2] >> (source - 8)) & 1;
  }
  const ModelRule* rule = FindModelRule(model);
  return rule == nullptr || ((rule->allowed_sources >> source) & 1) != 0;
}

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
// The eight speaker outputs: their modules, banks, per-output parameters, speaker roles and
// the three pair links under which one edit reaches several outputs.
//
// Usage:
//   OutputLinks links = DecodeLinkFlags(profile_bytes);        // "QtOption", 8 bytes
//   int role = OutputRoleOf(dev, shown);                        // decoded parameter 16
//   for (int out : LinkedOutputList(GetLinkedOutputs(dev, shown, links)))
//     SetDspParameter(dev, OutputModule(out), kOutSendReverb, 40);
//   OutputRoleName(role, lang) gives "CH-L" / "前置左" and so on.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/link/device.h"
#include "core/model/eq_banks.h"
#include "core/model/param_table.h"

namespace rb482 {

inline constexpr int kOutputCount = 8;

// Output n is DSP module n + 5 and equaliser bank n + 7.
constexpr bool IsOutput(int out) { return out >= 0 && out < kOutputCount; }
constexpr uint8_t OutputModule(int out) { return uint8_t(kModuleFirstOutput + out); }
constexpr int OutputBank(int out) { return kFirstChannelBank + out; }

// Per-output DSP parameters of modules 5..12.
enum OutputParam : uint8_t {
  kOutEqBypass = 15,     // byte: 1 = equaliser bypassed
  kOutRole = 16,         // byte: OutputRole
  kOutDelayPath = 17,    // two raw words: 1.0, then 1.0 high-frequency / 0.0 whole channel
  kOutDelay = 18,        // milliseconds (samples at 48 kHz on the wire)
  kOutDelayBypass = 19,  // byte: 1 = delay bypassed
  kOutSendDirect = 20,   // percent
  kOutSendReverb = 21,
  kOutSendEcho = 22,
  kOutSendMusic = 23,
  kOutSurround = 24,    // percent
  kOutPolarity = 25,    // percent: 100 normal, -100 inverted
  kOutGain = 26,        // percent: 100 on, 0 muted
  kOutCompRecord = 27,  // seven raw words (output_compressor.h)
  kOutCompBypass = 28,  // byte: 1 = compressor bypassed
};
inline constexpr std::array<uint8_t, 4> kOutSends{kOutSendDirect, kOutSendReverb, kOutSendEcho,
                                                  kOutSendMusic};

// The speaker an output feeds. The partner of role r is r ^ 1.
enum OutputRole : int {
  kRoleFrontLeft = 0,
  kRoleFrontRight = 1,
  kRoleSideLeft = 2,
  kRoleSideRight = 3,
  kRoleSubwoofer = 4,
  kRoleCentre = 5,
  kRoleBackLeft = 6,
  kRoleBackRight = 7,
};
inline constexpr int kRoleCount = 8;
// "CH-L" .. "CH-SBR" (lang 1) or "前置左" .. "后环绕右" (lang 0); "" for an unknown role.
const char* OutputRoleName(int role, int lang);

// The link pairs: 0 FL+FR (roles 0, 1), 1 SL+SR (2, 3), 2 SBL+SBR (6, 7).
inline constexpr int kLinkPairCount = 3;
// The pair of a role; -1 for the subwoofer, the centre and unknown roles, which never link.
int LinkPairOfRole(int role);

struct OutputLinks {
  std::array<bool, kLinkPairCount> linked{true, true, true};
};
inline constexpr size_t kLinkOptionSize = 8;
// The profile value: the three flags, then five zero bytes. Missing or of another size:
// all three linked.
OutputLinks DecodeLinkFlags(std::span<const uint8_t> bytes);
std::array<uint8_t, kLinkOptionSize> EncodeLinkFlags(const OutputLinks& links);

// The decoded role of an output (parameter 16).
int OutputRoleOf(const Device& dev, int out);

// The outputs an edit on `shown` applies to: the shown output, plus, while the pair of its
// role is linked, every output whose role is that role or its partner.
using OutputSet = std::array<bool, kOutputCount>;
OutputSet GetLinkedOutputs(const Device& dev, int shown, const OutputLinks& links);
// The same for a role: every output in that role's pair (the shown output added by caller).
OutputSet OutputsOfPair(const Device& dev, int pair);
// The members of a set in index order.
std::vector<int> LinkedOutputList(const OutputSet& set);

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/output_roles.h"

#include "core/model/param_model.h"

namespace rb482 {

namespace {
// Names the speaker roles and works out which outputs one edit should reach. An output's role is
// read from the decoded model, mapped to a left/right pair, and GetLinkedOutputs widens the shown
// output to the whole pair when that pair's flag is set. Membership follows the current roles
// rather than output numbers.
struct RoleName {
  const char* zh;
  const char* en;
};
constexpr RoleName kRoleNames[kRoleCount] = {
    {"前置左", "CH-L"}, {"前置右", "CH-R"}, {"侧环绕左", "CH-SL"},  {"侧环绕右", "CH-SR"},
    {"超低", "CH-SUB"}, {"中置", "CH-CEN"}, {"后环绕左", "CH-SBL"}, {"后环绕右", "CH-SBR"},
};
}  // namespace

const char* OutputRoleName(int role, int lang) {
  if (role < 0 || role >= kRoleCount) return "";
  return lang == 0 ? kRoleNames[role].zh : kRoleNames[role].en;
}

int LinkPairOfRole(int role) {
  switch (role) {
    case kRoleFrontLeft:
    case kRoleFrontRight:
      return 0;
    case kRoleSideLeft:
    case kRoleSideRight:
      return 1;
    case kRoleBackLeft:
    case kRoleBackRight:
      return 2;
    default:
      return -1;
  }
}

OutputLinks DecodeLinkFlags(std::span<const uint8_t> bytes) {
  OutputLinks links;
  if (bytes.size() != kLinkOptionSize) return links;
  // Any nonzero byte counts as linked, while EncodeLinkFlags writes back just 0 or 1: a stored 1,
  // 0, 2 decodes to on, off, on and is saved as 1, 0, 1.
  for (int i = 0; i < kLinkPairCount; ++i) links.linked[size_t(i)] = bytes[size_t(i)] != 0;
  return links;
}

std::array<uint8_t, kLinkOptionSize> EncodeLinkFlags(const OutputLinks& links) {
  std::array<uint8_t, kLinkOptionSize> b{};
  for (int i = 0; i < kLinkPairCount; ++i) b[size_t(i)] = links.linked[size_t(i)] ? 1 : 0;
  return b;
}

int OutputRoleOf(const Device& dev, int out) {
  if (!IsOutput(out)) return -1;
  std::lock_guard lock(dev.model_mutex);
  return DecodedInt(dev.param, OutputModule(out), kOutRole);
}

OutputSet OutputsOfPair(const Device& dev, int pair) {
  OutputSet set{};
  // Without this check, pair -1 would match every output whose role has no pair, since
  // LinkPairOfRole returns -1 for those.
  if (pair < 0 || pair >= kLinkPairCount) return set;
  for (int n = 0; n < kOutputCount; ++n)
    set[size_t(n)] = LinkPairOfRole(OutputRoleOf(dev, n)) == pair;
  return set;
}

OutputSet GetLinkedOutputs(const Device& dev, int shown, const OutputLinks& links) {
  OutputSet set{};
  if (!IsOutput(shown)) return set;
  // Set first, so a subwoofer or centre output still gets its own edit.
  set[size_t(shown)] = true;
  const int pair = LinkPairOfRole(OutputRoleOf(dev, shown));
  if (pair < 0 || !links.linked[size_t(pair)]) return set;
  const OutputSet members = OutputsOfPair(dev, pair);
  // With output n holding role n and pair 1 linked, shown output 3 yields outputs 2 and 3.
  for (int n = 0; n < kOutputCount; ++n) set[size_t(n)] = set[size_t(n)] || members[size_t(n)];
  return set;
}

std::vector<int> LinkedOutputList(const OutputSet& set) {
  std::vector<int> out;
  for (int n = 0; n < kOutputCount; ++n) {
    if (set[size_t(n)]) out.push_back(n);
  }
  return out;
}

}  // namespace rb482

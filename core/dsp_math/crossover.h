// SPDX-License-Identifier: GPL-3.0-or-later
// Crossover filters of the output channels: a visible head band and three hidden member
// bands that share its frequency, and the families of section codes they can take.
#pragma once

#include <array>

namespace rb482 {

// Head and members of a linked-band group, as band indices of the bank.
struct LinkedBandGroup {
  int head;
  std::array<int, 3> members;
};
// The one group of every channel bank (CH1 EQ .. CH8 EQ).
inline constexpr LinkedBandGroup kChannelCrossover{9, {10, 11, 12}};
inline constexpr int kLinkedMembers = 3;

// Section codes of head, member 1, member 2, member 3.
using SectionCodes = std::array<int, 4>;

struct CrossoverFamily {
  const char* name;  // the same in every language
  SectionCodes low_pass;
  SectionCodes high_pass;
};

inline constexpr int kListedFamilyCount = 11;  // rows 0..10 are offered to the user
inline constexpr int kFamilyCount = 12;        // row 11: four flat peaking sections
const std::array<CrossoverFamily, kFamilyCount>& CrossoverFamilies();

// A head counts as low-pass when its code is even (0, 2, 4, ... 20).
constexpr bool IsLowPassHead(int code) { return code % 2 == 0; }

// The codes of a family in the low- or high-pass column; an index outside 1..11 is row 0.
SectionCodes FamilyCodes(int family, bool low_pass);

// Band type menu entries: 0 "OFF" (band table only), 1 "PEQ", 2 "LP", 3 "HP", 4 "LS", 5 "HS".
inline constexpr int kMenuEntryCount = 6;
// The sections a head and its members get for a menu entry (entry outside 0..5: row 0).
SectionCodes MenuDefaultSections(int entry);

// Family index of the first of the 25 lookup rows whose codes match, and that row's menu
// entry in `menu_entry`. No match: returns 0 and leaves `menu_entry` untouched.
int LookupCrossoverFamily(int head, int member1, int member2, int member3, int& menu_entry);

}  // namespace rb482

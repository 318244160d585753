// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dsp_math/crossover.h"

namespace rb482 {

namespace {

// Sections in series add their slopes: 14 with 10 is a second-order and a first-order stage, 18 dB
// per octave, and the pair taken twice gives 36. Code 1 fills the unused slots, since a peaking
// section at 0 dB changes nothing. Each high-pass row is its low-pass row with 1 added to the used
// codes.
constexpr std::array<CrossoverFamily, kFamilyCount> kFamilies{{
    {"LinkwitzRiely 12dB", {10, 10, 1, 1}, {11, 11, 1, 1}},
    {"LinkwitzRiely 24dB", {12, 12, 1, 1}, {13, 13, 1, 1}},
    {"LinkwitzRiely 36dB", {14, 10, 14, 10}, {15, 11, 15, 11}},
    {"LinkwitzRiely 48dB", {18, 20, 18, 20}, {19, 21, 19, 21}},
    {"Bessel 12dB", {8, 1, 1, 1}, {9, 1, 1, 1}},
    {"Bessel 18dB", {8, 10, 1, 1}, {9, 11, 1, 1}},
    {"Bessel 24dB", {8, 8, 1, 1}, {9, 9, 1, 1}},
    {"Butterworth 12dB", {12, 1, 1, 1}, {13, 1, 1, 1}},
    {"Butterworth 18dB", {14, 10, 1, 1}, {15, 11, 1, 1}},
    {"Butterworth 24dB", {18, 20, 1, 1}, {19, 21, 1, 1}},
    {"Chebyshev 12dB", {6, 1, 1, 1}, {7, 1, 1, 1}},
    {"", {1, 1, 1, 1}, {1, 1, 1, 1}},  // not listed: a plain peaking group
}};

// Indexed by menu entry. OFF holds the same codes as PEQ, so a crossover head set from the menu
// gets flat peaking sections and not code 0.
constexpr std::array<SectionCodes, kMenuEntryCount> kMenuDefaults{{
    {1, 1, 1, 1},    // OFF
    {1, 1, 1, 1},    // PEQ
    {18, 20, 1, 1},  // LP: Butterworth 24dB low-pass
    {19, 21, 1, 1},  // HP: Butterworth 24dB high-pass
    {4, 1, 1, 1},    // LS
    {5, 1, 1, 1},    // HS
}};

// Families 12 and 13 exist only in this table: they name the shelf groups and lie past the end of
// kFamilies, so they must not be used to index it.
struct LookupRow {
  int family;
  SectionCodes codes;
  int menu_entry;
};

// Families 0..10 in both columns, then the peaking and the two shelf groups.
constexpr std::array<LookupRow, 25> kLookup{{
    {0, {10, 10, 1, 1}, 2},   {0, {11, 11, 1, 1}, 3},   {1, {12, 12, 1, 1}, 2},
    {1, {13, 13, 1, 1}, 3},   {2, {14, 10, 14, 10}, 2}, {2, {15, 11, 15, 11}, 3},
    {3, {18, 20, 18, 20}, 2}, {3, {19, 21, 19, 21}, 3}, {4, {8, 1, 1, 1}, 2},
    {4, {9, 1, 1, 1}, 3},     {5, {8, 10, 1, 1}, 2},    {5, {9, 11, 1, 1}, 3},
    {6, {8, 8, 1, 1}, 2},     {6, {9, 9, 1, 1}, 3},     {7, {12, 1, 1, 1}, 2},
    {7, {13, 1, 1, 1}, 3},    {8, {14, 10, 1, 1}, 2},   {8, {15, 11, 1, 1}, 3},
    {9, {18, 20, 1, 1}, 2},   {9, {19, 21, 1, 1}, 3},   {10, {6, 1, 1, 1}, 2},
    {10, {7, 1, 1, 1}, 3},    {11, {1, 1, 1, 1}, 1},    {12, {4, 1, 1, 1}, 4},
    {13, {5, 1, 1, 1}, 5},
}};

}  // namespace

const std::array<CrossoverFamily, kFamilyCount>& CrossoverFamilies() { return kFamilies; }

SectionCodes FamilyCodes(int family, bool low_pass) {
  // Row 0 doubles as the fallback: -1 or 12 with low_pass set gives 10, 10, 1, 1.
  if (family < 1 || family >= kFamilyCount) family = 0;
  return low_pass ? kFamilies[family].low_pass : kFamilies[family].high_pass;
}

SectionCodes MenuDefaultSections(int entry) {
  if (entry < 0 || entry >= kMenuEntryCount) entry = 0;
  return kMenuDefaults[entry];
}

int LookupCrossoverFamily(int head, int member1, int member2, int member3, int& menu_entry) {
  const SectionCodes codes{head, member1, member2, member3};
  for (const LookupRow& row : kLookup) {
    // All four codes must agree in order; 20, 18, 1, 1 does not match the row 18, 20, 1, 1.
    if (row.codes == codes) {
      menu_entry = row.menu_entry;
      return row.family;
    }
  }
  // 0 is also the index of a real family, so the result alone does not show a miss. A caller that
  // needs to know must set menu_entry to a value outside the table beforehand.
  return 0;
}

}  // namespace rb482

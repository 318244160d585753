// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/inputs/source_rows.h"

#include <strings.h>

#include <initializer_list>
#include <utility>

#include "core/link/senders.h"
#include "core/model/model_rules.h"

namespace rb482 {

namespace {

// Works out which source rows a model shows, under which captions and at which places, and reads
// or writes the selected source and the row levels. ComputeSourceLayout prefers a self-describing
// block, then a model table entry, then the general layout with all rows. Whichever it takes,
// PlaceShownRows runs last. The row number is the shared key: it indexes the control ids, captions
// and layout arrays, and is added to kSourceLevelBase to address a level.
constexpr std::array<SourceRowIds, kSourceRows> kIds = {{
    {1243, 1257, 1267},
    {1244, 1258, 1268},
    {1245, 1259, 1269},
    {1246, 1260, 1270},
    {1247, 1261, 1271},
    {1248, 1049, 1272},
    {1249, 1262, 1273},
    {1250, 1263, 1274},
    {1251, 1264, 1275},
    {1252, 1265, 1276},
    {1253, 1054, 1277},
    {1254, 1052, 1278},
    {1255, 1266, 1279},
    {1256, 1053, 1280},
}};

constexpr const char* kCaptions[kSourceRows] = {"HDMI1",  "HDMI2",  "HDMI3",  "HDMI4", "HDMI5",
                                                "SPDIF1", "SPDIF2", "SPDIF3", "COAX1", "COAX2",
                                                "COAX3",  "AUX1",   "AUX2",   "AUX3"};

struct RowCaption {
  int row;
  const char* caption;  // nullptr: the default
};

// One layout shared by several model names. Rows that are not listed stay hidden.
struct ModelTemplate {
  std::initializer_list<const char*> models;
  int template_id;
  std::initializer_list<RowCaption> rows;
};

// A std::initializer_list only refers to its elements, so the table is static; with automatic
// storage the returned reference would dangle.
const std::initializer_list<ModelTemplate>& ModelTemplates() {
  static const std::initializer_list<ModelTemplate> kTemplates = {
      {{"RB4.9"}, 527, {{0, nullptr}, {1, nullptr}, {2, nullptr}, {3, "Android"}}},
      {{"RB159"}, 528, {{5, "SPDIF"}, {8, "COAX"}, {11, "AUX"}}},
      {{"RB164", "N936"}, 538, {{5, nullptr}, {11, nullptr}}},
      {{"RB273"}, 529, {{5, nullptr}, {11, "AUX"}}},
      {{"RB482"},
       530,
       {{0, nullptr}, {1, nullptr}, {2, nullptr}, {3, nullptr}, {5, nullptr}, {11, nullptr}}},
      {{"PZ482"},
       532,
       {{0, "Android"},
        {1, "HDMI1"},
        {2, "HDMI2"},
        {3, "HDMI3"},
        {5, nullptr},
        {6, nullptr},
        {11, nullptr}}},
      {{"6Z482XB"},
       534,
       {{0, nullptr},
        {1, nullptr},
        {2, nullptr},
        {3, nullptr},
        {5, nullptr},
        {6, nullptr},
        {11, nullptr},
        {12, "Bluetooth"}}},
      {{"6Z482XBC"},
       537,
       {{0, nullptr},
        {1, nullptr},
        {2, nullptr},
        {3, nullptr},
        {4, nullptr},
        {5, nullptr},
        {6, nullptr},
        {11, "AUX"},
        {12, "Bluetooth"}}},
      {{"N947KX"}, 535, {{5, nullptr}, {6, nullptr}, {8, nullptr}, {9, nullptr}, {11, nullptr}}},
      {{"LA6.3", "LA9.4", "LA9.4XB", "RB8145"},
       536,
       {{0, "Android"}, {1, "HDMI1"}, {2, "HDMI2"}, {5, nullptr}}},
      {{"F6357"}, 539, {{5, nullptr}, {11, nullptr}}},
      {{"ZD6357"},
       540,
       {{0, nullptr}, {1, nullptr}, {2, nullptr}, {3, nullptr}, {5, nullptr}, {11, nullptr}}},
      {{"GW58"}, 541, {{5, "Digital"}, {11, "RCA"}, {12, "SC-USB"}, {13, "Bluetooth"}}},
  };
  return kTemplates;
}

bool Bit(uint8_t byte, int i) { return (byte >> i) & 1u; }

// Numbers the shown rows without gaps: with rows 0, 2 and 5 shown, they get places 0, 1 and 2.
// Hidden rows also get 0, so a place means something only together with shown. Run it once shown
// is final.
void PlaceShownRows(SourceLayout& l) {
  int next = 0;
  for (int i = 0; i < kSourceRows; ++i) {
    l.place[size_t(i)] = l.shown[size_t(i)] ? next++ : 0;
  }
}

// The description bytes: 0 marker, 1 rows 0..7 present, 2 rows 8..13 present, 3 rows 0..7
// "Android", 4 rows 8..13 "Bluetooth" (bit 5 also keeps row 11's own caption).
void ApplyDescription(SourceLayout& l, std::span<const uint8_t> d) {
  // Bytes beyond the end of a short description read as 0, which hides the rows they would have
  // enabled.
  const auto byte = [&](size_t i) -> uint8_t { return i < d.size() ? d[i] : 0; };
  for (int i = 0; i < kSourceRows; ++i) {
    // Row 11, for example, is bit 3 of byte 2.
    l.shown[size_t(i)] = i < 8 ? Bit(byte(1), i) : Bit(byte(2), i - 8);
  }
  if (byte(3) != 0) {
    for (int i = 0; i < 8; ++i) {
      if (Bit(byte(3), i)) l.caption[size_t(i)] = "Android";
    }
    // With row 0 as "Android", the HDMI numbers move down one row: row 1 becomes "HDMI1" and row 4
    // "HDMI4". This replaces an "Android" the loop above gave to rows 1..4.
    if (Bit(byte(3), 0)) {
      for (int i = 1; i <= 4; ++i) l.caption[size_t(i)] = "HDMI" + std::to_string(i);
    }
  }
  if (byte(4) != 0) {
    for (int i = 0; i < 6; ++i) {
      if (Bit(byte(4), i)) l.caption[size_t(8 + i)] = "Bluetooth";
    }
  }
  // Comes after the "Bluetooth" loop on purpose of order: with bit 5 clear, "AUX" replaces
  // whatever row 11 got there.
  if (!Bit(byte(4), 5)) l.caption[11] = "AUX";
  // Row 5 keeps its caption only when bits 6 and 7 are both set. The same bits also name rows 6
  // and 7 "Android", so 0xC0 leaves "SPDIF1" on row 5 and renames the other two.
  if (!(Bit(byte(3), 6) && Bit(byte(3), 7))) l.caption[5] = "SPDIF";
}

}  // namespace

const std::array<SourceRowIds, kSourceRows>& SourceRowControlIds() { return kIds; }

const char* DefaultSourceCaption(int row) {
  return row >= 0 && row < kSourceRows ? kCaptions[row] : "";
}

// Since places are numbered from 0 without gaps, this count is also one more than the highest
// place.
int SourceLayout::PlacedRows() const {
  int n = 0;
  for (bool s : shown) n += s ? 1 : 0;
  return n;
}

SourceLayout ComputeSourceLayout(const std::string& model, int command_set_version,
                                 std::span<const uint8_t> description) {
  SourceLayout l;
  // Every row starts with its default caption; the steps below replace just the ones that differ.
  for (int i = 0; i < kSourceRows; ++i) l.caption[size_t(i)] = kCaptions[i];
  // Checked before the model name, so a marked description overrides the table. The emptiness test
  // must come first, as it guards the access to byte 0.
  if (!description.empty() && description[0] == kSelfDescribingMark) {
    l.template_id = kLayoutSelfDescribing;
    l.lang_section = kLayoutSelfDescribing;
    ApplyDescription(l, description);
    PlaceShownRows(l);
    return l;
  }
  l.template_id = kLayoutGeneral;
  l.lang_section = kLayoutGeneral;
  for (const ModelTemplate& t : ModelTemplates()) {
    bool match = false;
    for (const char* name : t.models) match = match || strcasecmp(model.c_str(), name) == 0;
    if (!match) continue;
    // Only template_id changes for a table model; lang_section stays kLayoutGeneral.
    l.template_id = t.template_id;
    for (int i = 0; i < kSourceRows; ++i) l.shown[size_t(i)] = false;
    for (const RowCaption& r : t.rows) {
      l.shown[size_t(r.row)] = true;
      if (r.caption != nullptr) l.caption[size_t(r.row)] = r.caption;
    }
    // An "RB4.9" speaking command set 20 also has its optical input.
    if (t.template_id == 527 && command_set_version == 20) l.shown[5] = true;
    PlaceShownRows(l);
    return l;
  }
  // No table entry matched: with all rows shown, each place equals its row number.
  l.shown.fill(true);
  PlaceShownRows(l);
  return l;
}

int SourceLevel(const ParamModel& m, int row) {
  if (row < 0 || row >= kSourceRows) return 0;
  // The stored parameter may lie outside the slider range, so it is limited on reading too.
  const int v = DecodedInt(m, kModuleMusic, uint8_t(kSourceLevelBase + row));
  return v < 0 ? 0 : v > 100 ? 100 : v;
}

int SelectedSource(const ParamModel& m) { return DecodedInt(m, kModuleMusic, kSourceParam); }

void WriteSelectedSource(Device& dev, int row) {
  if (row < 0 || row >= kSourceRows) return;
  SetDspParameter(dev, kModuleMusic, kSourceParam, row);
}

// An invalid row writes nothing but still returns the clamped value.
int WriteSourceLevel(Device& dev, int row, int value) {
  const int v = value < 0 ? 0 : value > 100 ? 100 : value;
  if (row >= 0 && row < kSourceRows) {
    SetDspParameter(dev, kModuleMusic, uint8_t(kSourceLevelBase + row), v);
  }
  return v;
}

}  // namespace rb482

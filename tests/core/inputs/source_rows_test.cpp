// SPDX-License-Identifier: GPL-3.0-or-later
// The source settings rows: which rows each model's template shows and what they are
// called, the self-describing layout, and what the rows write.
#include "core/inputs/source_rows.h"

#include <gtest/gtest.h>

#include "core/model/model_rules.h"
#include "support/linked_device.h"

namespace rb482 {
namespace {

using testing_support::LinkedDevice;
using Strings = std::vector<std::string>;

// "row:caption" of every shown row, in place order.
Strings Shown(const SourceLayout& l) {
  Strings out(size_t(l.PlacedRows()));
  for (int i = 0; i < kSourceRows; ++i) {
    if (l.shown[size_t(i)]) {
      out.at(size_t(l.place[size_t(i)])) = std::to_string(i) + ":" + l.caption[size_t(i)];
    }
  }
  return out;
}

TEST(SourceRows, TemplatesByModel) {
  struct Case {
    const char* model;
    int version;
    int tpl;
    Strings rows;
  };
  const Case cases[] = {
      {"rb159", 23, 528, {"5:SPDIF", "8:COAX", "11:AUX"}},
      {"RB482", 23, 530, {"0:HDMI1", "1:HDMI2", "2:HDMI3", "3:HDMI4", "5:SPDIF1", "11:AUX1"}},
      {"RB4.9", 23, 527, {"0:HDMI1", "1:HDMI2", "2:HDMI3", "3:Android"}},
      {"RB4.9", 20, 527, {"0:HDMI1", "1:HDMI2", "2:HDMI3", "3:Android", "5:SPDIF1"}},
      {"N936", 23, 538, {"5:SPDIF1", "11:AUX1"}},
      {"LA9.4XB", 23, 536, {"0:Android", "1:HDMI1", "2:HDMI2", "5:SPDIF1"}},
      {"GW58", 23, 541, {"5:Digital", "11:RCA", "12:SC-USB", "13:Bluetooth"}},
      {"6Z482XBC",
       23,
       537,
       {"0:HDMI1", "1:HDMI2", "2:HDMI3", "3:HDMI4", "4:HDMI5", "5:SPDIF1", "6:SPDIF2", "11:AUX",
        "12:Bluetooth"}},
  };
  const uint8_t none[6] = {};
  for (const Case& c : cases) {
    const SourceLayout l = ComputeSourceLayout(c.model, c.version, none);
    EXPECT_EQ(l.template_id, c.tpl) << c.model;
    EXPECT_EQ(l.lang_section, 512);
    EXPECT_EQ(Shown(l), c.rows) << c.model;
    // The model table agrees on the template.
    EXPECT_EQ(SourceSettingsLayout(c.model, none), c.tpl) << c.model;
  }
  const SourceLayout other = ComputeSourceLayout("Unknown", 23, none);
  EXPECT_EQ(other.template_id, 512);
  EXPECT_EQ(other.PlacedRows(), kSourceRows);
  EXPECT_EQ(other.place[13], 13);
}

TEST(SourceRows, SelfDescribingProcessor) {
  struct Case {
    std::vector<uint8_t> d;
    Strings rows;
  };
  const Case cases[] = {
      // Rows 0, 5 and 11, placed one under the other.
      {{0x55, 0x21, 0x08, 0x00, 0x00}, {"0:HDMI1", "5:SPDIF", "11:AUX"}},
      // Row 0 an "Android" input: rows 1..4 become HDMI1..HDMI4.
      {{0x55, 0x1F, 0x00, 0x01, 0x00}, {"0:Android", "1:HDMI1", "2:HDMI2", "3:HDMI3", "4:HDMI4"}},
      // Bluetooth rows; byte 4 bit 5 keeps row 11's own caption.
      {{0x55, 0x00, 0x38, 0x00, 0x30}, {"11:AUX1", "12:Bluetooth", "13:Bluetooth"}},
      // Byte 3 bits 6 and 7 keep row 5's "Android"; without row 0 the first row is on top.
      {{0x55, 0x20, 0x00, 0xE0, 0x00}, {"5:Android"}},
  };
  for (const Case& c : cases) {
    const SourceLayout l = ComputeSourceLayout("RB482", 23, c.d);
    EXPECT_EQ(l.template_id, 542);
    EXPECT_EQ(l.lang_section, 542);
    EXPECT_EQ(Shown(l), c.rows);
  }
  EXPECT_EQ(SourceSettingsLayout("RB482", std::vector<uint8_t>{0x55, 0, 0, 0, 0, 0}), 542);
}

TEST(SourceRows, WritesSourceAndLevels) {
  LinkedDevice f;
  BuildDefaultBlock(f.dev.param);
  DecodeDeviceBlock(f.dev.param);
  EXPECT_EQ(SelectedSource(f.dev.param), 11);
  EXPECT_EQ(SourceLevel(f.dev.param, 9), 100);
  WriteSelectedSource(f.dev, 11);
  EXPECT_EQ(WriteSourceLevel(f.dev, 9, 80), 80);  // "COAX2"
  EXPECT_EQ(WriteSourceLevel(f.dev, 0, 130), 100);
  EXPECT_EQ(f.Sent(), (Strings{"09 00 04 2D 01 00 00 00 0B", "09 00 04 37 01 3F 4C CC CF",
                               "09 00 04 2E 01 3F 80 00 01"}));
  EXPECT_EQ(SourceLevel(f.dev.param, 9), 80);
  WriteSelectedSource(f.dev, 14);  // no such row
  EXPECT_EQ(f.Sent().size(), 3u);
}

}  // namespace
}  // namespace rb482

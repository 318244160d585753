// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/param_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/link/recording_transport.h"
#include "core/model/param_model.h"
#include "core/model/param_table.h"

namespace rb482 {
namespace {

// Checks the parameter catalogue from lookup to the bytes on the link. Entries are found by name
// or by number, a requested value is checked against its limits and the maxima in the received
// settings, typed text is parsed, and accepted values are written through a device whose transport
// records what was sent. The settings built here are zero except for the two volume maxima. Write
// tests use a fresh device per case or per test, because the recording accumulates.
std::array<uint8_t, kSettingsSize> Received(int mic_max, int music_max) {
  std::array<uint8_t, kSettingsSize> r{};
  r[kSettingsMicMax] = uint8_t(mic_max);
  r[kSettingsMusicMax] = uint8_t(music_max);
  return r;
}

// An entry must be found again under both its names as the same object, hence the comparison of
// addresses. Only entries marked by_number need a unique module and parameter pair, since
// FindParam can return just one entry for a pair. Pitch is excused from the row checks that
// follow.
TEST(ParamCatalogue, NamesAreUniqueAndNumberedEntriesAreSingleValueRows) {
  std::set<std::string> en, zh;
  std::set<std::pair<int, int>> numbered;
  for (const ParamEntry& e : ParamCatalogue()) {
    EXPECT_TRUE(en.insert(e.en).second) << "twice: " << e.en;
    EXPECT_TRUE(zh.insert(e.zh).second) << "twice: " << e.zh;
    EXPECT_LT(e.min, e.max) << e.en;
    EXPECT_GT(e.step, 0) << e.en;
    EXPECT_EQ(FindParamByName(e.en), &e);
    EXPECT_EQ(FindParamByName(e.zh), &e);
    // The low-pass of the subwoofer path lives in a band record, not a parameter.
    if (e.kind != ParamKind::kSubLowPass) {
      EXPECT_NE(FindDspRecord(e.module, e.param), nullptr) << e.en;
    }
    if (!e.by_number) continue;
    EXPECT_TRUE(numbered.insert({e.module, e.param}).second) << "twice by number: " << e.en;
    if (e.kind == ParamKind::kPitch) continue;
    const int row = FindDspRow(e.module, e.param);
    ASSERT_GE(row, 0) << e.en;
    EXPECT_NE(DspRows()[size_t(row)].type, kConvStored) << e.en;
    EXPECT_EQ(FindParam(e.module, e.param), &e);
  }
  // Every output, by the page buttons' numbers, and the record output.
  for (int k = 1; k <= 8; ++k) EXPECT_FALSE(ParamsOfModule("CH " + std::to_string(k)).empty()) << k;
  // The lower-case spelling also shows that name lookup ignores case.
  EXPECT_EQ(FindParamByName("ch 6 delay")->module, 5 + 4);  // output 4 is the sixth button
  EXPECT_EQ(FindParamByName("通道1 延时")->en, "CH 1 delay");
  EXPECT_EQ(FindParamByName("no such thing"), nullptr);
  EXPECT_EQ(FindParam(0, 20), nullptr);
}

// Two kinds of limit are told apart. A value outside the entry's own range or off its step is
// refused, while one above the received maximum is accepted but lowered: Mic Vol 80 with a maximum
// of 60 gives ok, value 60, lowered set and a reason. Mic Vol 100 is refused outright, because it
// already exceeds 99.
TEST(ParamCatalogue, WritesAreCheckedAgainstTheEditorsLimits) {
  struct Case {
    const char* name;
    double value;
    bool ok;
    double sent;
    bool lowered;
    const char* reason;  // a part of it
  };
  const Case kCases[] = {
      {"Mic Vol", 50, true, 50, false, ""},
      {"Mic Vol", 80, true, 60, true, "max value"},  // maximum mic volume 60
      {"Music Vol", 75, true, 70, true, "max value"},
      {"Effect Vol", 99, true, 99, false, ""},  // no maximum applies
      {"Mic Vol", 100, false, 0, false, "Mic Vol is 0 to 99: 100"},
      {"Mic Vol", -1, false, 0, false, "0 to 99"},
      {"CH 1 delay", 2.5, true, 2.5, false, ""},
      {"CH 1 delay", 1.3, false, 0, false, "CH 1 delay is 1.4 to 100 ms in steps of 0.1: 1.3"},
      {"CH 1 delay", 2.55, false, 0, false, "steps of 0.1"},
      {"CH 1 delay", 100, true, 100, false, ""},
      {"CH 3 mute", 1, true, 1, false, ""},
      {"CH 3 mute", 2, false, 0, false, "on or off"},
      {"CH 3 role", 7, true, 7, false, ""},
      {"CH 3 role", 8, false, 0, false, "CH-L, CH-R"},
      {"CH 2 compressor ratio", 4.5, true, 4.5, false, ""},
      {"CH 2 compressor ratio", 0.5, false, 0, false, "1 to 30:1"},
      {"Music Pitch", -5, true, -5, false, ""},
      {"Music Pitch", 6, false, 0, false, "-5 to 5"},
      {"Mic A Echo Time", 150, false, 0, false, "160 to 260 ms"},
  };
  const auto received = Received(60, 70);
  for (const Case& c : kCases) {
    const ParamEntry* e = FindParamByName(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    const WriteCheck w = CheckParamWrite(*e, c.value, received);
    EXPECT_EQ(w.ok, c.ok) << c.name << " " << c.value << ": " << w.reason;
    // Searching for an empty string succeeds at position 0, so rows with an empty reason leave the
    // text unchecked.
    EXPECT_NE(w.reason.find(c.reason), std::string::npos) << c.name << ": " << w.reason;
    // Value and lowered are compared only for accepted writes; the zeros in refused rows are
    // fillers.
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(w.value, c.sent) << c.name;
    EXPECT_EQ(w.lowered, c.lowered) << c.name;
  }
}

TEST(ParamCatalogue, ValuesAreTypedAsThePagesShowThem) {
  const ParamEntry& mute = *FindParamByName("CH 1 mute");
  EXPECT_EQ(ParseParamValue(mute, "on"), 1.0);
  EXPECT_EQ(ParseParamValue(mute, "OFF"), 0.0);
  EXPECT_EQ(ParseParamValue(mute, "maybe"), std::nullopt);
  const ParamEntry& role = *FindParamByName("CH 1 role");
  EXPECT_EQ(ParseParamValue(role, "ch-sub"), 4.0);
  EXPECT_EQ(ParamValueText(role, 5), "CH-CEN");
  const ParamEntry& delay = *FindParamByName("CH 1 delay");
  EXPECT_EQ(ParseParamValue(delay, "2.5"), 2.5);
  // The unit is part of the displayed text but is not accepted as input, so ParamValueText output
  // cannot simply be fed back to ParseParamValue.
  EXPECT_EQ(ParseParamValue(delay, "2.5ms"), std::nullopt);
  EXPECT_EQ(ParamValueText(delay, 2.5), "2.5 ms");
  EXPECT_EQ(ParamValueText(*FindParamByName("CH 1 compressor ratio"), 4), "4:1");
}

// A connected device holding the default parameters, decoded after the block is built so that
// reads see them. The link keeps a pointer to the transport member beside it, so a copied or moved
// Linked would still point into the old object.
struct Linked {
  Linked() {
    BuildDefaultBlock(dev.param);
    DecodeDeviceBlock(dev.param);
    dev.link.transport = &transport;
    dev.link.connected = true;
  }
  std::vector<std::string> Hex() const {
    std::vector<std::string> out;
    for (const SentBytes& s : transport.Sent()) out.push_back(HexBytes(s.bytes));
    return out;
  }
  Device dev;
  RecordingTransport transport;
};

// The word sent is often not the number shown. A delay of 2.5 ms at 48 samples per ms is 120
// samples, hex 78; mute on goes out as 0; pitch 2 goes out as 7. MIC1 channel needs two messages,
// and the vector comparison fixes their order as well as their content.
TEST(ParamCatalogue, WritesGoOutAsTheControlsSendThem) {
  struct Case {
    const char* name;
    double value;
    std::vector<std::string> sent;
  };
  const Case kCases[] = {
      {"CH 1 delay", 2.5, {"09 00 05 12 01 00 00 00 78"}},  // 120 samples
      {"CH 1 mute", 1, {"09 00 05 1A 01 00 00 00 00"}},
      {"Music Pitch", 2, {"09 00 04 2B 01 00 00 00 07"}},  // pitch + 5
      {"input source", 3, {"09 00 04 2D 01 00 00 00 03"}},
      {"MIC1 channel", 1, {"09 00 01 33 01 00 00 00 00", "09 00 01 5F 01 3F 80 00 01"}},
  };
  for (const Case& c : kCases) {
    Linked l;
    const ParamEntry* e = FindParamByName(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_TRUE(WriteParam(l.dev, *e, c.value)) << c.name;
    EXPECT_EQ(l.Hex(), c.sent) << c.name;
    // Reading back proves that the write also updated the device's own copy, not just the link.
    EXPECT_DOUBLE_EQ(ReadParam(l.dev, *e), c.value) << c.name;
  }
}

TEST(ParamCatalogue, ACompressorFieldKeepsTheOtherThree) {
  Linked l;
  const ParamEntry& ratio = *FindParamByName("CH 2 compressor ratio");
  const ParamEntry& attack = *FindParamByName("CH 2 compressor attack");
  // Taken before the write, so the check does not depend on what the default attack is.
  const double attack_before = ReadParam(l.dev, attack);
  ASSERT_TRUE(WriteParam(l.dev, ratio, 4.5));
  EXPECT_DOUBLE_EQ(ReadParam(l.dev, ratio), 4.5);
  EXPECT_DOUBLE_EQ(ReadParam(l.dev, attack), attack_before);
  ASSERT_EQ(l.Hex().size(), 1u);
  // Fourteen characters are the first five bytes: ten hex digits and four spaces. The fifth byte
  // is 07 here, where the single-value writes above carry 01.
  EXPECT_EQ(l.Hex()[0].substr(0, 14), "09 00 06 1B 07");
}

}  // namespace
}  // namespace rb482

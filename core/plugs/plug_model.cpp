// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/plugs/plug_model.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "core/model/texts.h"

namespace rb482 {

// Translates node records and scenes between structs and the fixed byte layout of the device's
// plug mirror, converts names between UTF-8 and UTF-16, and builds the texts a user sees. Mirror
// and node table are reached under dev.model_mutex, and getters return copies that remain valid,
// though perhaps outdated, once the lock is released. Helpers such as NodeName and ProposeName
// take the lock through the getters they call, so a sequence of calls is not one atomic step.
std::array<uint8_t, kPlugRecordSize> EncodeNodeRecord(const NodeRecord& r) {
  std::array<uint8_t, kPlugRecordSize> b{};
  for (int i = 0; i < 4; ++i) b[size_t(i)] = uint8_t(r.type >> (8 * i));
  // Units past the twelfth are dropped here, which keeps the last write at byte 27. Shorter names
  // need no padding step because the array starts zeroed.
  const size_t n = std::min(r.name.size(), kNodeNameChars);
  for (size_t i = 0; i < n; ++i) {
    b[4 + 2 * i] = uint8_t(r.name[i] & 0xFF);
    b[5 + 2 * i] = uint8_t(r.name[i] >> 8);
  }
  return b;
}

NodeRecord DecodeNodeRecord(std::span<const uint8_t, kPlugRecordSize> b) {
  NodeRecord r;
  // Widening before the shift matters: a byte of 0x80 or more shifted by 24 as a plain int would
  // reach the sign bit.
  r.type = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  for (size_t i = 0; i < kNodeNameChars; ++i) {
    const char16_t c = char16_t(b[4 + 2 * i] | b[5 + 2 * i] << 8);
    // A name of exactly 12 units has no terminator; then the loop bound ends it.
    if (c == 0) break;
    r.name.push_back(c);
  }
  return r;
}

std::string Utf16ToUtf8(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra ++i skips the low half just used.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate
    }
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // For example U+7535 becomes E7 94 B5.
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Malformed input never fails: bad bytes become U+FFFD and decoding goes on. Each pass consumes at
// least one byte, so the loop ends.
std::u16string Utf8ToUtf16(const std::string& s) {
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t b = uint8_t(s[i]);
    // This default stands for bytes that cannot start a sequence, such as a stray continuation
    // byte.
    uint32_t c = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      // A sequence cut off by the end of the string gives up only its lead byte; the bytes after
      // it are judged one by one.
      if (i + len > s.size()) {
        len = 1;
      } else {
        // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        c = b & (0xFF >> (len + 1));
        for (size_t k = 1; k < len; ++k) {
          const uint8_t t = uint8_t(s[i + k]);
          if ((t & 0xC0) != 0x80) {
            c = 0xFFFD;
            // Skips only the bytes before the offending one, which is decoded afresh: E7 41 42
            // gives U+FFFD, then A and B.
            len = k;
            break;
          }
          c = (c << 6) | (t & 0x3F);
        }
      }
    }
    i += len;
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out.push_back(char16_t(0xD800 + (c >> 10)));
      out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    } else {
      // A four-byte sequence can encode values above 0x10FFFF, which UTF-16 cannot represent.
      out.push_back(char16_t(c > 0x10FFFF ? 0xFFFD : c));
    }
  }
  return out;
}

NodeRecord MakeNodeRecord(uint32_t type, const std::string& utf8_name, bool* cut) {
  NodeRecord r;
  r.type = type;
  r.name = Utf8ToUtf16(utf8_name);
  // A NUL would end the name early on the processor's side.
  r.name.erase(std::find(r.name.begin(), r.name.end(), u'\0'), r.name.end());
  // Measured after the NUL cut, so text behind a NUL does not count as a name that was too long.
  const bool longer = r.name.size() > kNodeNameChars;
  if (longer) {
    size_t n = kNodeNameChars;
    // With 11 letters and an emoji (13 units), the twelfth unit is the emoji's first half, so 11
    // units are kept.
    if (r.name[n - 1] >= 0xD800 && r.name[n - 1] <= 0xDBFF) --n;  // keep pairs whole
    r.name.resize(n);
  }
  if (cut != nullptr) *cut = longer;
  return r;
}

std::array<uint8_t, kSceneSize> EncodeScene(const Scene& s) {
  std::array<uint8_t, kSceneSize> b{};
  for (size_t i = 0; i < s.size(); ++i) {
    // Step i takes two adjacent bytes, node then value, so step 3 sits at bytes 6 and 7.
    b[2 * i] = s[i].node;
    b[2 * i + 1] = s[i].value;
  }
  return b;
}

Scene DecodeScene(std::span<const uint8_t, kSceneSize> b) {
  Scene s{};
  for (size_t i = 0; i < s.size(); ++i) s[i] = {b[2 * i], b[2 * i + 1]};
  return s;
}

NodeRecord GetNodeRecord(const Device& dev, int node) {
  if (!ValidNode(node)) return {};
  std::lock_guard lk(dev.model_mutex);
  return DecodeNodeRecord(std::span<const uint8_t, kPlugRecordSize>(
      dev.plugs.data() + NodeRecordOffset(node), kPlugRecordSize));
}

bool SetNodeRecord(Device& dev, int node, const NodeRecord& r) {
  if (!ValidNode(node)) return false;
  const auto bytes = EncodeNodeRecord(r);
  std::lock_guard lk(dev.model_mutex);
  // Only the mirror changes; sending the record to the device is up to the caller.
  std::copy(bytes.begin(), bytes.end(), dev.plugs.begin() + long(NodeRecordOffset(node)));
  return true;
}

std::string NodeName(const Device& dev, int node) {
  return Utf16ToUtf8(GetNodeRecord(dev, node).name);
}

uint32_t NodeType(const Device& dev, int node) { return GetNodeRecord(dev, node).type; }

Scene GetScene(const Device& dev, int scene) {
  if (!ValidScene(scene)) return {};
  std::lock_guard lk(dev.model_mutex);
  return DecodeScene(
      std::span<const uint8_t, kSceneSize>(dev.plugs.data() + SceneOffset(scene), kSceneSize));
}

bool SetScene(Device& dev, int scene, const Scene& s) {
  if (!ValidScene(scene)) return false;
  const auto bytes = EncodeScene(s);
  std::lock_guard lk(dev.model_mutex);
  std::copy(bytes.begin(), bytes.end(), dev.plugs.begin() + long(SceneOffset(scene)));
  return true;
}

void SetPendingRecord(Device& dev, const NodeRecord& r) {
  const auto bytes = EncodeNodeRecord(r);
  std::lock_guard lk(dev.model_mutex);
  dev.plug.pending = bytes;
}

bool NodePresent(const Device& dev, int node) {
  if (!ValidNode(node)) return false;
  std::lock_guard lk(dev.model_mutex);
  // An entry is in use when it holds its own index as id. The range check above matters for node 0
  // too, where a zeroed entry would otherwise match.
  return dev.plug.nodes[size_t(node)].id == node;
}

// Returns 0 for an invalid node, which is also the value for off; NodePresent tells the two apart.
uint8_t NodeValue(const Device& dev, int node) {
  if (!ValidNode(node)) return 0;
  std::lock_guard lk(dev.model_mutex);
  return dev.plug.nodes[size_t(node)].value;
}

void SetNodeValueMirror(Device& dev, int node, uint8_t value) {
  if (!ValidNode(node)) return;
  std::lock_guard lk(dev.model_mutex);
  dev.plug.nodes[size_t(node)].value = value;
}

std::vector<int> PresentNodes(const Device& dev) {
  std::vector<int> out;
  // One lock covers the whole scan, so the list reflects a single moment.
  std::lock_guard lk(dev.model_mutex);
  for (int n = kFirstNode; n <= kLastNode; ++n)
    if (dev.plug.nodes[size_t(n)].id == n) out.push_back(n);
  return out;
}

std::vector<int> PresentPlugs(const Device& dev) {
  std::vector<int> out = PresentNodes(dev);
  out.erase(std::remove(out.begin(), out.end(), kFirstNode), out.end());
  return out;
}

std::string SceneName(int lang, int scene) {
  // Indexed by scene number, so the order must keep entries 4 and 5 in line with kPowerOnScene and
  // kPowerOffScene.
  static const char* const kNames[kSceneCount][2] = {
      {"电视", "TV"},    {"电影", "Movie"},   {"K歌", "Karaoke"},
      {"音乐", "Music"}, {"开机", "PowerON"}, {"关机", "PowerOFF"},
  };
  if (!ValidScene(scene)) return {};
  return Tx(lang, kNames[scene][0], kNames[scene][1]);
}

std::string TypeName(int lang, uint32_t type) {
  if (type == kTypeSwitch) return Tx(lang, "开关插座", "Switch");
  if (type == kTypeKnob) return Tx(lang, "调压插座", "Knob");
  return Format("%u", unsigned(type));
}

std::string StepText(int lang, uint8_t node, uint8_t value, const std::string& key_name) {
  // Has to come first, because a delay's value is seconds: 99 would otherwise read as ON.
  if (node == kStepDelay) return Format("%d%s", int(value), Tx(lang, "秒", "s"));
  if (value == kValueOff) return Tx(lang, "关", "OFF");
  if (value == kValueFull || value == kValueOn) return Tx(lang, "开", "ON");
  if (value >= kValueEmitBase && value < kValueLearnBase)
    return Tx(lang, "遥控键:", "Key: ") + key_name;
  // Scales 1..98 to a percentage of 99, so 50 gives 50.5 and shows as 51. What is left, 100..127
  // and 192..254, is printed as it is.
  if (value >= 1 && value <= 98) return Format("%.0f", value / 99.0 * 100.0);
  return Format("%d", int(value));
}

std::string ProposeName(const Device& dev, int except) {
  auto lower = [](std::string s) {
    // The cast is needed because UTF-8 bytes above 0x7F may be negative as char, which
    // std::tolower does not accept.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::vector<std::string> used;
  for (int n : PresentPlugs(dev))
    if (n != except) used.push_back(lower(NodeName(dev, n)));
  // Ends without a bound: at most 231 plugs can hold names, so a free number turns up by 232. With
  // unnamed1 and Unnamed2 taken, the English result is Unnamed3.
  for (int i = 1;; ++i) {
    const std::string name = Format(Tx(dev.language, "无名%d", "Unnamed%d"), i);
    if (std::find(used.begin(), used.end(), lower(name)) == used.end()) return name;
  }
}

}  // namespace rb482

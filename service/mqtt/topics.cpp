// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/mqtt/topics.h"

#include <cmath>
#include <cstdio>

#include "core/model/value_range.h"
#include "service/mqtt/room_port.h"

namespace rb482::mqtt {

// Builds the topic names below the common root and converts between payload texts and values.
// Every topic is put together by RoomTopic, so a change of layout belongs there. The parsers
// return nullopt for text they do not accept, which leaves the refusal to the caller.
bool ValidRoomName(const std::string& room) {
  if (room.empty() || room.size() > kRoomNameMax) return false;
  for (char c : room) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) about "literal" + string.
std::string RoomTopic(const std::string& room, const std::string& leaf) {
  std::string t = kTopicRoot;
  t.append("/").append(room);
  if (!leaf.empty()) t.append("/").append(leaf);
  return t;
}

std::string CommandTopic(const std::string& room, const std::string& leaf) {
  std::string t = "set/";
  // For room "hall" and leaf "pitch" this gives "rb482/hall/set/pitch".
  return RoomTopic(room, t.append(leaf));
}

std::string ReplyPrefix(const std::string& room) { return RoomTopic(room, "reply/"); }

std::string ModeText(int mode) {
  std::string t = "M";
  return t.append(std::to_string(mode + 1));
}

std::optional<int> ParseModeText(const std::string& s) {
  std::string digits = s;
  if (!digits.empty() && (digits[0] == 'M' || digits[0] == 'm')) digits.erase(0, 1);
  // Exactly one digit must remain: "m2" gives 1, while "M", "M12" and "M5" are refused.
  if (digits.size() != 1 || digits[0] < '1' || digits[0] > '4') return std::nullopt;
  return digits[0] - '1';
}

std::optional<bool> ParseSwitch(const std::string& s) {
  // Only these spellings count; a mixed "On" is not accepted.
  if (s == "ON" || s == "on" || s == "1" || s == "true") return true;
  if (s == "OFF" || s == "off" || s == "0" || s == "false") return false;
  return std::nullopt;
}

std::optional<double> ParseNumber(const std::string& s) {
  double v = 0;
  if (!ParseFiniteDouble(s, v)) return std::nullopt;
  return v;
}

std::string NumberText(double v) {
  char buf[32];
  // The size limit keeps the cast to long long in range. 20.0 becomes "20"; 0.5 goes through %g,
  // which keeps six significant digits.
  if (std::nearbyint(v) == v && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  else
    std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

const char* LinkStatusName(LinkStatus s) {
  switch (s) {
    case LinkStatus::kConnected:
      return "connected";
    case LinkStatus::kReconnecting:
      return "reconnecting";
    case LinkStatus::kLost:
      break;
  }
  return "lost";
}

}  // namespace rb482::mqtt

// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge's topic names and the texts of its payloads.
#pragma once

#include <optional>
#include <string>

namespace rb482::mqtt {

inline constexpr const char* kTopicRoot = "rb482";
inline constexpr const char* kOnline = "online";
inline constexpr const char* kOffline = "offline";
inline constexpr const char* kOn = "ON";
inline constexpr const char* kOff = "OFF";
inline constexpr size_t kRoomNameMax = 64;

// A room name goes into topics and Home Assistant ids: 1..64 of A-Z a-z 0-9 _ -, so it can
// hold no topic separator or wildcard.
bool ValidRoomName(const std::string& room);

// "rb482/ROOM/" + leaf, leaf may be empty ("rb482/ROOM").
std::string RoomTopic(const std::string& room, const std::string& leaf);
std::string CommandTopic(const std::string& room, const std::string& leaf);  // .../set/leaf
std::string ReplyPrefix(const std::string& room);                            // .../reply/

// "M1".."M4" for modes 0..3.
std::string ModeText(int mode);
// 0..3 from "M1".."M4" (or "1".."4"); nullopt for anything else.
std::optional<int> ParseModeText(const std::string& s);
// true / false from "ON" / "OFF" (also "1" / "0", "true" / "false"); nullopt otherwise.
std::optional<bool> ParseSwitch(const std::string& s);
// A whole finite number in the C locale, nothing else around it.
std::optional<double> ParseNumber(const std::string& s);
// A number as the state topics carry it: whole numbers without a decimal point.
std::string NumberText(double v);

}  // namespace rb482::mqtt

// SPDX-License-Identifier: GPL-3.0-or-later
// What the MQTT bridge needs from the room it publishes: a snapshot of the named values
// and state, named writes that answer after the processor acknowledged, mode loads, scenes,
// plugs, the current settings as a mode file, and a change notice.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rb482::mqtt {

enum class LinkStatus { kConnected, kReconnecting, kLost };
const char* LinkStatusName(LinkStatus s);  // "connected", "reconnecting", "lost"

// A named value with the range a write may take (the maximum already lowered to the
// maximum volume of the settings record where one applies).
struct NamedValue {
  enum class Kind { kLevel, kMute, kText };
  std::string name;  // "volume/music", "mute/music", "pitch", "source", ...
  Kind kind = Kind::kLevel;
  double value = 0;  // a level; for a mute 1 = muted, 0 = not muted
  std::string text;  // the value of a kText
  double min = 0, max = 0, step = 1;
  bool announce = true;  // given a Home Assistant entity
  bool operator==(const NamedValue&) const = default;
};

struct Plug {
  int node = 0;  // the plug's node id: stable while the plug stays included
  std::string name;
  bool knob = false;  // a dimmer (0..99) rather than an on/off switch
  int value = 0;      // switch: 0 off, otherwise on; knob: 0..99
  bool operator==(const Plug&) const = default;
};

struct RoomSnapshot {
  std::string model;
  std::string mcu_version;
  std::string dsp_version;
  LinkStatus link = LinkStatus::kLost;
  int mode = 0;              // 0..3: M1..M4
  std::string input_format;  // "STEREO", "AC3", ... ; "" when none is shown
  std::vector<NamedValue> values;
  std::vector<Plug> plugs;
  std::vector<std::string> scenes;  // scene i is run by its index
  bool operator==(const RoomSnapshot&) const = default;
};

// The outcome of a write, as the HTTP API reports it.
enum class WriteCode {
  kOk,           // the processor acknowledged; `value` is what it holds
  kBadValue,     // refused before sending: out of range, unknown name, not a number
  kRefused,      // the processor refused or did not answer
  kNoProcessor,  // nothing is connected: nothing was sent
};
struct WriteResult {
  WriteCode code = WriteCode::kOk;
  double value = 0;
  std::string message;  // for people, when code is not kOk (and for a lowered level)
};

class RoomPort {
 public:
  virtual ~RoomPort() = default;
  virtual RoomSnapshot Snapshot() = 0;
  // Each blocks until the processor answered (or the write was refused before sending).
  // `value`: a number for a level, a bool for a mute, a string for a text.
  virtual WriteResult Write(const std::string& name, const nlohmann::json& value) = 0;
  virtual WriteResult LoadMode(int mode) = 0;
  virtual WriteResult RunScene(int scene) = 0;
  virtual WriteResult SetPlug(int node, int value) = 0;
  // The current settings as the bytes of a mode file; empty when no full read is held.
  virtual std::vector<uint8_t> ModeFile() = 0;
  // `changed` is called (from any thread) after something in the snapshot may have moved.
  // Returns a handle for Unsubscribe.
  virtual int Subscribe(std::function<void()> changed) = 0;
  virtual void Unsubscribe(int handle) = 0;
};

}  // namespace rb482::mqtt

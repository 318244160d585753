// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/mqtt/discovery.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "service/mqtt/topics.h"

namespace rb482::mqtt {
namespace {

using nlohmann::json;

// Entity names are ids in Home Assistant: "mute/mic" becomes "mute_mic".
std::string ObjectId(std::string name) {
  // Both separators map to '_', so value names have to differ in more than these to get distinct
  // ids.
  for (char& c : name) {
    if (c == '-' || c == '/') c = '_';
  }
  return name;
}

std::string Versions(const RoomSnapshot& s) {
  return "MCU " + s.mcu_version + ", DSP " + s.dsp_version;
}

// Gathers the configs of one room. The constructor fixes the device block, Entity makes the keys
// the entities share, the caller adds those of its component, and Add files the result under its
// topic. Entity and Add need the same object name, or the ids and the topic drift apart. Take
// moves the map out, so it comes last.
class Builder {
 public:
  Builder(const std::string& prefix, const std::string& room, const RoomSnapshot& s)
      : prefix_(prefix), room_(room), node_(DiscoveryNodeId(room)) {
    // Home Assistant groups entities by these identifiers, so the same block in each config yields
    // one device.
    device_ = {{"identifiers", json::array({node_})},
               {"name", room},
               {"model", s.model},
               {"sw_version", Versions(s)}};
  }

  // An entity's common keys: its name, ids, device and availability.
  json Entity(const std::string& object, const std::string& name) const {
    return {{"name", name},
            {"object_id", node_ + "_" + object},
            {"unique_id", node_ + "_" + object},
            {"device", device_},
            {"availability_topic", RoomTopic(room_, "availability")},
            {"payload_available", kOnline},
            {"payload_not_available", kOffline}};
  }

  void Add(const std::string& component, const std::string& object, const json& config) {
    // For room "hall" and value "mute/mic" this gives
    // "homeassistant/switch/rb482_hall/mute_mic/config" with the default prefix.
    out_[prefix_ + "/" + component + "/" + node_ + "/" + object + "/config"] = config.dump();
  }

  std::map<std::string, std::string> Take() { return std::move(out_); }
  const std::string& room() const { return room_; }

 private:
  std::string prefix_, room_, node_;
  json device_;
  std::map<std::string, std::string> out_;
};

}  // namespace

// The bridge's subscription and IsOwnDiscoveryTopic rely on the same id. Changing its form would
// leave configs retained under the old one unrecognized.
std::string DiscoveryNodeId(const std::string& room) { return "rb482_" + room; }

std::map<std::string, std::string> DiscoveryConfigs(const std::string& prefix,
                                                    const std::string& room,
                                                    const RoomSnapshot& s) {
  Builder b(prefix, room, s);
  for (const NamedValue& v : s.values) {
    // These values still get their state topic from Bridge::Desired; they only have no entity.
    if (!v.announce || v.kind == NamedValue::Kind::kText) continue;
    const std::string object = ObjectId(v.name);
    json e = b.Entity(object, v.name);
    e["state_topic"] = RoomTopic(room, v.name);
    e["command_topic"] = CommandTopic(room, v.name);
    if (v.kind == NamedValue::Kind::kLevel) {
      e["min"] = v.min;
      e["max"] = v.max;
      e["step"] = v.step;
      e["mode"] = "slider";
      b.Add("number", object, e);
    } else {
      e["payload_on"] = kOn;
      e["payload_off"] = kOff;
      e["state_on"] = kOn;
      e["state_off"] = kOff;
      b.Add("switch", object, e);
    }
  }

  json mode = b.Entity("mode", "mode");
  mode["state_topic"] = RoomTopic(room, "mode");
  mode["command_topic"] = CommandTopic(room, "mode");
  mode["options"] = json::array({"M1", "M2", "M3", "M4"});
  b.Add("select", "mode", mode);

  // The payload counts from 1, as Bridge::Handle expects. Ids follow the position, so inserting a
  // scene in front shifts the ids of those after it.
  for (size_t i = 0; i < s.scenes.size(); ++i) {
    const std::string object = "scene_" + std::to_string(i + 1);
    json e = b.Entity(object, s.scenes[i]);
    e["command_topic"] = CommandTopic(room, "scene");
    e["payload_press"] = std::to_string(i + 1);
    b.Add("button", object, e);
  }

  for (const Plug& p : s.plugs) {
    const std::string object = "plug_" + std::to_string(p.node);
    const std::string leaf = "plug/" + std::to_string(p.node);
    json e = b.Entity(object, p.name);
    e["state_topic"] = RoomTopic(room, leaf);
    e["command_topic"] = CommandTopic(room, leaf);
    e["payload_on"] = kOn;
    e["payload_off"] = kOff;
    // A plug with a knob becomes a light with a second pair of topics for its level. The scale of
    // 99 has to match the range Bridge::Handle accepts and the raw value Desired publishes.
    if (p.knob) {
      e["brightness_state_topic"] = RoomTopic(room, leaf + "/brightness");
      e["brightness_command_topic"] = CommandTopic(room, leaf + "/brightness");
      e["brightness_scale"] = 99;
      b.Add("light", object, e);
    } else {
      e["state_on"] = kOn;
      e["state_off"] = kOff;
      b.Add("switch", object, e);
    }
  }

  json format = b.Entity("input_format", "input format");
  format["state_topic"] = RoomTopic(room, "input-format");
  b.Add("sensor", "input_format", format);
  return b.Take();
}

bool IsOwnDiscoveryTopic(const std::string& prefix, const std::string& room,
                         const std::string& topic) {
  // PREFIX/component/NODE/object/config, split at the separators.
  std::vector<std::string> levels;
  // Empty levels are kept, so "a//b" gives three. The last level has no slash after it and is
  // added behind the loop. The prefix is compared with a single level and so must not contain a
  // '/'.
  size_t start = 0;
  for (size_t slash; (slash = topic.find('/', start)) != std::string::npos; start = slash + 1)
    levels.push_back(topic.substr(start, slash - start));
  levels.push_back(topic.substr(start));
  return levels.size() == 5 && levels[0] == prefix && !levels[1].empty() &&
         levels[2] == DiscoveryNodeId(room) && !levels[3].empty() && levels[4] == "config";
}

}  // namespace rb482::mqtt

// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/mqtt/room_adapter.h"

#include <algorithm>

#include "core/catalogue/param_catalogue.h"
#include "core/model/texts.h"
#include "core/settings/volume_limits.h"
#include "service/mqtt/topics.h"

namespace rb482::mqtt {
namespace {

using nlohmann::json;

// Reads the room's JSON state into the typed snapshot the MQTT side works with, and turns the
// room's results into its write codes. A key absent from the JSON gives an empty or default field,
// so a snapshot taken before the first connection still reads. Operations go the other way through
// RoomAdapter, which shifts mode and scene indexes to the room's numbering from 1. Change notices
// are filtered on their way back to the bridge.
std::string Str(const json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// The catalogue entry of a named value: the ribbon level of "volume/KEY", the noise gate,
// the pitch; nullptr for the others.
const ParamEntry* CatalogueEntry(const std::string& name) {
  // For "volume/music" the text after the seven prefix characters, "music", is looked up. The kind
  // is checked besides the level, so that only an entry with a numeric range is returned.
  if (name.rfind("volume/", 0) == 0) {
    const int level = FindLevel(name.substr(7));
    for (const ParamEntry& e : ParamCatalogue()) {
      if (e.level == level && e.kind == ParamKind::kNumber) return &e;
    }
    return nullptr;
  }
  if (name == "gate") return FindParam(kGateModule, kGateParam);
  if (name == "pitch") {
    for (const ParamEntry& e : ParamCatalogue()) {
      if (e.kind == ParamKind::kPitch) return &e;
    }
  }
  return nullptr;
}

LinkStatus ReadLink(const std::string& s) {
  if (s == "connected") return LinkStatus::kConnected;
  if (s == "lost") return LinkStatus::kLost;
  // An empty or unknown text also ends up here.
  return LinkStatus::kReconnecting;  // "connecting", "reconnecting"
}

}  // namespace

RoomSnapshot ReadRoomSnapshot(const json& s) {
  RoomSnapshot r;
  r.model = Str(s, "model");
  r.mcu_version = Str(s, "mcu");
  r.dsp_version = Str(s, "dsp");
  r.link = ReadLink(Str(s, "link"));
  // "M3" gives 2. A text that names no mode falls back to 0, which is M1.
  r.mode = ParseModeText(Str(s, "mode")).value_or(0);
  r.input_format = Str(s, "input");
  const json maxima = s.value("maxima", json::object());
  using K = NamedValue::Kind;
  if (const auto v = s.find("values"); v != s.end() && v->is_object()) {
    for (const auto& [name, value] : v->items()) {
      NamedValue n;
      n.name = name;
      const ParamEntry* e = CatalogueEntry(name);
      // The order of the branches decides the kind: a number with a catalogue entry gets that
      // entry's range, mutes are recognised by prefix, and what is left is kept but not announced.
      if (e && value.is_number()) {
        n.kind = K::kLevel;
        n.value = value.get<double>();
        n.min = e->min;
        n.max = e->max;
        n.step = e->step;
        // The maximum volume of the settings record lowers the microphone and music maxima.
        if (const auto m = maxima.find(name); m != maxima.end() && m->is_number())
          n.max = std::min(n.max, m->get<double>());
        // pitch and gate: published and commanded, not announced as entities.
        n.announce = name.rfind("volume/", 0) == 0;
      } else if (name.rfind("mute/", 0) == 0) {
        n.kind = K::kMute;
        n.value = value.is_boolean() && value.get<bool>() ? 1 : 0;
        n.max = 1;
      } else if (value.is_number()) {
        n.kind = K::kLevel;
        n.value = value.get<double>();
        n.announce = false;
      } else {
        n.kind = K::kText;
        n.text = value.is_string() ? value.get<std::string>() : value.dump();
        n.announce = false;
      }
      r.values.push_back(std::move(n));
    }
  }
  if (const auto p = s.find("plugs"); p != s.end() && p->is_array()) {
    for (const json& e : *p) {
      Plug plug;
      plug.node = e.value("node", 0);
      plug.name = e.value("name", std::string());
      plug.knob = e.value("type", std::string()) == "Knob";
      plug.value = e.value("value", 0);
      // A plug without a node reads as node 0 and is dropped, since no write could address it.
      if (plug.node > 0) r.plugs.push_back(std::move(plug));
    }
  }
  if (const auto sc = s.find("scenes"); sc != s.end() && sc->is_array()) {
    // The order is kept because RunScene derives the scene number from the index.
    for (const json& e : *sc) r.scenes.push_back(e.value("name", std::string()));
  }
  return r;
}

WriteResult FromRoomResult(const service::RoomResult& r) {
  using service::RoomStatus;
  WriteResult w;
  w.message = r.message;
  // Names and the null of a failed operation become 0, so the value means something for numeric
  // results only.
  w.value = r.value.is_number() ? r.value.get<double>() : 0;
  switch (r.status) {
    case RoomStatus::kOk:
      w.code = WriteCode::kOk;
      break;
    case RoomStatus::kBadValue:
    case RoomStatus::kNotFound:
      w.code = WriteCode::kBadValue;
      break;
    case RoomStatus::kRefused:
    case RoomStatus::kNoAnswer:
      w.code = WriteCode::kRefused;
      break;
    case RoomStatus::kNoProcessor:
      w.code = WriteCode::kNoProcessor;
      break;
  }
  return w;
}

WriteResult RoomAdapter::Write(const std::string& name, const json& value) {
  return FromRoomResult(room_.Write(name, value));
}
// Modes count from 0 here and from 1 in the room: 2 is sent on as 3, which is M3. Scenes are
// shifted alike, plug nodes are not.
WriteResult RoomAdapter::LoadMode(int mode) { return FromRoomResult(room_.LoadMode(mode + 1)); }
WriteResult RoomAdapter::RunScene(int scene) { return FromRoomResult(room_.RunScene(scene + 1)); }
WriteResult RoomAdapter::SetPlug(int node, int value) {
  return FromRoomResult(room_.SetPlug(node, value));
}

std::vector<uint8_t> RoomAdapter::ModeFile() {
  std::vector<uint8_t> file;
  if (!room_.ModeFile(file).Ok()) file.clear();
  return file;
}

// The callback runs while the room holds its publication locks, so `changed` must not call back
// into Snapshot, Write or Unsubscribe. It is called at most once per notice, at the first key that
// counts.
int RoomAdapter::Subscribe(std::function<void()> changed) {
  // The meters move with every status poll and are not published: such changes alone do
  // not wake the bridge.
  return room_.Subscribe([changed = std::move(changed)](const json& change) {
    for (const auto& [key, value] : change.items()) {
      if (key != "meters" && key != "version") return changed();
    }
  });
}
void RoomAdapter::Unsubscribe(int handle) { room_.Unsubscribe(handle); }

}  // namespace rb482::mqtt

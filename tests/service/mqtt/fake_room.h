// SPDX-License-Identifier: GPL-3.0-or-later
// A room for the bridge's tests: a snapshot the test moves, and a record of every call that
// would have reached the processor.
#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "service/mqtt/room_port.h"

namespace rb482::testing_support {

// Keeps a room's state in memory and plays the processor's part for the bridge, with one mutex
// guarding the snapshot, the call record and the subscriptions. Accepted writes, modes, scenes and
// plug settings are noted as short text such as "mode=2", which a test reads back through Sent.
// Most of them also alter the snapshot, but none tells the subscribers. Only Change does that, so
// a test decides when the bridge hears of news.
class FakeRoom : public mqtt::RoomPort {
 public:
  FakeRoom() {
    using K = mqtt::NamedValue::Kind;
    s_.model = "RB-482";
    s_.mcu_version = "2016-10-03";
    s_.dsp_version = "2016-11-30";
    s_.link = mqtt::LinkStatus::kConnected;
    s_.input_format = "STEREO";
    for (std::string n : {"mic", "effect", "reverb", "echo", "music"}) {
      // Music alone gets a maximum of 80 instead of 99, which gives the clamp in Write something
      // to lower.
      s_.values.push_back({"volume/" + n, K::kLevel, 50, "", 0, n == "music" ? 80.0 : 99.0, 1});
      s_.values.push_back({"mute/" + n, K::kMute, 0, "", 0, 1, 1});
    }
    s_.values.push_back({"source", K::kText, 0, "HDMI1", 0, 0, 1, false});
    s_.plugs = {{2, "Lamp", false, 0}, {3, "Dimmer", true, 40}};
    s_.scenes = {"TV", "KTV"};
  }

  mqtt::RoomSnapshot Snapshot() override {
    std::lock_guard lk(mu_);
    return s_;
  }
  mqtt::WriteResult Write(const std::string& name, const nlohmann::json& j) override {
    std::lock_guard lk(mu_);
    auto it = std::find_if(s_.values.begin(), s_.values.end(),
                           [&](const mqtt::NamedValue& v) { return v.name == name; });
    if (it == s_.values.end()) return {mqtt::WriteCode::kBadValue, 0, "unknown"};
    if (it->kind == mqtt::NamedValue::Kind::kText) {
      // A JSON value that is not a string compares unequal here too, so the conversion below only
      // ever sees "HDMI2".
      if (j != "HDMI2") return {mqtt::WriteCode::kBadValue, 0, "no such input"};
      sent_.push_back(name + "=" + j.get<std::string>());
      it->text = j.get<std::string>();
      return {};
    }
    // Mutes may come as true or false and become 1 or 0; anything else has to be a number for the
    // conversion to work.
    const double value = j.is_boolean() ? double(j.get<bool>()) : j.get<double>();
    // The upper check is against 99, not the value's own maximum. Writing 90 to volume/music
    // therefore passes, is held at 80, recorded as "volume/music=80" and returned as 80, while 100
    // is refused and leaves no record.
    if (value < it->min || value > 99) return {mqtt::WriteCode::kBadValue, 0, "out of range"};
    if (!connected_) return {mqtt::WriteCode::kNoProcessor, 0, "no processor"};
    const double held = std::min(value, it->max);  // the maximum volume lowers a level
    sent_.push_back(name + "=" + std::to_string(int(held)));
    it->value = held;
    return {mqtt::WriteCode::kOk, held, ""};
  }
  mqtt::WriteResult LoadMode(int mode) override {
    std::lock_guard lk(mu_);
    sent_.push_back("mode=" + std::to_string(mode));
    s_.mode = mode;
    return {};
  }
  mqtt::WriteResult RunScene(int scene) override {
    std::lock_guard lk(mu_);
    // Unlike LoadMode, this leaves the snapshot as it was; the record is the only trace.
    sent_.push_back("scene=" + std::to_string(scene));
    return {};
  }
  mqtt::WriteResult SetPlug(int node, int value) override {
    std::lock_guard lk(mu_);
    sent_.push_back("plug" + std::to_string(node) + "=" + std::to_string(value));
    for (auto& p : s_.plugs) {
      // 255 means "on": a plug with a knob goes to 99 and a plain one to 1, so 255 turns node 3 to
      // 99 and node 2 to 1. The record keeps the raw 255, and a node not in the list is recorded
      // without changing anything.
      if (p.node == node) p.value = value == 255 ? (p.knob ? 99 : 1) : value;
    }
    return {};
  }
  std::vector<uint8_t> ModeFile() override {
    std::lock_guard lk(mu_);
    return mode_file_;
  }
  int Subscribe(std::function<void()> changed) override {
    std::lock_guard lk(mu_);
    // Handles count up from 1 and are not reused after Unsubscribe.
    subs_[++next_] = std::move(changed);
    return next_;
  }
  void Unsubscribe(int handle) override {
    std::lock_guard lk(mu_);
    subs_.erase(handle);
  }

  // Changes the snapshot as the processor would; `announce` tells the subscribers.
  template <class F>
  void Change(F f, bool announce = true) {
    // The callbacks are copied under the lock but called after it is released. A subscriber that
    // calls Snapshot from its callback would otherwise lock the same non-recursive mutex twice and
    // hang.
    std::vector<std::function<void()>> subs;
    {
      std::lock_guard lk(mu_);
      f(s_);
      for (auto& [h, fn] : subs_) subs.push_back(fn);
    }
    if (announce)
      for (auto& fn : subs) fn();
  }
  std::vector<std::string> Sent() {
    std::lock_guard lk(mu_);
    return sent_;
  }
  void SetModeFile(std::vector<uint8_t> bytes) {
    std::lock_guard lk(mu_);
    mode_file_ = std::move(bytes);
  }

 private:
  std::mutex mu_;
  mqtt::RoomSnapshot s_;
  bool connected_ = true;
  std::vector<std::string> sent_;
  std::vector<uint8_t> mode_file_;
  std::map<int, std::function<void()>> subs_;
  int next_ = 0;
};

}  // namespace rb482::testing_support

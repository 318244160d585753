// SPDX-License-Identifier: GPL-3.0-or-later
// The plug model: node records and scenes in the plug memory mirror (Device::plugs), the node
// table and the pending record (Device::plug), and how steps and values read to a user.
//
// For the plug dialogs:
// - device list: PresentPlugs(dev) (nodes 2..232), NodeName / NodeType / TypeName per node;
// - device edit dialog: ProposeName for add mode, MakeNodeRecord with the chosen type and name
//   (names are cut to 12 characters), then SetNodeRecord + WriteNodeRecord (zwave.h) for an
//   existing node, or StartAddPlug (plug_handshake.h) in add mode;
// - scene editor: GetScene / SetScene on the mirror, then WriteScene (zwave.h) to save;
//   StepText gives the "参数" column, SceneName the combo box texts.
// Everything here touches only the mirrors, under the model mutex.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/link/device.h"

namespace rb482 {

inline constexpr int kFirstNode = 1;  // the controller itself
inline constexpr int kFirstPlug = 2;  // plugs are nodes 2..232
inline constexpr int kLastNode = 232;
inline constexpr int kSceneCount = 6;
inline constexpr int kSceneSteps = 28;
inline constexpr int kPowerOnScene = 4;
inline constexpr int kPowerOffScene = 5;
inline constexpr size_t kNodeNameChars = 12;  // UTF-16 code units

// Node types of the record.
inline constexpr uint32_t kTypeSwitch = 1;  // "开关插座" / "Switch"
inline constexpr uint32_t kTypeKnob = 2;    // "调压插座" / "Knob"

// Special node ids of a scene step.
inline constexpr uint8_t kStepEmpty = 0;
inline constexpr uint8_t kStepDelay = 240;  // value = seconds
inline constexpr uint8_t kStepHdmi = 254;   // carried in scenes, skipped when run

// Values for a plug node. 255 is always "on"; 128 + k emits key k (0..63); 192 + k learns
// key k, and only keys 0..31 can be learned (a key file holds Key1..Key32), so 224..254 are
// never sent as a learn.
inline constexpr uint8_t kValueOff = 0;
inline constexpr uint8_t kValueFull = 99;
inline constexpr uint8_t kValueOn = 255;
inline constexpr uint8_t kValueEmitBase = 128;
inline constexpr uint8_t kValueLearnBase = 192;
inline constexpr int kEmitKeys = 64;
inline constexpr int kLearnKeys = 32;

struct NodeRecord {
  uint32_t type = 0;
  std::u16string name;  // at most 12 units, no NUL
};

struct SceneStep {
  uint8_t node = 0;
  uint8_t value = 0;
};
using Scene = std::array<SceneStep, kSceneSteps>;

constexpr bool ValidNode(int n) { return n >= kFirstNode && n <= kLastNode; }
constexpr bool ValidPlug(int n) { return n >= kFirstPlug && n <= kLastNode; }
constexpr bool ValidScene(int s) { return s >= 0 && s < kSceneCount; }
constexpr size_t NodeRecordOffset(int n) { return size_t(n) * kPlugRecordSize; }
constexpr size_t SceneOffset(int s) { return kPlugRecordArea + size_t(s) * kSceneSize; }

// The 28 bytes of a record: type (32-bit little-endian), 12 UTF-16LE units, NUL-padded.
std::array<uint8_t, kPlugRecordSize> EncodeNodeRecord(const NodeRecord& r);
NodeRecord DecodeNodeRecord(std::span<const uint8_t, kPlugRecordSize> bytes);
// A record from a UTF-8 name, cut to 12 UTF-16 units (never inside a surrogate pair).
// `cut` tells whether the name was longer ("名字太长，只保留12个字符长度").
NodeRecord MakeNodeRecord(uint32_t type, const std::string& utf8_name, bool* cut = nullptr);
std::array<uint8_t, kSceneSize> EncodeScene(const Scene& s);
Scene DecodeScene(std::span<const uint8_t, kSceneSize> bytes);

std::string Utf16ToUtf8(const std::u16string& s);
std::u16string Utf8ToUtf16(const std::string& s);

// Mirror access (under the model mutex). Out-of-range nodes and scenes read as empty and
// are never written.
NodeRecord GetNodeRecord(const Device& dev, int node);
bool SetNodeRecord(Device& dev, int node, const NodeRecord& r);
std::string NodeName(const Device& dev, int node);  // UTF-8
uint32_t NodeType(const Device& dev, int node);
Scene GetScene(const Device& dev, int scene);
bool SetScene(Device& dev, int scene, const Scene& s);
// The record the next included node gets.
void SetPendingRecord(Device& dev, const NodeRecord& r);

// Node table.
bool NodePresent(const Device& dev, int node);
uint8_t NodeValue(const Device& dev, int node);
void SetNodeValueMirror(Device& dev, int node, uint8_t value);
std::vector<int> PresentNodes(const Device& dev);  // 1..232
std::vector<int> PresentPlugs(const Device& dev);  // 2..232

// Texts.
std::string SceneName(int lang, int scene);     // "电视"/"TV" ... "关机"/"PowerOFF"
std::string TypeName(int lang, uint32_t type);  // "开关插座"/"Switch", "调压插座"/"Knob", "%u"
// The parameter text of a step (the scene list's third column). key_name: the name of key
// value - 128 for 128..191, from the plug's key file.
std::string StepText(int lang, uint8_t node, uint8_t value, const std::string& key_name = {});
// A lowest-numbered "无名%d" ("Unnamed%d" in English) not used by another plug's name (compared
// ignoring case); `except` is the node being edited (0 in add mode).
std::string ProposeName(const Device& dev, int except = 0);

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/settings_core.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/link/commands.h"
#include "core/link/senders.h"
#include "core/model/param_model.h"
#include "core/model/texts.h"

namespace rb482 {

namespace {

// Reads and edits the fields of the settings record and moves the record between its two copies in
// the device. Edits go to settings.working; ApplySettings copies that to settings.received and
// sends it, while DiscardSettingsEdits copies the other way. The plain getters and setters work on
// whatever record they are given and take no lock, whereas the functions taking a Device lock
// model_mutex themselves. A new start volume is also sent to the processor at once, without
// waiting for ApplySettings.
constexpr const char* kPowerOnNames[] = {"Auto", "M1", "M2", "M3", "M4"};

size_t StartByte(VolumeChannel ch) {
  return ch == VolumeChannel::kMic ? kSetMicStart : kSetMusicStart;
}
size_t MaxByte(VolumeChannel ch) { return ch == VolumeChannel::kMic ? kSetMicMax : kSetMusicMax; }

// Where the live volume of each channel lives on the processor.
struct LiveVolume {
  uint8_t module;
  uint8_t param;
};
// ChangeStartVolume writes this parameter and EnableStartVolume reads it back, so both must use
// the same pair.
LiveVolume LiveVolumeOf(VolumeChannel ch) {
  return ch == VolumeChannel::kMic ? LiveVolume{kModuleMic, 14} : LiveVolume{kModuleMusic, 34};
}

// Leaves the other bits of the byte alone, which matters because several settings share one: 0x05
// with bits 0x02 becomes 0x07 when on, and goes back to 0x05 when off.
void SetBits(uint8_t& b, uint8_t bits, bool on) { b = on ? uint8_t(b | bits) : uint8_t(b & ~bits); }

}  // namespace

// The mode is kept in three consecutive bytes that are written together; VolumeSaveMode reads only
// the first.
void SetVolumeSaveMode(SettingsRecord& r, uint8_t mode) {
  r[kSetSaveMode] = r[kSetSaveMode + 1] = r[kSetSaveMode + 2] = mode;
}
uint8_t VolumeSaveMode(const SettingsRecord& r) { return r[kSetSaveMode]; }
uint8_t StartVolume(const SettingsRecord& r, VolumeChannel ch) { return r[StartByte(ch)]; }
uint8_t MaxVolume(const SettingsRecord& r, VolumeChannel ch) { return r[MaxByte(ch)]; }

void SetPanelLocked(SettingsRecord& r, bool on) { r[kSetPanelLock] = on ? 1 : 0; }
bool PanelLocked(const SettingsRecord& r) { return r[kSetPanelLock] != 0; }
void SetVolumeLocked(SettingsRecord& r, bool on) { SetBits(r[kSetLockFlags], kVolumeLockBits, on); }
// True when any of the volume lock bits is set, not only when all are.
bool VolumeLocked(const SettingsRecord& r) { return (r[kSetLockFlags] & kVolumeLockBits) != 0; }
void SetModeLocked(SettingsRecord& r, bool on) { SetBits(r[kSetLockFlags], kModeLockBit, on); }
bool ModeLocked(const SettingsRecord& r) { return (r[kSetLockFlags] & kModeLockBit) != 0; }

void SetPowerOnMode(SettingsRecord& r, int mode) {
  // Out-of-range modes are pulled to the nearest end, 7 to 4 and -1 to 0. PowerOnMode returns the
  // stored byte unchecked, so a received record can still give a larger number, for which
  // PowerOnModeName returns an empty text.
  r[kSetPowerOnMode] = uint8_t(std::clamp(mode, 0, 4));
}
int PowerOnMode(const SettingsRecord& r) { return r[kSetPowerOnMode]; }

void SetHdmiMuted(SettingsRecord& r, bool on) {
  // The two directions use different masks: on sets just the mute bit, off clears all of
  // kHdmiBits.
  SetBits(r[kSetHdmiRouting], on ? kHdmiMuteBit : kHdmiBits, on);
}
bool HdmiMuted(const SettingsRecord& r) { return (r[kSetHdmiRouting] & kHdmiMuteBit) != 0; }

void SetSurroundRouting(SettingsRecord& r, SurroundRouting routing) {
  // Values without a routing of their own, such as kRoutingNone, change nothing. For the others
  // only the routing bits are replaced, as the HDMI bits live in the same byte.
  if (routing < kRoutingSideToSide || routing > kRoutingSideToBoth) return;
  r[kSetHdmiRouting] = uint8_t((r[kSetHdmiRouting] & ~kRoutingMask) | (routing << kRoutingShift));
}
SurroundRouting GetSurroundRouting(const SettingsRecord& r) {
  // The low four bits are ignored: 0x25 gives 32 and is a routing, 0x35 gives 48 and yields
  // kRoutingNone.
  const int value = r[kSetHdmiRouting] & 0xF0;  // 48 and above has no button
  return value >= 48 ? kRoutingNone : SurroundRouting(value >> kRoutingShift);
}

const char* PowerOnModeName(int mode) { return mode >= 0 && mode <= 4 ? kPowerOnNames[mode] : ""; }

std::string StartVolumeText(int lang, int volume) {
  // 0 stands for "no start volume", the value EnableStartVolume stores when switched off.
  return volume == 0 ? Tx(lang, "无效", "Invalid") : std::to_string(volume);
}

// Limits the volume to the channel's working maximum, so 70 with a maximum of 50 is stored and
// sent as 50. The live volume changes immediately, and DiscardSettingsEdits later restores the
// record but not that live volume.
void ChangeStartVolume(Device& dev, VolumeChannel ch, int volume) {
  uint8_t v;
  {
    std::lock_guard<std::mutex> lock(dev.model_mutex);
    v = uint8_t(std::clamp(volume, 0, int(dev.settings.working[MaxByte(ch)])));
    dev.settings.working[StartByte(ch)] = v;
  }
  const LiveVolume live = LiveVolumeOf(ch);
  SetDspParameter(dev, live.module, live.param, v);
}

void ChangeMaxVolume(Device& dev, VolumeChannel ch, int volume) {
  const uint8_t max = uint8_t(std::clamp(volume, kMaxVolumeMin, kMaxVolumeMax));
  bool lower_start = false;
  {
    std::lock_guard<std::mutex> lock(dev.model_mutex);
    dev.settings.working[MaxByte(ch)] = max;
    // Only noted here and acted on after the block, because ChangeStartVolume locks the same
    // mutex. Lowering the maximum to 40 with a start volume of 60 brings both the start volume and
    // the live volume to 40.
    lower_start = dev.settings.working[StartByte(ch)] > max;
  }
  if (lower_start) ChangeStartVolume(dev, ch, max);
}

void EnableStartVolume(Device& dev, VolumeChannel ch, bool on) {
  const LiveVolume live = LiveVolumeOf(ch);
  std::lock_guard<std::mutex> lock(dev.model_mutex);
  uint8_t v = 0;
  if (on) {
    // Switching on adopts the volume now in use, limited to the maximum, so nothing has to be
    // sent. If that volume is 0, the stored value is the same as when switched off.
    const int current = DecodedInt(dev.param, live.module, live.param);
    v = uint8_t(std::clamp(current, 0, int(dev.settings.working[MaxByte(ch)])));
  }
  dev.settings.working[StartByte(ch)] = v;
}

// Returns a copy made under the lock; editing it does not change the device.
SettingsRecord StoredSettings(const Device& dev) {
  std::lock_guard<std::mutex> lock(dev.model_mutex);
  return dev.settings.received;
}

SettingsRecord WorkingSettings(const Device& dev) {
  std::lock_guard<std::mutex> lock(dev.model_mutex);
  return dev.settings.working;
}

bool ApplySettings(Device& dev) {
  if (!dev.link.connected.load()) {
    // The link would drop the record: saying "Setting valid" would be untrue.
    if (dev.view != nullptr) {
      dev.view->ShowInfo(Tx(dev.language, "请先连接设备!", "Please connect device!"),
                         kSettingsPopupMs);
    }
    return false;
  }
  std::vector<uint8_t> payload;
  if (dev.link.network_mode) payload.push_back(kNetChannel);
  payload.push_back(+Cmd::kWriteSettings);
  {
    std::lock_guard<std::mutex> lock(dev.model_mutex);
    // Storing and building the payload happen under one lock, so the bytes sent are exactly those
    // kept as received, even if another thread edits the working copy right after.
    dev.settings.received = dev.settings.working;
    payload.insert(payload.end(), dev.settings.received.begin(), dev.settings.received.end());
  }
  // Called with the mutex released, so the model stays available to other threads during the send.
  SendPayload(dev, payload, true);
  if (dev.view != nullptr) {
    dev.view->ShowInfo(Tx(dev.language, "机器设置已生效!", "Setting valid"), kSettingsPopupMs);
  }
  return true;
}

// Drops every edit since the two copies were last equal; nothing is sent.
void DiscardSettingsEdits(Device& dev) {
  std::lock_guard<std::mutex> lock(dev.model_mutex);
  dev.settings.working = dev.settings.received;
}

}  // namespace rb482

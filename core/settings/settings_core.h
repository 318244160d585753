// SPDX-License-Identifier: GPL-3.0-or-later
// The 14-byte machine settings record: its byte rules, the edits of the machine settings
// dialog (all on the working copy) and Apply (0x91 with the 14 bytes). The dialog only
// shows these values and calls these functions.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/link/device.h"

namespace rb482 {

using SettingsRecord = std::array<uint8_t, kSettingsSize>;

// Byte positions; bytes 9, 10 and 13 are kept as read.
inline constexpr size_t kSetSaveMode = 0;  // bytes 1 and 2 are written with the same value
inline constexpr size_t kSetMicStart = 3;  // 0 = not used
inline constexpr size_t kSetMusicStart = 4;
inline constexpr size_t kSetMicMax = 5;
inline constexpr size_t kSetMusicMax = 6;
inline constexpr size_t kSetPanelLock = 7;
inline constexpr size_t kSetLockFlags = 8;
inline constexpr size_t kSetPowerOnMode = 11;  // 0 "Auto", 1..4 "M1".."M4"
inline constexpr size_t kSetHdmiRouting = 12;

inline constexpr uint8_t kVolumeLockBits = 0x83;  // bits 0, 1 and 7 move together
inline constexpr uint8_t kModeLockBit = 0x10;
inline constexpr uint8_t kHdmiMuteBit = 0x01;
inline constexpr uint8_t kHdmiBits = 0x0F;  // unchecking the mute clears all four
inline constexpr uint8_t kRoutingMask = 0x30;
inline constexpr int kRoutingShift = 4;
inline constexpr int kMaxVolumeMin = 1;
inline constexpr int kMaxVolumeMax = 99;
inline constexpr int kSettingsPopupMs = 1100;

enum class VolumeChannel { kMic, kMusic };
// Surround routing of byte 12, bits 4..5.
enum SurroundRouting : int {
  kRoutingNone = -1,  // a value the dialog has no button for
  kRoutingSideToSide = 0,
  kRoutingSideToBack = 1,
  kRoutingSideToBoth = 2,
};

// Byte rules on one record.
void SetVolumeSaveMode(SettingsRecord& r, uint8_t mode);
uint8_t VolumeSaveMode(const SettingsRecord& r);
uint8_t StartVolume(const SettingsRecord& r, VolumeChannel ch);
uint8_t MaxVolume(const SettingsRecord& r, VolumeChannel ch);
void SetPanelLocked(SettingsRecord& r, bool on);
bool PanelLocked(const SettingsRecord& r);
// Shown as locked when any of its three bits is set; setting writes all three.
void SetVolumeLocked(SettingsRecord& r, bool on);
bool VolumeLocked(const SettingsRecord& r);
void SetModeLocked(SettingsRecord& r, bool on);
bool ModeLocked(const SettingsRecord& r);
void SetPowerOnMode(SettingsRecord& r, int mode);
int PowerOnMode(const SettingsRecord& r);
void SetHdmiMuted(SettingsRecord& r, bool on);
bool HdmiMuted(const SettingsRecord& r);
void SetSurroundRouting(SettingsRecord& r, SurroundRouting routing);
SurroundRouting GetSurroundRouting(const SettingsRecord& r);

// Texts of the dialog.
const char* PowerOnModeName(int mode);  // "Auto", "M1".."M4"
// A start volume of 0 reads "Invalid" / "无效"; otherwise the number.
std::string StartVolumeText(int lang, int volume);

// Edits of the working copy. A start volume is limited to 0..its maximum and also set as
// the processor's live volume (microphone (1, 14), music (4, 34)).
void ChangeStartVolume(Device& dev, VolumeChannel ch, int volume);
// A maximum is limited to 1..99; a start volume above it is lowered to it as a start change.
void ChangeMaxVolume(Device& dev, VolumeChannel ch, int volume);
// Checked: the start volume becomes the current live volume, limited to 0..maximum.
// Unchecked: 0, "not used".
void EnableStartVolume(Device& dev, VolumeChannel ch, bool on);
// Any other byte rule on the working copy, under the model lock.
template <typename F>
void EditSettings(Device& dev, F&& edit);

SettingsRecord StoredSettings(const Device& dev);
SettingsRecord WorkingSettings(const Device& dev);

// Apply: the working copy becomes the stored copy and goes out as 0x91 and the 14 bytes,
// then "Setting valid". Without a processor nothing is sent, "Please connect device!" shows
// and the working copy stays as it is, so the user can apply again once connected.
bool ApplySettings(Device& dev);
// The window's close box: unapplied edits are dropped.
void DiscardSettingsEdits(Device& dev);

template <typename F>
void EditSettings(Device& dev, F&& edit) {
  std::lock_guard<std::mutex> lock(dev.model_mutex);
  edit(dev.settings.working);
}

}  // namespace rb482

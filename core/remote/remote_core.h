// SPDX-License-Identifier: GPL-3.0-or-later
// Remote-control learning: the 30 bytes of remote data, the learn / stop / write commands
// and the *.remo files (exactly the 30 bytes, nothing else). The
// remote dialogs only ask for paths and show what these functions report.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/link/device.h"

namespace rb482 {

using RemoteData = std::array<uint8_t, kRemoteSize>;

inline constexpr int kRemoteFunctionCount = 25;      // functions 1..25, bytes 1..25
inline constexpr int kCmdRemoteFunctionBase = 1598;  // button id = base + function
inline constexpr int kLearnCloseDelayMs = 1000;      // the learning dialog closes after a code
inline constexpr int kRemotePopupMs = 1100;
inline constexpr const char* kRemoteFileExtension = "remo";
inline constexpr const char* kRemoteFileFilter = "Remote Data File(*.remo)";

// "Learning key:Power" / "您正在学习的键：电源开关" ...; empty outside 1..25.
std::string LearnKeyText(int lang, int function);
// The learned code as the learning dialog shows it: "%02X".
std::string LearnedCodeText(uint8_t code);
// "Window will be closed!" / "窗口将自动关闭".
const char* LearnClosingText(int lang);

// 0x60 n. False (nothing sent) when n is not a function number.
// The processor's answer 0x60 a, n, code is stored by the receive dispatcher (byte 0 = a,
// byte n = code) and reaches the learning dialog as message 1001 with the code.
bool StartLearnKey(Device& dev, int function);
// Abandoning a learn: releases any sender waiting for an answer, then 0x61.
void AbandonLearn(Device& dev);

// 0x63 and the 30 bytes, synchronous (the channel byte 0x81 first on the network).
void SendRemoteData(Device& dev);
// Apply: SendRemoteData, then the "Save successed !" popup. Without a processor nothing
// is sent and "Please connect device!" shows instead.
bool ApplyRemote(Device& dev);

// The chosen path with its extension replaced by "remo" (added when it has none).
std::string WithRemoteExtension(const std::string& path);
// A remote file's bytes: exactly the 30 bytes of remote data; any other size is refused.
std::optional<RemoteData> ParseRemoteFile(std::span<const uint8_t> bytes);
// Reads a remote file into `remote`. False (remote unchanged) when the file cannot be
// opened or read, is not a regular file (`err` then holds kErrNotRegularFile) or does not
// hold exactly 30 bytes (`err` 0).
bool ReadRemoteFile(const std::string& path, RemoteData& remote, int* err = nullptr);
// 0 or the errno; the old file survives a failed save.
int WriteRemoteFile(const std::string& path, const RemoteData& remote);

// Remote file commands need a processor: false after the "请先连接机器再进行此操作!" popup.
// The dialog calls this before showing its file dialog.
bool RequireRemoteConnection(Device& dev);
// Load: reads the file into the remote data, sends it and shows the success or failure
// popup. False when nothing was loaded.
bool LoadRemoteFile(Device& dev, const std::string& path);
// Save: writes the remote data (warning box on failure) and shows the popup.
bool SaveRemoteFile(Device& dev, const std::string& path);

}  // namespace rb482

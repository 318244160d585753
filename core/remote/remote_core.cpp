// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/remote/remote_core.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

#include "core/link/commands.h"
#include "core/link/senders.h"
#include "core/model/atomic_file.h"
#include "core/model/texts.h"

namespace rb482 {

namespace {

// Teaches the processor remote keys, sends it the complete remote record, and loads or saves that
// record as a file. The shared copy is dev.remote, guarded by dev.model_mutex; file work and
// sending are done on local copies with the mutex free. Loading replaces dev.remote only after the
// file has proved valid, and then sends it from there. The text table is in function order, with
// function 1 at index 0, so its entries must not be reordered. Outcomes are shown through the view
// when there is one.
struct KeyText {
  const char* en;
  const char* zh;
};

// "Rgith" is how the processor's key list has always spelled it.
constexpr KeyText kKeyTexts[kRemoteFunctionCount] = {
    {"Learning key:Power", "您正在学习的键：电源开关"},
    {"Learning key:Android Home", "您正在学习的键：Android主页"},
    {"Learning key:Input", "您正在学习的键：输入选择"},
    {"Learning key:Up", "您正在学习的键：向上选择"},
    {"Learning key:Down", "您正在学习的键：向下选择"},
    {"Learning key:Left", "您正在学习的键：向左选择"},
    {"Learning key:Rgith", "您正在学习的键：向右选择"},
    {"Learning key:OK/Enter", "您正在学习的键：确认/进入"},
    {"Learning key:Android Menu", "您正在学习的键：Android菜单"},
    {"Learning key:Mute", "您正在学习的键：静音"},
    {"Learning key:Back/Esc", "您正在学习的键：返回/取消"},
    {"Learning key:Mic Vol+", "您正在学习的键：话筒音量+"},
    {"Learning key:Mic Vol-", "您正在学习的键：话筒音量-"},
    {"Learning key:Effect Vol+", "您正在学习的键：效果音量+"},
    {"Learning key:Effect Vol-", "您正在学习的键：效果音量-"},
    {"Learning key:Music Vol+", "您正在学习的键：音乐音量+"},
    {"Learning key:Music Vol-", "您正在学习的键：音乐音量-"},
    {"Learning key:Record", "您正在学习的键：录音"},
    {"Learning key:Mode1", "您正在学习的键：模式一"},
    {"Learning key:Mode2", "您正在学习的键：模式二"},
    {"Learning key:Mode3", "您正在学习的键：模式三"},
    {"Learning key:Mode4", "您正在学习的键：模式四"},
    {"Learning key:Up tone", "您正在学习的键：升调"},
    {"Learning key:Original tone", "您正在学习的键：原调"},
    {"Learning key:Down tone", "您正在学习的键：降调"},
};

// With no view the text is lost, so callers also report the outcome through their return value.
void Inform(Device& dev, const std::string& text) {
  if (dev.view != nullptr) dev.view->ShowInfo(text, kRemotePopupMs);
}

}  // namespace

std::string LearnKeyText(int lang, int function) {
  // Guards the table index: function 1 reads entry 0 and function 25 reads entry 24.
  if (function < 1 || function > kRemoteFunctionCount) return {};
  const KeyText& t = kKeyTexts[function - 1];
  return Tx(lang, t.zh, t.en);
}

std::string LearnedCodeText(uint8_t code) { return Format("%02X", code); }

const char* LearnClosingText(int lang) {
  return Tx(lang, "窗口将自动关闭", "Window will be closed!");
}

// True means that the request was issued; the learned code arrives later through the receive side.
bool StartLearnKey(Device& dev, int function) {
  if (function < 1 || function > kRemoteFunctionCount) return false;
  SendCommand(dev, {+Cmd::kLearnKey, function, -1});
  return true;
}

void AbandonLearn(Device& dev) {
  // Comes first so that a sender still waiting for its answer lets go; otherwise the end command
  // could be held up behind it.
  dev.link.ack.Set();
  SendCommand(dev, {+Cmd::kEndLearn, -1});
}

// Locks dev.model_mutex itself, so a caller must not hold it: std::mutex cannot be locked twice by
// one thread. The payload is 31 bytes, or 32 with the channel byte.
void SendRemoteData(Device& dev) {
  std::vector<uint8_t> payload;
  if (dev.link.network_mode) payload.push_back(kNetChannel);
  payload.push_back(+Cmd::kWriteRemote);
  {
    std::lock_guard<std::mutex> lock(dev.model_mutex);
    payload.insert(payload.end(), dev.remote.begin(), dev.remote.end());
  }
  SendPayload(dev, payload, true);
}

bool ApplyRemote(Device& dev) {
  // Checked before anything is sent, so the success popup cannot follow an attempt made without a
  // connection.
  if (!dev.link.connected.load()) {
    Inform(dev, Tx(dev.language, "请先连接设备!", "Please connect device!"));
    return false;
  }
  SendRemoteData(dev);
  Inform(dev, Tx(dev.language, "遥控器键码保存成功!", "Save successed !"));
  return true;
}

std::string WithRemoteExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot counts only after the last slash: "/a.b/keys" has its dot in the folder name and becomes
  // "/a.b/keys.remo", while "keys.old" becomes "keys.remo". A name already ending in ".remo" comes
  // out unchanged.
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_ext ? path.substr(0, dot) : path) + "." + kRemoteFileExtension;
}

std::optional<RemoteData> ParseRemoteFile(std::span<const uint8_t> bytes) {
  // The size must match exactly before the copy, since a longer input would write past the array
  // and a shorter one would leave bytes unset.
  if (bytes.size() != kRemoteSize) return std::nullopt;
  RemoteData data;
  std::copy(bytes.begin(), bytes.end(), data.begin());
  return data;
}

bool ReadRemoteFile(const std::string& path, RemoteData& remote, int* err) {
  // Cleared first, because a file of the wrong size is refused without an error number and the
  // caller must then find 0 here.
  if (err != nullptr) *err = 0;
  // One byte more than a remote file holds, to see that a file is too long.
  const auto bytes = ReadFileHead(path, kRemoteSize + 1, err);
  if (!bytes) return false;
  const auto data = ParseRemoteFile(*bytes);
  if (!data) return false;
  // Assigned only after every check has passed, which is what leaves the caller's data intact on
  // failure.
  remote = *data;
  return true;
}

int WriteRemoteFile(const std::string& path, const RemoteData& remote) {
  return WriteFileAtomic(path, remote);
}

bool RequireRemoteConnection(Device& dev) {
  // Load and save repeat this check although the dialog made it earlier, as the link can drop
  // while a file dialog is open.
  if (dev.link.connected) return true;
  Inform(dev, Tx(dev.language, "请先连接机器再进行此操作!", "Connect the processor first!"));
  return false;
}

bool LoadRemoteFile(Device& dev, const std::string& path) {
  if (!RequireRemoteConnection(dev)) return false;
  RemoteData data;
  {
    std::lock_guard<std::mutex> lock(dev.model_mutex);
    data = dev.remote;
  }
  // The extension is forced here as well, so choosing "keys.bin" reads "keys.remo". The mutex is
  // free during the file access.
  if (!ReadRemoteFile(WithRemoteExtension(path), data)) {
    Inform(dev, Tx(dev.language, "载入遥控文件失败", "Loading the remote file failed"));
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(dev.model_mutex);
    // Stored before sending because SendRemoteData takes its bytes from dev.remote. The block ends
    // the lock first, as that call locks the same mutex.
    dev.remote = data;
  }
  SendRemoteData(dev);
  Inform(dev, Tx(dev.language, "载入遥控文件成功", "Remote file loaded"));
  return true;
}

bool SaveRemoteFile(Device& dev, const std::string& path) {
  if (!RequireRemoteConnection(dev)) return false;
  RemoteData data;
  {
    std::lock_guard<std::mutex> lock(dev.model_mutex);
    // The snapshot is taken before the question below, so changes made while the box is open are
    // not in the saved file, and the mutex is not held while the user decides.
    data = dev.remote;
  }
  const std::string target = WithRemoteExtension(path);
  // The file dialog asked about the name that was typed; when the extension turned it into
  // another name that is already taken, that file is replaced only on a yes.
  std::error_code ec;
  // Typing "keys" asks again when "keys.remo" exists; typing "keys.remo" does not. With ec,
  // exists() reports an error as false instead of throwing, and the write then reports its own
  // failure.
  if (target != path && std::filesystem::exists(target, ec)) {
    const int lang = dev.language;
    const std::string text = Format(
        Tx(lang, "%s 已存在。\n要替换它吗?", "%s already exists.\nDo you want to replace it?"),
        target.c_str());
    // Without a view nobody can agree, so the existing file is kept. A refusal returns false with
    // no popup.
    if (dev.view == nullptr ||
        dev.view->Box(text, "", BoxButtons::kYesNo, BoxIcon::kWarning) != BoxAnswer::kYes) {
      return false;
    }
  }
  const int err = WriteRemoteFile(target, data);
  if (err != 0) {
    ShowCantWriteFile(dev.view, err, target);
    Inform(dev, Tx(dev.language, "保存遥控文件失败", "Saving the remote file failed"));
    return false;
  }
  Inform(dev, Tx(dev.language, "保存遥控文件成功", "Remote file saved"));
  return true;
}

}  // namespace rb482

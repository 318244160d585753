// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/usb_transport.h"

#include <poll.h>
#include <strings.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "core/link/commands.h"
#include "core/link/dispatcher.h"
#include "core/link/senders.h"
#include "core/model/debug_out.h"

namespace rb482 {
namespace {

constexpr size_t kMaxInterfaces = 128;  // interface indices 0 .. 127
constexpr size_t kMaxKeptChangePaths = 64;

using Report = std::array<uint8_t, kUsbReportSize>;

// "Read:" / "Write:" followed by "%02X " per byte and a newline, written in one piece.
void DumpReport(const char* prefix, const Report& r, size_t first, size_t last) {
  std::string line = prefix;
  char hex[4];
  for (size_t i = first; i <= last; ++i) {
    std::snprintf(hex, sizeof hex, "%02X ", r[i]);
    line += hex;
  }
  line += "\n";
  DebugOut("%s", line.c_str());
}

}  // namespace

UsbTransport::UsbTransport(Device& dev, HidBackend& backend, UsbTimings timings)
    : dev_(dev), backend_(backend), timings_(timings) {}

UsbTransport::~UsbTransport() {
  {
    std::lock_guard lk(conn_mu_);
    CloseLocked(false);
    ReleaseUnlinkedHandle();
  }
  JoinReadThread();
}

void UsbTransport::SetNetConnect(std::function<bool()> net_connect) {
  std::lock_guard lk(conn_mu_);
  net_connect_ = std::move(net_connect);
}

bool UsbTransport::ConnectUsb(ViewSink* view) {
  std::unique_lock lk(conn_mu_);
  // An open link of either kind is never replaced by a second connect (a network connect
  // would first close the link that is up).
  if (dev_.link.connected.load()) return false;
  if (dev_.link.network_mode.load()) {
    auto net = net_connect_;
    lk.unlock();
    return net ? net() : false;
  }
  if (view != nullptr && dev_.view != view) dev_.view = view;
  // A read thread left over from a close that gave up waiting for it must be gone before
  // the connected flag is raised again, or it would carry on with its old handle.
  JoinReadThread();
  dev_.link.ack.Reset();
  if (!OpenHidDeviceLocked()) return false;

  int handle;
  {
    std::lock_guard ll(dev_.link.lock);
    handle = handle_;
  }
  {
    std::lock_guard el(exit_mu_);
    thread_exited_ = false;
    thread_owns_handle_ = false;
  }
  dev_.link.transport.store(this);
  dev_.link.read_thread_end.store(false);
  reading_.store(true);
  dev_.link.connected.store(true);
  read_thread_ = std::thread([this, handle] { ReadUsbThreadProc(handle); });
  return true;
}

bool UsbTransport::OpenHidDevice() {
  std::lock_guard lk(conn_mu_);
  if (dev_.link.connected.load()) return false;
  return OpenHidDeviceLocked();
}

bool UsbTransport::OpenHidDeviceLocked() {
  ReleaseUnlinkedHandle();
  {
    std::lock_guard pl(path_mu_);
    access_problem_.reset();
  }
  if (!backend_.WatchHotPlug()) {
    if (dev_.view != nullptr)
      dev_.view->Box("Can't register device notification: ", "Error", BoxButtons::kOk,
                     BoxIcon::kWarning);
    DebugOut("注册Guid错误，可能不能捕捉设备的连接或移除\n");
    return false;
  }
  std::vector<HidInterface> interfaces;
  if (!backend_.Enumerate(interfaces)) {
    DebugOut("获取Hid设备信息失败");
    return false;
  }
  DebugOut("开始枚举usb设备");
  int found = -1;
  std::string found_path;
  for (size_t i = 0; i < kMaxInterfaces; ++i) {
    if (i >= interfaces.size()) {
      DebugOut("枚举usb设备出错,usb设备接口可能枚举完成了");
      break;
    }
    DebugOut("枚举usb设备成功");
    const HidInterface& itf = interfaces[i];
    DebugOut("设备路径:\r\n%s", itf.path.c_str());
    DebugOut("尝试打开通信端口....");
    const int h = backend_.Open(itf.path);
    if (h < 0) {
      DebugOut("无法打开通信端口。不能读取设备信息!(设备连接可能不正确?)\n");
      if ((h == -EACCES || h == -EPERM) && itf.hint_vendor == kUsbVendorId &&
          itf.hint_product == kUsbProductId) {
        std::lock_guard pl(path_mu_);
        access_problem_ = UsbAccessProblem{itf.path, -h};
      }
      continue;
    }
    DebugOut("打开通信端口成功!\n");
    DebugOut("正在读取设备的标识...\n");
    HidAttributes attr;
    if (!backend_.ReadAttributes(h, attr)) {
      DebugOut("查询设备信息出错!\n");
      backend_.Close(h);
      continue;
    }
    if (attr.vendor == kUsbVendorId && attr.product == kUsbProductId) {
      found = h;
      found_path = itf.path;
      break;
    }
    backend_.Close(h);
  }
  if (found < 0) {
    DebugOut("连接目标设备失败，没有找到目标设备");
    return false;
  }
  DebugOut("连接目标设备成功!");
  {
    std::lock_guard ll(dev_.link.lock);
    handle_ = found;
  }
  std::lock_guard pl(path_mu_);
  path_ = std::move(found_path);
  access_problem_.reset();
  return true;
}

void UsbTransport::ReadUsbThreadProc(int handle) {
  dev_.link.read_thread_end.store(false);
  DebugOut("start thread: ReadUsbThreadProc \n");
  Report report;
  while (dev_.link.connected.load() && reading_.load()) {
    report.fill(0);
    const int n = backend_.ReadReport(handle, report, timings_.read_poll_ms);
    if (n == 0) continue;  // nothing yet: look at the connected flag again
    if (n < 0) {
      DebugOut("Read Usb Error will return !\n");
      dev_.link.status_polling.store(false);
      dev_.link.read_thread_end.store(true);
      dev_.link.ack.Set();  // a sender waiting for an answer would otherwise wait 2 s
      break;
    }
    if (DebugEnabled()) {
      std::lock_guard ll(dev_.link.lock);
      DumpReport("Read:", report, 1, kUsbReportSize - 1);
    }
    DispatchPayload(dev_, report, kUsbReportSize);
  }
  {
    std::lock_guard el(exit_mu_);
    thread_exited_ = true;
    if (thread_owns_handle_) {
      backend_.Close(handle);
      thread_owns_handle_ = false;
    }
  }
  exit_cv_.notify_all();
  DebugOut("End thread: ReadUsbThreadProc \n");
}

int UsbTransport::WriteUsbData(std::span<const uint8_t> payload, bool synchronous) {
  if (!dev_.link.connected.load()) return 0;
  if (dev_.link.read_thread_end.load()) {
    DebugOut("g_bReadThreadEnd == TRUE ,WriteUsbData return \n");
    return 0;
  }
  if (payload.size() > kMaxPayload) return 0;  // never cut a command short
  Report report{};
  report[0] = kUsbReportId;
  for (size_t i = 0; i < payload.size(); ++i) report[1 + i] = payload[i];

  if (synchronous && !dev_.link.ack.Wait(timings_.ack_timeout))
    DebugOut("WaitForSingleObject Time Out \r\n ");

  int count = 0;
  {
    std::lock_guard ll(dev_.link.lock);
    // The link may have closed during the wait: the handle is gone then, and so is the count.
    if (handle_ >= 0) {
      // Counted before the report goes out: the answer may arrive before the write returns.
      if (synchronous) dev_.link.NoteCommandWritten(payload);
      const int n = backend_.WriteReport(handle_, report);
      count = n < 0 ? 0 : n;
    }
    if (DebugEnabled()) DumpReport("Write:", report, 1, kUsbReportSize - 2);
  }
  if (count != int(kUsbReportSize)) DebugOut("usb数据写入出错");
  return count;
}

void UsbTransport::DisconnectUsb(bool notify) {
  std::lock_guard lk(conn_mu_);
  CloseLocked(notify);
}

bool UsbTransport::CloseUsbAfterRemoval() {
  std::lock_guard lk(conn_mu_);
  CloseLocked(false);
  return true;
}

void UsbTransport::CloseLocked(bool notify) {
  if (!dev_.link.connected.load() || dev_.link.transport.load() != this) return;
  {
    std::lock_guard ml(dev_.model_mutex);
    dev_.status.fill(0);
  }
  if (notify) SendCommand(dev_, {+Cmd::kDisconnect, -1});
  dev_.link.connected.store(false);
  reading_.store(false);
  // Senders still waiting for an answer go on at once and find the handle gone.
  dev_.link.AbortWaits();

  bool exited;
  {
    std::unique_lock el(exit_mu_);
    exited = exit_cv_.wait_for(el, timings_.exit_wait, [&] { return thread_exited_; });
    // Still dispatching (a view call blocks it): the thread closes the handle when it ends.
    if (!exited) thread_owns_handle_ = true;
  }
  if (!exited) DebugOut("wait read thread exited time out !\n");
  int handle;
  {
    std::lock_guard ll(dev_.link.lock);
    handle = handle_;
    handle_ = -1;
  }
  if (exited) {
    JoinReadThread();
    backend_.Close(handle);
  }
  {
    std::lock_guard pl(path_mu_);
    path_.clear();
  }
  Transport* self = this;
  dev_.link.transport.compare_exchange_strong(self, nullptr);
}

void UsbTransport::ReleaseUnlinkedHandle() {
  // Only a bare OpenHidDevice leaves a handle without a link; opening again or going away
  // would otherwise lose it.
  if (dev_.link.connected.load() && dev_.link.transport.load() == this) return;
  int handle;
  {
    std::lock_guard ll(dev_.link.lock);
    handle = handle_;
    handle_ = -1;
  }
  if (handle < 0) return;
  backend_.Close(handle);
  std::lock_guard pl(path_mu_);
  path_.clear();
}

void UsbTransport::JoinReadThread() {
  if (read_thread_.joinable()) read_thread_.join();
}

std::string UsbTransport::DevicePath() const {
  std::lock_guard pl(path_mu_);
  return path_;
}

std::optional<UsbAccessProblem> UsbTransport::AccessProblem() const {
  std::lock_guard pl(path_mu_);
  return access_problem_;
}

int UsbTransport::HotPlugFd() const { return backend_.HotPlugFd(); }

void UsbTransport::PostHotPlugEvents() {
  HotPlugEvent ev;
  while (backend_.NextHotPlugEvent(ev)) {
    intptr_t id;
    {
      std::lock_guard il(ids_mu_);
      id = next_id_++;
      change_paths_[id] = ev.path;
      // Ids the view never handed back must not pile up.
      while (change_paths_.size() > kMaxKeptChangePaths) change_paths_.erase(change_paths_.begin());
    }
    if (dev_.view != nullptr)
      dev_.view->Post(kMsgDeviceChange,
                      ev.action == HotPlugAction::kAdd ? kDeviceArrival : kDeviceRemoval, id);
  }
}

DeviceChangeResult UsbTransport::OnDeviceChange(intptr_t wparam, intptr_t lparam) {
  std::string path;
  {
    std::lock_guard il(ids_mu_);
    auto it = change_paths_.find(lparam);
    if (it != change_paths_.end()) {
      path = std::move(it->second);
      change_paths_.erase(it);
    }
  }
  if (wparam == kDeviceArrival) return OnDeviceChange(HotPlugAction::kAdd, path);
  if (wparam == kDeviceRemoval) return OnDeviceChange(HotPlugAction::kRemove, path);
  return DeviceChangeResult::kIgnored;
}

DeviceChangeResult UsbTransport::OnDeviceChange(HotPlugAction action, const std::string& path) {
  if (action == HotPlugAction::kAdd) {
    if (dev_.link.connected.load()) return DeviceChangeResult::kIgnored;
    dev_.link.network_mode.store(false);
    return ConnectUsb(nullptr) ? DeviceChangeResult::kConnected
                               : DeviceChangeResult::kConnectFailed;
  }
  if (dev_.link.network_mode.load() && dev_.link.connected.load())
    return DeviceChangeResult::kIgnored;
  std::lock_guard lk(conn_mu_);
  {
    std::lock_guard pl(path_mu_);
    // Device nodes are compared as the system spells them, but without regard to case.
    if (path.empty() || path_.empty() || strcasecmp(path.c_str(), path_.c_str()) != 0)
      return DeviceChangeResult::kIgnored;
  }
  CloseLocked(false);
  return DeviceChangeResult::kClosed;
}

std::vector<DeviceChangeResult> UsbTransport::PollDeviceChanges(int timeout_ms) {
  std::vector<DeviceChangeResult> results;
  const int fd = backend_.HotPlugFd();
  if (fd < 0) return results;
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return results;
  HotPlugEvent ev;
  while (backend_.NextHotPlugEvent(ev)) results.push_back(OnDeviceChange(ev.action, ev.path));
  return results;
}

}  // namespace rb482

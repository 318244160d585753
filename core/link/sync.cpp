// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/sync.h"

#include <algorithm>
#include <array>

#include "core/link/commands.h"
#include "core/link/senders.h"
#include "core/model/debug_out.h"

namespace rb482 {

namespace {

bool Connected(const Device& dev) { return dev.link.connected.load(); }

int CommandSetVersion(const Device& dev) {
  std::lock_guard lk(dev.model_mutex);
  return dev.identity.CommandSetVersion();
}

void ClearStatus(Device& dev) {
  std::lock_guard lk(dev.model_mutex);
  dev.status.fill(0);
}

void Pause(StopSignal* stop, std::chrono::milliseconds d) {
  if (stop != nullptr) {
    stop->Sleep(d);
  } else {
    std::this_thread::sleep_for(d);
  }
}

// Steps 2 and 3 of the full read: false when the link went away.
bool QueryIdentity(Device& dev) {
  SendCommand(dev, {+Cmd::kQueryModel, -1});
  SendCommand(dev, {+Cmd::kQueryCmdVersion, -1});
  if (!Connected(dev)) return false;
  SendCommand(dev, {+Cmd::kQueryMcuVersion, -1});
  SendCommand(dev, {+Cmd::kQueryDspVersion, -1});
  return Connected(dev);
}

void RequestPiece(Device& dev, size_t i) {
  const size_t addr = BlockPieceAddr(i);
  SendCommand(dev,
              {+Cmd::kReadBlock, int(addr >> 8), int(addr & 0xFF), int(BlockPieceLength(i)), -1});
}

// After the first pass: each piece or answer that did not arrive is asked for once more, and
// the answers are waited for. True when the read is complete now.
bool AskAgainForMissing(Device& dev) {
  ReadRecord got;
  {
    std::lock_guard lk(dev.model_mutex);
    got = dev.read;
  }
  if (got.Complete()) {
    std::lock_guard lk(dev.model_mutex);
    dev.image_incomplete = false;
    return true;
  }
  const AnswerMark mark = MarkAnswers(dev);
  for (size_t i = 0; i < kReadItems; ++i) {
    const auto item = ReadItem(i);
    if (!got.Has(item)) SendCommand(dev, {ReadItemCommand(item), -1});
  }
  bool pieces = false;
  for (size_t i = 0; i < kBlockPieces; ++i) {
    if (got.HasPiece(i)) continue;
    RequestPiece(dev, i);
    pieces = true;
  }
  AwaitAnswers(dev, mark);
  std::lock_guard lk(dev.model_mutex);
  if (pieces) DecodeDeviceBlock(dev.param);
  dev.image_incomplete = !dev.read.Complete();
  if (!dev.read.Complete()) DebugOut("ReadAll: %d parts missing\n", dev.read.Missing());
  return dev.read.Complete();
}

}  // namespace

void ReadBlock(Device& dev) {
  for (size_t i = 0; i < kBlockPieces; ++i) RequestPiece(dev, i);
}

bool ReadAll(Device& dev, const SyncTiming& timing, StopSignal* stop) {
  dev.link.synchronised = false;
  {
    std::lock_guard lk(dev.model_mutex);
    dev.read.Clear();
  }
  if (!QueryIdentity(dev)) return false;
  if (CommandSetVersion(dev) != kAcceptedCommandSet) {
    // One more try: an answer may have been lost.
    if (!QueryIdentity(dev)) return false;
    if (CommandSetVersion(dev) != kAcceptedCommandSet) return false;
  }
  SendCommand(dev, {+Cmd::kQueryMode, -1});
  if (!Connected(dev)) return false;
  ReadBlock(dev);
  SendCommand(dev, {+Cmd::kReadSettings, -1});
  if (!Connected(dev)) return false;
  {
    // The 0x92 send waited for the last block piece, so the block is complete here.
    std::lock_guard lk(dev.model_mutex);
    DecodeDeviceBlock(dev.param);
  }
  if (!Connected(dev)) return false;
  // The remote data's answer is the last of the pass: wait for it before looking at what
  // is missing, so that it is not asked for twice.
  const AnswerMark last = MarkAnswers(dev);
  SendCommand(dev, {+Cmd::kReadRemote, -1});
  AwaitAnswers(dev, last);
  if (!AskAgainForMissing(dev) || !Connected(dev)) return false;
  dev.link.settings_changed = false;
  dev.link.synchronised = true;
  Pause(stop, timing.after);
  return true;
}

namespace {

// Which sends of a full write went unanswered, without waiting beyond the stop-and-wait
// pacing: a send that follows an unanswered command counts it (`LinkState::unanswered`), so
// each send tells about the one before it.
class WriteTracker {
 public:
  explicit WriteTracker(Device& dev) : dev_(dev) {}
  template <typename F>
  void Send(size_t item, F send) {
    const uint64_t before = dev_.link.unanswered.load();
    send();
    if (has_prev_ && dev_.link.unanswered.load() > before) lost_.push_back(prev_);
    prev_ = item;
    has_prev_ = true;
  }
  // The last send is waited for.
  std::vector<size_t> Finish() {
    if (has_prev_ && !AwaitLastAnswer(dev_)) lost_.push_back(prev_);
    has_prev_ = false;
    return std::move(lost_);
  }

 private:
  Device& dev_;
  size_t prev_ = 0;
  bool has_prev_ = false;
  std::vector<size_t> lost_;
};

}  // namespace

std::string DescribeWriteMissing(std::span<const size_t> missing) {
  std::string out = ReadRecord::DescribePieces(missing);
  if (std::find(missing.begin(), missing.end(), kBlockPieces) != missing.end())
    out += std::string(out.empty() ? "" : "; ") + "the end of the write (0x32)";
  return out;
}

std::vector<size_t> WriteAll(Device& dev) {
  std::array<uint8_t, kBlockSize> block;
  {
    std::lock_guard lk(dev.model_mutex);
    block = dev.param.block;
  }
  auto piece = [&](size_t i) {
    const size_t addr = BlockPieceAddr(i);
    WritePage(dev, +Cmd::kWriteBlock, uint8_t(addr >> 8), uint8_t(addr & 0xFF),
              std::span<const uint8_t>(block.data() + addr, BlockPieceLength(i)));
  };
  const bool was_connected = Connected(dev);
  WriteTracker pass(dev);
  for (size_t i = 0; i < kBlockPieces; ++i) pass.Send(i, [&] { piece(i); });
  // A piece whose answer was lost goes once more before the write is ended.
  const std::vector<size_t> lost = pass.Finish();
  WriteTracker again(dev);
  for (size_t i : lost) again.Send(i, [&] { piece(i); });
  again.Send(kBlockPieces, [&] { SendCommand(dev, {+Cmd::kEndWriteBlock, -1}); });
  std::vector<size_t> missing = again.Finish();
  if (was_connected && !Connected(dev)) {
    // Nothing after the link went down reached the processor; say the whole block.
    missing.clear();
    for (size_t i = 0; i <= kBlockPieces; ++i) missing.push_back(i);
  }
  std::lock_guard lk(dev.model_mutex);
  dev.write_missing = missing;
  return missing;
}

void SynchronizeData(Device& dev, const SyncTiming& timing, StopSignal& stop) {
  ClearStatus(dev);
  dev.link.status_polling = false;
  stop.Sleep(timing.before);
  ReadAll(dev, timing, &stop);
  if (dev.view != nullptr) dev.view->Post(kMsgSyncDone, 0, 0);
  ClearStatus(dev);
  dev.link.status_polling = true;
  DebugOut("End thread: Delay Read SynchronizeData\n");
}

void SynchronizeWriteThreadProc(Device& dev, const SyncTiming& timing, StopSignal& stop) {
  ClearStatus(dev);
  dev.link.status_polling = false;
  stop.Sleep(timing.before);
  dev.link.synchronised = false;
  const size_t missing = WriteAll(dev).size();
  dev.link.synchronised = true;
  stop.Sleep(timing.after);
  // Only a write the processor took whole leaves nothing to save.
  if (missing == 0) dev.link.settings_changed = false;
  if (dev.view != nullptr) dev.view->Post(kMsgSyncDone, 1, intptr_t(missing));
  ClearStatus(dev);
  dev.link.status_polling = true;
  DebugOut("End thread: SynchronizeWriteThreadProc\n");
}

// ---------------------------------------------------------------------------------------

SyncWorkers::SyncWorkers(Device& dev, SyncTiming timing) : dev_(dev), timing_(timing) {}

SyncWorkers::~SyncWorkers() { Stop(); }

void SyncWorkers::Start(void (*body)(Device&, const SyncTiming&, StopSignal&)) {
  threads_.Start([this, body](StopSignal& stop) { body(dev_, timing_, stop); });
}

void SyncWorkers::StartReadBack() { Start(&SynchronizeData); }
void SyncWorkers::StartWriteBack() { Start(&SynchronizeWriteThreadProc); }
void SyncWorkers::Join() { threads_.Join(); }
void SyncWorkers::Stop() { threads_.Stop(); }
int SyncWorkers::Running() const { return threads_.Running(); }

void InstallReadBackHook(Device& dev, SyncWorkers& workers) {
  dev.hooks.start_read_back = [&workers] { workers.StartReadBack(); };
}

void UninstallReadBackHook(Device& dev) { dev.hooks.start_read_back = nullptr; }

}  // namespace rb482

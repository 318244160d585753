// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/dispatcher.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/link/answer_rule.h"
#include "core/link/commands.h"
#include "core/link/senders.h"
#include "core/model/debug_out.h"
#include "core/model/texts.h"

namespace rb482 {
namespace {

// Copies a zero-terminated text answer from byte 2 into a field of `field_size` bytes:
// stops at the first zero, after byte 59 or at the end of the buffer, whichever is first,
// and always leaves a terminating zero.
void CopyText(std::span<const uint8_t> buf, uint8_t* field, size_t field_size) {
  std::memset(field, 0, field_size);
  const size_t end = std::min<size_t>(buf.size(), 60);
  size_t n = 0;
  for (size_t i = 2; i < end && n + 1 < field_size; ++i) {
    if (buf[i] == 0) break;
    field[n++] = buf[i];
  }
}

// Copies up to `count` bytes from buf[from...] to target[at...], never past either end.
void CopyBounded(std::span<const uint8_t> buf, size_t from, size_t count, uint8_t* target,
                 size_t target_size, size_t at) {
  if (from >= buf.size() || at >= target_size) return;
  count = std::min({count, buf.size() - from, target_size - at});
  std::memcpy(target + at, buf.data() + from, count);
}

void HandleImagePiece(Device& dev, std::span<const uint8_t> buf, size_t addr, size_t len) {
  auto& image = dev.param.image;
  if (addr < kEqAreaSize) {
    if (buf.size() >= 7 && buf[5] == 0xFF && buf[6] == 0xFF) {
      std::fill(image.begin(), image.begin() + kEqAreaSize, 0);
      return;
    }
    CopyBounded(buf, 5, len, image.data(), image.size(), addr);
  } else if (addr == kDistanceLevelAddr || addr == kMicBassAddr) {
    CopyBounded(buf, 5, len, image.data(), image.size(), addr);
  } else if (addr == kRoomAddr) {
    CopyBounded(buf, 5, len, image.data(), image.size(), addr);
    DecodeRoomBlock(image.data() + kRoomAddr, dev.param.decoded.room);
  }
}

void ShowParamError(Device& dev, uint8_t a, uint8_t b, uint8_t c) {
  if (a == 0 || dev.error_shown.exchange(true)) return;
  const std::string text = Format("参数错误,代码0x:%02X,指令1:0x%02X,指令2:0x%02X ", a, b, c);
  // A plain box: caption "Error", an OK button and no icon.
  if (dev.view != nullptr) dev.view->Box(text, "Error", BoxButtons::kOk, BoxIcon::kNone);
}

}  // namespace

bool ZWaveFrameValid(std::span<const uint8_t> frame) {
  // SOF, length (type .. checksum), type, function, ..., checksum.
  if (frame.size() < 5 || frame[0] != kZWaveSof) return false;
  const size_t len = frame[1];
  if (len < 3 || len + 2 > frame.size()) return false;
  uint8_t sum = 0xFF;
  for (size_t i = 1; i <= len; ++i) sum ^= frame[i];
  return sum == frame[len + 1];
}

void DispatchZWaveFrame(Device& dev, std::span<const uint8_t> frame) {
  if (frame.empty()) return;
  // The single control bytes are answers to what we sent, never acknowledged themselves.
  if (frame[0] == kZWaveAck || frame[0] == kZWaveNak || frame[0] == kZWaveCan) return;
  if (!ZWaveFrameValid(frame)) {
    // A corrupted node list or report must not reach the node table: the controller is
    // told to send it again.
    DebugOut("Z-Wave frame checksum error\n");
    SendZWaveNak(dev);
    return;
  }
  SendZWaveAck(dev);
  const int delay = dev.plug.handle_delay_ms.load();
  if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  if (dev.hooks.zwave_frame) dev.hooks.zwave_frame(frame.first(size_t(frame[1]) + 2));
}

bool DispatchPayload(Device& dev, std::span<const uint8_t> buf, size_t length) {
  const bool network = dev.link.network_mode.load();
  // Only the processor's answer channel is read; anything else is no answer at all.
  if (buf.size() < 2 || !OnAnswerChannel(buf[0], network)) {
    DebugOut("Dispatch: not an answer of the processor\n");
    return false;
  }
  if (network && buf[0] == kNetChannelZWave) {
    // Network channel 0x80 carries the bare frame: the same handling as USB's 0x12 answers.
    // The controller's frames answer no command; procedures waiting for them are woken.
    DispatchZWaveFrame(dev, buf.subspan(1));
    dev.link.Notify();
    return false;
  }
  // Whether this answers the latest command written: only then does it release the next
  // send, confirm a write or report the processor's error. It is counted only once what it
  // carries is stored, so that whoever waits for it finds the data in place.
  const auto answer = buf.subspan(1);
  const bool matches = dev.link.AnswersLatest(answer);
  auto arg = [&](size_t i) -> uint8_t { return i < buf.size() ? buf[i] : 0; };
  const uint8_t a = arg(2), b = arg(3), c = arg(4);
  switch (buf[1]) {
    case +Ans::kModeLoaded:
    case +Ans::kFactoryLoaded: {
      // Release a waiting sender before the read-back starts; no second Set below.
      const bool answered = dev.link.NoteAnswer(answer);
      if (answered) dev.link.ack.Set();
      DebugOut("Start thread:SynchronizeData\n");
      if (dev.hooks.start_read_back) dev.hooks.start_read_back();
      return answered;
    }
    case +Ans::kMode: {
      dev.current_mode.store(a);
      std::lock_guard lk(dev.model_mutex);
      if (buf.size() >= 3) dev.read.Mark(ReadItem::kMode);
      break;
    }
    case +Ans::kDspAccepted:
      if (matches) dev.link.settings_changed.store(true);
      break;
    case +Ans::kParamError:
      if (matches) ShowParamError(dev, a, b, c);
      break;
    case +Ans::kStatus: {
      std::lock_guard lk(dev.model_mutex);
      CopyBounded(buf, 2, kStatusSize, dev.status.data(), dev.status.size(), 0);
      dev.param.decoded.music_pitch = (dev.status[7] >> 4) - 5;
      break;
    }
    case +Ans::kZWave: {
      // 0x12, the tunnel length, the frame.
      const size_t avail = buf.size() > 3 ? buf.size() - 3 : 0;
      DispatchZWaveFrame(dev,
                         buf.subspan(buf.size() > 3 ? 3 : buf.size(), std::min<size_t>(a, avail)));
      dev.link.Notify();
      break;
    }
    case +Ans::kPlugMem: {
      const size_t addr = size_t(a) * 256 + b;
      {
        std::lock_guard lk(dev.model_mutex);
        if (addr < kPlugRecordArea) {
          CopyBounded(buf, 5, c, dev.plugs.data(), kPlugRecordArea, addr - addr % kPlugRecordSize);
        } else if (addr < kPlugMemorySize) {
          const size_t at = kPlugRecordArea + (addr - kPlugRecordArea) / kSceneSize * kSceneSize;
          CopyBounded(buf, 5, c, dev.plugs.data(), dev.plugs.size(), at);
        } else {
          DebugOut("ZWaveReadMemFunc over range");
        }
      }
      // Counted once the record is in place: the plug read waits for the count.
      dev.plug.memory_answers.fetch_add(1);
      break;
    }
    case +Ans::kBlockPiece: {
      const size_t addr = size_t(a) * 256 + b;
      std::lock_guard lk(dev.model_mutex);
      CopyBounded(buf, 5, c, dev.param.block.data(), dev.param.block.size(), addr);
      // A piece counts as read only when every byte it asked for came with the answer.
      if (buf.size() >= 5 + size_t(c)) {
        if (const auto piece = BlockPieceOf(addr, c)) dev.read.MarkPiece(*piece);
      }
      break;
    }
    case +Ans::kLearnedKey: {
      {
        std::lock_guard lk(dev.model_mutex);
        dev.remote[0] = a;
        if (b < kRemoteSize) dev.remote[b] = c;
      }
      if (dev.view != nullptr) dev.view->Send(kMsgLearnedKey, c, 0);
      break;
    }
    case +Ans::kRemote: {
      std::lock_guard lk(dev.model_mutex);
      CopyBounded(buf, 2, 16, dev.remote.data(), dev.remote.size(), 0);
      if (buf.size() >= 2 + 16) dev.read.Mark(ReadItem::kRemote);
      break;
    }
    case +Ans::kDspVersion: {
      std::lock_guard lk(dev.model_mutex);
      CopyText(buf, dev.identity.bytes.data() + kIdentityDspOffset, kIdentityVersionTextSize);
      dev.read.Mark(ReadItem::kDspVersion);
      break;
    }
    case +Ans::kMcuVersion: {
      std::lock_guard lk(dev.model_mutex);
      CopyText(buf, dev.identity.bytes.data() + kIdentityMcuOffset, kIdentityVersionTextSize);
      dev.read.Mark(ReadItem::kMcuVersion);
      break;
    }
    case +Ans::kModel: {
      std::lock_guard lk(dev.model_mutex);
      CopyText(buf, dev.identity.bytes.data() + kIdentityModelOffset, kIdentityModelSize);
      dev.read.Mark(ReadItem::kModel);
      break;
    }
    case +Ans::kCmdVersion: {
      std::lock_guard lk(dev.model_mutex);
      dev.identity.SetCommandSetVersion(a);
      if (buf.size() >= 3) dev.read.Mark(ReadItem::kCmdVersion);
      dev.identity.extra.fill(0);
      // The six extra bytes follow one reserved byte; only the bytes that arrived are taken.
      if (length >= 9)
        CopyBounded(buf, 4, kIdentityExtraSize, dev.identity.extra.data(),
                    dev.identity.extra.size(), 0);
      break;
    }
    case +Ans::kImagePiece: {
      std::lock_guard lk(dev.model_mutex);
      HandleImagePiece(dev, buf, size_t(a) * 256 + b, c);
      break;
    }
    case +Ans::kSettings: {
      std::lock_guard lk(dev.model_mutex);
      CopyBounded(buf, 2, kSettingsSize, dev.settings.received.data(), kSettingsSize, 0);
      CopyBounded(buf, 2, kSettingsSize, dev.settings.working.data(), kSettingsSize, 0);
      if (buf.size() >= 2 + kSettingsSize) dev.read.Mark(ReadItem::kSettings);
      break;
    }
    default:
      break;
  }
  const bool answered = dev.link.NoteAnswer(answer);
  if (answered) dev.link.ack.Set();
  return answered;
}

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sync/push.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/eq/eq_bank_ops.h"
#include "core/link/commands.h"
#include "core/link/read_record.h"
#include "core/link/recording_transport.h"
#include "core/link/senders.h"
#include "core/model/byte_order.h"

namespace rb482 {

namespace {

// Sends the differences in block order with the pages' senders. The mirror already holds
// the target, so the image ranges go out from it.
size_t SendDifferences(Device& dev, const std::vector<Difference>& diffs,
                       std::span<const uint8_t, kBlockSize> target,
                       std::vector<Difference>& unsendable) {
  size_t sent = 0;
  bool levels_sent = false, room_sent = false;
  for (const Difference& d : diffs) {
    switch (d.kind) {
      case DiffKind::kBand: {
        const BandRecord& r = d.band_b;
        ApplyEqBand(dev, d.bank, d.band, r.type, int(r.freq), r.gain, r.q);
        // A record the encoder would write differently goes out as the target holds it.
        bool same;
        {
          std::lock_guard lk(dev.model_mutex);
          same = std::equal(target.begin() + long(d.address),
                            target.begin() + long(d.address + kBandRecordSize),
                            dev.param.image.begin() + long(d.address));
          if (!same)
            std::copy_n(target.begin() + long(d.address), kBandRecordSize,
                        dev.param.image.begin() + long(d.address));
        }
        if (!same) WriteImageRange(dev, uint16_t(d.address), uint8_t(kBandRecordSize));
        ++sent;
        break;
      }
      case DiffKind::kDistance:
        // The page sends the whole level block for any one level.
        if (!levels_sent) {
          WriteImageRange(dev, uint16_t(kDistanceLevelAddr), uint8_t(8 * 4));
          levels_sent = true;
          ++sent;
        }
        break;
      case DiffKind::kRoom:
        if (!room_sent) {
          WriteImageRange(dev, uint16_t(kRoomAddr), uint8_t(kRoomSize));
          room_sent = true;
          ++sent;
        }
        break;
      case DiffKind::kMicBass:
      case DiffKind::kLocate:
      case DiffKind::kReserved:
        WriteImageRange(dev, uint16_t(d.address), uint8_t(d.length));
        ++sent;
        break;
      case DiffKind::kParam: {
        std::array<uint32_t, 10> words{};
        const size_t n = std::min(d.length / 4, words.size());
        for (size_t i = 0; i < n; ++i) words[i] = LoadBe32(target.data() + d.address + 4 * i);
        WriteDspWords(dev, d.module, d.param, std::span<const uint32_t>(words.data(), n));
        ++sent;
        break;
      }
      case DiffKind::kRecordHeader:
      case DiffKind::kIdentity:
        unsendable.push_back(d);
        break;
    }
  }
  return sent;
}

void HoldInMirror(ParamModel& m, std::span<const uint8_t, kBlockSize> b) {
  std::copy(b.begin(), b.end(), m.block.begin());
  DecodeDeviceBlock(m);
  std::copy_n(b.begin(), kImageSize, m.image.begin());
}

// What the senders would write, recorded on a scratch device holding the same mirror.
void Plan(const ParamModel& mirror, const std::vector<Difference>& diffs,
          std::span<const uint8_t, kBlockSize> target, PushResult& r) {
  Device scratch;
  RecordingTransport recorder;
  scratch.param = mirror;
  HoldInMirror(scratch.param, target);
  scratch.link.transport = &recorder;
  scratch.link.connected = true;
  r.records_sent = SendDifferences(scratch, diffs, target, r.unsendable);
  for (const SentBytes& s : recorder.Sent()) r.payloads.push_back(s.bytes);
  scratch.link.connected = false;
  scratch.link.transport = nullptr;
}

// AwaitAnswers, without its polling step when the last answer comes in time: the answer
// sets the acknowledgement event, which is waited for and then left set as it was.
bool AwaitLastAnswer(Device& dev, const AnswerMark& mark) {
  auto last = [&] { return dev.link.answered_seq.load() >= dev.link.awaited.load(); };
  Transport* t = dev.link.transport.load();
  if (t == nullptr) return false;
  if (!last() && t->Pending() == 0 && dev.link.ack.Wait(t->AnswerTimeout())) dev.link.ack.Set();
  if (last() && t->Pending() == 0 && dev.link.unanswered.load() == mark.unanswered &&
      dev.link.connected.load())
    return true;
  return AwaitAnswers(dev, mark);
}

using ReadBack = VerifyResult;

// Asks for the pieces (each after the answer to the command before it), waits for the last
// answer, and compares what came with the target.
ReadBack ReadPieces(Device& dev, std::span<const uint8_t, kBlockSize> target,
                    const std::vector<size_t>& pieces, const AnswerMark& mark) {
  ReadBack rb;
  {
    std::lock_guard lk(dev.model_mutex);
    for (size_t i : pieces) dev.read.ForgetPiece(i);
  }
  for (size_t i : pieces) {
    const size_t addr = BlockPieceAddr(i);
    SendCommand(dev,
                {+Cmd::kReadBlock, int(addr >> 8), int(addr & 0xFF), int(BlockPieceLength(i)), -1});
  }
  rb.complete = AwaitLastAnswer(dev, mark);
  std::lock_guard lk(dev.model_mutex);
  for (size_t i : pieces) rb.complete = rb.complete && dev.read.HasPiece(i);
  // The block now holds the pieces as the processor answered them.
  const BlockBytes now = dev.param.block;
  rb.remaining = DiffBlocks(target, now);
  HoldInMirror(dev.param, now);
  return rb;
}

}  // namespace

VerifyResult VerifyBlock(Device& dev, std::span<const uint8_t, kBlockSize> target,
                         std::vector<size_t> pieces) {
  if (pieces.empty()) {
    for (size_t i = 0; i < kBlockPieces; ++i) pieces.push_back(i);
  }
  if (!dev.link.connected.load() || dev.link.transport.load() == nullptr) return {};
  const bool polling = dev.link.status_polling.exchange(false);
  const bool synchronised = dev.link.synchronised.exchange(false);
  VerifyResult v = ReadPieces(dev, target, pieces, MarkAnswers(dev));
  dev.link.synchronised = synchronised;
  dev.link.status_polling = polling;
  return v;
}

std::vector<size_t> PiecesOf(const std::vector<Difference>& d) {
  std::vector<size_t> pieces;
  for (const Difference& x : d) {
    if (x.kind == DiffKind::kIdentity || x.length == 0) continue;
    for (size_t i = x.address / kBlockPiece; i <= (x.address + x.length - 1) / kBlockPiece; ++i)
      pieces.push_back(i);
  }
  std::sort(pieces.begin(), pieces.end());
  pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
  return pieces;
}

PushResult PushBlock(Device& dev, std::span<const uint8_t, kBlockSize> target,
                     const PushOptions& options) {
  PushResult r;
  ParamModel mirror;
  {
    std::lock_guard lk(dev.model_mutex);
    mirror = dev.param;
  }
  const BlockBytes held = MirrorBlock(mirror);
  r.differences = DiffBlocks(held, target);
  if (r.differences.empty()) return r;

  if (options.dry_run) {
    Plan(mirror, r.differences, target, r);
    r.outcome = PushOutcome::kNotSent;
    return r;
  }
  {
    std::lock_guard lk(dev.model_mutex);
    HoldInMirror(dev.param, target);
  }
  const bool linked = dev.link.connected.load() && dev.link.transport.load() != nullptr;
  if (!linked) {
    r.records_sent = SendDifferences(dev, r.differences, target, r.unsendable);
    r.outcome = PushOutcome::kNotSent;
    return r;
  }

  // The full write's pacing: the status poll rests, and network writes go out one by one.
  const bool polling = dev.link.status_polling.exchange(false);
  const bool synchronised = dev.link.synchronised.load();
  if (options.paced) dev.link.synchronised = false;
  const AnswerMark mark = MarkAnswers(dev);
  r.records_sent = SendDifferences(dev, r.differences, target, r.unsendable);
  bool answered = true;
  if (options.verify) {
    const ReadBack rb = ReadPieces(dev, target, PiecesOf(r.differences), mark);
    answered = rb.complete;
    r.remaining = rb.remaining;
  }
  if (options.paced) dev.link.synchronised = synchronised;
  dev.link.status_polling = polling;

  if (!answered || !dev.link.connected.load())
    r.outcome = PushOutcome::kNoAnswer;
  else if (!options.verify)
    r.outcome = PushOutcome::kSent;
  else
    r.outcome = r.remaining.empty() ? PushOutcome::kConfirmed : PushOutcome::kDiffers;
  return r;
}

}  // namespace rb482

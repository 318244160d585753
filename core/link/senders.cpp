// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/senders.h"

#include <array>
#include <vector>

#include "core/link/commands.h"
#include "core/model/byte_order.h"
#include "core/model/debug_out.h"

namespace rb482 {
namespace {

constexpr size_t kMaxDspWords = 10;

// Up to the channel byte, the longest payload plus one spare byte.
using WireBuf = std::array<uint8_t, kMaxPayload + 2>;

// The bytes a transport gets: the payload, with the channel byte in front on the network.
size_t Frame(const Device& dev, WireBuf& buf, std::span<const uint8_t> payload) {
  size_t n = 0;
  if (dev.link.network_mode.load()) buf[n++] = kNetChannel;
  for (uint8_t b : payload) {
    if (n >= buf.size()) break;
    buf[n++] = b;
  }
  return n;
}

int SendFramed(Device& dev, std::span<const uint8_t> payload, bool wait) {
  WireBuf buf{};
  const size_t n = Frame(dev, buf, payload);
  return SendPayload(dev, std::span<const uint8_t>(buf.data(), n), wait);
}

}  // namespace

bool AwaitAcknowledgement(Device& dev, const char* timeout_text,
                          std::chrono::milliseconds timeout) {
  if (dev.link.ack.Wait(timeout)) return true;
  DebugOut("%s", timeout_text);
  return false;
}

AnswerMark MarkAnswers(const Device& dev) { return {dev.link.unanswered.load()}; }

bool AwaitAnswers(Device& dev, const AnswerMark& mark) {
  using namespace std::chrono;
  Transport* t = dev.link.transport.load();
  if (t == nullptr) return false;
  const milliseconds limit = t->AnswerTimeout();
  // The queue gives each entry up to the answer time-out, so it empties by itself; the
  // bound only guards against a queue that keeps being refilled.
  t->WaitDrained(limit * 200);
  auto last_answered = [&] { return dev.link.answered_seq.load() >= dev.link.awaited.load(); };
  dev.link.WaitFor(last_answered, steady_clock::now() + limit);
  return last_answered() && dev.link.unanswered.load() == mark.unanswered && t->Pending() == 0 &&
         dev.link.connected.load();
}

bool AwaitLastAnswer(Device& dev) {
  Transport* t = dev.link.transport.load();
  if (t == nullptr) return false;
  auto last_answered = [&] { return dev.link.answered_seq.load() >= dev.link.awaited.load(); };
  dev.link.WaitFor(last_answered, std::chrono::steady_clock::now() + t->AnswerTimeout());
  return last_answered();
}

std::array<uint8_t, kUsbReportSize> UsbReport(std::span<const uint8_t> payload) {
  std::array<uint8_t, kUsbReportSize> report{};
  report[0] = kUsbReportId;
  const size_t n = payload.size() < kMaxPayload ? payload.size() : kMaxPayload;
  for (size_t i = 0; i < n; ++i) report[1 + i] = payload[i];
  return report;
}

int SendPayload(Device& dev, std::span<const uint8_t> bytes, bool wait) {
  Transport* t = dev.link.transport.load();
  if (t == nullptr || !dev.link.connected.load()) return 0;
  if (!dev.link.network_mode.load()) return wait ? t->SendSync(bytes) : t->SendAsync(bytes);
  // Network: straight to the socket during a full read or write, queued otherwise.
  if (!dev.link.synchronised.load()) {
    if (wait)
      t->SendSync(bytes);
    else
      t->SendAsync(bytes);
  } else {
    t->QueueWrite(bytes);
  }
  return 0;
}

int SendCommand(Device& dev, std::initializer_list<int> values) {
  std::array<uint8_t, kMaxPayload> payload{};
  size_t n = 0;
  for (int v : values) {
    if (v == -1 || n >= kMaxPayload) break;
    payload[n++] = uint8_t(v & 0xFF);
  }
  return SendFramed(dev, std::span<const uint8_t>(payload.data(), n), true);
}

int WritePage(Device& dev, uint8_t cmd, uint8_t page, uint8_t offset,
              std::span<const uint8_t> data) {
  std::array<uint8_t, 4 + kMaxPageData> payload{};
  const size_t len = data.size() < kMaxPageData ? data.size() : kMaxPageData;
  payload[0] = cmd;
  payload[1] = page;
  payload[2] = offset;
  payload[3] = uint8_t(len);
  for (size_t i = 0; i < len; ++i) payload[4 + i] = data[i];
  return SendFramed(dev, std::span<const uint8_t>(payload.data(), 4 + len), true);
}

int WriteImageRange(Device& dev, uint16_t address, uint8_t length) {
  if (address >= kImageSize) return 0;
  size_t len = length;
  if (len > kMaxPageData) len = kMaxPageData;
  if (address + len > kImageSize) len = kImageSize - address;
  std::array<uint8_t, kMaxPageData> data{};
  {
    std::lock_guard lk(dev.model_mutex);
    for (size_t i = 0; i < len; ++i) data[i] = dev.param.image[address + i];
  }
  return WritePage(dev, +Cmd::kWriteImage, uint8_t(address >> 8), uint8_t(address & 0xFF),
                   std::span<const uint8_t>(data.data(), len));
}

int WriteDspWords(Device& dev, uint8_t module, uint8_t param, std::span<const uint32_t> words) {
  std::array<uint8_t, 5 + 4 * kMaxDspWords> payload{};
  const size_t count = words.size() < kMaxDspWords ? words.size() : kMaxDspWords;
  payload[0] = +Cmd::kWriteDsp;
  payload[1] = 0x00;
  payload[2] = module;
  payload[3] = param;
  payload[4] = uint8_t(count);
  for (size_t i = 0; i < count; ++i) StoreBe32(payload.data() + 5 + 4 * i, words[i]);
  return SendFramed(dev, std::span<const uint8_t>(payload.data(), 5 + 4 * count), true);
}

int StoreDspWords(Device& dev, uint8_t module, uint8_t param, std::span<const uint32_t> words) {
  const int r = FindDspRow(module, param);
  if (r >= 0) {
    const DspRow& row = DspRows()[size_t(r)];
    const DspRecordDef* rec = FindDspRecord(module, param);
    if (row.mirror >= 0 && rec != nullptr) {
      // Never past the record, whatever the caller's count.
      const size_t n = words.size() < rec->count ? words.size() : rec->count;
      std::lock_guard lk(dev.model_mutex);
      for (size_t i = 0; i < n; ++i)
        StoreBe32(dev.param.block.data() + row.mirror + 4 * i, words[i]);
    }
  }
  return WriteDspWords(dev, module, param, words);
}

bool SetDspParameter(Device& dev, uint8_t module, uint8_t param, double value) {
  const int r = FindDspRow(module, param);
  if (r < 0) return false;
  const DspRow& row = DspRows()[size_t(r)];
  if (!row.has_slot || row.mirror < 0 || row.type == kConvStored) return false;
  const SlotValue slot = SlotFromNumber(row.type, value);
  const uint32_t word = EncodeWord(row.type, slot);
  {
    std::lock_guard lk(dev.model_mutex);
    dev.param.decoded.slots[size_t(r)] = slot;
    StoreBe32(dev.param.block.data() + row.mirror, word);
  }
  const uint32_t words[1] = {word};
  WriteDspWords(dev, module, param, words);
  return true;
}

int WriteBiquad(Device& dev, uint8_t module, uint8_t param, float b0, float b1, float b2, float a1,
                float a2) {
  const uint32_t words[5] = {std::bit_cast<uint32_t>(-a1), std::bit_cast<uint32_t>(-a2),
                             std::bit_cast<uint32_t>(b0), std::bit_cast<uint32_t>(b1),
                             std::bit_cast<uint32_t>(b2)};
  return WriteDspWords(dev, module, param, words);
}

namespace {

// The tunnel: USB payload 0x12, length, frame; network channel 0x80 and the frame. Never waits.
int SendTunnel(Device& dev, std::span<const uint8_t> frame) {
  std::array<uint8_t, kMaxPayload> buf{};
  const bool network = dev.link.network_mode.load();
  // A cut frame would reach the plug controller with a wrong length and checksum: refuse it.
  if (frame.size() > buf.size() - (network ? 1 : 2)) {
    DebugOut("Z-Wave frame of %zu bytes does not fit a payload\n", frame.size());
    return 0;
  }
  size_t n = 0;
  if (network) {
    buf[n++] = kNetChannelZWave;
  } else {
    buf[n++] = +Cmd::kZWave;
    buf[n++] = uint8_t(frame.size());
  }
  for (uint8_t b : frame) buf[n++] = b;
  return SendPayload(dev, std::span<const uint8_t>(buf.data(), n), false);
}

}  // namespace

int SendZWaveFrame(Device& dev, uint8_t function, std::span<const uint8_t> data) {
  // 0x01, length, type 0x00, function, data, checksum; length counts type..checksum.
  std::vector<uint8_t> frame;
  frame.reserve(data.size() + 5);
  frame.push_back(kZWaveSof);
  frame.push_back(uint8_t(data.size() + 3));
  frame.push_back(0x00);
  frame.push_back(function);
  frame.insert(frame.end(), data.begin(), data.end());
  uint8_t sum = 0xFF;
  for (size_t i = 1; i < frame.size(); ++i) sum ^= frame[i];
  frame.push_back(sum);
  return SendTunnel(dev, frame);
}

int SendZWaveAck(Device& dev) {
  const uint8_t ack[1] = {kZWaveAck};
  return SendTunnel(dev, ack);
}

int SendZWaveNak(Device& dev) {
  const uint8_t nak[1] = {kZWaveNak};
  return SendTunnel(dev, nak);
}

}  // namespace rb482

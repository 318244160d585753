// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/processor_sim.h"

#include <algorithm>
#include <memory>

#include "core/eq/eq_bank_ops.h"
#include "core/link/commands.h"
#include "core/model/param_model.h"

namespace rb482::sim {

namespace {

constexpr size_t kSettingsBytes = 14;
constexpr size_t kRemoteBytes = 30;
constexpr size_t kVersionTextMax = 10;
constexpr size_t kModelTextMax = 31;
constexpr size_t kBiquadWords = 5;  // -a1, -a2, b0, b1, b2 of one equaliser section

// Error codes of the 0x0A answer: the record does not exist / the count does not fit it.
constexpr uint8_t kErrNoRecord = 0x01;
constexpr uint8_t kErrBadCount = 0x02;

Payload TextAnswer(uint8_t cmd, const std::string& text, size_t max) {
  const size_t n = std::min(text.size(), max);
  // Built in one go: g++ 12 at -O3 warns wrongly about inserting behind a one-byte vector.
  Payload p(n + 1);
  p[0] = cmd;
  std::copy_n(text.begin(), n, p.begin() + 1);
  p.push_back(0);
  return p;
}

int ClampMode(uint8_t n) { return std::min<int>(n, kSimModeCount - 1); }

// The equaliser sections are processor parameters without a record in the block: their
// five coefficients are taken and not kept (the band records in the image say what they are).
bool IsEqSection(uint8_t module, uint8_t param) {
  constexpr int kMaxBands = 64;
  for (int bank = 0; bank < kEqBankCount; ++bank) {
    if (EqBanks()[size_t(bank)].module != module) continue;
    for (int band = 0; band < kMaxBands; ++band) {
      if (BandSectionNumber(bank, band) == int(param)) return true;
    }
  }
  return false;
}

// A meter that rises and falls: six phases of one triangle wave.
uint8_t MeterValue(uint32_t tick, int index) {
  const uint32_t t = (tick * 7 + uint32_t(index) * 23) % 200;
  return uint8_t(t < 100 ? t : 200 - t);
}

}  // namespace

ProcessorSim::ProcessorSim(SimConfig config) : config_(std::move(config)) {
  auto model = std::make_unique<ParamModel>();
  BuildDefaultBlock(*model);
  factory_ = model->block;
  block_ = factory_;
  for (auto& m : modes_) m = factory_;
  // Both start volumes unused, maximum volumes 99, power-on mode "Auto".
  settings_ = {0, 0, 0, 0, 0, 99, 99, 0, 0, 0, 0, 0, 0, 0};
}

std::vector<Payload> ProcessorSim::Handle(std::span<const uint8_t> payload) {
  std::lock_guard lk(mu_);
  ++request_count_;
  requests_.emplace_back(payload.begin(), payload.end());
  if (requests_.size() > kSimRequestHistory) requests_.pop_front();
  if (payload.empty()) return {};
  return HandleLocked(payload);
}

std::array<uint8_t, kStatusSize> ProcessorSim::NextStatusLocked() {
  std::array<uint8_t, kStatusSize> s{};
  ++status_tick_;
  for (int i = 0; i < 6; ++i) s[size_t(i)] = MeterValue(status_tick_, i);
  // High nibble: music pitch + 5, which is the low byte of record (4, 43).
  uint8_t pitch_code = 5;
  if (const DspRecordDef* r = FindDspRecord(kModuleMusic, 43)) {
    pitch_code = block_[r->address + 3u + 3u];
  }
  s[7] = uint8_t(((pitch_code & 0x0F) << 4) | (config_.stream_format & 0x0F));
  s[16] = 1;                          // microphone converter AK5358
  s[17] = s[18] = s[19] = s[20] = 1;  // output converters AK4396
  s[22] = 2;                          // music converter PCM4202
  last_status_ = s;
  return s;
}

std::vector<Payload> ProcessorSim::HandleLocked(std::span<const uint8_t> p) {
  const uint8_t cmd = p[0];
  auto arg = [&](size_t i) -> uint8_t { return i < p.size() ? p[i] : 0; };
  // Commands the host expects no particular answer to are acknowledged with their own
  // code, so that the next stop-and-wait send goes out at once.
  const Payload bare_ack{cmd};

  switch (Cmd(cmd)) {
    case Cmd::kSelectMode:
      // Only the mode number changes: the following 0x04 stores the written block there.
      current_mode_ = ClampMode(arg(1));
      return {bare_ack};
    case Cmd::kStoreMode:
      modes_[size_t(ClampMode(arg(1)))] = block_;
      return {bare_ack};
    case Cmd::kLoadMode:
      current_mode_ = ClampMode(arg(1));
      block_ = modes_[size_t(current_mode_)];
      return {Payload{+Ans::kModeLoaded}};
    case Cmd::kFactoryMode:
      current_mode_ = ClampMode(arg(1));
      modes_[size_t(current_mode_)] = factory_;
      block_ = factory_;
      return {Payload{+Ans::kFactoryLoaded}};
    case Cmd::kQueryMode:
      return {Payload{+Ans::kMode, uint8_t(current_mode_)}};
    case Cmd::kWriteDsp: {
      // 0x09, 0x00, module, parameter, count, count words.
      const uint8_t module = arg(2), param = arg(3), count = arg(4);
      const DspRecordDef* r = FindDspRecord(module, param);
      if (r == nullptr && !IsEqSection(module, param)) {
        return {Payload{+Ans::kParamError, kErrNoRecord, module, param}};
      }
      const size_t max_count = r != nullptr ? r->count : kBiquadWords;
      if (count == 0 || count > max_count || p.size() < 5u + 4u * count) {
        return {Payload{+Ans::kParamError, kErrBadCount, module, param}};
      }
      if (r != nullptr) std::copy_n(p.begin() + 5, 4 * count, block_.begin() + r->address + 3);
      return {Payload{+Ans::kDspAccepted}};
    }
    case Cmd::kQueryStatus: {
      const auto s = NextStatusLocked();
      Payload a{+Ans::kStatus};
      a.insert(a.end(), s.begin(), s.end());
      return {a};
    }
    case Cmd::kZWave:
      return zwave_.HandleTunnel(p, SimClock::now());
    case Cmd::kWritePlugMem:
    case Cmd::kReadPlugMem:
      return zwave_.HandleMemory(p);
    case Cmd::kReadBlock: {
      const size_t addr = size_t(arg(1)) * 256 + arg(2);
      size_t len = arg(3);
      len = addr < kBlockSize ? std::min(len, kBlockSize - addr) : 0;
      Payload a{+Ans::kBlockPiece, arg(1), arg(2), uint8_t(len)};
      a.insert(a.end(), block_.begin() + long(addr), block_.begin() + long(addr + len));
      return {a};
    }
    case Cmd::kWriteBlock: {
      const size_t addr = size_t(arg(1)) * 256 + arg(2);
      const size_t len = std::min<size_t>(arg(3), p.size() > 4 ? p.size() - 4 : 0);
      if (addr < kBlockSize) {
        std::copy_n(p.begin() + 4, std::min(len, kBlockSize - addr), block_.begin() + long(addr));
      }
      return {Payload{+Ans::kWriteBlockAck}};
    }
    case Cmd::kEndWriteBlock:
      return {Payload{+Ans::kEndWriteBlockAck}};
    case Cmd::kWriteImage: {
      // The image is the front of the block on the processor's side.
      const size_t addr = size_t(arg(1)) * 256 + arg(2);
      const size_t len = std::min<size_t>(arg(3), p.size() > 4 ? p.size() - 4 : 0);
      if (addr < kImageSize) {
        std::copy_n(p.begin() + 4, std::min(len, kImageSize - addr), block_.begin() + long(addr));
      }
      return {Payload{cmd, arg(1), arg(2), arg(3)}};
    }
    case Cmd::kLearnKey: {
      // The user "presses" a key after a moment: the code is made from the key number.
      const uint8_t key = arg(1);
      const uint8_t code = uint8_t(0x40 + key);
      const uint8_t first = 0x01;
      if (key >= 1 && key <= 25) {
        remote_[0] = first;
        remote_[key] = code;
      }
      delayed_.push_back(
          {SimClock::now() + config_.learn_delay, Payload{+Ans::kLearnedKey, first, key, code}});
      return {};
    }
    case Cmd::kEndLearn:
      delayed_.erase(
          std::remove_if(delayed_.begin(), delayed_.end(),
                         [](const Delayed& d) { return d.payload[0] == +Ans::kLearnedKey; }),
          delayed_.end());
      return {bare_ack};
    case Cmd::kReadRemote: {
      Payload a{+Ans::kRemote};
      a.insert(a.end(), remote_.begin(), remote_.begin() + kSimRemoteAnswerSize);
      return {a};
    }
    case Cmd::kWriteRemote:
      if (p.size() >= 1 + kRemoteBytes) std::copy_n(p.begin() + 1, kRemoteBytes, remote_.begin());
      return {bare_ack};
    case Cmd::kResetProcessor:
      if (arg(1) == kResetMagic) {
        block_ = factory_;
        for (auto& m : modes_) m = factory_;
        current_mode_ = 0;
      }
      return {bare_ack};
    case Cmd::kQueryDspVersion:
      return {TextAnswer(cmd, config_.dsp_version, kVersionTextMax)};
    case Cmd::kQueryCmdVersion: {
      Payload a{+Ans::kCmdVersion, uint8_t(config_.cmd_version), 0};
      a.insert(a.end(), config_.extra.begin(), config_.extra.end());
      return {a};
    }
    case Cmd::kQueryModel:
      return {TextAnswer(cmd, config_.model, kModelTextMax)};
    case Cmd::kQueryMcuVersion:
      return {TextAnswer(cmd, config_.mcu_version, kVersionTextMax)};
    case Cmd::kDisconnect:
      return {bare_ack};
    case Cmd::kWriteSettings:
      if (p.size() >= 1 + kSettingsBytes) {
        std::copy_n(p.begin() + 1, kSettingsBytes, settings_.begin());
      }
      return {bare_ack};
    case Cmd::kReadSettings: {
      Payload a{+Ans::kSettings};
      a.insert(a.end(), settings_.begin(), settings_.end());
      return {a};
    }
  }
  // Unknown commands still release the host's stop-and-wait.
  return {bare_ack};
}

std::vector<Payload> ProcessorSim::TakeDueAnswers(SimClock::time_point now) {
  std::lock_guard lk(mu_);
  std::stable_sort(delayed_.begin(), delayed_.end(),
                   [](const Delayed& a, const Delayed& b) { return a.due < b.due; });
  std::vector<Payload> out;
  auto it = delayed_.begin();
  for (; it != delayed_.end() && it->due <= now; ++it) out.push_back(std::move(it->payload));
  delayed_.erase(delayed_.begin(), it);
  for (Payload& z : zwave_.TakeDue(now)) out.push_back(std::move(z));
  return out;
}

std::optional<SimClock::time_point> ProcessorSim::NextDue() const {
  std::lock_guard lk(mu_);
  std::optional<SimClock::time_point> t = zwave_.NextDue();
  for (const auto& d : delayed_) t = t ? std::min(*t, d.due) : d.due;
  return t;
}

std::array<uint8_t, kBlockSize> ProcessorSim::Block() const {
  std::lock_guard lk(mu_);
  return block_;
}

void ProcessorSim::SetBlock(std::span<const uint8_t, kBlockSize> block) {
  std::lock_guard lk(mu_);
  std::copy(block.begin(), block.end(), block_.begin());
}

std::array<uint8_t, kBlockSize> ProcessorSim::Mode(int n) const {
  std::lock_guard lk(mu_);
  return modes_[size_t(std::clamp(n, 0, kSimModeCount - 1))];
}

int ProcessorSim::CurrentMode() const {
  std::lock_guard lk(mu_);
  return current_mode_;
}

std::array<uint8_t, kStatusSize> ProcessorSim::Status() const {
  std::lock_guard lk(mu_);
  return last_status_;
}

std::array<uint8_t, 14> ProcessorSim::Settings() const {
  std::lock_guard lk(mu_);
  return settings_;
}

std::array<uint8_t, 30> ProcessorSim::Remote() const {
  std::lock_guard lk(mu_);
  return remote_;
}

SimConfig ProcessorSim::Config() const {
  std::lock_guard lk(mu_);
  return config_;
}

void ProcessorSim::SetCmdVersion(int v) {
  std::lock_guard lk(mu_);
  config_.cmd_version = v;
}

std::vector<Payload> ProcessorSim::Requests() const {
  std::lock_guard lk(mu_);
  return std::vector<Payload>(requests_.begin(), requests_.end());
}

int ProcessorSim::RequestCount() const {
  std::lock_guard lk(mu_);
  return request_count_;
}

void ProcessorSim::ClearRequests() {
  std::lock_guard lk(mu_);
  requests_.clear();
}

}  // namespace rb482::sim

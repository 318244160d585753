// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/device.h"

#include <algorithm>

#include "core/link/answer_rule.h"

namespace rb482 {

Device::Device() : identity(DefaultIdentity()) {
  BuildDefaultBlock(param);
  DecodeDeviceBlock(param);
  // Until a settings record arrives, both volume maxima are 99.
  settings.received[kSettingsMicMax] = 99;
  settings.received[kSettingsMusicMax] = 99;
}

}  // namespace rb482

namespace rb482 {

void LinkState::NoteCommandWritten(std::span<const uint8_t> command) {
  std::lock_guard lk(answer_mu_);
  const uint64_t prev = awaited.load();
  // With awaited 5 and answered_seq 4, command 5 got no answer before this one, so it is counted
  // and this becomes 6. The first command finds 0 and 0 and counts nothing.
  if (answered_seq.load() < prev) ++unanswered;
  // Four bytes suffice: AnswersCommand looks no further than code, page and offset.
  awaited_size_ = std::min(command.size(), awaited_command_.size());
  std::copy_n(command.begin(), awaited_size_, awaited_command_.begin());
  awaited.store(prev + 1);
}

bool LinkState::AnswersLatest(std::span<const uint8_t> answer) {
  std::lock_guard lk(answer_mu_);
  return AnswersCommand(std::span<const uint8_t>(awaited_command_.data(), awaited_size_), answer);
}

bool LinkState::NoteAnswer(std::span<const uint8_t> answer) {
  {
    std::lock_guard lk(answer_mu_);
    if (!AnswersCommand(std::span<const uint8_t>(awaited_command_.data(), awaited_size_), answer))
      return false;
    // Stored under the mutex that guards the command bytes, so the number belongs to the command
    // just matched.
    answered_seq.store(awaited.load());
  }
  answer_cv_.notify_all();
  return true;
}

void LinkState::Notify() {
  { std::lock_guard lk(answer_mu_); }
  answer_cv_.notify_all();
}

void LinkState::AbortWaits() {
  ack.Abort();
  // Waiters merely look again, so connected must already be false for them to give up.
  Notify();
}

bool LinkState::WaitFor(const std::function<bool()>& done,
                        std::chrono::steady_clock::time_point until, const StopSignal* stop) {
  // A stop has its own signal: it is looked at in short slices, answers wake at once.
  constexpr std::chrono::milliseconds kStopSlice{10};
  std::unique_lock lk(answer_mu_);
  while (true) {
    // Runs with answer_mu_ held, so done() must not call NoteAnswer, AnswersLatest or Notify.
    // Being tested first, it wins over a deadline that has just passed.
    if (done()) return true;
    if (!connected.load() || (stop != nullptr && stop->Stopped())) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return false;
    auto next = until;
    if (stop != nullptr && next - now > kStopSlice) next = now + kStopSlice;
    answer_cv_.wait_until(lk, next);
  }
}

}  // namespace rb482

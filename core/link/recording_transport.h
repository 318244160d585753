// SPDX-License-Identifier: GPL-3.0-or-later
// A transport that records what it is given: for tests and the command line's --dry-run.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/link/transport.h"

namespace rb482 {

enum class SendKind { kSync, kAsync, kQueued };

struct SentBytes {
  SendKind kind;
  std::vector<uint8_t> bytes;
};

class RecordingTransport : public Transport {
 public:
  explicit RecordingTransport(bool network = false) : network_(network) {}

  bool IsNetwork() const override { return network_; }
  int SendSync(std::span<const uint8_t> bytes) override { return Record(SendKind::kSync, bytes); }
  int SendAsync(std::span<const uint8_t> bytes) override { return Record(SendKind::kAsync, bytes); }
  void QueueWrite(std::span<const uint8_t> bytes) override { Record(SendKind::kQueued, bytes); }

  // Called after each recorded send, outside the transport's lock (for example to answer).
  void SetOnSend(std::function<void(const SentBytes&)> f) { on_send_ = std::move(f); }

  std::vector<SentBytes> Sent() const {
    std::lock_guard lk(mu_);
    return sent_;
  }
  void Clear() {
    std::lock_guard lk(mu_);
    sent_.clear();
  }

 private:
  int Record(SendKind kind, std::span<const uint8_t> bytes) {
    SentBytes s{kind, std::vector<uint8_t>(bytes.begin(), bytes.end())};
    {
      std::lock_guard lk(mu_);
      sent_.push_back(s);
    }
    if (on_send_) on_send_(s);
    return network_ ? 0 : int(bytes.size());
  }

  bool network_;
  mutable std::mutex mu_;
  std::vector<SentBytes> sent_;
  std::function<void(const SentBytes&)> on_send_;
};

// "3E 94 7A E4": upper-case hex separated by spaces.
std::string HexBytes(std::span<const uint8_t> bytes);
// Parses "3E 94 7A E4" (spaces optional between pairs); false on anything else.
bool ParseHexBytes(const std::string& text, std::vector<uint8_t>& out);

}  // namespace rb482

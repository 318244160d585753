// SPDX-License-Identifier: GPL-3.0-or-later
// What the senders hand their bytes to. USB and TCP transports implement it; tests and
// the command line's --dry-run use a recording one.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace rb482 {

class Transport {
 public:
  virtual ~Transport() = default;
  // TCP (the bytes carry the channel byte in front) or USB (the bytes are the payload).
  virtual bool IsNetwork() const = 0;
  // Stop-and-wait send: waits up to 2000 ms for the acknowledgement event, then writes
  // under the link lock. Returns the bytes written (network transports return 0).
  virtual int SendSync(std::span<const uint8_t> bytes) = 0;
  // Writes at once: no wait and the acknowledgement signal is left alone.
  virtual int SendAsync(std::span<const uint8_t> bytes) = 0;
  // The network write queue, used while synchronised; keyed by the first five bytes.
  virtual void QueueWrite(std::span<const uint8_t> bytes) { SendSync(bytes); }
  // Writes still waiting in the queue or for their answer.
  virtual size_t Pending() const { return 0; }
  // Waits up to `limit` until nothing is pending; true when nothing is.
  virtual bool WaitDrained(std::chrono::milliseconds) { return Pending() == 0; }
  // How long a written command may wait for its answer.
  virtual std::chrono::milliseconds AnswerTimeout() const {
    return std::chrono::milliseconds(2000);
  }
};

}  // namespace rb482

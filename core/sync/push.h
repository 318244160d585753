// SPDX-License-Identifier: GPL-3.0-or-later
// "Make the processor hold this block": the one way a whole block reaches the processor
// (a mode file pushed, an undo, an A/B switch). Only what differs from the mirror is sent,
// record by record, with the senders the pages use, in block order; then the pieces that
// changed are read back and compared.
//
//   const PushResult r = PushBlock(dev, target);   // the mirror must hold what the processor does
//   if (r.outcome == PushOutcome::kDiffers) ... r.remaining ...
//
// Without a link (an offline document) the senders send nothing: the mirror still becomes
// the target, and the outcome says kNotSent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/link/device.h"
#include "core/sync/block_diff.h"

namespace rb482 {

struct PushOptions {
  // Nothing is sent and the mirror stays: `payloads` lists what would go out.
  bool dry_run = false;
  // Read the changed pieces back and compare (not for an undo step, which trusts the link
  // as every page does).
  bool verify = true;
  // Stop-and-wait like the full write (network writes go straight to the socket, each
  // after the answer to the one before). Off: the network write queue as the pages use it.
  bool paced = true;
};

enum class PushOutcome {
  kAlreadyHeld,  // the bytes were equal: nothing sent
  kNotSent,      // no link (offline) or a dry run: the plan is in `payloads`
  kSent,         // sent, not verified (verify off)
  kConfirmed,    // sent, every command answered, read back and equal
  kDiffers,      // read back and different: see `remaining`
  kNoAnswer,     // a command or a read went unanswered, or the link went down
};

struct PushResult {
  PushOutcome outcome = PushOutcome::kAlreadyHeld;
  std::vector<Difference> differences;         // mirror against target, before sending
  std::vector<std::vector<uint8_t>> payloads;  // what was (or, on a dry run, would be) sent
  size_t records_sent = 0;                     // bands, image ranges and parameter records
  // Differences no sender can carry (a record header): never sent, always remaining.
  std::vector<Difference> unsendable;
  // After the read-back: what the processor holds against the target, by meaning and raw.
  std::vector<Difference> remaining;
  bool Held() const {
    return outcome == PushOutcome::kAlreadyHeld || outcome == PushOutcome::kConfirmed;
  }
};

// The block pieces (0..69) that hold bytes in [address, address + length).
std::vector<size_t> PiecesOf(const std::vector<Difference>& d);

// After a full write (a mode file loaded): reads `pieces` back (every piece when empty),
// paced like a push, and compares them with `target`. `complete` says every piece arrived;
// the mirror then holds what the processor answered.
struct VerifyResult {
  bool complete = false;
  std::vector<Difference> remaining;  // target against the processor
};
[[nodiscard]] VerifyResult VerifyBlock(Device& dev, std::span<const uint8_t, kBlockSize> target,
                                       std::vector<size_t> pieces = {});

// Brings the processor (through dev's link) from the mirror to `target`. On return the
// mirror holds the target, with the read-back pieces as the processor answered them.
[[nodiscard]] PushResult PushBlock(Device& dev, std::span<const uint8_t, kBlockSize> target,
                                   const PushOptions& options = {});

}  // namespace rb482

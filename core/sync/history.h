// SPDX-License-Identifier: GPL-3.0-or-later
// The history of steps for undo and redo: the whole block before each step (and after the
// last), so that going to any step is "make the processor hold that block".
//
//   history.Reset(mirror);            // after a read-back: a new history
//   history.Record(before, after);    // one user gesture
//   if (auto b = history.Undo()) PushBlock(dev, *b, {.verify = false, .paced = false});
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "core/sync/block_diff.h"

namespace rb482 {

inline constexpr size_t kHistoryLimit = 1000;  // steps kept; the oldest go first

class History {
 public:
  explicit History(size_t limit = kHistoryLimit) : limit_(limit) {}

  // Starts over from `now` (a processor's read-back, an opened document): no steps.
  void Reset(const BlockBytes& now);
  bool Empty() const { return states_.empty(); }

  // One step from `before` to `after`, after the current position (the steps that were
  // undone are dropped). Nothing when the two are equal. When `before` is not the state
  // the history stands at (a change nobody recorded), that state is replaced by it.
  bool Record(const BlockBytes& before, const BlockBytes& after);

  // Steps 0 .. Steps() - 1; the history stands after Position() of them.
  size_t Steps() const { return states_.empty() ? 0 : states_.size() - 1; }
  size_t Position() const { return position_; }
  bool CanUndo() const { return position_ > 0; }
  bool CanRedo() const { return position_ < Steps(); }

  // The block to hold after moving; nullopt when there is nowhere to go.
  std::optional<BlockBytes> Undo();
  std::optional<BlockBytes> Redo();
  // Goes to the state after `steps` steps (0: before the first).
  std::optional<BlockBytes> GoTo(size_t steps);
  // The state the history stands at; the state after k steps (nullptr past the end).
  const BlockBytes* Current() const;
  const BlockBytes* State(size_t k) const { return k < states_.size() ? &states_[k] : nullptr; }

  // What step i changed, by meaning (raw ones included).
  std::vector<Difference> StepDifferences(size_t i) const;

  // Bytes held, for the memory figure.
  size_t MemoryBytes() const { return states_.size() * sizeof(BlockBytes); }

 private:
  size_t limit_;
  std::deque<BlockBytes> states_;  // states_[k]: the block before step k
  size_t position_ = 0;
};

}  // namespace rb482

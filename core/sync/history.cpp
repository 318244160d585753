// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sync/history.h"

namespace rb482 {

// Keeps whole blocks in a deque with a position into it. Record cuts off what lies after the
// position before it appends, while Undo, Redo and GoTo only move the position and return a copy
// for the caller to apply.
void History::Reset(const BlockBytes& now) {
  states_.clear();
  states_.push_back(now);
  position_ = 0;
}

bool History::Record(const BlockBytes& before, const BlockBytes& after) {
  if (before == after) return false;
  if (states_.empty()) states_.push_back(before);
  states_.resize(position_ + 1);
  states_[position_] = before;
  states_.push_back(after);
  ++position_;
  // With a limit of 2, a third step makes four states; the oldest goes and the position drops from
  // 3 to 2, still on `after`.
  while (Steps() > limit_) {
    states_.pop_front();
    --position_;
  }
  return true;
}

std::optional<BlockBytes> History::Undo() {
  if (!CanUndo()) return std::nullopt;
  return states_[--position_];
}

std::optional<BlockBytes> History::Redo() {
  if (!CanRedo()) return std::nullopt;
  return states_[++position_];
}

std::optional<BlockBytes> History::GoTo(size_t steps) {
  if (states_.empty() || steps > Steps()) return std::nullopt;
  position_ = steps;
  return states_[position_];
}

const BlockBytes* History::Current() const {
  return states_.empty() ? nullptr : &states_[position_];
}

std::vector<Difference> History::StepDifferences(size_t i) const {
  if (i >= Steps()) return {};
  return DiffBlocks(states_[i], states_[i + 1]);
}

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
// The history of steps: record, undo, redo, a new step after an undo, going to a step, and
// the oldest steps leaving past the limit.
#include "core/sync/history.h"

#include <gtest/gtest.h>

namespace rb482 {
namespace {

BlockBytes State(uint8_t v) {
  BlockBytes b{};
  b[kRecordsAddr + 10] = v;  // inside a record: a difference by meaning or raw
  return b;
}

TEST(History, UndoRedoAndANewStepAfterAnUndo) {
  History h;
  h.Reset(State(0));
  EXPECT_FALSE(h.Record(State(0), State(0)));  // no change, no step
  EXPECT_TRUE(h.Record(State(0), State(1)));
  EXPECT_TRUE(h.Record(State(1), State(2)));
  EXPECT_EQ(h.Steps(), 2u);
  EXPECT_EQ(*h.Undo(), State(1));
  EXPECT_EQ(*h.Undo(), State(0));
  EXPECT_FALSE(h.Undo());
  EXPECT_EQ(*h.Redo(), State(1));
  // A new step drops the one undone.
  EXPECT_TRUE(h.Record(State(1), State(3)));
  EXPECT_EQ(h.Steps(), 2u);
  EXPECT_FALSE(h.CanRedo());
  EXPECT_EQ(*h.GoTo(0), State(0));
  EXPECT_EQ(*h.GoTo(2), State(3));
  EXPECT_FALSE(h.GoTo(3));
  EXPECT_EQ(h.StepDifferences(1).size(), 1u);
}

TEST(History, AChangeNobodyRecordedIsFoldedIntoTheNextStep) {
  History h;
  h.Reset(State(0));
  ASSERT_TRUE(h.Record(State(5), State(6)));
  EXPECT_EQ(*h.Undo(), State(5));
}

TEST(History, TheOldestStepsLeavePastTheLimit) {
  History h(3);
  h.Reset(State(0));
  for (uint8_t i = 0; i < 5; ++i) ASSERT_TRUE(h.Record(State(i), State(uint8_t(i + 1))));
  EXPECT_EQ(h.Steps(), 3u);
  EXPECT_EQ(*h.GoTo(0), State(2));
  EXPECT_EQ(h.MemoryBytes(), 4 * sizeof(BlockBytes));
}

}  // namespace
}  // namespace rb482

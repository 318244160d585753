// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/command_map.h"

namespace rb482 {

// The stored wrapper ignores the id it is passed, so single commands and ranges share one Handler
// type.
void CommandMap::Add(int id, std::function<void()> handler) {
  single_[id] = [h = std::move(handler)](int) { h(); };
}

void CommandMap::AddRange(int first, int last, Handler handler) {
  ranges_.push_back({first, last, std::move(handler)});
}

// A single entry wins over a range. Among overlapping ranges the one added first wins: after
// 10..20 and then 15..30, id 17 goes to the first.
const CommandMap::Handler* CommandMap::Find(int id) const {
  if (const auto it = single_.find(id); it != single_.end()) return &it->second;
  for (const Range& r : ranges_) {
    if (id >= r.first && id <= r.last) return &r.handler;
  }
  return nullptr;
}

bool CommandMap::Run(int id) const {
  const Handler* h = Find(id);
  // A range added with an empty handler satisfies Has, yet Run returns false instead of calling
  // it.
  if (!h || !*h) return false;
  (*h)(id);
  return true;
}

}  // namespace rb482

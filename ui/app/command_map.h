// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame's commands by id: single commands and ranges (machine modes, recent files,
// looks). One map, so a command is found in one place and a missing one is known.
#pragma once

#include <functional>
#include <map>
#include <vector>

namespace rb482 {

class CommandMap {
 public:
  using Handler = std::function<void(int id)>;

  // A later entry for the same id replaces the earlier one.
  void Add(int id, std::function<void()> handler);
  // Ids first..last inclusive; the handler gets the id.
  void AddRange(int first, int last, Handler handler);
  bool Has(int id) const { return Find(id) != nullptr; }
  // False when no entry takes the id.
  bool Run(int id) const;

 private:
  const Handler* Find(int id) const;
  std::map<int, Handler> single_;
  struct Range {
    int first, last;
    Handler handler;
  };
  std::vector<Range> ranges_;
};

}  // namespace rb482

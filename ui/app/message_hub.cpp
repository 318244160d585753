// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/message_hub.h"

#include <algorithm>

namespace rb482 {

void MessageHub::Subscribe(int msg, QObject* owner, Handler handler) {
  entries_.push_back({msg, QPointer<QObject>(owner), std::move(handler)});
}

void MessageHub::Publish(int msg, intptr_t wparam, intptr_t lparam) {
  std::erase_if(entries_, [](const Entry& e) { return e.owner.isNull(); });
  // A handler may subscribe or close its owner: call a snapshot, skipping owners gone since.
  std::vector<Entry> now;
  for (const Entry& e : entries_) {
    if (e.msg == msg) now.push_back(e);
  }
  for (const Entry& e : now) {
    if (!e.owner.isNull()) e.handler(wparam, lparam);
  }
}

int MessageHub::Subscribers(int msg) const {
  return int(std::count_if(entries_.begin(), entries_.end(),
                           [msg](const Entry& e) { return e.msg == msg && !e.owner.isNull(); }));
}

}  // namespace rb482

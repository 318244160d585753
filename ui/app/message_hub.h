// SPDX-License-Identifier: GPL-3.0-or-later
// Numbered view messages for the widgets that care. The main view handles what is its own
// (connection, read-back, silence) and then publishes every message here; a page or dialog
// subscribes to the numbers it needs (1001 learned key, 3024 Z-Wave event, 3025 plug
// progress ...), so the view does not grow a signal per feature.
//
//   ctx.hub.Subscribe(kMsgLearnedKey, this, [this](intptr_t key, intptr_t) { ... });
//
// A subscription ends when its owner is destroyed. Handlers run on the UI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <vector>

namespace rb482 {

// Messages of the user interface itself, beside the link's numbered messages.
enum UiMessage : int {
  // After a read-back or write-back (connection, mode load, mode file load) that the
  // program accepted: every open page and dialog shows the processor's values again.
  kUiDeviceRefreshed = 0x7001,
  kUiLanguageChanged = 0x7002,  // wParam: the new language
  kUiPageChanged = 0x7003,      // wParam: the template now shown
  // A dialog changed live volumes on the processor (the machine settings dialog's start
  // volumes): the ribbon's volume controls show them again.
  kUiVolumesChanged = 0x7004,
};

class MessageHub {
 public:
  using Handler = std::function<void(intptr_t wparam, intptr_t lparam)>;

  void Subscribe(int msg, QObject* owner, Handler handler);
  // Calls every live subscriber of `msg`, in the order they subscribed.
  void Publish(int msg, intptr_t wparam = 0, intptr_t lparam = 0);
  // Live subscribers of `msg` (tests).
  int Subscribers(int msg) const;

 private:
  struct Entry {
    int msg;
    QPointer<QObject> owner;
    Handler handler;
  };
  std::vector<Entry> entries_;
};

}  // namespace rb482

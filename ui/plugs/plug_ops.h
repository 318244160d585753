// SPDX-License-Identifier: GPL-3.0-or-later
// What the pages and small dialogs of the smart plug dialog ask of it: the operations that
// run in its wait window, the scene runs, the key files and the refresh of every page.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "core/plugs/key_files.h"
#include "ui/plugs/plug_wait_dlg.h"

namespace rb482 {

class PlugOps {
 public:
  virtual ~PlugOps() = default;

  // The set-value frame to a plug, with the wait window (after `delay_ms`).
  virtual void SetValue(int node, uint8_t value, const QString& wait_text, int delay_ms) = 0;
  // 192 + key (the window at once) and 128 + key (the window after 100 ms).
  virtual void LearnKey(int node, int key) = 0;
  virtual void TestKey(int node, int key) = 0;
  // The add and remove handshakes of the controller.
  virtual void AddPlug(uint32_t type, const std::string& utf8_name) = 0;
  virtual void RemovePlug() = 0;
  // The scene thread with the progress window showing `text`. False without a link.
  virtual bool RunScene(int scene, const QString& text) = 0;
  // Node records or scenes changed: every page shows the mirrors again.
  virtual void PlugsChanged() = 0;
  virtual const PlugKeyFiles& Keys() const = 0;
  virtual const PlugUiTiming& Timing() const = 0;
  // The timed information popup (1100 ms).
  virtual void Popup(const QString& text) = 0;
};

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
// What every page and dialog of the editor is given: the device, the profile, the language
// tables, the page table, the view messages and the navigator. Pages read device values from
// `dev` each time they show them; none keeps a copy. Questions and popups go through
// dev.view (the ViewSink); pages never include the main view.
#pragma once

#include <QString>

#include "core/eq/eq_bank_ops.h"
#include "core/link/device.h"
#include "ui/app/app_settings.h"
#include "ui/app/language.h"

namespace rb482 {

class MainView;
class MessageHub;
class Navigator;
class PageTable;
class ViewControl;

struct AppContext {
  Device& dev;
  AppSettings& settings;
  LanguageTables& lang;
  const PageTable& pages;
  MessageHub& hub;
  Navigator* nav = nullptr;  // the main view, once it exists
  MainView* view = nullptr;  // for the shell's own windows (ui/app) only
  // "Copy EQ" / "Paste EQ": the bank last copied, shared by every editor of the window.
  EqClipboard clipboard{};
  // Connection, status poll switch, progress window: the main view, once it exists.
  ViewControl* control = nullptr;

  int Lang() const { return dev.language.load(); }
  QString T(const char* zh, const char* en) const { return Tq(Lang(), zh, en); }
};

}  // namespace rb482

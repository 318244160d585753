// What every page and dialog of the editor is given: the device, the profile, the language
// tables and the main view. Pages read device values from `dev` each time they show them;
// none keeps a copy.
#pragma once

#include <QString>

#include "core/link/device.h"
#include "ui/app/app_settings.h"
#include "ui/app/language.h"

namespace rb482 {

class MainView;
class PageRegistry;

struct AppContext {
  Device& dev;
  AppSettings& settings;
  LanguageTables& lang;
  PageRegistry& pages;
  MainView* view = nullptr;  // set once the main view exists

  int Lang() const { return dev.language.load(); }
  QString T(const char* zh, const char* en) const { return Tq(Lang(), zh, en); }
};

}  // namespace rb482

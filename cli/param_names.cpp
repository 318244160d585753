// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/param_names.h"

#include "core/catalogue/param_catalogue.h"

namespace rb482::cli {

// An empty string is the answer for an unknown pair, so callers must test for it.
std::string ParamName(uint8_t module, uint8_t param) {
  const ParamEntry* e = FindParam(module, param);
  return e != nullptr ? e->en : std::string();
}

}  // namespace rb482::cli

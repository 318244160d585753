// SPDX-License-Identifier: GPL-3.0-or-later
// The program version (set once, in the top-level CMakeLists.txt) and the command set the
// programs speak.
#pragma once

#include <string>

#include "core/model/identity.h"

#ifndef RB482_VERSION
#error "RB482_VERSION comes from the build: project(rb482 VERSION ...) in CMakeLists.txt"
#endif

namespace rb482 {

inline constexpr const char* kProgramVersion = RB482_VERSION;

// "<program> 1.0.0 (command set 23)".
inline std::string VersionText(const char* program) {
  return std::string(program) + " " + kProgramVersion + " (command set " +
         std::to_string(kAcceptedCommandSet) + ")";
}

}  // namespace rb482

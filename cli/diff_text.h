// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's form of a difference by meaning: "what: A | B" and its JSON object.
#pragma once

#include <string>

#include "core/sync/block_diff.h"

namespace rb482::cli {

// "param (1, 14) Mic Vol: 50 | 40"; raw ones as "...: raw 00 00 | 00 01 (decode alike: 0)".
std::string DiffLine(const Difference& d);
// {"kind":"param","module":1,"param":14,"name":"Mic Vol","a":50,"b":40}
std::string DiffJson(const Difference& d);

}  // namespace rb482::cli

// SPDX-License-Identifier: GPL-3.0-or-later
// Diagnostics channel: stderr when RB482_DEBUG=1, silent otherwise. Never a log file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace rb482 {

bool DebugEnabled();
// printf-style; the texts the link writes are kept exactly as the program has always written them.
void DebugOut(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Hex dump of one report or frame, with a short prefix.
void DebugDump(std::string_view prefix, std::span<const uint8_t> bytes);

}  // namespace rb482

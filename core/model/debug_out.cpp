// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/debug_out.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rb482 {

// Writes to stderr only when RB482_DEBUG is exactly "1"; the variable is read once, on the first
// call, so changing it later has no effect.
bool DebugEnabled() {
  static const bool enabled = [] {
    const char* v = std::getenv("RB482_DEBUG");
    return v != nullptr && std::strcmp(v, "1") == 0;
  }();
  return enabled;
}

void DebugOut(const char* fmt, ...) {
  if (!DebugEnabled()) return;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
}

void DebugDump(std::string_view prefix, std::span<const uint8_t> bytes) {
  if (!DebugEnabled()) return;
  // The precision bounds the read, as a string_view need not end in a null byte.
  std::fprintf(stderr, "%.*s", int(prefix.size()), prefix.data());
  for (uint8_t b : bytes) std::fprintf(stderr, " %02X", b);
  std::fprintf(stderr, "\n");
}

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/cli.h"
#include "core/model/value_range.h"

namespace rb482::cli {

int UsageError(const std::string& message) {
  std::fprintf(stderr, "rb482ctl: %s\n", message.c_str());
  return kExitUsage;
}

// Accepts a number only if it takes up the text to its end; out is left untouched on failure.
bool ParseInt(const std::string& s, long& out) {
  if (s.empty()) return false;
  // strtol sets errno on overflow but never clears it, so an older error would look like a failure
  // here.
  errno = 0;
  char* end = nullptr;
  // Decimal unless 0x-prefixed: a leading zero is not octal ("010" is ten).
  const size_t digits = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  const bool hex =
      s.size() > digits + 1 && s[digits] == '0' && (s[digits + 1] == 'x' || s[digits + 1] == 'X');
  const long v = std::strtol(s.c_str(), &end, hex ? 16 : 10);
  // Refuses overflow, text without digits and trailing characters: "12x" fails, and so does "0x",
  // where only the 0 is read.
  if (errno != 0 || end == s.c_str() || *end != '\0') return false;
  out = v;
  return true;
}

bool ParseDouble(const std::string& s, double& out) { return ParseFiniteDouble(s, out); }

}  // namespace rb482::cli

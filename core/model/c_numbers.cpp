// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/c_numbers.h"

#include <locale.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace rb482 {
namespace {

// One C locale object for the whole process, made on first use and never changed.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}

// Switches this thread to the C locale for the scope; other threads keep theirs.
class ScopedCLocale {
 public:
  ScopedCLocale() : old_(CLocale() ? uselocale(CLocale()) : locale_t(0)) {}
  ~ScopedCLocale() {
    if (old_) uselocale(old_);
  }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t old_;
};

}  // namespace

std::string VFormatC(const char* fmt, va_list ap) {
  ScopedCLocale c;
  char buf[1024];
  va_list again;
  va_copy(again, ap);
  const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  if (n < 0) {
    va_end(again);
    return {};
  }
  if (size_t(n) < sizeof buf) {
    va_end(again);
    return std::string(buf, size_t(n));
  }
  std::string big(size_t(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), fmt, again);
  va_end(again);
  big.resize(size_t(n));
  return big;
}

double StrtodC(const char* s, char** end) {
  if (CLocale()) return strtod_l(s, end, CLocale());
  ScopedCLocale c;
  return std::strtod(s, end);
}

double LeadingNumberC(const std::string& s) { return StrtodC(s.c_str(), nullptr); }

}  // namespace rb482

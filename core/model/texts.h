// SPDX-License-Identifier: GPL-3.0-or-later
// Every text written in code is a Chinese / English pair chosen by the language flag.
#pragma once

#include <cstdarg>
#include <string>

#include "core/model/c_numbers.h"

namespace rb482 {

enum Language : int { kChinese = 0, kEnglish = 1 };

inline const char* Tx(int lang, const char* zh, const char* en) {
  return lang == kEnglish ? en : zh;
}

// snprintf into a std::string (g++ 12 has no std::format), always with a decimal point.
inline std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormatC(fmt, ap);
  va_end(ap);
  return s;
}

}  // namespace rb482

// Every text written in code is a Chinese / English pair chosen by the language flag.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace rb482 {

enum Language : int { kChinese = 0, kEnglish = 1 };

inline const char* Tx(int lang, const char* zh, const char* en) {
  return lang == kEnglish ? en : zh;
}

// snprintf into a std::string (g++ 12 has no std::format).
inline std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return {};
  if (size_t(n) < sizeof buf) return std::string(buf, size_t(n));
  std::string big(size_t(n) + 1, '\0');
  va_start(ap, fmt);
  std::vsnprintf(big.data(), big.size(), fmt, ap);
  va_end(ap);
  big.resize(size_t(n));
  return big;
}

}  // namespace rb482

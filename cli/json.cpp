// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json.h"

#include <cmath>
#include <cstdio>

#include "core/model/texts.h"

namespace rb482::cli {
namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not one.
size_t Utf8Length(const std::string& s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  // Leads 0xC0 and 0xC1 could only spell ASCII the long way, and nothing in Unicode needs a lead
  // above 0xF4. They end in the 0 branch together with stray continuation bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as none; this also keeps s[i + k] below in
  // range.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    char buf[8];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
      out += buf;
    } else if (c < 0x80) {
      out += char(c);
    } else if (const size_t n = Utf8Length(s, i); n > 0) {
      out.append(s, i, n);
      // The loop's own ++i takes the last step: a three-byte character adds 2 here.
      i += n - 1;
    } else {
      std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
      out += buf;
    }
  }
  return out + "\"";
}

std::string JsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  // Format writes a decimal point whatever the locale: JSON knows no other.
  if (v == std::trunc(v) && std::fabs(v) < 1e15) return Format("%.0f", v);
  // 2.5 comes out as 2.5, and 1e15, just past the whole-number branch, as 1e+15.
  return Format("%.9g", v);
}

std::string JsonArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    out += items[i];
  }
  return out + "]";
}

// The value goes in unescaped, so it must already be JSON. A key added twice is written twice.
JsonObject& JsonObject::Raw(const char* key, const std::string& json) {
  if (!body_.empty()) body_ += ',';
  body_ += JsonString(key);
  body_ += ':';
  body_ += json;
  return *this;
}

void PrintJson(const JsonObject& o) {
  std::printf("%s\n", o.Text().c_str());
  std::fflush(stdout);
}

}  // namespace rb482::cli

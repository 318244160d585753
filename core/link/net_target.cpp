// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/net_target.h"

#include <cstdlib>

#include "core/link/net_transport.h"

namespace rb482 {

namespace {

// Checks and splits network addresses as text, looking nothing up. ParseNetTarget is the strict
// form: it takes dotted IPv4 through IsDottedIpv4 and Decimal, and writes its outputs only once
// both parts have passed. SplitHostPort accepts any non-empty host, including bracketed IPv6.
bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A decimal number of at most `max_digits` digits without a leading zero; -1 otherwise.
long Decimal(std::string_view s, size_t max_digits) {
  // The digit limit is tested before converting, so v cannot overflow; "0" passes, "01" gives -1.
  if (!AllDigits(s) || s.size() > max_digits || (s.size() > 1 && s[0] == '0')) return -1;
  long v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

bool IsDottedIpv4(std::string_view text) {
  int fields = 0;
  while (true) {
    const size_t dot = text.find('.');
    // After a trailing dot the last field is empty, so "1.2.3." fails here with -1.
    const long v = Decimal(text.substr(0, dot), 3);
    if (v < 0 || v > 255) return false;
    ++fields;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return fields == 4;
}

bool ParseNetTarget(std::string_view text, std::string& address, uint16_t& port) {
  const size_t colon = text.find(':');
  const std::string_view addr = text.substr(0, colon);
  long p = kNetDefaultPort;
  if (colon != std::string_view::npos) {
    p = Decimal(text.substr(colon + 1), 5);
    if (p < kNetPortMin || p > kNetPortMax) return false;
  }
  if (!IsDottedIpv4(addr)) return false;
  address = std::string(addr);
  port = uint16_t(p);
  return true;
}

bool SplitHostPort(const std::string& s, std::string& host, int& port) {
  std::string h = s, p;
  if (!s.empty() && s[0] == '[') {
    const size_t close = s.find(']');
    if (close == std::string::npos) return false;
    h = s.substr(1, close - 1);
    if (close + 1 < s.size()) {
      if (s[close + 1] != ':') return false;
      p = s.substr(close + 2);
    }
  } else if (const size_t colon = s.rfind(':');
             colon != std::string::npos && s.find(':') == colon) {
    // Only a lone colon splits; "::1" has two and stays whole as the host.
    h = s.substr(0, colon);
    p = s.substr(colon + 1);
  }
  if (h.empty()) return false;
  host = h;
  // An empty port, as in "host:", counts as none given; host is already written, even if the port
  // check below fails.
  if (p.empty()) return true;
  char* end = nullptr;
  const long v = std::strtol(p.c_str(), &end, 10);
  if (*end != '\0' || v < 1 || v > 65535) return false;
  port = int(v);
  return true;
}

}  // namespace rb482

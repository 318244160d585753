// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/net_target.h"

#include "core/link/net_transport.h"

namespace rb482 {

namespace {

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A decimal number of at most `max_digits` digits without a leading zero; -1 otherwise.
long Decimal(std::string_view s, size_t max_digits) {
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

}  // namespace rb482

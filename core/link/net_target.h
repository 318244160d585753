// SPDX-License-Identifier: GPL-3.0-or-later
// The processor's network address as the user writes it: a dotted IPv4 address of four
// decimal fields, optionally followed by ":" and a TCP port.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rb482 {

inline constexpr int kNetPortMin = 1;
inline constexpr int kNetPortMax = 65535;

// Four fields 0..255 of decimal digits without leading zeros, separated by dots.
bool IsDottedIpv4(std::string_view text);
// "ADDR" or "ADDR:PORT"; the port is 1..65535 and kNetDefaultPort (30303) when omitted.
// False, with the outputs untouched, on anything else.
bool ParseNetTarget(std::string_view text, std::string& address, uint16_t& port);
// A host name or address with an optional port: "HOST", "HOST:PORT", "[v6]" or "[v6]:PORT".
// `port` is left as it was when none is given; false on an empty host or a port outside
// 1..65535 (nothing is resolved here).
bool SplitHostPort(const std::string& text, std::string& host, int& port);

}  // namespace rb482

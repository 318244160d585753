// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/net_target.h"

#include <gtest/gtest.h>

namespace rb482 {
namespace {

// Each row runs one text through SplitHostPort. A rejected text is checked for its verdict alone,
// so the empty host and 0 in those rows are placeholders.
TEST(SplitHostPort, HostsPortsAndBrackets) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;  // 7 when the text names none
  };
  const Case cases[] = {
      {"broker.lan", true, "broker.lan", 7},
      {"broker.lan:1883", true, "broker.lan", 1883},
      {"127.0.0.1:8048", true, "127.0.0.1", 8048},
      {"[::1]:8048", true, "::1", 8048},
      {"[fe80::1]", true, "fe80::1", 7},
      {"::1", true, "::1", 7},  // two colons: an address, not a port
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:12x", false, "", 0},
      {":8048", false, "", 0},
      {"[::1", false, "", 0},
      {"[::1]8048", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string host = "unchanged";
    // Preset for every row, so a text without a port passes only if the call leaves this 7 alone,
    // as with [fe80::1].
    int port = 7;
    EXPECT_EQ(SplitHostPort(c.text, host, port), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(host, c.host) << c.text;
    EXPECT_EQ(port, c.port) << c.text;
  }
}

}  // namespace
}  // namespace rb482

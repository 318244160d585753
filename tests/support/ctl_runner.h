// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built rb482ctl as a user would and collects what it prints.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace rb482::testing_support {

struct CtlResult {
  int status;       // exit status, -1 when it did not exit normally
  std::string out;  // stdout, and stderr too unless asked otherwise
};

inline CtlResult RunCtl(const std::string& args, bool with_stderr = true) {
  const std::string cmd = std::string(RB482_BINARY_DIR) + "/rb482ctl " + args +
                          (with_stderr ? " 2>&1" : " 2>/dev/null");
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return {-1, {}};
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

}  // namespace rb482::testing_support

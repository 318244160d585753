// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/broker_login.h"

#include <sys/stat.h>

#include <fstream>

namespace rb482 {

std::string ReadPasswordFile(const std::string& path, std::string& password) {
  std::ifstream f(path);
  if (!f) return "cannot read the password file " + path;
  std::getline(f, password);
  // getline drops only the line feed, so a file with CRLF line ends would leave a CR in the
  // password.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.empty()) return "the password file " + path + " is empty";
  struct stat st {};
  // One permission bit for group or others is enough to refuse: 0640 fails, 0600 passes. The
  // password already read is wiped.
  if (stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    password.clear();
    return "the password file " + path + " may be read by others; make it private (chmod 600)";
  }
  return "";
}

bool IsLoopbackHost(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
// Switches LC_NUMERIC to a locale that writes a decimal comma (de_DE.UTF-8) for one test, as
// the toolkit does on a German desktop. A machine without the locale gets it made once with
// localedef under the build tree (the `locales` package holds its sources); when that is not
// possible either, Ok() is false and Why() says why, for GTEST_SKIP.
#pragma once

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace rb482::testing_support {

class CommaLocale {
 public:
  CommaLocale() {
    const char* now = std::setlocale(LC_NUMERIC, nullptr);
    old_ = now ? now : "C";
    if (TrySet()) return;
    const std::string dir = std::string(RB482_BINARY_DIR) + "/test-locales";
    const std::string made = dir + "/de_DE.UTF-8";
    std::error_code ec;
    if (!std::filesystem::exists(made + "/LC_NUMERIC", ec)) {
      std::filesystem::create_directories(dir, ec);
      // Made beside the final place and renamed, so two suites never see half a locale.
      const std::string temp = made + ".part" + std::to_string(::getpid());
      const std::string cmd = "localedef -i de_DE -f UTF-8 '" + temp + "' >/dev/null 2>&1";
      const int rc = std::system(cmd.c_str());
      std::filesystem::rename(temp, made, ec);
      if (ec) std::filesystem::remove_all(temp, ec);
      if (rc != 0 && !std::filesystem::exists(made + "/LC_NUMERIC")) {
        why_ =
            "de_DE.UTF-8 is not installed and localedef could not make it (install the "
            "`locales` package)";
        return;
      }
    }
    setenv("LOCPATH", dir.c_str(), 1);
    locpath_set_ = true;
    if (!TrySet()) why_ = "de_DE.UTF-8 was made under " + dir + " but cannot be selected";
  }
  ~CommaLocale() {
    if (locpath_set_) unsetenv("LOCPATH");
    std::setlocale(LC_NUMERIC, old_.c_str());
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool Ok() const { return why_.empty(); }
  const std::string& Why() const { return why_; }

 private:
  // True once plain printf writes "0,5".
  bool TrySet() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
      if (std::setlocale(LC_NUMERIC, name) == nullptr) continue;
      char buf[16];
      std::snprintf(buf, sizeof buf, "%.1f", 0.5);
      if (std::string(buf) == "0,5") {
        why_.clear();
        return true;
      }
    }
    std::setlocale(LC_NUMERIC, old_.c_str());
    why_ = "no comma-decimal locale";
    return false;
  }

  std::string old_;
  std::string why_;
  bool locpath_set_ = false;
};

}  // namespace rb482::testing_support

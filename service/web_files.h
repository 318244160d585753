// SPDX-License-Identifier: GPL-3.0-or-later
// The web remote's files, built into the program from service/web.
#pragma once

#include <span>
#include <string_view>

namespace rb482::service {

struct WebFile {
  std::string_view name;  // "index.html", "remote.js", ...
  std::string_view bytes;
};

std::span<const WebFile> WebFiles();

}  // namespace rb482::service

// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a plug key file: the reader gives at most the file's keys, each with a name
// and status, and never reads or writes out of bounds.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/plugs/key_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string documents = [] {
    const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return base + "/rb482-key-fuzz-" + std::to_string(getpid());
  }();
  // The folder goes when the run ends, so that runs leave nothing behind.
  static const bool cleanup = [] {
    return std::atexit([] {
             std::error_code ec;
             std::filesystem::remove_all(documents, ec);
           }) == 0;
  }();
  (void)cleanup;
  static const rb482::PlugKeyFiles files(documents);
  const std::string path = files.KeyFilePath(1);
  if (path.empty()) return 0;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  const auto keys = files.Keys(1);
  if (keys.size() > size) __builtin_trap();  // every key came from the file's own bytes
  (void)files.GetKeyName(1, 0);
  (void)files.GetKeyName(1, 31);
  return 0;
}

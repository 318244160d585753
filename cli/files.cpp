// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/errors.h"
#include "core/model/atomic_file.h"
#include "core/model/byte_order.h"
#include "core/model/identity.h"
#include "core/model/texts.h"
#include "core/modes/mode_files.h"

namespace rb482::cli {
namespace {

// 1048576 bytes; a text of exactly this length is still accepted.
constexpr size_t kMaxText = 1 << 20;

// stat follows symbolic links, so a link to a regular file passes. Directories, pipes and devices
// are refused before anything opens them, since opening a pipe could block.
bool RegularFile(const std::string& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = errno == ENOENT ? path + ": no such file"
                            : "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path + " is not a regular file";
    return false;
  }
  return true;
}

}  // namespace

// `bytes` is assigned only after all checks have passed, so a refused file leaves the caller's
// vector as it was.
bool ReadModeBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  if (!RegularFile(path, error)) return false;
  int err = 0;
  // The one size rule of mode files: one byte more than a mode file is enough to see it.
  auto data = ReadFileHead(path, kModeFileReadLimit, &err);
  if (!data) {
    error = "cannot read " + path + ": " + std::strerror(err);
    return false;
  }
  if (const ModeFileCheck c = CheckModeFileBytes(*data); c != ModeFileCheck::kApplied) {
    error = ModeFileRefusalLine(path, c);
    return false;
  }
  bytes = std::move(*data);
  return true;
}

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  FILE* f = stdin;
  if (path != "-") {
    if (!RegularFile(path, error)) return false;
    f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      return false;
    }
  }
  char buf[4096];
  size_t n;
  // The loop goes on at exactly the limit, so one more read shows whether the input is longer. The
  // text can overshoot by up to one buffer, and the test below then refuses it.
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() <= kMaxText)
    text.append(buf, n);
  // Asked before fclose, after which the stream may no longer be used. Standard input is left
  // open.
  const bool failed = std::ferror(f) != 0;
  if (f != stdin) std::fclose(f);
  if (failed) {
    error = "cannot read " + path;
    return false;
  }
  if (text.size() > kMaxText) {
    error = path + " is longer than 1 MiB";
    return false;
  }
  return true;
}

bool WriteOutput(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
  if (path == "-") {
    // The flush brings a write error, such as a full disk, to light here. Left to the end of the
    // program, it would come too late for the exit status.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
      error = "cannot write to standard output";
      return false;
    }
    return true;
  }
  // Returns 0 or a code that CannotWriteText can put into words.
  if (const int err = WriteFileAtomic(path, bytes); err != 0) {
    error = CannotWriteText(err, path);
    return false;
  }
  return true;
}

}  // namespace rb482::cli

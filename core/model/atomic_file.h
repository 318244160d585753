// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reads and writes for the program's small binary files (mode and remote
// files). A save never destroys the file it replaces: the bytes go to a temporary file in
// the same folder, which is then renamed over the target.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rb482 {

// 0 on success, otherwise the errno of the step that failed; on failure the target keeps
// its old content and no temporary file is left behind. An existing target that the user
// may not write is refused (EACCES), as opening it for writing would be. Only a regular file
// is replaced: a FIFO or a character device that the path leads to (also through links:
// /dev/stdout, /dev/null) is written into directly, a FIFO without a reader is refused
// (ENXIO), and anything else that is not a regular file is refused (kErrNotRegularFile).
int WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes);

// The error ReadFileHead reports for a path that is not a regular file (a folder, a FIFO, a
// device): never an errno.
inline constexpr int kErrNotRegularFile = -1;

// At most `max_bytes` from the start of a regular file; nullopt (and *err) when it cannot be
// opened or read, or is not a regular file.
std::optional<std::vector<uint8_t>> ReadFileHead(const std::string& path, size_t max_bytes,
                                                 int* err = nullptr);

// The warning box for a failed save: "Errcode=%d,Can't write to file:\n%s\n...".
std::string CantWriteFileText(int err, const std::string& path);
inline constexpr const char* kCantWriteFileTitle = "Can't write to file";

}  // namespace rb482

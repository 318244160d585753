// SPDX-License-Identifier: GPL-3.0-or-later
// Files the verbs read and write: mode files taken as bytes (header and block), text and
// "-" for standard output.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rb482::cli {

// Reads a mode file as it stands on disk. False, with `error`, when it is not a regular file,
// cannot be read, is not of command set 23 or is not exactly 3970 bytes long.
bool ReadModeBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Reads a regular text file of at most 1 MiB; "-" reads standard input.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

// Writes bytes to `path` (replacing it only once complete), or to standard output for "-".
bool WriteOutput(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

}  // namespace rb482::cli

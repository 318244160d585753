// SPDX-License-Identifier: GPL-3.0-or-later
// Mode files (*.mode): the 60-byte identity header followed by the 3910-byte device
// memory block, 3970 bytes with no padding.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/link/device.h"
#include "core/model/identity.h"
#include "core/model/param_table.h"

namespace rb482 {

inline constexpr size_t kModeFileSize = kIdentitySize + kBlockSize;  // 3970

// The file bytes: `header` then `block`, with the image's first 1814 bytes over the block's.
std::array<uint8_t, kModeFileSize> BuildModeFile(const Identity& header,
                                                 std::span<const uint8_t, kBlockSize> block,
                                                 std::span<const uint8_t, kImageSize> image);

// Saves the connected identity and the current block (refreshed from the image). The old
// file survives a failed save; the failure shows the "Can't write to file" warning through
// dev.view and returns false. On success the block holds the image's first 1814 bytes.
bool WriteModeFile(Device& dev, const std::string& path);

// What checking and applying a file's bytes found.
// kIncomplete: the version is right but the file is shorter than 3970 bytes; applying it
// would mix two settings, so nothing is applied. kTooLong: longer than 3970 bytes, so it is
// no mode file. kBadBody: a record holds what the editor could not have made.
// kUnreadable: no such file, not a regular file, or a read error.
enum class ModeFileCheck { kApplied, kWrongVersion, kIncomplete, kTooLong, kBadBody, kUnreadable };

// The box text for a refused file: "Mode file is incomplete" for a short file, "Cannot read
// the file" for one that could not be read, otherwise "Mode file version not support!" (the
// text the editor has always shown). kBadBody has its own text, naming the record.
std::string ModeFileRefusalText(int lang, ModeFileCheck check);

// The one size and version rule of every reader of mode files: the header's command-set
// version is 23 (a file shorter than 4 bytes cannot show it) and the file is exactly 3970
// bytes. kApplied when it holds.
ModeFileCheck CheckModeFileBytes(std::span<const uint8_t> file);

// How many bytes a reader takes from a file to apply the size rule: one more than a mode file.
inline constexpr size_t kModeFileReadLimit = kModeFileSize + 1;

// Applies file bytes to a model: refused unless CheckModeFileBytes passes; then the block is
// replaced, the input source is clamped for `model` and the block is decoded into the image.
ModeFileCheck ApplyModeFileBytes(ParamModel& param, const std::string& model,
                                 std::span<const uint8_t> file);

// Reads a file into dev's block and image, clamping the input source for the connected
// model. False when the file cannot be opened or read, or its version is not 23; then the
// block and the image stay as they were. The header is not applied to the identity.
// `why` (when given) says what was found; `err` the errno or kErrNotRegularFile of an
// unreadable file. The body passes dev.hooks.mode_body_refusal first when it is set;
// `refusal` (when given) receives the box text of any refusal, in dev's language.
bool ReadModeFile(Device& dev, const std::string& path, ModeFileCheck* why = nullptr,
                  int* err = nullptr, std::string* refusal = nullptr);

// The machine mode (0..3) named by a file name beginning with m1..m4 in either case, after
// the folder and the last extension are taken off; -1 when the name designates none.
int DesignatedModeFromPath(const std::string& path);

}  // namespace rb482

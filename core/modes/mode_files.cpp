// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/modes/mode_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "core/model/atomic_file.h"
#include "core/model/byte_order.h"
#include "core/model/model_rules.h"
#include "core/model/param_model.h"
#include "core/model/texts.h"

namespace rb482 {

// Builds, checks, saves and loads mode files. A file is the identity header followed by the block,
// and the image is laid over the start of the block so that current edits win. Saving takes a
// snapshot under the model lock and writes it after release. Loading runs the size and version
// check and the optional body hook before it touches the model, then replaces the block and
// decodes it into the image, so a refusal leaves both unchanged.
std::array<uint8_t, kModeFileSize> BuildModeFile(const Identity& header,
                                                 std::span<const uint8_t, kBlockSize> block,
                                                 std::span<const uint8_t, kImageSize> image) {
  std::array<uint8_t, kModeFileSize> file{};
  std::copy(header.bytes.begin(), header.bytes.end(), file.begin());
  uint8_t* body = file.data() + kIdentitySize;
  std::copy(block.begin(), block.end(), body);
  std::copy(image.begin(), image.end(), body);
  return file;
}

bool WriteModeFile(Device& dev, const std::string& path) {
  std::array<uint8_t, kModeFileSize> file;
  {
    std::lock_guard<std::mutex> lock(dev.model_mutex);
    // Built from one locked moment, so header, block and image belong together; the slower disk
    // write then runs without the lock.
    file = BuildModeFile(dev.identity, dev.param.block, dev.param.image);
  }
  const int err = WriteFileAtomic(path, file);
  if (err != 0) {
    ShowCantWriteFile(dev.view, err, path);
    return false;
  }
  // The block now matches what was saved, as after any save of the image.
  std::lock_guard<std::mutex> lock(dev.model_mutex);
  std::copy(dev.param.image.begin(), dev.param.image.end(), dev.param.block.begin());
  return true;
}

ModeFileCheck CheckModeFileBytes(std::span<const uint8_t> file) {
  // A file too short to hold the whole version cannot show it is of this family.
  if (file.size() < kIdentityVersionOffset + 4 ||
      LoadLe32(file.data() + kIdentityVersionOffset) != kAcceptedCommandSet) {
    return ModeFileCheck::kWrongVersion;
  }
  // The version is tested first, so a short file of another version reports the version. With the
  // right version, 3969 bytes is incomplete and 3971 too long.
  if (file.size() < kModeFileSize) return ModeFileCheck::kIncomplete;
  if (file.size() > kModeFileSize) return ModeFileCheck::kTooLong;
  return ModeFileCheck::kApplied;
}

ModeFileCheck ApplyModeFileBytes(ParamModel& param, const std::string& model,
                                 std::span<const uint8_t> file) {
  if (const ModeFileCheck c = CheckModeFileBytes(file); c != ModeFileCheck::kApplied) return c;
  // The size check above guarantees these 3910 bytes exist after the header, which is skipped and
  // not applied.
  std::memcpy(param.block.data(), file.data() + kIdentitySize, kBlockSize);
  // Must precede the decoding, which would otherwise work from the unclamped source byte.
  param.block[kInputSourceAddr] = ClampInputSource(model, param.block[kInputSourceAddr]);
  DecodeDeviceBlock(param);
  return ModeFileCheck::kApplied;
}

std::string ModeFileRefusalText(int lang, ModeFileCheck check) {
  switch (check) {
    case ModeFileCheck::kIncomplete:
      return Tx(lang, "模式文件不完整", "Mode file is incomplete");
    case ModeFileCheck::kTooLong:
      return Tx(lang, "模式文件长于3970字节", "Mode file is longer than 3970 bytes");
    case ModeFileCheck::kBadBody:
      return Tx(lang, "模式文件含有编辑器无法设置的值",
                "Mode file has a value the editor cannot make");
    case ModeFileCheck::kUnreadable:
      return Tx(lang, "无法读取该文件", "Cannot read the file");
    default:
      return "Mode file version not support!";
  }
}

bool ReadModeFile(Device& dev, const std::string& path, ModeFileCheck* why, int* err,
                  std::string* refusal) {
  const int lang = dev.language.load();
  auto refuse = [&](ModeFileCheck c, std::string text) {
    if (why != nullptr) *why = c;
    if (refusal != nullptr) *refusal = std::move(text);
    return false;
  };
  // One byte more than a mode file: enough to see that a file is too long, never more.
  const auto file = ReadFileHead(path, kModeFileReadLimit, err);
  if (!file)
    return refuse(ModeFileCheck::kUnreadable,
                  ModeFileRefusalText(lang, ModeFileCheck::kUnreadable));
  if (const ModeFileCheck c = CheckModeFileBytes(*file); c != ModeFileCheck::kApplied)
    return refuse(c, ModeFileRefusalText(lang, c));
  // The hook sees the raw body, before the input source is clamped and before the model lock is
  // taken.
  if (dev.hooks.mode_body_refusal) {
    std::string text = dev.hooks.mode_body_refusal(
        std::span<const uint8_t>(file->data() + kIdentitySize, kBlockSize), lang);
    if (!text.empty()) return refuse(ModeFileCheck::kBadBody, std::move(text));
  }
  std::lock_guard<std::mutex> lock(dev.model_mutex);
  const ModeFileCheck r = ApplyModeFileBytes(dev.param, dev.identity.ModelName(), *file);
  // A full file replaces the whole block, so no gaps from an earlier read remain.
  if (r == ModeFileCheck::kApplied) dev.image_incomplete = false;
  if (why != nullptr) *why = r;
  return r == ModeFileCheck::kApplied;
}

int DesignatedModeFromPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Without a dot, find_last_of gives npos and min keeps the whole name. "M2.mode" gives the stem
  // "M2" and the result 1; "m12.mode" gives 0, since only the first digit counts.
  std::string stem = name.substr(0, std::min(name.size(), name.find_last_of('.')));
  // A name such as ".mode" has nothing before its dot, so the whole name is tested instead.
  if (stem.empty()) stem = name;
  if (stem.size() < 2 || std::tolower(static_cast<unsigned char>(stem[0])) != 'm') return -1;
  if (stem[1] < '1' || stem[1] > '4') return -1;
  return stem[1] - '1';
}

}  // namespace rb482

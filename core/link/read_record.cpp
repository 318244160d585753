// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/read_record.h"

#include <vector>

#include "core/model/param_table.h"
#include "core/model/texts.h"

namespace rb482 {

size_t BlockPieceLength(size_t i) {
  return i + 1 < kBlockPieces ? kBlockPiece : kBlockSize - BlockPieceAddr(kBlockPieces - 1);
}

std::optional<size_t> BlockPieceOf(size_t addr, size_t len) {
  if (addr % kBlockPiece != 0) return std::nullopt;
  const size_t i = addr / kBlockPiece;
  if (i >= kBlockPieces || len != BlockPieceLength(i)) return std::nullopt;
  return i;
}

std::string ReadRecord::DescribePieces(std::span<const size_t> missing) {
  std::string pieces;
  int n = 0;
  for (size_t i : missing) {
    if (i >= kBlockPieces) continue;
    if (n++ > 0) pieces += ", ";
    const size_t a = BlockPieceAddr(i);
    pieces += Format("%zu (bytes %zu..%zu)", i + 1, a, a + BlockPieceLength(i) - 1);
  }
  if (n == 0) return {};
  return (n == 1 ? "block piece " : "block pieces ") + pieces;
}

uint8_t ReadItemCommand(ReadItem item) {
  constexpr uint8_t kCommands[kReadItems] = {0x80, 0x7F, 0x81, 0x7E, 0x07, 0x92, 0x62};
  return kCommands[size_t(item)];
}

std::string ReadRecord::Describe() const {
  constexpr const char* kNames[kReadItems] = {
      "the model name",   "the command-set version", "the MCU version", "the DSP version",
      "the current mode", "the machine settings",    "the remote data"};
  std::vector<size_t> missing;
  for (size_t i = 0; i < kBlockPieces; ++i) {
    if (!pieces_.test(i)) missing.push_back(i);
  }
  std::string out = DescribePieces(missing);
  for (size_t i = 0; i < kReadItems; ++i) {
    if (items_.test(i)) continue;
    if (!out.empty()) out += "; ";
    out += Format("%s (0x%02X)", kNames[i], unsigned(ReadItemCommand(ReadItem(i))));
  }
  return out;
}

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
// What a full read received: each of the 70 block pieces and each single answer (identity,
// mode, settings, remote data). A read that lacks any of them is incomplete.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rb482 {

inline constexpr size_t kBlockPiece = 56;
inline constexpr size_t kBlockPieces = 70;  // 69 of 56 bytes and one of 46

// The address and length of block piece i (0..69).
constexpr size_t BlockPieceAddr(size_t i) { return i * kBlockPiece; }
size_t BlockPieceLength(size_t i);
// The piece a 0x30 answer for `addr` with `len` bytes completes, when it is one.
std::optional<size_t> BlockPieceOf(size_t addr, size_t len);

// The single answers of a full read, in the order they are asked for.
enum class ReadItem : uint8_t {
  kModel,       // 0x80
  kCmdVersion,  // 0x7F
  kMcuVersion,  // 0x81
  kDspVersion,  // 0x7E
  kMode,        // 0x07
  kSettings,    // 0x92
  kRemote,      // 0x62
};
inline constexpr size_t kReadItems = 7;
// The request byte of an item.
uint8_t ReadItemCommand(ReadItem item);

class ReadRecord {
 public:
  void Clear() {
    pieces_.reset();
    items_.reset();
  }
  void MarkPiece(size_t i) {
    if (i < kBlockPieces) pieces_.set(i);
  }
  // Before asking for a piece again (a push's read-back): it counts once it arrives.
  void ForgetPiece(size_t i) {
    if (i < kBlockPieces) pieces_.reset(i);
  }
  void Mark(ReadItem item) { items_.set(size_t(item)); }
  bool HasPiece(size_t i) const { return i < kBlockPieces && pieces_.test(i); }
  bool Has(ReadItem item) const { return items_.test(size_t(item)); }
  // Pieces and answers that did not arrive.
  int Missing() const { return int(kBlockPieces - pieces_.count() + kReadItems - items_.count()); }
  bool Complete() const { return Missing() == 0; }
  // "block pieces 21 (bytes 1120..1175), 36 (bytes 1960..2015); the remote data (0x62)".
  std::string Describe() const;
  // "block piece 20 (bytes 1064..1119)" / "block pieces 1 (...), 3 (...)" for the pieces
  // given by index; "" for none.
  static std::string DescribePieces(std::span<const size_t> pieces);

 private:
  std::bitset<kBlockPieces> pieces_;
  std::bitset<kReadItems> items_;
};

}  // namespace rb482

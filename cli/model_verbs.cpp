// SPDX-License-Identifier: GPL-3.0-or-later
// Verbs on the parameter model: the default block and word encoding.
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "cli/cli.h"
#include "cli/files.h"
#include "core/link/recording_transport.h"
#include "core/model/byte_order.h"
#include "core/model/conversions.h"
#include "core/model/value_range.h"

namespace rb482::cli {
namespace {

// Runs three verbs that work on values alone, without connecting to a processor. One writes the
// parameter block of a freshly built Device to a file. The other two are inverses that share
// ParseType: encode goes from a number through a typed slot to a 32-bit word and its big-endian
// bytes, and decode takes the same path backwards. The verbs reach the rest of the program through
// the table that ModelVerbs returns.
int RunDefaultBlock(const Options&, std::span<const std::string> args) {
  if (args.size() != 2 || args[0] != "--out") return UsageError("default-block needs --out FILE");
  Device dev;
  std::string error;
  if (!WriteOutput(args[1], dev.param.block, error)) {
    std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
    return kExitFailed;
  }
  if (args[1] != "-") std::printf("%zu bytes written to %s\n", kBlockSize, args[1].c_str());
  return kExitOk;
}

bool ParseType(const std::string& s, uint8_t& type) {
  long t = 0;
  // The range test comes before the narrowing to uint8_t, so 257 is refused instead of becoming
  // type 1. On failure the caller's type keeps its old value.
  if (!ParseInt(s, t) || t < 1 || t > 5) return false;
  type = uint8_t(t);
  return true;
}

int RunEncode(const Options&, std::span<const std::string> args) {
  uint8_t type = 0;
  double value = 0;
  if (args.size() != 2) return UsageError("encode needs TYPE VALUE");
  if (!ParseType(args[0], type)) return UsageError("TYPE must be 1 to 5: " + args[0]);
  if (!ParseDouble(args[1], value)) return UsageError("bad VALUE: " + args[1]);
  // A value the conversion cannot hold would wrap or become 0 or infinity on the wire.
  if (const std::string why = ConversionRefusal(type, value); !why.empty())
    return UsageError("VALUE out of range for type " + args[0] + ": " + args[1] + " (" + why + ")");
  std::array<uint8_t, 4> w{};
  // StoreBe32 puts the high byte first, so a word of 5 is stored as the bytes 00 00 00 05.
  StoreBe32(w.data(), EncodeWord(type, SlotFromNumber(type, value)));
  std::printf("%s\n", HexBytes(w).c_str());
  return kExitOk;
}

int RunDecode(const Options&, std::span<const std::string> args) {
  uint8_t type = 0;
  std::vector<uint8_t> bytes;
  if (args.size() != 2) return UsageError("decode needs TYPE \"B0 B1 B2 B3\"");
  if (!ParseType(args[0], type)) return UsageError("TYPE must be 1 to 5: " + args[0]);
  if (!ParseHexBytes(args[1], bytes) || bytes.size() != 4)
    return UsageError("the word must be 4 hex bytes: " + args[1]);
  const SlotValue v = DecodeWord(type, LoadBe32(bytes.data()));
  // The type decides which member of the slot holds the value. Nine significant digits are enough
  // to tell any two floats apart.
  if (SlotIsFloat(type))
    std::printf("%.9g\n", double(v.f));
  else
    std::printf("%d\n", v.i);
  return kExitOk;
}

constexpr Verb kVerbs[] = {
    {"default-block", "default-block --out FILE",
     "Writes the 3910-byte default device memory block to FILE.", RunDefaultBlock},
    {"encode", "encode TYPE VALUE",
     "Prints the 4 wire bytes of VALUE under conversion type TYPE (1 to 5).", RunEncode},
    {"decode", "decode TYPE \"B0 B1 B2 B3\"",
     "Prints the value of a 4-byte wire word under conversion type TYPE (1 to 5).", RunDecode},
};

}  // namespace

std::span<const Verb> ModelVerbs() { return kVerbs; }

}  // namespace rb482::cli

// SPDX-License-Identifier: GPL-3.0-or-later
// Remote files of any size and content: exactly 30 bytes are taken, anything else refused.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/remote/remote_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto r = rb482::ParseRemoteFile(std::span<const uint8_t>(data, size));
  if (r.has_value() != (size == rb482::kRemoteSize)) __builtin_trap();
  if (r && !std::equal(r->begin(), r->end(), data)) __builtin_trap();
  return 0;
}

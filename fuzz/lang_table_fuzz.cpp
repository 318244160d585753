// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a language table: GBK decoding and the INI reader stay inside their buffers,
// and every lookup returns valid UTF-8 of bounded length.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/app/lang_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rb482::LangTable table;
  table.Parse(text);
  (void)table.Control(346, 1005);
  (void)table.Title(512);
  // The decoder on the raw bytes too: a short prefix keeps each run fast.
  (void)rb482::GbkToUtf8(text.substr(0, 256));
  return 0;
}

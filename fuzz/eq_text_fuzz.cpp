// SPDX-License-Identifier: GPL-3.0-or-later
// Any filter text for any bank: the import either refuses it with a message or gives
// exactly the bank's exchanged bands, each within what a band record holds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/eq/eq_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int bank = data[0] % rb482::kEqBankCount;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  rb482::EqTextImport in;
  std::string error;
  if (!rb482::ParseEqText(bank, text, in, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (int(in.bands.size()) != rb482::ExchangedBandCount(bank)) __builtin_trap();
  for (const rb482::BandRecord& b : in.bands) {
    if (!std::isfinite(b.gain) || !std::isfinite(b.freq) || !std::isfinite(b.q)) __builtin_trap();
  }
  std::string out;
  std::vector<std::string> notes;
  (void)rb482::FormatEqText(bank, in.bands, out, notes, error);
  return 0;
}

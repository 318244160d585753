// SPDX-License-Identifier: GPL-3.0-or-later
// The filter text that room-measurement programs and system equalisers exchange, for one
// equaliser bank: lines like "Filter 1: ON PK Fc 100 Hz Gain -3.0 dB Q 1.41" (PK, LS / LSC,
// HS / HSC, LP / LPQ, HP / HPQ, None) and a "Preamp:" line, which is reported and ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model/eq_banks.h"

namespace rb482 {

// The bank for an index 0..15 or a name ("Mic A EQ", "mic-a", "CH3", "music"; any case,
// with or without " EQ"); -1 when it names none.
int FindEqBank(const std::string& name);

// How many bands of a bank the text exchanges: all of them, except on an output channel,
// whose crossover (bands 9..12) has no form in the text and is left as it is.
int ExchangedBandCount(int bank);

// A value the import had to bring within a band's limits.
struct EqTextClamp {
  int filter;         // 1-based, in the order of the text
  const char* field;  // "freq", "gain" or "q"
  double given;
  double used;
};

struct EqTextImport {
  std::vector<BandRecord> bands;  // ExchangedBandCount(bank) records, in band order
  int filters = 0;                // filter lines taken from the text
  std::vector<EqTextClamp> clamps;
  bool has_preamp = false;
  double preamp_db = 0;
  int ignored_lines = 0;  // lines that are neither filters, a preamp, comments nor blank
};

// Parses the text for `bank`. Bands after the last filter become flat peaking bands at the
// bank's reset frequencies. False, with `error` (naming the line), when a filter has a type
// the band cannot hold, a value is not a number, or there are more filters than bands; false
// too when the text holds no filter line at all.
bool ParseEqText(int bank, std::string_view text, EqTextImport& out, std::string& error);

// The text for the exchanged bands of `bank`. False, with `error`, when a band holds a
// filter the text cannot express (a crossover section). `notes` gets one line per value
// the text leaves out (the gain of a low- or high-pass band).
bool FormatEqText(int bank, const std::vector<BandRecord>& bands, std::string& text,
                  std::vector<std::string>& notes, std::string& error);

// Reads the exchanged bands of `bank` from parameter-image bytes (the image or a block).
std::vector<BandRecord> BankRecords(int bank, const uint8_t* image);

}  // namespace rb482

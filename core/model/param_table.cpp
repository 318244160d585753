// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/param_table.h"

#include <initializer_list>

namespace rb482 {
namespace {

// Lays out the parameter records of the device block and describes how the words of each parameter
// are converted. Short spans are expanded into full tables once, on first use, and the accessors
// and lookups then read that one shared result. Record addresses are a running sum, so the order
// of the spans is the memory layout itself. Once all records are placed, each row is tied to the
// first word of its record.
struct RecordSpan {
  uint8_t module;
  uint8_t first;
  uint8_t last;
  uint8_t count;
};

// Block order of the 232 records: module by module, each run of parameters in turn.
constexpr RecordSpan kOutputSpans[] = {
    {0, 15, 16, 1}, {0, 17, 17, 2}, {0, 18, 26, 1}, {0, 27, 27, 7}, {0, 28, 28, 1}, {0, 29, 29, 6},
};
// The output modules are missing here because kOutputSpans is repeated for each of them, between
// modules 4 and 13. Moving or resizing a span shifts every later address.
constexpr RecordSpan kSpans[] = {
    {1, 4, 17, 1},   {1, 50, 60, 1},  {1, 61, 61, 6}, {1, 94, 104, 1}, {1, 105, 105, 6},
    {2, 7, 13, 1},   {2, 21, 29, 1},  {3, 7, 11, 1},  {3, 19, 25, 1},  {4, 33, 35, 1},
    {4, 36, 36, 7},  {4, 37, 39, 1},  {4, 43, 59, 1}, {4, 61, 62, 1},  {13, 5, 9, 1},
    {13, 10, 10, 7}, {13, 11, 12, 1}, {14, 0, 11, 1},
};

// A run of parameters sharing one conversion type, which ends up in DspRow::type and is passed to
// DecodeWord.
struct RowSpan {
  uint8_t module;
  uint8_t first;
  uint8_t last;
  uint8_t type;
};

// Module 0 is a placeholder; BuildTables passes the real output module to add_rows.
constexpr RowSpan kOutputRows[] = {
    {0, 15, 16, 3}, {0, 17, 17, 0}, {0, 18, 18, 4}, {0, 19, 19, 3},
    {0, 20, 26, 1}, {0, 27, 27, 0}, {0, 28, 28, 3}, {0, 29, 29, 0},
};
constexpr RowSpan kRows[] = {
    // Module 1
    {1, 4, 7, 1},
    {1, 8, 11, 5},
    {1, 12, 12, 3},
    {1, 13, 17, 1},
    {1, 50, 50, 3},
    {1, 51, 54, 1},
    {1, 55, 55, 0},
    {1, 56, 56, 4},
    {1, 57, 57, 3},
    {1, 58, 59, 0},
    {1, 60, 60, 3},
    {1, 61, 61, 0},
    {1, 94, 94, 3},
    {1, 95, 98, 1},
    {1, 99, 99, 0},
    {1, 100, 100, 4},
    {1, 101, 101, 3},
    {1, 102, 103, 0},
    {1, 104, 104, 3},
    {1, 105, 105, 0},
    // Module 2
    {2, 7, 8, 3},
    {2, 9, 9, 1},
    {2, 10, 11, 4},
    {2, 12, 13, 1},
    {2, 21, 22, 3},
    {2, 23, 23, 1},
    {2, 24, 25, 4},
    {2, 26, 29, 1},
    // Module 3
    {3, 7, 7, 3},
    {3, 8, 8, 1},
    {3, 9, 9, 4},
    {3, 10, 11, 1},
    {3, 19, 19, 3},
    {3, 20, 20, 1},
    {3, 21, 21, 4},
    {3, 22, 25, 1},
    // Module 4
    {4, 33, 33, 3},
    {4, 34, 35, 1},
    {4, 36, 36, 0},
    {4, 37, 37, 3},
    {4, 43, 43, 0},
    {4, 44, 44, 5},
    {4, 45, 45, 3},
    {4, 46, 59, 1},
    {4, 61, 61, 4},
    {4, 62, 62, 1},
    // Module 13
    {13, 5, 5, 3},
    {13, 6, 9, 1},
    {13, 10, 10, 0},
    {13, 11, 11, 3},
    {13, 12, 12, 1},
    // Module 14
    {14, 0, 5, 2},
    {14, 6, 9, 1},
    {14, 10, 11, 3},
};

struct Tables {
  std::array<DspRecordDef, kRecordCount> records{};
  std::array<DspRow, kRowCount> rows{};
  // (module, parameter) -> index + 1; 0 means none.
  std::array<std::array<uint8_t, 256>, kModuleCount> record_index{};
  // The index is stored plus one in a byte, so a table can hold at most 255 entries; the 232
  // records fit.
  std::array<std::array<uint8_t, 256>, kModuleCount> row_index{};
};

Tables BuildTables() {
  Tables t;
  size_t n = 0;
  uint16_t addr = kRecordsAddr;
  auto add_record = [&](uint8_t module, const RecordSpan& s) {
    for (int p = s.first; p <= s.last; ++p) {
      t.records[n] = {module, uint8_t(p), s.count, addr};
      t.record_index[module][p] = uint8_t(n + 1);
      // A record takes 3 header bytes plus 4 per word: 7 bytes for one word, 31 for seven.
      addr = uint16_t(addr + 3 + 4 * s.count);
      ++n;
    }
  };
  size_t r = 0;
  auto add_rows = [&](uint8_t module, const RowSpan& s) {
    for (int p = s.first; p <= s.last; ++p) {
      // The mirror starts at -1, meaning no location, until the last loop fills it in.
      t.rows[r] = {module, uint8_t(p), s.type, s.type != kConvStored, -1};
      t.row_index[module][p] = uint8_t(r + 1);
      ++r;
    }
  };
  auto emit = [&](uint8_t module_lo, uint8_t module_hi) {
    for (const RecordSpan& s : kSpans)
      if (s.module >= module_lo && s.module <= module_hi) add_record(s.module, s);
    for (const RowSpan& s : kRows)
      if (s.module >= module_lo && s.module <= module_hi) add_rows(s.module, s);
  };
  // Modules must be emitted in ascending order, as the address runs on from one call to the next.
  emit(1, 4);
  for (uint8_t m = kModuleFirstOutput; m < kModuleRecord; ++m) {
    for (const RecordSpan& s : kOutputSpans) add_record(m, s);
    for (const RowSpan& s : kOutputRows) add_rows(m, s);
  }
  emit(13, 14);
  // Mirror locations: the first word of each row's record. (4, 43) has none.
  for (DspRow& row : t.rows) {
    // Without a mirror the slot loop of DecodeDeviceBlock passes this row by; the pitch is read
    // from its record instead.
    if (row.module == kModuleMusic && row.param == 43) continue;
    const uint8_t ri = t.record_index[row.module][row.param];
    if (ri != 0) row.mirror = int16_t(t.records[ri - 1].address + 3);
  }
  return t;
}

const Tables& TheTables() {
  // A local static is built on the first call, so initialisers in other source files can use the
  // tables, and concurrent first calls wait for a single build.
  static const Tables tables = BuildTables();
  return tables;
}

}  // namespace

const std::array<DspRecordDef, kRecordCount>& DspRecords() { return TheTables().records; }
const std::array<DspRow, kRowCount>& DspRows() { return TheTables().rows; }

int FindDspRow(uint8_t module, uint8_t param) {
  if (module >= kModuleCount) return -1;
  // A stored 0 becomes -1, the result for a missing row.
  return int(TheTables().row_index[module][param]) - 1;
}

const DspRecordDef* FindDspRecord(uint8_t module, uint8_t param) {
  // Only the module needs a range test: each table line has 256 entries, one for every uint8_t
  // parameter.
  if (module >= kModuleCount) return nullptr;
  const uint8_t i = TheTables().record_index[module][param];
  return i == 0 ? nullptr : &TheTables().records[i - 1];
}

}  // namespace rb482

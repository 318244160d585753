// SPDX-License-Identifier: GPL-3.0-or-later
// The language tables: INI text in GBK with CR LF, one section "[String]", keys
// "IDD<n>_title" and "IDD<n>_<control id>". Plain C++, no Qt.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rb482 {

// Decodes GBK (code page 936) into UTF-8 with iconv. Undecodable bytes become U+FFFD so
// a damaged table never loses the rest of a line.
std::string GbkToUtf8(std::string_view gbk);

// The parsed section of one table. Values are kept as they stand, trailing blanks
// included; lines that are not key=value (comments such as "//IDD_DIALOG_COMP") are
// ignored. Keys compare without regard to case, as INI lookups always have.
class LangTable {
 public:
  // Longest value a lookup returns, in bytes of the file (the lookup buffer's size).
  static constexpr size_t kMaxValue = 1000;

  void Parse(std::string_view gbk_text, std::string_view section = "String");
  void Clear() { values_.clear(); }
  bool Empty() const { return values_.empty(); }
  size_t Size() const { return values_.size(); }

  // The UTF-8 value of a key, or nothing when the key is absent.
  std::optional<std::string> Lookup(std::string_view key) const;
  // "IDD%d_title" and "IDD%d_%d": nothing when absent or empty.
  std::optional<std::string> Title(int dialog) const;
  std::optional<std::string> Control(int dialog, int control) const;

 private:
  std::map<std::string, std::string> values_;  // lower-case key -> raw GBK value
};

// Writes `bytes` to a new file in `folder` whose name starts with "482" and is made unique
// by the system (mkstemp). Returns the path, or nothing when the file could not be written
// (then no file is left behind).
std::optional<std::string> WriteTempTable(std::string_view bytes, const std::string& folder);

// Reads a whole file; nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
// A small JSON writer for --json: one object per result, keys in the order they are added
// (the order is part of the output's stable form).
#pragma once

#include <string>
#include <vector>

namespace rb482::cli {

// The quoted, escaped form of a text. Bytes that are not UTF-8 are taken as Latin-1.
std::string JsonString(const std::string& s);
// Whole numbers without a fraction, others with nine significant digits; null for NaN and
// the infinities.
std::string JsonNumber(double v);
// [a,b,...] from items already in JSON form.
std::string JsonArray(const std::vector<std::string>& items);

class JsonObject {
 public:
  JsonObject& Str(const char* key, const std::string& v) { return Raw(key, JsonString(v)); }
  JsonObject& Num(const char* key, double v) { return Raw(key, JsonNumber(v)); }
  JsonObject& Bool(const char* key, bool v) { return Raw(key, v ? "true" : "false"); }
  JsonObject& Null(const char* key) { return Raw(key, "null"); }
  JsonObject& Raw(const char* key, const std::string& json);
  std::string Text() const { return "{" + body_ + "}"; }

 private:
  std::string body_;
};

// Prints the object as one line on stdout.
void PrintJson(const JsonObject& o);

}  // namespace rb482::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/lang_table.h"

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace rb482 {

namespace {

// Parses one section of a GBK INI text into a map and decodes a value to UTF-8 only when it is
// looked up. Parse and Lookup fold keys with the same ASCII lower-casing, so they have to change
// together. Title and Control build their keys and go through Lookup. The last two functions move
// raw bytes to and from files and know nothing of the format.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  // Without a converter the bytes are returned undecoded.
  if (cd == iconv_t(-1)) return std::string(gbk);
  std::string out;
  // The extra 16 bytes keep the buffer usable for very short input; if it ever fills up, the E2BIG
  // branch goes on with it emptied.
  std::vector<char> buf(gbk.size() * 4 + 16);
  char* in = const_cast<char*>(gbk.data());
  size_t in_left = gbk.size();
  while (in_left > 0) {
    char* o = buf.data();
    size_t o_left = buf.size();
    const size_t r = iconv(cd, &in, &in_left, &o, &o_left);
    // Appended before the result is checked, because iconv may have converted a good stretch
    // before it stopped.
    out.append(buf.data(), size_t(o - buf.data()));
    if (r == size_t(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a cut double-byte character): replace one byte and go on.
      out.append("\xEF\xBF\xBD");
      // Only one byte is skipped, so a valid character that starts right after the bad byte is
      // still decoded.
      ++in;
      --in_left;
    }
  }
  iconv_close(cd);
  return out;
}

void LangTable::Parse(std::string_view text, std::string_view section) {
  values_.clear();
  const std::string wanted = Lower(section);
  bool in_section = false;
  size_t pos = 0;
  while (pos < text.size()) {
    // Splitting the raw bytes at line feeds and at '=' cannot cut a character: the second byte of
    // a GBK pair is 0x40 or higher.
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view head = TrimLeft(line);
    if (head.empty() || head.front() == ';') continue;
    if (head.front() == '[') {
      const size_t close = head.find(']');
      // For "[String]" the bracket is at 7, so six characters are compared. A header without ']'
      // ends the section; a repeated one resumes it.
      in_section = close != std::string_view::npos && Lower(head.substr(1, close - 1)) == wanted;
      continue;
    }
    if (!in_section) continue;
    const size_t eq = head.find('=');
    if (eq == std::string_view::npos) continue;  // group comments and other text
    const std::string key = Lower(TrimRight(head.substr(0, eq)));
    if (key.empty()) continue;
    std::string_view value = head.substr(eq + 1);
    // The limit counts GBK bytes, before decoding.
    if (value.size() > kMaxValue) value = value.substr(0, kMaxValue);
    values_.emplace(key, std::string(value));  // the first entry of a key wins
  }
}

std::optional<std::string> LangTable::Lookup(std::string_view key) const {
  const auto it = values_.find(Lower(key));
  if (it == values_.end()) return std::nullopt;
  return GbkToUtf8(it->second);
}

std::optional<std::string> LangTable::Title(int dialog) const {
  auto v = Lookup("IDD" + std::to_string(dialog) + "_title");
  // An empty entry counts as missing, so the caller keeps the text it has.
  if (v && v->empty()) return std::nullopt;
  return v;
}

std::optional<std::string> LangTable::Control(int dialog, int control) const {
  auto v = Lookup("IDD" + std::to_string(dialog) + "_" + std::to_string(control));
  if (v && v->empty()) return std::nullopt;
  return v;
}

std::optional<std::string> WriteTempTable(std::string_view bytes, const std::string& folder) {
  std::string path = folder + "/482XXXXXX";
  // mkstemp writes the unique name over the six X's, so path holds the real name afterwards.
  const int fd = mkstemp(path.data());
  if (fd < 0) return std::nullopt;
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from what is done.
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  // close runs here only when every byte was written, and below only when not, so the descriptor
  // is closed once. A failing close counts as a failed write.
  const bool ok = done == bytes.size() && close(fd) == 0;
  if (!ok) {
    if (done != bytes.size()) close(fd);
    unlink(path.c_str());
    return std::nullopt;
  }
  return path;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  // fread returns 0 both at the end and on an error; ferror tells them apart. An empty file gives
  // an empty string, not nothing.
  const bool err = std::ferror(f) != 0;
  std::fclose(f);
  if (err) return std::nullopt;
  return out;
}

}  // namespace rb482

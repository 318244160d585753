// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/token.h"

#include <fcntl.h>
#include <qrencode.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <boost/asio/ip/address.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace rb482::service {
namespace {

// Creates, reads and compares the access token, and draws a text as a QR code for a terminal.
// LoadOrCreateToken makes the parent folders, then opens the file: a missing one gets a new random
// token, an existing one must pass checks of type, mode and content before its token is handed
// out. Nothing is kept between calls.
constexpr size_t kTokenBytes = 32;
constexpr size_t kMinTokenChars = 32;

std::string Errno(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// mkdir -p with 0700 for the folders it makes.
bool MakeFolders(const std::string& folder, std::string& error) {
  // Parents come first: "/a/b" makes "/a", then "/a/b". Starting at 1 skips the leading slash,
  // which would give an empty path.
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i != folder.size() && folder[i] != '/') continue;
    const std::string part = folder.substr(0, i);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = Errno("cannot create " + part, errno);
      return false;
    }
  }
  return true;
}

bool ValidToken(const std::string& t) {
  if (t.size() < kMinTokenChars) return false;
  for (char c : t) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  }
  return true;
}

}  // namespace

std::string ConfigFolder() {
  // A relative or empty value is ignored and HOME is used instead.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && x[0] == '/')
    return std::string(x) + "/rb482";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr && *home ? home : ".") + "/.config/rb482";
}

bool LoadOrCreateToken(const std::string& path, std::string& token, std::string& error,
                       std::string* note) {
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), error))
    return false;
  // With O_NOFOLLOW a symbolic link as the last part of the path fails with ELOOP, not ENOENT, so
  // it ends in the error below and creates nothing.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    std::array<unsigned char, kTokenBytes> raw{};
    if (::getrandom(raw.data(), raw.size(), 0) != ssize_t(raw.size())) {
      error = Errno("no random bytes for a token", errno);
      return false;
    }
    static const char kHex[] = "0123456789abcdef";
    token.clear();
    for (unsigned char b : raw) {
      token += kHex[b >> 4];
      token += kHex[b & 15];
    }
    // O_EXCL makes this fail if the file has appeared since the first open, so another process's
    // token is not overwritten.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      error = Errno("cannot create " + path, errno);
      return false;
    }
    const std::string line = token + "\n";
    const bool ok = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    // Kept now because close and unlink may change errno.
    const int err = errno;
    ::close(fd);
    // A part of the token must not stay behind: 40 of its 64 digits would pass ValidToken at the
    // next start.
    if (!ok) {
      ::unlink(path.c_str());
      error = Errno("cannot write " + path, err);
      return false;
    }
    if (note) *note = "a new token was stored in " + path;
    return true;
  }
  if (fd < 0) {
    error = Errno("cannot open " + path, errno);
    return false;
  }
  struct stat st {};
  // Checked on the open descriptor, so the file examined is the one read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + " is not a regular file";
    return false;
  }
  // Any group or other permission counts: 0640 leaves 040 and is narrowed, 0600 leaves 0.
  if ((st.st_mode & 077) != 0) {
    if (::fchmod(fd, 0600) != 0) {
      error = Errno("cannot narrow the mode of " + path, errno);
      ::close(fd);
      return false;
    }
    if (note) *note = path + " was readable by others: its mode is now 0600";
  }
  char buf[256];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  std::string text = n > 0 ? std::string(buf, size_t(n)) : std::string();
  // The newline written at creation would fail ValidToken. A failed read leaves the text empty and
  // is refused there.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  if (!ValidToken(text)) {
    error = path + " holds no token (at least 32 letters or digits)";
    return false;
  }
  token = text;
  return true;
}

bool SameToken(const std::string& a, const std::string& b) {
  // An empty token matches nothing, not even another empty one.
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char diff = 0;
  // Differences are gathered without leaving the loop early, which would reveal the position of
  // the first one.
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

bool IsLoopbackAddress(const std::string& address) {
  if (address == "localhost") return true;
  boost::system::error_code ec;
  // Host names are not looked up: other than "localhost" they fail to parse and count as not
  // loopback.
  const auto a = boost::asio::ip::make_address(address, ec);
  return !ec && a.is_loopback();
}

std::string QrTerminalText(const std::string& text) {
  QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
  if (code == nullptr) return {};
  const int w = code->width, quiet = 2, size = w + 2 * quiet;
  auto dark = [&](int x, int y) {
    x -= quiet;
    y -= quiet;
    if (x < 0 || y < 0 || x >= w || y >= w) return false;
    return (code->data[y * w + x] & 1) != 0;
  };
  // Light modules are drawn, dark ones left blank, so that the code reads on a dark
  // terminal: each character holds two rows.
  std::string out;
  for (int y = 0; y < size; y += 2) {
    for (int x = 0; x < size; ++x) {
      // A code 21 modules wide gives 25 rows, so the last line has no second row and its lower
      // half stays blank.
      const bool top = !dark(x, y), bottom = y + 1 < size ? !dark(x, y + 1) : false;
      out += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
    }
    out += '\n';
  }
  QRcode_free(code);
  return out;
}

}  // namespace rb482::service

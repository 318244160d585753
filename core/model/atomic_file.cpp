// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "core/model/texts.h"

namespace rb482 {

namespace {

std::string ParentFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The start of the file name, short enough that the temporary name built from it stays
// within the file-name limit even when the target's own name uses all of it.
std::string TempStem(const std::string& path) {
  constexpr size_t kStemMax = 128;
  const size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return base.substr(0, kStemMax);
}

// A symbolic link is saved through, so the link keeps pointing at the new content.
std::string ResolveTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf) != nullptr) return buf;
  }
  return path;
}

bool WriteAllBytes(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// A FIFO or a character device (a pipe, the terminal, /dev/null) takes the bytes as they
// come: it is written into, never replaced. A FIFO that nobody reads is refused (ENXIO)
// instead of waiting for a reader.
int WriteInto(const std::string& path, bool fifo, std::span<const uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (fifo ? O_NONBLOCK : 0));
  if (fd < 0) return errno;
  struct stat st;
  // The node may have changed between the look and the open.
  if (::fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
    ::close(fd);
    return kErrNotRegularFile;
  }
  if (fifo) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int err = WriteAllBytes(fd, bytes) ? 0 : errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

}  // namespace

int WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes) {
  if (path.empty()) return ENOENT;
  const std::string target = ResolveTarget(path);
  const std::string folder = ParentFolder(target);

  struct stat old;
  // Followed through links: what the path leads to decides, not the link.
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    if (S_ISDIR(old.st_mode)) return EISDIR;
    if (S_ISFIFO(old.st_mode) || S_ISCHR(old.st_mode))
      return WriteInto(target, S_ISFIFO(old.st_mode), bytes);
    // Only a regular file is ever replaced (a block device or a socket is not).
    if (!S_ISREG(old.st_mode)) return kErrNotRegularFile;
    if (::access(target.c_str(), W_OK) != 0) return errno;
  }

  // A random part per attempt keeps two saves into one folder (two threads, two processes)
  // apart; O_EXCL makes sure neither takes over the other's file.
  std::random_device random;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder + "/." + TempStem(target) + "." + std::to_string(::getpid()) + "." +
           std::to_string(random()) + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;

  int err = 0;
  if (exists) (void)::fchmod(fd, old.st_mode & 07777);  // the new file keeps the old mode
  if (!WriteAllBytes(fd, bytes) || ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return err;
  }
  // Make the rename itself durable; a failure here does not undo the save.
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
  return 0;
}

std::optional<std::vector<uint8_t>> ReadFileHead(const std::string& path, size_t max_bytes,
                                                 int* err) {
  // Non-blocking, so that opening a FIFO with no writer does not wait for one; only
  // regular files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (err != nullptr) *err = errno;
    return std::nullopt;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (err != nullptr) *err = kErrNotRegularFile;
    ::close(fd);
    return std::nullopt;
  }
  std::vector<uint8_t> out(max_bytes);
  size_t done = 0;
  while (done < max_bytes) {
    const ssize_t n = ::read(fd, out.data() + done, max_bytes - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (err != nullptr) *err = errno;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  ::close(fd);
  out.resize(done);
  return out;
}

std::string CantWriteFileText(int err, const std::string& path) {
  // The box names the cause: write protection only when that is what it was.
  const char* cause = "The system refused the write.";
  switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
      cause = "Probaby it is write protected.";
      break;
    case ENOSPC:
    case EDQUOT:
      cause = "No space left on the disk.";
      break;
    case EFBIG:
      cause = "The file would be too large.";
      break;
    case ENOENT:
    case ENOTDIR:
      cause = "The folder does not exist.";
      break;
    case EISDIR:
      cause = "It is a folder.";
      break;
    case ENXIO:
      cause = "Nobody reads from it.";
      break;
    case kErrNotRegularFile:
      cause = "It is not a regular file.";
      break;
    default:
      break;
  }
  return Format("Errcode=%d,Can't write to file:\n%s\n%s", err, path.c_str(), cause);
}

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace rb482 {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Checks what WriteFileAtomic does to different kinds of target path, and what CantWriteFileText
// says about a failure. Each row of the target table gets a fresh directory holding an old file, a
// FIFO and a bound socket; the row's target word becomes a path or a symlink, four bytes are saved
// to it, and the result code and the node type found afterwards are compared. TypeOf gives 0 when
// stat fails, so a missing node can't match an expected type. A separate test gives the FIFO a
// reader.
mode_t TypeOf(const std::string& path, bool follow = true) {
  struct stat st {};
  if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return 0;
  return st.st_mode & S_IFMT;
}

// What a save does to each kind of target: the result, and the kind of node the path leads
// to afterwards (a device or a FIFO is never replaced by a regular file).
struct TargetCase {
  const char* name;
  const char* target;  // "NEW", "OLD" (a regular file), "FIFO", "SOCKET", a device, "LINK:<x>"
  // Zero for success, otherwise an errno value or kErrNotRegularFile.
  int result;
  // Read with links followed, so a "LINK:" row expects the type of what the link points to.
  mode_t type_after;
};

const TargetCase kTargets[] = {
    {"NewFile", "NEW", 0, S_IFREG},
    {"RegularFileReplaced", "OLD", 0, S_IFREG},
    {"LinkToAFileKeepsTheLink", "LINK:OLD", 0, S_IFREG},
    {"DevNullWrittenInto", "/dev/null", 0, S_IFCHR},
    {"LinkToDevNull", "LINK:/dev/null", 0, S_IFCHR},
    {"FullDeviceSaysNoSpace", "/dev/full", ENOSPC, S_IFCHR},
    {"FifoWithoutReaderRefused", "FIFO", ENXIO, S_IFIFO},
    {"LinkToFifoWithoutReader", "LINK:FIFO", ENXIO, S_IFIFO},
    {"SocketRefused", "SOCKET", kErrNotRegularFile, S_IFSOCK},
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class SaveTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(SaveTarget, OnlyARegularFileIsReplaced) {
  const TargetCase& c = GetParam();
  TempDir dir;
  const std::vector<uint8_t> bytes{1, 2, 3, 4};
  // The old content differs in length and value from the new bytes, so a leftover would fail the
  // content check.
  WriteBytes(dir.File("old"), {9, 9});
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  const std::string sock_path = dir.File("sock");
  // Strictly less, because copy() adds no terminator: the zero that ends the path comes from the
  // sa{} initialiser.
  ASSERT_LT(sock_path.size(), sizeof sa.sun_path);
  sock_path.copy(sa.sun_path, sock_path.size());
  // Binding is what creates the socket node in the directory.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  auto resolve = [&](std::string t) {
    if (t == "NEW") return dir.File("new");
    if (t == "OLD") return dir.File("old");
    if (t == "FIFO") return dir.File("fifo");
    if (t == "SOCKET") return sock_path;
    return t;
  };
  std::string target = c.target, path;
  // Searching back from position 0 makes this a prefix test; substr(5) then drops "LINK:".
  if (target.rfind("LINK:", 0) == 0) {
    path = dir.File("link");
    ASSERT_EQ(symlink(resolve(target.substr(5)).c_str(), path.c_str()), 0);
  } else {
    path = resolve(target);
  }
  EXPECT_EQ(WriteFileAtomic(path, bytes), c.result);
  EXPECT_EQ(TypeOf(path), c.type_after);
  if (c.result == 0 && c.type_after == S_IFREG) {
    EXPECT_EQ(ReadBytes(path), bytes);
  }
  // The link itself is looked at here: a save that renamed its new file over the link would leave
  // S_IFREG.
  if (target == "LINK:OLD") {
    EXPECT_EQ(TypeOf(path, false), mode_t(S_IFLNK));
  }
  ::close(sock);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveTarget, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<TargetCase>& i) { return i.param.name; });

TEST(SaveTarget, AFifoWithAReaderGetsTheBytes) {
  TempDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Without O_NONBLOCK this open would wait for a writer, which comes later on this same thread.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::vector<uint8_t> bytes(3970, 0x5A);
  std::vector<uint8_t> got;
  std::thread drain([&] {
    uint8_t buf[512];
    while (got.size() < bytes.size()) {
      const ssize_t n = ::read(reader, buf, sizeof buf);
      if (n > 0) got.insert(got.end(), buf, buf + n);
      // A read gives 0 both before a writer has opened the FIFO and after it has closed, so 0 ends
      // the loop only once some bytes have come.
      if (n == 0 && !got.empty()) break;
      if (n <= 0) std::this_thread::yield();
    }
  });
  EXPECT_EQ(WriteFileAtomic(fifo, bytes), 0);
  drain.join();
  ::close(reader);
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(TypeOf(fifo), mode_t(S_IFIFO));
}

TEST(SaveTarget, TheBoxNamesTheCause) {
  EXPECT_EQ(CantWriteFileText(ENOSPC, "/d/x.mode"),
            "Errcode=28,Can't write to file:\n/d/x.mode\nNo space left on the disk.");
  EXPECT_EQ(CantWriteFileText(EACCES, "/d/x.mode"),
            "Errcode=13,Can't write to file:\n/d/x.mode\nProbaby it is write protected.");
  EXPECT_EQ(CantWriteFileText(kErrNotRegularFile, "/d/x"),
            "Errcode=-1,Can't write to file:\n/d/x\nIt is not a regular file.");
}

}  // namespace
}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a piece of a test as an ordinary user, so that permission checks mean something
// when the suite runs as root (CI containers): root writes anything, nobody does not.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rb482::testing_support {

// Not root: runs `fn` here. Root: hands `paths` to the user "nobody", runs `fn` in a child
// process that has given up root for that user, and returns what it returned. Nothing when
// the child could not be made or could not drop root.
inline std::optional<std::string> RunUnprivileged(const std::vector<std::string>& paths,
                                                  const std::function<std::string()>& fn) {
  if (::geteuid() != 0) return fn();
  const passwd* pw = ::getpwnam("nobody");
  if (pw == nullptr) return std::nullopt;
  const uid_t uid = pw->pw_uid;
  const gid_t gid = pw->pw_gid;
  for (const std::string& p : paths)
    if (::chown(p.c_str(), uid, gid) != 0) return std::nullopt;
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::close(fds[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 ||
        ::geteuid() == 0)
      ::_exit(2);
    const std::string out = fn();
    size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) ::_exit(3);
      done += size_t(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

}  // namespace rb482::testing_support

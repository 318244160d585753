// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cstring>

#include "ui/app/native_path.h"

namespace rb482 {

namespace {
constexpr int kAnswerWaitMs = 1000;
constexpr char kRaiseRequest[] = "raise\n";

// A folder only this user can enter: ours, and no access for group or others.
bool IsPrivateFolder(const QString& dir) {
  struct stat st;
  return ::lstat(QFile::encodeName(dir).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The user's runtime folder (XDG_RUNTIME_DIR, mode 0700). Without one, a folder of our own
// under the temporary folder, created 0700; a name someone else holds there is not used.
QString PrivateRuntimeFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty() && IsPrivateFolder(runtime)) return runtime;
  const QString own = QDir::tempPath() + QStringLiteral("/rb482-%1").arg(uint(::getuid()));
  ::mkdir(QFile::encodeName(own).constData(), 0700);
  return IsPrivateFolder(own) ? own : QString();
}

constexpr char kOpenPrefix[] = "open ";
// A request longer than this is not from a start of ours: the connection is dropped.
constexpr qsizetype kMaxRequestBytes = 1 << 20;

// The complete lines of a request, as they arrive in pieces: raise, then the paths to open.
// False when the request has grown past what a start of ours sends.
bool HandleRequestBytes(SingleInstance& self, const QByteArray& bytes, QByteArray& pending) {
  pending += bytes;
  if (pending.size() > kMaxRequestBytes) {
    pending.clear();
    return false;
  }
  QStringList paths;
  qsizetype end;
  while ((end = pending.indexOf('\n')) >= 0) {
    const QByteArray line = pending.left(end);
    pending.remove(0, end + 1);
    if (line + '\n' == kRaiseRequest) {
      Q_EMIT self.raiseRequested();
    } else if (line.startsWith(kOpenPrefix)) {
      const QString path = PathFromNative(
          QByteArray::fromPercentEncoding(line.mid(qsizetype(sizeof(kOpenPrefix)) - 1)));
      if (QFileInfo(path).isAbsolute()) paths << path;
    }
  }
  if (!paths.isEmpty()) Q_EMIT self.openRequested(paths);
  return true;
}

// The address of the socket at `path`; false when the path is too long for one.
bool SocketAddress(const QByteArray& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.isEmpty() || size_t(path.size()) >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
  return true;
}

// Sends `request` to the running instance's socket, each step within `wait_ms`; false when
// nobody listens there or it does not take the request in time.
bool SendRequest(const QByteArray& socket_path, const QByteArray& request, int wait_ms) {
  sockaddr_un addr;
  if (!SocketAddress(socket_path, addr)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Both a connection to a full queue and a send to a full socket wait at most this long.
  const timeval limit{wait_ms / 1000, (wait_ms % 1000) * 1000};
  bool ok = ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0 &&
            ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  qsizetype sent = 0;
  while (ok && sent < request.size()) {
    const ssize_t n =
        ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
    } else if (n < 0 && errno != EINTR) {
      ok = false;
    }
  }
  ::close(fd);
  return ok;
}
}  // namespace

SingleInstance::SingleInstance(const QString& key, const QString& folder) {
  QString safe = key;
  safe.replace(QLatin1Char(' '), QLatin1Char('_'));
  const QString base = QStringLiteral("%1-%2").arg(safe).arg(uint(getuid()));
  // The lock and the socket live side by side in a folder nobody else can write, so no
  // other user can take the name and keep the editor from starting.
  const QString dir = folder.isEmpty() ? PrivateRuntimeFolder() : folder;
  lock_path_ = dir + QLatin1Char('/') + base + QStringLiteral(".lock");
  name_ = dir + QLatin1Char('/') + base + QStringLiteral(".socket");
  usable_ = !dir.isEmpty();
}

SingleInstance::~SingleInstance() {
  // The connections still open, then the socket: nobody may connect to an instance that is
  // gone, so it goes while the lock is still held.
  for (QSocketNotifier* n : findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly)) {
    n->setEnabled(false);
    ::close(int(n->socket()));
  }
  if (listen_fd_ >= 0) ::unlink(QFile::encodeName(name_).constData());
  if (lock_fd_ >= 0) {
    // Removed while still held, so that no later start can lock the file being removed.
    ::unlink(QFile::encodeName(lock_path_).constData());
    ::close(lock_fd_);
  }
}

SingleInstance::Result SingleInstance::Acquire(const QStringList& files) {
  if (!usable_) return Result::kFailed;
  // A lock held on an open file: the system lets it go when the process ends, however it
  // ends, so it is never stale, and taking it writes nothing that has to wait for the disk.
  // The running instance removes the file when it ends; a start that locked a file removed
  // meanwhile tries again on the new one.
  const QByteArray path = QFile::encodeName(lock_path_);
  int err = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    lock_fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd_ < 0) return Result::kFailed;
    err = ::flock(lock_fd_, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    struct stat held {};
    struct stat named {};
    if (err != 0 || (::fstat(lock_fd_, &held) == 0 && ::stat(path.constData(), &named) == 0 &&
                     held.st_ino == named.st_ino && held.st_dev == named.st_dev)) {
      break;
    }
    ::close(lock_fd_);
    lock_fd_ = -1;
    err = EAGAIN;
  }
  if (lock_fd_ < 0) return Result::kFailed;
  if (err != 0) {
    ::close(lock_fd_);
    lock_fd_ = -1;
    if (err != EWOULDBLOCK) return Result::kFailed;
    QByteArray request = kRaiseRequest;
    for (const QString& f : files) {
      request +=
          kOpenPrefix + NativeFromPath(QFileInfo(f).absoluteFilePath()).toPercentEncoding() + '\n';
    }
    return SendRequest(QFile::encodeName(name_), request, kAnswerWaitMs) ? Result::kRaisedOther
                                                                         : Result::kNoWindow;
  }
  // The socket later starts connect to. It lives in a folder only this user can enter; a
  // socket left there by a crashed instance is ours to clear, since we hold the lock.
  sockaddr_un addr;
  const QByteArray socket_path = QFile::encodeName(name_);
  if (!SocketAddress(socket_path, addr)) return Result::kFailed;
  listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_fd_ < 0) return Result::kFailed;
  ::unlink(socket_path.constData());
  if (::bind(listen_fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      ::chmod(socket_path.constData(), 0600) != 0 || ::listen(listen_fd_, 16) != 0) {
    ::close(listen_fd_);
    listen_fd_ = -1;
    return Result::kFailed;
  }
  auto* incoming = new QSocketNotifier(listen_fd_, QSocketNotifier::Read, this);
  connect(incoming, &QSocketNotifier::activated, this, [this] {
    int fd;
    while ((fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0) {
      // Each connection is read as it comes until its start closes it.
      auto* readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
      connect(readable, &QSocketNotifier::activated, this,
              [this, fd, readable, pending = std::make_shared<QByteArray>()] {
                // What the request asks for may open a box with an event loop of its own:
                // no second read of this connection meanwhile.
                readable->setEnabled(false);
                char buf[4096];
                ssize_t n = 0;
                bool keep = true;
                while (keep && (n = ::read(fd, buf, sizeof buf)) != 0) {
                  if (n < 0) {
                    if (errno == EINTR) continue;
                    keep = errno == EAGAIN;
                    break;
                  }
                  keep = HandleRequestBytes(*this, QByteArray(buf, qsizetype(n)), *pending);
                }
                if (keep && n != 0) {
                  readable->setEnabled(true);
                  return;
                }
                // The end of the request, or one too long to be ours: the connection goes
                // (and is no longer the instance's to close when it ends).
                readable->setParent(nullptr);
                readable->deleteLater();
                ::close(fd);
              });
    }
  });
  return Result::kFirst;
}

}  // namespace rb482

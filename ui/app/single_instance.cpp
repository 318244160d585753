// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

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
void HandleRequestBytes(SingleInstance& self, QLocalSocket& sock, QByteArray& pending) {
  pending += sock.readAll();
  if (pending.size() > kMaxRequestBytes) {
    pending.clear();
    sock.abort();
    return;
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
  if (server_) server_->close();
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
    QLocalSocket sock;
    sock.connectToServer(name_);
    if (!sock.waitForConnected(kAnswerWaitMs)) return Result::kNoWindow;
    QByteArray request = kRaiseRequest;
    for (const QString& f : files) {
      request +=
          kOpenPrefix + NativeFromPath(QFileInfo(f).absoluteFilePath()).toPercentEncoding() + '\n';
    }
    sock.write(request);
    while (sock.bytesToWrite() > 0 && sock.waitForBytesWritten(kAnswerWaitMs)) {
    }
    sock.disconnectFromServer();
    return Result::kRaisedOther;
  }
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // A server left behind by a crashed instance: we hold the lock, so it is ours to clear.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return Result::kFailed;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      connect(s, &QLocalSocket::readyRead, this,
              [this, s, pending = std::make_shared<QByteArray>()] {
                HandleRequestBytes(*this, *s, *pending);
              });
    }
  });
  return Result::kFirst;
}

}  // namespace rb482

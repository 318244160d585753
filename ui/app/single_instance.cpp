#include "ui/app/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

namespace rb482 {

namespace {
constexpr int kAnswerWaitMs = 1000;
constexpr char kRaiseRequest[] = "raise\n";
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
      const QString path = QString::fromUtf8(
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
  name_ = QStringLiteral("%1-%2").arg(safe).arg(uint(getuid()));
  QString dir = folder;
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  lock_path_ = dir + QLatin1Char('/') + name_ + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

SingleInstance::Result SingleInstance::Acquire(const QStringList& files) {
  lock_ = std::make_unique<QLockFile>(lock_path_);
  // Only a lock whose process has died is stale; age alone never is.
  lock_->setStaleLockTime(0);
  if (!lock_->tryLock(0)) {
    if (lock_->error() != QLockFile::LockFailedError) return Result::kFailed;
    QLocalSocket sock;
    sock.connectToServer(name_);
    if (!sock.waitForConnected(kAnswerWaitMs)) return Result::kNoWindow;
    QByteArray request = kRaiseRequest;
    for (const QString& f : files) {
      request += kOpenPrefix + QFileInfo(f).absoluteFilePath().toUtf8().toPercentEncoding() + '\n';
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

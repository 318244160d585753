// Only one editor runs per user: a lock file plus a local server socket, named after the
// application key and the user id, in the user's private runtime folder. A second start asks the
// first to raise its window.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace rb482 {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Result {
    kFirst,        // this is the only instance; raiseRequested() fires on later starts
    kRaisedOther,  // another instance runs and was asked to come to the front
    kNoWindow,     // another instance holds the lock but does not answer
    kFailed,       // the lock could not be created
  };

  // `folder` holds the lock file and the socket: the user's runtime folder unless given
  // (tests).
  explicit SingleInstance(const QString& key, const QString& folder = QString());
  ~SingleInstance() override;

  Result Acquire();
  // The socket's full path.
  QString ServerName() const { return name_; }

 Q_SIGNALS:
  void raiseRequested();

 private:
  QString name_;
  QString lock_path_;
  bool usable_ = true;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
};

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
// Only one editor runs per user: a locked file plus a local server socket, named after the
// application key and the user id, in the user's private runtime folder. A second start asks the
// first to raise its window and hands it the files it was given (one line each: "raise", then "open
// <percent-encoded absolute path>").
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace rb482 {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Result {
    kFirst,        // this is the only instance; raiseRequested() fires on later starts
    kRaisedOther,  // another instance runs and was asked to come to the front (and to
                   // open `files`)
    kNoWindow,     // another instance holds the lock but does not answer
    kFailed,       // the lock could not be created
  };

  // `folder` holds the lock file and the socket: the user's runtime folder unless given
  // (tests).
  explicit SingleInstance(const QString& key, const QString& folder = QString());
  ~SingleInstance() override;

  // `files` go to the running instance when there is one; relative paths are made absolute
  // against this process's working folder.
  Result Acquire(const QStringList& files = {});
  // The socket's full path.
  QString ServerName() const { return name_; }

 Q_SIGNALS:
  void raiseRequested();
  // Absolute paths a later start was given, in its order; after raiseRequested().
  void openRequested(const QStringList& paths);

 private:
  QString name_;
  QString lock_path_;
  bool usable_ = true;
  int lock_fd_ = -1;    // open and locked while this is the running instance
  int listen_fd_ = -1;  // the socket later starts connect to, while this is the running one
};

}  // namespace rb482

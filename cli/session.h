// SPDX-License-Identifier: GPL-3.0-or-later
// A processor session for the verbs that talk to one: device, view, workers and link.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "cli/cli.h"
#include "core/link/senders.h"
#include "core/link/sync.h"

namespace rb482::cli {

// How long a read-back may take: the progress dialog's limit.
inline constexpr std::chrono::milliseconds kReadBackLimit{30000};

// The command line has no window: typing the command was the confirmation, so questions
// are answered Yes; message boxes go to stderr; the verbs print their own results instead
// of popups.
class CliView : public ViewSink {
 public:
  void Post(int msg, intptr_t w, intptr_t l) override { Note(msg, w, l); }
  void Send(int msg, intptr_t w, intptr_t l) override { Note(msg, w, l); }
  BoxAnswer Box(const std::string& text, const std::string& caption, BoxButtons buttons,
                BoxIcon icon) override;
  void ShowInfo(const std::string&, int) override {}

  // Forgets an earlier read-back, before starting the operation that leads to the next.
  void ExpectReadBack();
  enum class ReadBackEnd { kEnded, kLinkLost, kTimedOut };
  // Waits for the end of a read-back (1002 with wParam 0), the link being lost or refused
  // first, or the time limit.
  ReadBackEnd WaitForReadBack(std::chrono::milliseconds limit = kReadBackLimit);
  bool BoxShown() const;

 private:
  void Note(int msg, intptr_t w, intptr_t l);

  mutable std::mutex mu_;
  std::condition_variable cv_;
  bool read_back_done_ = false;
  bool link_lost_ = false;
  bool box_shown_ = false;
};

// What one connection owns: device, view, workers and link. The link closes (with the
// disconnect notice) before the workers are joined, so that nothing waits on a processor
// that is gone.
struct Connection {
  Connection();
  ~Connection() { Close(); }
  void Close();

  Device dev;
  CliView view;
  SyncWorkers workers{dev};
  std::unique_ptr<Link> link;
  bool read_back = false;  // the mirror holds the processor's state
  bool command_set_checked = false;
};

// A verb's view of a processor: its own connection, or, inside `batch`, the one the batch
// shares (opened by the first verb that needs it, read back once, closed by the batch).
struct Session {
  Session() : Session(Options{}) {}
  explicit Session(const Options& opt);
  ~Session() { Close(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  // Ends an own connection; a shared one stays for the next verb of the batch.
  void Close();

  // Opens the link the options name; the error goes to stderr.
  bool Open(const Options& opt);
  // Open for a verb that writes without a read-back first: the processor's command set is
  // asked for (once per connection) and another one is refused before anything is written,
  // as the read-back refuses it. False, with the reason on stderr, also when it did not answer.
  bool OpenForWrite(const Options& opt);
  // The read-back the program runs after connecting. False, with the reason on stderr, when
  // the link goes away, the processor speaks another command set or does not answer, or
  // some part of the read did not arrive (the message names what was lost).
  bool ReadBack();
  // After a read-back that something else started (a mode load): the same verdict.
  bool ReadBackComplete(CliView::ReadBackEnd end);

  // Where the answers stood before a verb's commands; TookIt then tells whether every one
  // of them was answered, saying "no answer from the processor" when one was not. A dry
  // run has nobody to answer and always passes.
  void MarkSends();
  bool TookIt();
  AnswerMark sends;
  bool dry_run = false;
  bool OpenAndReadBack(const Options& opt) { return Open(opt) && ReadBack(); }

 private:
  std::unique_ptr<Connection> own_;
  Connection& c_;

 public:
  Device& dev;
  CliView& view;
  SyncWorkers& workers;
  std::unique_ptr<Link>& link;
};

// False, with a message, for --dry-run: the verb has to read from a processor.
bool RequireProcessor(const Options& opt, const char* verb);

}  // namespace rb482::cli

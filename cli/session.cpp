// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/session.h"

#include <cstdio>

#include "cli/errors.h"
#include "core/link/commands.h"
#include "core/model/texts.h"
#include "core/plugs/zwave.h"

namespace rb482::cli {

// Runs a processor session without a window. A Connection points its device at its CliView, so
// messages for the view end in Note, which sets flags under mu_ and wakes WaitForReadBack.
// Session::ReadBack clears the old flag, starts the workers and waits; ReadBackComplete turns the
// way the wait ended and the parts that arrived into one verdict. Open has to succeed before a
// read-back or a write. The flags read_back and command_set_checked live in the Connection, so
// verbs that share one skip work already done.
BoxAnswer CliView::Box(const std::string& text, const std::string&, BoxButtons buttons, BoxIcon) {
  if (buttons != BoxButtons::kOk) return BoxAnswer::kYes;
  std::fprintf(stderr, "rb482ctl: %s\n", OneLineError(text).c_str());
  {
    std::lock_guard lk(mu_);
    box_shown_ = true;
  }
  cv_.notify_all();
  return BoxAnswer::kOk;
}

// Has to run before the read-back starts: clearing the flag later could wipe out an end already
// reported, and the wait would run to its limit. link_lost_ is left as it is.
void CliView::ExpectReadBack() {
  std::lock_guard lk(mu_);
  read_back_done_ = false;
}

CliView::ReadBackEnd CliView::WaitForReadBack(std::chrono::milliseconds limit) {
  std::unique_lock lk(mu_);
  // The condition is tested before sleeping, so an end that came between the start and this call
  // is not missed.
  if (!cv_.wait_for(lk, limit, [&] { return read_back_done_ || link_lost_; }))
    return ReadBackEnd::kTimedOut;
  // A finished read-back wins over a lost link; ReadBackComplete still looks at dev.link.connected
  // afterwards.
  return read_back_done_ ? ReadBackEnd::kEnded : ReadBackEnd::kLinkLost;
}

bool CliView::BoxShown() const {
  std::lock_guard lk(mu_);
  return box_shown_;
}

void CliView::Note(int msg, intptr_t w, intptr_t) {
  {
    std::lock_guard lk(mu_);
    if (msg == kMsgSyncDone && w == 0) read_back_done_ = true;
    if (msg == kMsgNetSilence) {
      link_lost_ = true;
      std::fprintf(stderr, "rb482ctl: the processor stopped answering; disconnected\n");
    }
    if (msg == kMsgPeerBusy) {
      link_lost_ = true;
      std::fprintf(stderr, "rb482ctl: the processor is busy with another host\n");
    }
  }
  cv_.notify_all();
}

Connection::Connection() {
  dev.view = &view;
  dev.language = kEnglish;
}

// Both the Session and the Connection destructor lead here, so the steps must bear being repeated.
// The hooks are removed after the workers have stopped.
void Connection::Close() {
  if (link) link->Close();
  link.reset();
  workers.Stop();
  UninstallReadBackHook(dev);
  UninstallZWaveHook(dev);
  read_back = false;
  command_set_checked = false;
}

// The members are initialised in the order of the class, not of this list: own_ and c_ must stay
// declared ahead of the references taken through c_.
Session::Session(const Options& opt)
    : own_(opt.shared == nullptr ? std::make_unique<Connection>() : nullptr),
      c_(opt.shared == nullptr ? *own_ : *opt.shared),
      dev(c_.dev),
      view(c_.view),
      workers(c_.workers),
      link(c_.link) {}

void Session::Close() {
  if (own_) own_->Close();
}

// A live link is reused, and a link that has dropped is an error rather than a reason to
// reconnect. dry_run is stored before the first return because TookIt depends on it.
bool Session::Open(const Options& opt) {
  dry_run = opt.dry_run;
  if (c_.link && dev.link.connected) return true;
  if (c_.link) {
    std::fprintf(stderr, "rb482ctl: the processor went away\n");
    return false;
  }
  // The hooks go in before the link opens, so they are in place for whatever the connection
  // brings.
  InstallReadBackHook(dev, workers);
  InstallZWaveHook(dev);
  std::string error;
  link = OpenLink(opt, dev, error);
  if (!link) std::fprintf(stderr, "rb482ctl: %s\n", error.c_str());
  return link != nullptr;
}

namespace {

// When the processor speaks another command set: one English line.
void SayOtherCommandSet(const std::string& model, int version) {
  std::fprintf(stderr, "rb482ctl: %s\n", CommandSetMismatchText(model, version).c_str());
}

}  // namespace

bool Session::OpenForWrite(const Options& opt) {
  if (!Open(opt)) return false;
  // A completed read-back has checked the same version, so either flag spares the query.
  if (opt.dry_run || c_.command_set_checked || c_.read_back) return true;
  {
    std::lock_guard lk(dev.model_mutex);
    // Emptied first, so that finding kCmdVersion below means it arrived after this point and is
    // not left from an earlier exchange.
    dev.read.Clear();
  }
  // Taken before the two queries, so that their answers count from here.
  const AnswerMark mark = MarkAnswers(dev);
  SendCommand(dev, {+Cmd::kQueryModel, -1});
  SendCommand(dev, {+Cmd::kQueryCmdVersion, -1});
  const bool answered = AwaitAnswers(dev, mark);
  int version;
  std::string model;
  bool got;
  {
    std::lock_guard lk(dev.model_mutex);
    version = dev.identity.CommandSetVersion();
    model = dev.identity.ModelName();
    got = dev.read.Has(ReadItem::kCmdVersion);
  }
  if (!answered || !got) {
    std::fprintf(stderr, "rb482ctl: no answer from the processor\n");
    return false;
  }
  if (version != kAcceptedCommandSet) {
    SayOtherCommandSet(model, version);
    return false;
  }
  c_.command_set_checked = true;
  return true;
}

bool Session::ReadBack() {
  // Inside a batch the mirror follows every write: one read-back serves every verb.
  if (c_.read_back && dev.link.connected && dev.link.synchronised) return true;
  // Dropped before the attempt, so a failed read-back leaves it false and the next verb reads
  // again.
  c_.read_back = false;
  view.ExpectReadBack();
  workers.StartReadBack();
  return ReadBackComplete(view.WaitForReadBack());
}

bool Session::ReadBackComplete(CliView::ReadBackEnd end) {
  // Joined only after a reported end; after a time-out or a lost link a worker may still be busy,
  // and the join would wait for it.
  if (end == CliView::ReadBackEnd::kEnded) workers.Join();
  int version;
  std::string model;
  ReadRecord got;
  {
    std::lock_guard lk(dev.model_mutex);
    version = dev.identity.CommandSetVersion();
    model = dev.identity.ModelName();
    got = dev.read;
  }
  if (end == CliView::ReadBackEnd::kTimedOut) {
    std::fprintf(stderr, "rb482ctl: the read-back did not finish within %lld s\n",
                 static_cast<long long>(kReadBackLimit.count() / 1000));
    return false;
  }
  if (end == CliView::ReadBackEnd::kLinkLost || !dev.link.connected) {
    std::fprintf(stderr, "rb482ctl: the processor went away during the read-back\n");
    return false;
  }
  // A peer that sends nothing useful (garbage, heartbeats only) never says which command
  // set it speaks: that is no answer, not another version.
  if (!got.Has(ReadItem::kCmdVersion)) {
    std::fprintf(stderr, "rb482ctl: no answer from the processor\n");
    return false;
  }
  if (version != kAcceptedCommandSet) {
    SayOtherCommandSet(model, version);
    return false;
  }
  if (!got.Complete() || !dev.link.synchronised) {
    std::fprintf(stderr, "rb482ctl: the read is incomplete, %d part%s did not arrive: %s\n",
                 got.Missing(), got.Missing() == 1 ? "" : "s", got.Describe().c_str());
    return false;
  }
  c_.read_back = true;
  return true;
}

void Session::MarkSends() { sends = MarkAnswers(dev); }

bool Session::TookIt() {
  if (dry_run) return true;
  if (AwaitAnswers(dev, sends)) return true;
  std::fprintf(stderr, "rb482ctl: no answer from the processor\n");
  return false;
}

// In a batch check false does not mean a refusal: the caller has to look at reached_processor to
// tell the two apart.
bool RequireProcessor(const Options& opt, const char* verb) {
  if (!opt.dry_run) return true;
  if (opt.reached_processor != nullptr) {
    // Checking a batch: the arguments were good up to here, and nothing is read.
    *opt.reached_processor = true;
    return false;
  }
  std::fprintf(stderr, "rb482ctl: %s reads from the processor: use --host ADDR or --usb\n", verb);
  return false;
}

}  // namespace rb482::cli

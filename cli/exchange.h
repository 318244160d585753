// SPDX-License-Identifier: GPL-3.0-or-later
// Commands a verb sends on its own, each checked against the processor's answer, and the
// small queries that spare a verb the full read.
#pragma once

#include "cli/session.h"

namespace rb482::cli {

// While it lives, the verb's commands go straight to the processor in stop-and-wait
// (never into the network write queue), so the answer to each one can be checked.
class DirectSends {
 public:
  explicit DirectSends(Device& dev) : dev_(dev) { dev_.link.synchronised = false; }
  ~DirectSends() { dev_.link.synchronised = true; }
  DirectSends(const DirectSends&) = delete;
  DirectSends& operator=(const DirectSends&) = delete;

 private:
  Device& dev_;
};

// Waits for the answer to the last command sent. False, with "no answer from the
// processor" on stderr, when none came or the link went away; false too when the processor
// answered with an error (its text is already on stderr). Always true for --dry-run.
bool Answered(Session& s, const Options& opt);

// Whether every command sent since `mark` was answered, as Answered says it.
bool AnsweredSince(Session& s, const Options& opt, const AnswerMark& mark);

// Sends one query command and waits for its answer.
bool Query(Session& s, const Options& opt, uint8_t cmd);

// Model, versions and the identity extra bytes (four queries).
bool QueryIdentity(Session& s, const Options& opt);

}  // namespace rb482::cli

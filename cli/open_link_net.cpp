// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/open_link_net.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/link/net_transport.h"
#include "core/model/texts.h"

namespace rb482::cli {
namespace {

// The program's time constants, unless RB482_ANSWER_TIMEOUT_MS shortens how long a command
// waits for its answer (the tests of lost answers set it).
NetTiming Timing() {
  NetTiming t;
  if (const char* v = std::getenv("RB482_ANSWER_TIMEOUT_MS")) {
    // Text without a leading number gives 0, which the range test below rejects, so a bad setting
    // leaves the default timing in place.
    const long ms = std::strtol(v, nullptr, 10);
    if (ms >= 20 && ms <= 2000) {
      t.ack_timeout = std::chrono::milliseconds(ms);
      // The writer counts steps instead of time, so its limit is derived from the same figure:
      // with a step of 10 ms, 200 ms would give 20 steps.
      t.writer_max_steps = int(ms / t.writer_step.count());
    }
  }
  return t;
}

class NetLink : public Link {
 public:
  explicit NetLink(Device& dev) : dev_(dev), net_(dev, Timing()) {}
  ~NetLink() override { Close(); }

  NetConnectResult Connect(const std::string& host, int port) {
    dev_.link.network_mode = true;
    // The device points at the transport before the connection is tried. If the attempt fails,
    // Detach undoes this, since the transport is destroyed with the link.
    dev_.link.transport = &net_;
    const NetConnectResult r = net_.NetConnect(host, uint16_t(port));
    if (!r.Connected()) Detach();
    return r;
  }

  void Close() override {
    // Only the link that the device still points at may disconnect. After a failed Connect or an
    // earlier Close the pointer differs, so the destructor sends no second notice.
    if (dev_.link.transport.load() != &net_) return;
    net_.NetDisconnect(true);
    Detach();
  }

 private:
  void Detach() {
    dev_.link.transport = nullptr;
    dev_.link.network_mode = false;
  }
  Device& dev_;
  NetTransport net_;
};

}  // namespace

// On each failure the link is destroyed on return, already detached, and the caller gets only the
// message.
std::unique_ptr<Link> OpenNetLink(const Options& opt, Device& dev, std::string& error) {
  auto link = std::make_unique<NetLink>(dev);
  const NetConnectResult r = link->Connect(opt.host, opt.port);
  switch (r.outcome) {
    case NetConnectOutcome::kConnected:
      return link;
    case NetConnectOutcome::kNoSocket:
      error = Format("cannot create a socket: %s", std::strerror(r.error));
      break;
    case NetConnectOutcome::kLookupFailed:
      // A timeout gets its own text, because a silent name service is a different problem from a
      // host name that does not exist.
      error = r.error == ETIMEDOUT
                  ? Format("cannot look up %s: no answer from the name service within 3 s",
                           opt.host.c_str())
                  : Format("cannot look up %s: unknown host", opt.host.c_str());
      break;
    case NetConnectOutcome::kConnectFailed:
      error =
          r.error == ETIMEDOUT
              ? Format("cannot connect to %s:%d: no answer within 3 s", opt.host.c_str(), opt.port)
              : Format("cannot connect to %s:%d: %s (error %d)", opt.host.c_str(), opt.port,
                       std::strerror(r.error), r.error);
      break;
  }
  return nullptr;
}

}  // namespace rb482::cli

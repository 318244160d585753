// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "cli/cli.h"
#include "cli/open_link_net.h"
#include "cli/open_link_usb.h"
#include "core/link/recording_transport.h"

namespace rb482::cli {
namespace {

// --dry-run: a USB-shaped link that prints every payload instead of sending it.
class DryRunLink : public Link {
 public:
  explicit DryRunLink(Device& dev) : dev_(dev) {
    transport_.SetOnSend([](const SentBytes& s) {
      std::printf("%s\n", HexBytes(s.bytes).c_str());
      std::fflush(stdout);
    });
    // The device is set up as if a link were open, so the sending code runs unchanged and its
    // payloads end in the callback above.
    dev_.link.network_mode = false;
    dev_.link.transport = &transport_;
    dev_.link.connected = true;
  }
  ~DryRunLink() override { Close(); }
  // Clears the pointer before transport_ is destroyed, so the device never keeps a dangling
  // transport. Repeating it does no harm.
  void Close() override {
    dev_.link.connected = false;
    dev_.link.transport = nullptr;
  }

 private:
  Device& dev_;
  RecordingTransport transport_;
};

}  // namespace

// The first match wins: --dry-run beats --host, and --host beats --usb. A null result comes with a
// message in error.
std::unique_ptr<Link> OpenLink(const Options& opt, Device& dev, std::string& error) {
  if (opt.dry_run) return std::make_unique<DryRunLink>(dev);
  if (!opt.host.empty()) return OpenNetLink(opt, dev, error);
  if (opt.usb) return OpenUsbLink(opt, dev, error);
  error = "no processor given: use --dry-run, --host ADDR or --usb";
  return nullptr;
}

}  // namespace rb482::cli

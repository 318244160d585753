#include <cstdio>

#include "cli/cli.h"
#include "link/recording_transport.h"
#if __has_include("cli/open_link_net.h")
#include "cli/open_link_net.h"
#define RB482_HAVE_NET_LINK 1
#endif
#if __has_include("cli/open_link_usb.h")
#include "cli/open_link_usb.h"
#define RB482_HAVE_USB_LINK 1
#endif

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
    dev_.link.network_mode = false;
    dev_.link.transport = &transport_;
    dev_.link.connected = true;
  }
  ~DryRunLink() override { Close(); }
  void Close() override {
    dev_.link.connected = false;
    dev_.link.transport = nullptr;
  }

 private:
  Device& dev_;
  RecordingTransport transport_;
};

}  // namespace

std::unique_ptr<Link> OpenLink(const Options& opt, Device& dev, std::string& error) {
  if (opt.dry_run) return std::make_unique<DryRunLink>(dev);
  if (!opt.host.empty()) {
#ifdef RB482_HAVE_NET_LINK
    return OpenNetLink(opt, dev, error);
#else
    error = "the network link is not available in this build";
    return nullptr;
#endif
  }
  if (opt.usb) {
#ifdef RB482_HAVE_USB_LINK
    return OpenUsbLink(opt, dev, error);
#else
    error = "the USB link is not available in this build";
    return nullptr;
#endif
  }
  error = "no processor given: use --dry-run, --host ADDR or --usb";
  return nullptr;
}

}  // namespace rb482::cli

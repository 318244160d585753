#include "cli/open_link_net.h"

#include <cerrno>
#include <cstring>

#include "core/link/net_transport.h"
#include "core/model/texts.h"

namespace rb482::cli {
namespace {

class NetLink : public Link {
 public:
  explicit NetLink(Device& dev) : dev_(dev), net_(dev) {}
  ~NetLink() override { Close(); }

  int Connect(const std::string& host, int port) {
    dev_.link.network_mode = true;
    dev_.link.transport = &net_;
    const int r = net_.NetConnect(host, uint16_t(port));
    if (r != 1) Detach();
    return r;
  }

  void Close() override {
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

std::unique_ptr<Link> OpenNetLink(const Options& opt, Device& dev, std::string& error) {
  auto link = std::make_unique<NetLink>(dev);
  const int r = link->Connect(opt.host, opt.port);
  if (r == 1) return link;
  if (r == 0) {
    error = "cannot create a socket";
  } else if (r == EADDRNOTAVAIL) {
    error = Format("cannot connect to %s:%d: unknown host or address", opt.host.c_str(), opt.port);
  } else {
    error = Format("cannot connect to %s:%d: %s (error %d)", opt.host.c_str(), opt.port,
                   std::strerror(r), r);
  }
  return nullptr;
}

}  // namespace rb482::cli

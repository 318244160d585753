// SPDX-License-Identifier: GPL-3.0-or-later
// The TCP branch of OpenLink: a connection to the processor at --host / --port.
#pragma once

#include <memory>
#include <string>

#include "cli/cli.h"

namespace rb482::cli {

// Connects dev to opt.host:opt.port over TCP. On failure returns nullptr and a message
// naming the address and the socket error. Closing the link sends the disconnect notice.
std::unique_ptr<Link> OpenNetLink(const Options& opt, Device& dev, std::string& error);

}  // namespace rb482::cli

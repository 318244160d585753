// SPDX-License-Identifier: GPL-3.0-or-later
// The USB branch of OpenLink: the processor among the hidraw interfaces (--device picks one
// when several are plugged in).
#pragma once

#include <memory>
#include <string>

#include "cli/cli.h"
#include "core/link/hid_backend.h"

namespace rb482::cli {

// On failure returns nullptr and a plain message. A processor that is present but that the
// system refuses to open (no udev rule yet) gets a message naming the commands that fix it.
std::unique_ptr<Link> OpenUsbLink(const Options& opt, Device& dev, std::string& error);
// What to do when a processor cannot be opened for want of the udev rule, in one line.
std::string UdevRuleFix();
// The same over a given backend, which must outlive the link.
std::unique_ptr<Link> OpenUsbLink(Device& dev, HidBackend& backend, std::string& error);

}  // namespace rb482::cli

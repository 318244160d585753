// SPDX-License-Identifier: GPL-3.0-or-later
// probe: the processors this computer can reach, on USB and at --host, with their model
// and versions; one that cannot be opened says why and how to fix it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/exchange.h"
#include "cli/json.h"
#include "cli/open_link_usb.h"
#include "cli/session.h"
#include "core/link/usb_probe.h"
#include "core/link/usb_transport.h"

namespace rb482::cli {
namespace {

// Tries the processors found on USB, then the one at --host, and reports them as text or JSON.
// RunProbe takes the USB list from FindUsbProcessors: a device that came with an error gets its
// record directly, the others go through Identify, which opens a session and asks for the
// identity. A record carries either an identity or an error, told apart by ok, and both printers
// choose their fields by it. Results reach stdout once at least one record is ok; otherwise the
// reasons are joined into one stderr line and the exit status is kExitFailed.
struct Found {
  std::string where;  // path or address
  bool ok = false;
  std::string model, mcu, dsp, error, fix;
  int command_set = 0;
};

// The early returns leave ok false and put the reason in error, so the caller gets a usable record
// either way. The session is local: its own connection closes on return, before the next processor
// is tried.
Found Identify(const Options& opt, const std::string& where) {
  Found f;
  f.where = where;
  Session s(opt);
  if (!s.Open(opt)) {
    f.error = "cannot be opened";
    return f;
  }
  // Declared after the session, so it is destroyed first, while the device it was given still
  // exists.
  DirectSends direct(s.dev);
  if (!QueryIdentity(s, opt)) {
    f.error = "no answer to the identity queries";
    return f;
  }
  // The lock is the last local made, so it is released before the session's destructor stops the
  // workers.
  std::lock_guard lk(s.dev.model_mutex);
  f.ok = true;
  f.model = s.dev.identity.ModelName();
  f.command_set = s.dev.identity.CommandSetVersion();
  f.mcu = s.dev.identity.McuVersion();
  f.dsp = s.dev.identity.DspVersion();
  return f;
}

std::string FoundJson(const Found& f, const char* key) {
  JsonObject o;
  o.Str(key, f.where).Bool("ok", f.ok);
  if (f.ok) {
    o.Str("model", f.model).Num("command_set", f.command_set).Str("mcu", f.mcu).Str("dsp", f.dsp);
  } else {
    o.Str("error", f.error);
    if (!f.fix.empty()) o.Str("fix", f.fix);
  }
  return o.Text();
}

void PrintFound(const Found& f) {
  if (f.ok)
    std::printf("%s  %s  command set %d  mcu %s  dsp %s\n", f.where.c_str(), f.model.c_str(),
                f.command_set, f.mcu.c_str(), f.dsp.c_str());
  else
    std::printf("%s  %s%s%s\n", f.where.c_str(), f.error.c_str(), f.fix.empty() ? "" : ": ",
                f.fix.c_str());
}

int RunProbe(const Options& opt, std::span<const std::string> args) {
  if (!args.empty()) return UsageError("probe takes no arguments (--host ADDR adds one address)");
  if (opt.dry_run) return UsageError("probe looks for processors: a dry run has none");
  std::vector<Found> usb;
  {
    UdevHidBackend udev;
    for (const UsbProcessor& p : FindUsbProcessors(udev)) {
      if (p.error != 0) {
        Found f;
        f.where = p.path;
        f.error = std::string("cannot be opened (") + std::strerror(p.error) + ")";
        // Permission errors get the udev advice; another errno, such as EBUSY, leaves fix empty.
        if (p.error == EACCES || p.error == EPERM) f.fix = UdevRuleFix();
        usb.push_back(f);
        continue;
      }
      // Narrowed to this one path: with the host cleared, a --host on the command line is left to
      // the network pass below.
      Options o = opt;
      o.host.clear();
      o.usb = true;
      o.device = p.path;
      usb.push_back(Identify(o, p.path));
    }
  }
  std::vector<Found> net;
  if (!opt.host.empty()) {
    Options o = opt;
    o.usb = false;
    o.device.clear();
    net.push_back(Identify(o, opt.host + ":" + std::to_string(opt.port)));
  }
  bool any_ok = false;
  for (const Found& f : usb) any_ok = any_ok || f.ok;
  for (const Found& f : net) any_ok = any_ok || f.ok;
  if (!any_ok) {
    // One line for the failure: what was found and why none of it answered.
    std::string why;
    for (const Found& f : usb)
      why += "; " + f.where + " " + f.error + (f.fix.empty() ? "" : ": " + f.fix);
    for (const Found& f : net) why += "; " + f.where + " " + f.error;
    // Put in front, so an empty USB list is told before the host's error. With no --host either,
    // the line ends "no processor answered; none on USB".
    if (usb.empty()) why = "; none on USB" + why;
    std::fprintf(stderr, "rb482ctl: no processor answered%s\n", why.c_str());
    return kExitFailed;
  }
  if (opt.json) {
    std::vector<std::string> u, n;
    for (const Found& f : usb) u.push_back(FoundJson(f, "path"));
    for (const Found& f : net) n.push_back(FoundJson(f, "address"));
    JsonObject o;
    // This ok means that at least one processor answered; single records may still carry ok false.
    // "usb" is present even when empty, "network" only when a host was given.
    o.Bool("ok", true).Raw("usb", JsonArray(u));
    if (!net.empty()) o.Raw("network", JsonArray(n));
    PrintJson(o);
  } else {
    if (usb.empty()) std::printf("no processor on USB\n");
    for (const Found& f : usb) PrintFound(f);
    for (const Found& f : net) PrintFound(f);
  }
  return kExitOk;
}

constexpr Verb kVerbs[] = {
    {"probe", "probe [--host ADDR]",
     "Lists the processors on USB (path, model, command set, MCU and DSP versions) and,\n"
     "with --host, the one at that address. A processor that cannot be opened says why and,\n"
     "for a missing udev rule, the commands that fix it. Pick one of several with --usb\n"
     "--device PATH. Exit status 0 when at least one processor answered, 1 otherwise.",
     RunProbe},
};

}  // namespace

std::span<const Verb> ProbeVerbs() { return kVerbs; }

}  // namespace rb482::cli

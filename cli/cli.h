// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's shared pieces: global options, the verb table, link opening.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/link/device.h"

namespace rb482::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the operation failed (connection, refused file, ...)
inline constexpr int kExitUsage = 2;   // bad arguments

struct Connection;

struct Options {
  bool dry_run = false;  // nothing connected: every payload is printed in the USB form
  bool usb = false;
  std::string host;  // --host ADDR[:PORT]: TCP link
  int port = 30303;
  bool json = false;               // --json: one JSON object per result
  double timeout_s = 0;            // --timeout SECONDS: the whole command's limit, 0 none
  std::string device;              // --device PATH|SERIAL: which USB processor
  std::string mqtt;                // --mqtt HOST[:PORT]: the broker of the fleet view
  std::string mqtt_user;           // --mqtt-user USER
  std::string mqtt_password_file;  // --mqtt-password-file FILE: the password, its first line
  std::string mqtt_ca_file;        // --mqtt-tls CAFILE: TLS, the broker's certificate chains to it
  // Inside `batch --check` and the check before a batch: set when a verb has checked its
  // arguments and would now talk to the processor (nothing is sent).
  bool* reached_processor = nullptr;
  Connection* shared = nullptr;        // inside `batch`: the connection every verb uses
  std::span<const struct Verb> verbs;  // the verb table (for `batch`)
  bool HasProcessor() const { return dry_run || usb || !host.empty(); }
};

// A verb: `run` gets the arguments after the verb name. `--help` is handled by main.
struct Verb {
  const char* name;
  const char* usage;  // one line, after "rb482ctl "
  const char* help;   // a few lines
  int (*run)(const Options& opt, std::span<const std::string> args);
};

// Each area of the program contributes its verbs; main concatenates these lists.
std::span<const Verb> ModelVerbs();
std::span<const Verb> EqVerbs();
std::span<const Verb> LinkVerbs();
std::span<const Verb> ModeVerbs();
std::span<const Verb> NamedVerbs();   // volume, mute, gate, pitch, source, get, status
std::span<const Verb> DiffVerbs();    // diff
std::span<const Verb> EqTextVerbs();  // eq export, eq import
std::span<const Verb> PlugVerbs();    // plugs list, plug set, scene run, scene show
std::span<const Verb> PushVerbs();    // push
std::span<const Verb> ParamVerbs();   // params, get, set, output
std::span<const Verb> BatchVerbs();   // batch (checks every line first)
std::span<const Verb> ProbeVerbs();   // probe
std::span<const Verb> BackupVerbs();  // backup, restore
std::span<const Verb> FleetVerbs();   // fleet, fleet diff (over MQTT)

// One-line error on stderr; returns kExitUsage.
int UsageError(const std::string& message);
// Parses a whole decimal or 0x-prefixed integer / a whole float; false on junk.
bool ParseInt(const std::string& s, long& out);
bool ParseDouble(const std::string& s, double& out);

// A link for a verb: the dry-run printer, the TCP link (--host) or USB (--usb).
// Holds the transport and the threads; closing sends the disconnect notice.
class Link {
 public:
  virtual ~Link() = default;
  virtual void Close() = 0;
};
// Opens what the options ask for and attaches it to dev. On failure returns nullptr and
// sets `error` to a message for stderr.
std::unique_ptr<Link> OpenLink(const Options& opt, Device& dev, std::string& error);

}  // namespace rb482::cli

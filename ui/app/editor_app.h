// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the editor: the command line, the profile, the language flag, the link, the
// main frame and, with --simulate, the simulated processor on a loopback port.
#pragma once

#include <QIcon>
#include <QSize>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "ui/app/app_context.h"
#include "ui/app/device_links.h"
#include "ui/app/editor_page.h"
#include "ui/app/main_frame.h"
#include "ui/app/message_hub.h"
#include "ui/app/page_table.h"

namespace rb482 {

struct EditorOptions {
  bool help = false;
  bool version = false;
  bool simulate = false;  // ProcessorSim in this process, reached over the network path
  QString screenshot;     // render the main window to this PNG and exit
  int page = 0;           // with --screenshot: the editor page to show (template number)
  int lang = -1;          // with --screenshot: 0 Chinese, 1 English; -1 the stored setting
  bool gallery = false;   // with --screenshot: the sheet of shared controls, not the window
  int sim_cmd_version = kAcceptedCommandSet;  // --sim-cmd-version: what the simulator reports
  QString settings_file;        // --settings FILE: another profile (tests, demonstrations)
  QStringList files;            // mode files to open (the desktop's "Open with")
  std::string connect_address;  // --connect ADDR[:PORT]: the processor on the network
  uint16_t connect_port = 0;
  int dialog = 0;  // with --screenshot: the command (or key row) whose dialog is shot
  // With --screenshot: the window's size (--size WxH, which may be below the minimum to show
  // the page area scrolling), or its minimum (--size min); empty: the default size.
  QSize size;
  bool size_min = false;
};

// The arguments after the program name, each kept to its bytes (see native_path.h): a file
// name that is not UTF-8 still names its file.
QStringList ArgsFromArgv(int argc, char** argv);
// Parses the arguments after the program name. Nothing, with `error` set, on bad input.
std::optional<EditorOptions> ParseEditorArgs(const QStringList& args, QString& error);
QString EditorUsage();

// The names the desktop knows the program by (the application name is the window class of
// the launcher's StartupWMClass, the desktop file name its entry) and the window icon.
// `icon` false leaves the window icon for later (see EditorIcon).
void SetApplicationIdentity(bool icon = true);
// The program's icon at every size it is drawn in.
QIcon EditorIcon();

// Font names the program asks for, mapped onto installed fonts.
void InstallFontSubstitutions();

// Everything the running editor owns, in the order it must be torn down.
class Editor {
 public:
  Editor(const EditorOptions& opt, const PageTable& pages);
  ~Editor();

  // Starts the simulator (when asked), builds the frame and starts timer 1. False with a
  // message when the simulator could not be started.
  bool Start(QString& error);

  MainFrame* Frame() const { return frame_.get(); }
  Device& Dev() { return dev_; }
  AppContext& Context() { return *ctx_; }
  DeviceLinks* Links() { return links_.get(); }
  sim::ProcessorSim* Sim() { return sim_.get(); }
  uint16_t SimPort() const { return server_ ? server_->Port() : 0; }

 private:
  EditorOptions opt_;
  Device dev_;
  std::unique_ptr<AppSettings> settings_;
  LanguageTables lang_;
  MessageHub hub_;
  std::unique_ptr<AppContext> ctx_;
  std::unique_ptr<sim::ProcessorSim> sim_;
  std::unique_ptr<sim::SimTcpServer> server_;
  std::unique_ptr<DeviceLinks> links_;
  std::unique_ptr<MainFrame> frame_;
};

// SIGTERM and SIGINT end the editor through its event loop, as closing the window does
// (the link closes with the disconnect notice), instead of killing it where it stands. The
// handler only writes a byte to a pipe; `on_signal` runs on the UI thread. One at a time;
// the default handlers come back when it is destroyed.
class QuitOnSignals {
 public:
  explicit QuitOnSignals(std::function<void()> on_signal);
  ~QuitOnSignals();
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;
  bool Installed() const { return notifier_ != nullptr; }

 private:
  int fds_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> on_signal_;
};

// The editor's own use: a signal closes the frame's link (with the notice) and quits.
std::unique_ptr<QuitOnSignals> QuitOnSignalsFor(MainFrame& frame);

// --connect: the network connection dialog's connect with the target of the command line.
void ConnectFromCommandLine(MainFrame& frame, const EditorOptions& opt);

// Mode files handed over by the desktop, from the command line or from a later start. They
// are opened with the rules of the recent-file list once the first connection attempt is
// over and while no read-back or write-back runs; one file at a time, in their order.
class ShellDocuments : public QObject {
 public:
  ShellDocuments(MainFrame& frame, Device& dev);
  void Open(const QStringList& paths);
  // The first connection attempt is over (the main view says so on its own).
  void SetReady();
  QStringList Pending() const { return pending_; }

 private:
  void Flush();

  MainFrame& frame_;
  Device& dev_;
  QStringList pending_;
  bool ready_ = false;
  bool flushing_ = false;
};

// Shows the page of a template with the category it belongs to.
void ShowPageForScreenshot(MainFrame& frame, int template_id);
// Renders the frame into a PNG. False when the file could not be written.
bool SaveScreenshot(MainFrame& frame, const QString& path);

// The whole program with the pages of `pages`: returns the exit status.
// `gallery` builds the sheet of shared controls that --gallery shoots (in the language).
using SheetFactory = std::function<QWidget*(int lang)>;
int RunEditor(int argc, char** argv, const PageTable& pages, const SheetFactory& gallery = {});

}  // namespace rb482

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/editor_app.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/link/net_target.h"
#include "core/model/version.h"
#include "core/plugs/plug_model.h"
#include "ui/app/ids.h"
#include "ui/app/native_path.h"
#include "ui/app/single_instance.h"
#include "ui/base/fonts.h"
#include "ui/base/png_picture.h"

// The icon pictures are compiled into the UI library; a resource in a static library is
// registered by hand, from outside any namespace.
static void InitIconResources() { Q_INIT_RESOURCE(rb482_icons); }

namespace rb482 {

namespace {

constexpr int kScreenshotSyncWaitMs = 30000;
constexpr int kScreenshotPlugReadMs = 1500;
// How long a screenshot waits for a window that does not paint (or a dialog that does not
// open) before it takes things as they are.
constexpr int kScreenshotPaintLimitMs = 3000;
constexpr int kScreenshotDialogPollMs = 5;

// Runs `fn` once `w` has been painted after this call: the show, layout and update events
// already queued are handled first, and the picture is the one a user sees.
void AfterNextPaint(QWidget* w, std::function<void()> fn) {
  class Watch : public QObject {
   public:
    Watch(QWidget* w, std::function<void()> fn) : QObject(w), fn_(std::move(fn)) {
      w->installEventFilter(this);
      QTimer::singleShot(kScreenshotPaintLimitMs, this, [this] { Fire(); });
    }
    bool eventFilter(QObject* obj, QEvent* ev) override {
      // The rest of the window (its children, the flush) is painted before the next turn.
      if (obj == parent() && ev->type() == QEvent::Paint && !fired_) {
        QTimer::singleShot(0, this, [this] { Fire(); });
      }
      return false;
    }

   private:
    void Fire() {
      if (fired_) return;
      fired_ = true;
      parent()->removeEventFilter(this);
      const std::function<void()> fn = std::move(fn_);
      deleteLater();
      fn();
    }
    std::function<void()> fn_;
    bool fired_ = false;
  };
  new Watch(w, std::move(fn));
  w->update();
}

// Plugs for the smart plug screenshots: a switch, a lamp and an infrared plug with a scene,
// named in the screenshot's language.
void AddDemoPlugs(sim::ProcessorSim& sim, int lang) {
  struct Demo {
    int node;
    uint32_t type;
    const char* zh;
    const char* en;
  };
  constexpr Demo kDemo[] = {{2, kTypeSwitch, "无名1", "Unnamed1"},
                            {3, kTypeKnob, "台灯", "Lamp"},
                            {4, kTypeSwitch, "电视红外", "TV IR"}};
  for (const Demo& d : kDemo) {
    sim.ZWave().AddNode(d.node);
    const auto rec = EncodeNodeRecord(MakeNodeRecord(d.type, Tx(lang, d.zh, d.en)));
    sim.ZWave().SetMemory(NodeRecordOffset(d.node), rec);
  }
  Scene scene{};
  scene[0] = {2, kValueFull};
  scene[1] = {kStepDelay, 3};
  scene[2] = {3, 50};
  scene[3] = {4, kValueEmitBase};
  const auto bytes = EncodeScene(scene);
  sim.ZWave().SetMemory(SceneOffset(0), bytes);
}

// The write end of the signal pipe; the handler may touch nothing else.
std::atomic<int> g_signal_fd{-1};

void WriteSignalByte(int sig) {
  const int fd = g_signal_fd.load();
  const char c = char(sig);
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(fd, &c, 1);
  }
}

bool ParseIntArg(const QString& s, int& out) {
  bool ok = false;
  out = s.toInt(&ok);
  return ok;
}

// The names --page and --dialog take beside the numbers.
struct ShotName {
  const char* name;
  int number;
  const char* what;
};
constexpr ShotName kPageNames[] = {
    {"music", kTplMusic, "music and microphone"},
    {"effects", kTplEfx, "effects equaliser"},
    {"output", kTplOutput, "output channel"},
    {"delay", kTplDelay, "delay"},
    {"compressor", kTplComp, "compressor"},
    {"location", kTplSurround, "surround and room location"},
    {"record", kTplRecord, "record output"},
};
constexpr ShotName kDialogNames[] = {
    {"network", kCmdConnectIp, "network connection"},
    {"settings", kTplMachineSet, "machine settings (F7)"},
    {"remote", kCmdRemote, "remote learning"},
    {"features", kCmdFeatures, "features"},
    {"input-source", kCmdInputSource, "input source"},
    {"info", kCmdAbout, "device information"},
    {"plugs", kCmdSmartPlug, "smart plugs"},
    {"plug-property", 480, "plug property"},
    {"plug-list", 481, "plug list page"},
    {"scenes", 482, "scene editor page"},
    {"plug-voltage", 484, "plug voltage"},
    {"plug-switch", 485, "plug switch"},
    {"plug-learning", 516, "remote learning through a plug"},
    {"plug-wait", 9002, "plug wait window"},
};

// A number above 0, or one of the names.
template <size_t N>
bool ParseShotTarget(const QString& s, const ShotName (&names)[N], int& out) {
  for (const ShotName& n : names) {
    if (s == QLatin1String(n.name)) {
      out = n.number;
      return true;
    }
  }
  return ParseIntArg(s, out) && out > 0;
}

template <size_t N>
QString ShotNameList(const ShotName (&names)[N]) {
  QString text;
  for (const ShotName& n : names) {
    text += QStringLiteral("                        %1 (%2) %3\n")
                .arg(QLatin1String(n.name), -14)
                .arg(n.number)
                .arg(QLatin1String(n.what));
  }
  return text;
}

}  // namespace

QString EditorUsage() {
  return QStringLiteral(
             "usage: rb482-editor [--simulate | --connect ADDR[:PORT]] [--settings FILE] "
             "[FILE.mode...]\n"
             "       rb482-editor --version\n"
             "       rb482-editor --screenshot FILE [--page N|NAME | --dialog N|NAME]\n"
             "                    [--lang 0|1] [--size WxH|min] [--simulate]\n"
             "       rb482-editor --screenshot FILE --gallery [--lang 0|1]\n"
             "  --simulate          start the simulated processor in this process and connect to "
             "it\n"
             "                      over the network path\n"
             "  --connect ADDR[:PORT] connect to the processor at this IPv4 address (port 30303\n"
             "                      unless given), as the network connection dialog does\n"
             "  --sim-cmd-version V  the command-set version the simulated processor reports (23)\n"
             "  --screenshot FILE   render the main window offscreen to a PNG and exit\n"
             "  --page N|NAME       with --screenshot: show this editor page:\n") +
         ShotNameList(kPageNames) +
         QStringLiteral(
             "  --dialog N|NAME     with --screenshot: shoot this dialog instead of the main "
             "window:\n") +
         ShotNameList(kDialogNames) +
         QStringLiteral(
             "  --lang 0|1          with --screenshot: 0 Chinese, 1 English\n"
             "  --size WxH|min      with --screenshot: the window's size, or its minimum size\n"
             "  --gallery           with --screenshot: every shared control in a few states\n"
             "  --settings FILE     use another profile file\n"
             "  FILE.mode           load a mode file into the connected processor; when an "
             "editor\n"
             "                      runs already, it is handed the file\n");
}

QStringList ArgsFromArgv(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << PathFromNative(QByteArray(argv[i]));
  return args;
}

std::optional<EditorOptions> ParseEditorArgs(const QStringList& args, QString& error) {
  EditorOptions o;
  bool options_end = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (options_end || !a.startsWith(QLatin1Char('-'))) {
      o.files << a;
      continue;
    }
    auto value = [&](QString& out) {
      if (i + 1 >= args.size()) {
        error = QStringLiteral("%1 needs a value").arg(a);
        return false;
      }
      out = args[++i];
      return true;
    };
    QString v;
    if (a == QLatin1String("--")) {
      options_end = true;
    } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      o.help = true;
    } else if (a == QLatin1String("--gallery")) {
      o.gallery = true;
    } else if (a == QLatin1String("--version")) {
      o.version = true;
    } else if (a == QLatin1String("--simulate")) {
      o.simulate = true;
    } else if (a == QLatin1String("--screenshot")) {
      if (!value(o.screenshot)) return std::nullopt;
      if (o.screenshot.isEmpty()) {
        error = QStringLiteral("--screenshot needs a file name");
        return std::nullopt;
      }
    } else if (a == QLatin1String("--settings")) {
      if (!value(o.settings_file)) return std::nullopt;
    } else if (a == QLatin1String("--page")) {
      if (!value(v)) return std::nullopt;
      if (!ParseShotTarget(v, kPageNames, o.page)) {
        error = QStringLiteral("--page: not a page name or template number: %1").arg(v);
        return std::nullopt;
      }
    } else if (a == QLatin1String("--lang")) {
      if (!value(v)) return std::nullopt;
      if (!ParseIntArg(v, o.lang) || (o.lang != 0 && o.lang != 1)) {
        error = QStringLiteral("--lang: 0 (Chinese) or 1 (English), not %1").arg(v);
        return std::nullopt;
      }
    } else if (a == QLatin1String("--connect")) {
      if (!value(v)) return std::nullopt;
      if (!ParseNetTarget(v.toStdString(), o.connect_address, o.connect_port)) {
        error = QStringLiteral("--connect: not an IPv4 address with an optional port 1-65535: %1")
                    .arg(v);
        return std::nullopt;
      }
    } else if (a == QLatin1String("--size")) {
      if (!value(v)) return std::nullopt;
      const QStringList wh = v.split(QLatin1Char('x'));
      int w = 0, h = 0;
      if (v == QLatin1String("min")) {
        o.size_min = true;
      } else if (wh.size() == 2 && ParseIntArg(wh[0], w) && ParseIntArg(wh[1], h) && w >= 200 &&
                 h >= 200 && w <= 10000 && h <= 10000) {
        o.size = QSize(w, h);
      } else {
        error = QStringLiteral("--size: WIDTHxHEIGHT (200..10000 each) or min, not %1").arg(v);
        return std::nullopt;
      }
    } else if (a == QLatin1String("--dialog")) {
      if (!value(v)) return std::nullopt;
      if (!ParseShotTarget(v, kDialogNames, o.dialog)) {
        error = QStringLiteral("--dialog: not a dialog name or command number: %1").arg(v);
        return std::nullopt;
      }
    } else if (a == QLatin1String("--sim-cmd-version")) {
      if (!value(v)) return std::nullopt;
      if (!ParseIntArg(v, o.sim_cmd_version) || o.sim_cmd_version < 0) {
        error = QStringLiteral("--sim-cmd-version: not a version: %1").arg(v);
        return std::nullopt;
      }
    } else {
      error = QStringLiteral("unknown argument: %1").arg(a);
      return std::nullopt;
    }
  }
  if (o.screenshot.isEmpty() && (o.page != 0 || o.lang != -1 || o.dialog != 0 || o.gallery ||
                                 o.size_min || o.size.isValid())) {
    error = QStringLiteral("--page, --dialog, --lang, --size and --gallery go with --screenshot");
    return std::nullopt;
  }
  if (o.simulate && !o.connect_address.empty()) {
    error = QStringLiteral("--simulate and --connect exclude each other");
    return std::nullopt;
  }
  if (!o.screenshot.isEmpty() && !o.files.isEmpty()) {
    error = QStringLiteral("mode files do not go with --screenshot");
    return std::nullopt;
  }
  return o;
}

QuitOnSignals::QuitOnSignals(std::function<void()> on_signal) : on_signal_(std::move(on_signal)) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) return;
  g_signal_fd = fds_[1];
  struct sigaction sa {};
  sa.sa_handler = WriteSignalByte;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
    char buf[16];
    while (::read(fds_[0], buf, sizeof buf) > 0) {
    }
    if (on_signal_) on_signal_();
  });
}

QuitOnSignals::~QuitOnSignals() {
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
  g_signal_fd = -1;
  notifier_.reset();
  for (int fd : fds_)
    if (fd >= 0) ::close(fd);
}

std::unique_ptr<QuitOnSignals> QuitOnSignalsFor(MainFrame& frame) {
  return std::make_unique<QuitOnSignals>([&frame] {
    frame.ShutdownLink();
    QCoreApplication::quit();
  });
}

void SetApplicationIdentity(bool icon) {
  QApplication::setApplicationName(QStringLiteral("rb482-editor"));
  QApplication::setOrganizationName(QString::fromUtf8(kAppKey));
  QApplication::setDesktopFileName(QStringLiteral("rb482-editor"));
  if (icon) QApplication::setWindowIcon(EditorIcon());
}

QIcon EditorIcon() {
  InitIconResources();
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QImage picture = ReadPng(QStringLiteral(":/icons/rb482-editor-%1.png").arg(size));
    if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
  }
  return icon;
}

ShellDocuments::ShellDocuments(MainFrame& frame, Device& dev) : frame_(frame), dev_(dev) {
  // After timer 1, after the end of every read-back or write-back and after a removal.
  connect(frame_.View(), &MainView::connectionChanged, this, &ShellDocuments::SetReady);
}

void ShellDocuments::Open(const QStringList& paths) {
  for (const QString& p : paths) pending_ << QFileInfo(p).absoluteFilePath();
  Flush();
}

void ShellDocuments::SetReady() {
  ready_ = true;
  Flush();
}

void ShellDocuments::Flush() {
  // A box shown while opening runs the event loop, and another start may hand over files
  // meanwhile: those join the queue.
  if (flushing_) return;
  flushing_ = true;
  while (ready_ && !pending_.isEmpty() && !frame_.View()->SynDialog()) {
    const QString path = pending_.takeFirst();
    // Without a processor nothing is loaded; the user is told why, as the file commands do.
    if (frame_.OpenDocument(path) == FileOutcome::kNotConnected) {
      RequireConnection(dev_);
    }
  }
  flushing_ = false;
}

void InstallFontSubstitutions() {
  HonourFontHintingSwitch();
  const QString cjk = QStringLiteral("WenQuanYi Micro Hei");
  QFont::insertSubstitution(QStringLiteral("宋体"), cjk);
  QFont::insertSubstitution(QStringLiteral("黑体"), cjk);
  QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"),
                                                       QStringLiteral("DejaVu Sans"), cjk});
  QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans"), cjk});
  // Without a desktop theme the default font is the font configuration's alias "Sans Serif",
  // and the first stand-in the configuration lists for an alias is the very family it stands
  // for: every text with a character that family lacks loaded it a second time at each size
  // before trying the next. Named by the family it stands for, the default font draws the
  // same and that family is left out of its own stand-ins.
  const QFont app = QApplication::font();
  const QString family = QFontInfo(app).family();
  if (!family.isEmpty() && family.compare(app.family(), Qt::CaseInsensitive) != 0 &&
      !QFontDatabase::isPrivateFamily(family)) {
    QFont named = app;
    named.setFamilies({family});
    QApplication::setFont(named);
  }
}

Editor::Editor(const EditorOptions& opt, const PageTable& pages) : opt_(opt) {
  settings_ = opt.settings_file.isEmpty() ? std::make_unique<AppSettings>()
                                          : std::make_unique<AppSettings>(opt.settings_file);
  ctx_ = std::make_unique<AppContext>(AppContext{dev_, *settings_, lang_, pages, hub_});
}

Editor::~Editor() {
  // The frame says goodbye to the processor and ends the link; then the link object goes,
  // and only then the simulated processor it was talking to.
  frame_.reset();
  links_.reset();
  if (server_) server_->Stop();
  server_.reset();
  sim_.reset();
}

bool Editor::Start(QString& error) {
  dev_.language = opt_.lang >= 0 ? opt_.lang : settings_->Language();
  links_ = std::make_unique<DeviceLinks>(dev_);
  if (opt_.simulate) {
    sim::SimConfig cfg;
    cfg.cmd_version = opt_.sim_cmd_version;
    sim_ = std::make_unique<sim::ProcessorSim>(cfg);
    server_ = std::make_unique<sim::SimTcpServer>(*sim_);
    std::string err;
    if (!server_->Start(0, err)) {
      error = QStringLiteral("the simulated processor could not start: %1")
                  .arg(QString::fromStdString(err));
      return false;
    }
    // Timer 1 then finds the network mode flag set and connects through the network path.
    links_->SetNetTarget("127.0.0.1", server_->Port());
    dev_.link.network_mode = true;
  }
  frame_ = std::make_unique<MainFrame>(*ctx_, links_.get());
  return true;
}

void ConnectFromCommandLine(MainFrame& frame, const EditorOptions& opt) {
  // The network connection dialog does it when there is one: it remembers a target that
  // connected and shows why one did not.
  frame.OnCommand(kCmdConnectIp);
  if (QWidget* dlg = frame.Dialogs().Find(kCmdConnectIp);
      dlg && dlg->metaObject()->indexOfMethod("ConnectTo(QString,int)") >= 0) {
    QMetaObject::invokeMethod(dlg, "ConnectTo",
                              Q_ARG(QString, QString::fromStdString(opt.connect_address)),
                              Q_ARG(int, int(opt.connect_port)));
    return;
  }
  const NetConnectResult r = frame.View()->ConnectNetwork(opt.connect_address, opt.connect_port);
  if (!r.Connected()) {
    std::fprintf(stderr, "rb482-editor: cannot connect to %s:%u: %s\n", opt.connect_address.c_str(),
                 unsigned(opt.connect_port), std::strerror(r.error));
  }
}

void ShowPageForScreenshot(MainFrame& frame, int template_id) {
  const bool output = template_id == kTplOutput || template_id == kTplDelay ||
                      template_id == kTplSurround || template_id == kTplComp ||
                      template_id == kTplRecord;
  frame.GetRibbon()->SetActiveCategory(output ? kCategoryOutput : kCategoryInput);
  frame.View()->ShowEditorPage(template_id, 0);
}

bool SaveScreenshot(MainFrame& frame, const QString& path) {
  frame.UpdateCommandUi();
  QCoreApplication::processEvents();
  return frame.grab().save(path, "PNG");
}

// --gallery: the sheet of shared controls, shot once it has been laid out and painted.
int ShootGallery(const EditorOptions& opt, const SheetFactory& gallery) {
  if (!gallery) {
    std::fprintf(stderr, "rb482-editor: this program has no gallery\n");
    return 2;
  }
  std::unique_ptr<QWidget> sheet(gallery(opt.lang == kEnglish ? kEnglish : kChinese));
  sheet->show();
  sheet->activateWindow();
  if (auto* focus = qobject_cast<QWidget*>(sheet->property("focusTarget").value<QObject*>())) {
    focus->setFocus();
  }
  int status = 1;
  AfterNextPaint(sheet.get(), [&] {
    if (sheet->grab().save(opt.screenshot, "PNG")) {
      status = 0;
    } else {
      std::fprintf(stderr, "rb482-editor: cannot write %s\n", qPrintable(opt.screenshot));
    }
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  return status;
}

int RunEditor(int argc, char** argv, const PageTable& pages, const SheetFactory& gallery) {
  const QStringList args = ArgsFromArgv(argc, argv);
  QString error;
  const auto opt = ParseEditorArgs(args, error);
  if (!opt) {
    // One line, so that a launcher or a script can show it as it is.
    std::fprintf(stderr, "rb482-editor: %s (see rb482-editor --help)\n", qPrintable(error));
    return 2;
  }
  if (opt->help) {
    std::printf("%s", qPrintable(EditorUsage()));
    return 0;
  }
  if (opt->version) {
    std::printf("%s\n", VersionText("rb482-editor").c_str());
    return 0;
  }
  const bool screenshot = !opt->screenshot.isEmpty();
  // A screenshot needs no display; without one the window system is the offscreen one.
  if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (!screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "rb482-editor: no display found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                 "Start it from a desktop session, or try: rb482-editor --screenshot out.png\n");
    return 1;
  }
  QApplication app(argc, argv);
  // The icon's eight pictures are decoded when it is made: the main window gets it right
  // after its first paint (a window manager shows it a frame later), everything else at once.
  SetApplicationIdentity(screenshot || opt->gallery);
  InstallFontSubstitutions();
  if (opt->gallery) return ShootGallery(*opt, gallery);

  std::unique_ptr<SingleInstance> single;
  if (!screenshot) {
    single = std::make_unique<SingleInstance>(QString::fromUtf8(kAppKey));
    switch (single->Acquire(opt->files)) {
      case SingleInstance::Result::kFirst:
        break;
      case SingleInstance::Result::kRaisedOther:
        return 0;
      case SingleInstance::Result::kNoWindow:
        QMessageBox::warning(nullptr, QString::fromUtf8(kAppKey),
                             QString::fromUtf8("已有一个实例在运行，但找不到它的主窗口！"));
        return 1;
      case SingleInstance::Result::kFailed:
        QMessageBox::warning(nullptr, QString::fromUtf8(kAppKey),
                             QString::fromUtf8("创建信标对象失败，程序退出！"));
        return 1;
    }
  }

  Editor editor(*opt, pages);
  if (!editor.Start(error)) {
    std::fprintf(stderr, "rb482-editor: %s\n", qPrintable(error));
    return 1;
  }
  MainFrame* frame = editor.Frame();
  std::unique_ptr<ShellDocuments> documents;
  if (single) {
    documents = std::make_unique<ShellDocuments>(*frame, editor.Dev());
    documents->Open(opt->files);
    QObject::connect(single.get(), &SingleInstance::openRequested, documents.get(),
                     &ShellDocuments::Open);
    QObject::connect(single.get(), &SingleInstance::raiseRequested, frame, [frame] {
      if (frame->isMinimized()) frame->showNormal();
      frame->show();
      frame->raise();
      frame->activateWindow();
    });
  }

  // A signal ends the editor as leaving it does: the processor is told (0x8A) and the
  // link closed before the event loop ends.
  const auto quit_on_signals = QuitOnSignalsFor(*frame);
  if (!screenshot) {
    frame->show();
    AfterNextPaint(frame, [] { QApplication::setWindowIcon(EditorIcon()); });
    if (!opt->connect_address.empty()) ConnectFromCommandLine(*frame, *opt);
    frame->View()->StartConnectTimer();
    return app.exec();
  }

  // --screenshot: the window as it stands (after the read-back with --simulate).
  // Not bounded by the screen: the offscreen one is small.
  if (opt->size_min) {
    frame->SetMinimumLimit(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    frame->resize(frame->MinimumWindowSize());
  } else if (opt->size.isValid()) {
    frame->SetMinimumLimit(opt->size);
    frame->resize(opt->size);
  }
  frame->show();
  if (opt->page != 0) ShowPageForScreenshot(*frame, opt->page);
  int status = 1;
  auto save = [&](bool saved) {
    if (saved) {
      status = 0;
    } else {
      std::fprintf(stderr, "rb482-editor: cannot write %s\n", qPrintable(opt->screenshot));
    }
    frame->ShutdownLink();
    app.quit();
  };
  std::function<void()> shoot = [&] {
    if (opt->dialog == 0) {
      save(SaveScreenshot(*frame, opt->screenshot));
      return;
    }
    // The dialog is shot once it has been painted; a modal one (the information box) is
    // looked for and closed again from inside its own event loop.
    auto* poll = new QTimer(&app);
    poll->setInterval(kScreenshotDialogPollMs);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(poll, &QTimer::timeout, &app, [&, poll, since] {
      QWidget* dlg = QApplication::activeModalWidget();
      if (!dlg) dlg = frame->Dialogs().Find(opt->dialog);
      if (!dlg || !dlg->isVisible()) {
        if (since->elapsed() < kScreenshotPaintLimitMs) return;
        dlg = nullptr;
      }
      poll->stop();
      poll->deleteLater();
      if (!dlg) {
        std::fprintf(stderr, "rb482-editor: command %d opened no dialog\n", opt->dialog);
        frame->ShutdownLink();
        app.quit();
        return;
      }
      AfterNextPaint(dlg, [&, dlg] {
        QCoreApplication::processEvents();
        const bool saved = dlg->grab().save(opt->screenshot, "PNG");
        if (dlg == QApplication::activeModalWidget()) dlg->close();
        save(saved);
      });
    });
    poll->start();
    frame->OnCommand(opt->dialog);
  };
  // The smart plug dialog and the windows inside it: the dialog opens, reads the plugs, then
  // shows the page or small dialog asked for, which is shot.
  auto shoot_plug_part = [&] {
    frame->OnCommand(kCmdSmartPlug);
    QTimer::singleShot(kScreenshotPlugReadMs, &app, [&] {
      QWidget* host = frame->Dialogs().Find(kCmdSmartPlug);
      QWidget* part = nullptr;
      if (host) {
        QMetaObject::invokeMethod(host, "ShowPart", Q_RETURN_ARG(QWidget*, part),
                                  Q_ARG(int, opt->dialog));
      }
      if (!part) {
        std::fprintf(stderr, "rb482-editor: window %d could not be shown\n", opt->dialog);
        frame->ShutdownLink();
        app.quit();
        return;
      }
      AfterNextPaint(part, [&, part] {
        QCoreApplication::processEvents();
        save(part->grab().save(opt->screenshot, "PNG"));
      });
    });
  };
  if (IsSmartPlugPart(opt->dialog)) {
    if (opt->simulate) AddDemoPlugs(*editor.Sim(), editor.Dev().language);
    shoot = shoot_plug_part;
  }
  if (!opt->connect_address.empty()) {
    bool done = false;
    QObject::connect(frame->View(), &MainView::deviceRefreshed, &app, [&] {
      if (done) return;
      done = true;
      AfterNextPaint(frame, shoot);
    });
    ConnectFromCommandLine(*frame, *opt);
    if (!editor.Dev().link.connected.load()) {
      done = true;
      AfterNextPaint(frame, shoot);
    }
  } else if (opt->simulate) {
    bool done = false;
    QObject::connect(frame->View(), &MainView::deviceRefreshed, &app, [&] {
      if (done) return;
      done = true;
      AfterNextPaint(frame, shoot);
    });
    QTimer::singleShot(kScreenshotSyncWaitMs, &app, [&] {
      if (done) return;
      done = true;
      std::fprintf(stderr, "rb482-editor: the read-back did not end; shooting as it is\n");
      shoot();
    });
    frame->View()->StartConnectTimer();
  } else {
    AfterNextPaint(frame, shoot);
  }
  app.exec();
  return status;
}

}  // namespace rb482

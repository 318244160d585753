// SPDX-License-Identifier: GPL-3.0-or-later
// The editor left alone: the main window connected over the network to the simulated
// processor (run in a child process, so that only the editor is counted), the read-back
// over, one page shown, and then nothing but the event loop for a fixed time. Reports the
// process's CPU share (its CPU time over wall time) and how
// often its threads woke (context switches from /proc/self/task/*/status), for the whole
// process and for the UI thread alone: the counters cpu_pct, wakeups_per_s, ui_wakeups_per_s.
// BM_BareWindowTimer gives the floor beside it: a bare window waking 40 times a second, with
// and without repainting one small control each time.
//
//   RB482_IDLE_SECONDS=20 taskset -c 3 xvfb-run -a build-rel/bench/idle_bench
//
// Without a display it runs on the offscreen platform.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPalette>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "ui/app/editor_app.h"
#include "ui/app/ids.h"
#include "ui/controls/peak_meter.h"
#include "ui/pages/page_table.h"

namespace rb482 {
namespace {

uint16_t g_sim_port = 0;  // set once in main, before any benchmark runs

// CPU time the whole process has used, in seconds (the scheduler's own count, to the
// nanosecond, where /proc/self/stat gives clock ticks of 10 ms).
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

long long Switches(const std::string& status_path) {
  std::ifstream f(status_path);
  std::string line;
  long long n = 0;
  while (std::getline(f, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
        line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
      n += std::stoll(line.substr(line.find(':') + 1));
    }
  }
  return n;
}

// Context switches of every thread of the process (threads that ended in between are not
// counted, which only errs low by their share).
long long AllSwitches() {
  long long n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      n += Switches(std::string("/proc/self/task/") + e->d_name + "/status");
    }
    closedir(d);
  }
  return n;
}

long long UiSwitches() {
  return Switches("/proc/self/task/" + std::to_string(getpid()) + "/status");
}

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The measured time alone, under a name of its own so that a profiler can be told to count
// only it: valgrind --tool=callgrind --collect-atstart=no "--toggle-collect=*MeasuredIdle*"
[[gnu::noinline]] void MeasuredIdle(int ms) { RunFor(ms); }

// One measured stretch of the event loop: sets the iteration time and the counters every
// benchmark here reports, and returns the wall time for the caller's own counters.
double MeasureIdle(benchmark::State& state, int ms) {
  const double cpu0 = CpuSeconds();
  const long long all0 = AllSwitches();
  const long long ui0 = UiSwitches();
  const auto t0 = std::chrono::steady_clock::now();
  MeasuredIdle(ms);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.SetIterationTime(wall);
  state.counters["cpu_pct"] = 100.0 * (CpuSeconds() - cpu0) / wall;
  state.counters["wakeups_per_s"] = double(AllSwitches() - all0) / wall;
  state.counters["ui_wakeups_per_s"] = double(UiSwitches() - ui0) / wall;
  return wall;
}

// One editor for the whole program: the processor serves one host at a time.
class Session {
 public:
  Session() {
    opt_.settings_file = dir_.path() + "/profile.ini";
    opt_.lang = kEnglish;
    opt_.connect_address = "127.0.0.1";
    opt_.connect_port = g_sim_port;
    editor_ = std::make_unique<Editor>(opt_, EditorPageTable());
    QString error;
    if (!editor_->Start(error)) return;
    MainFrame* frame = editor_->Frame();
    bool refreshed = false;
    QObject::connect(frame->View(), &MainView::deviceRefreshed, frame,
                     [&refreshed] { refreshed = true; });
    frame->show();
    ConnectFromCommandLine(*frame, opt_);
    QElapsedTimer t;
    t.start();
    while (!refreshed && t.elapsed() < 20000) RunFor(50);
    // The network dialog closes itself once connected; anything still open goes.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w != frame && w->isVisible()) w->close();
    }
    ready_ = refreshed && editor_->Dev().link.connected.load();
  }
  bool Ready() const { return ready_; }
  Editor& Ed() { return *editor_; }

 private:
  QTemporaryDir dir_;
  EditorOptions opt_;
  std::unique_ptr<Editor> editor_;
  bool ready_ = false;
};

// Made by the first benchmark that needs it (after the floor ones, which run without an
// editor), gone before the application object.
std::unique_ptr<Session> g_session;

int IdleMs() {
  const int s = qEnvironmentVariableIntValue("RB482_IDLE_SECONDS");
  return (s > 0 ? s : 10) * 1000;
}

// Repaints the meters of the window asked for so far.
long long MeterRepaints(QWidget* window) {
  long long n = 0;
  for (const CPeakMeterCtrl* m : window->findChildren<CPeakMeterCtrl*>()) n += m->RepaintsAsked();
  return n;
}

// Paint events the window's widgets got, and frames: the times the window painted and flushed
// what had changed (one update request of the window each).
class PaintCount : public QObject {
 public:
  explicit PaintCount(QObject* window) : window_(window) {}
  long long n = 0;
  long long frames = 0;
  bool eventFilter(QObject* o, QEvent* ev) override {
    if (ev->type() == QEvent::Paint) ++n;
    if (ev->type() == QEvent::UpdateRequest && o == window_) ++frames;
    return false;
  }

 private:
  QObject* window_;
};

void Idle(benchmark::State& state, int template_id) {
  if (!g_session) g_session = std::make_unique<Session>();
  Session& session = *g_session;
  if (!session.Ready()) {
    state.SkipWithError("the editor did not connect to the simulated processor");
    return;
  }
  ShowPageForScreenshot(*session.Ed().Frame(), template_id);
  RunFor(2000);  // the page settles: its first meters fall, its timers find their pace
  const int ms = IdleMs();
  MainFrame* frame = session.Ed().Frame();
  PaintCount paints(frame);
  qApp->installEventFilter(&paints);
  for (auto _ : state) {
    const long long meters0 = MeterRepaints(frame);
    const long long paints0 = paints.n;
    const long long frames0 = paints.frames;
    const double wall = MeasureIdle(state, ms);
    state.counters["meter_repaints_per_s"] = double(MeterRepaints(frame) - meters0) / wall;
    state.counters["paint_events_per_s"] = double(paints.n - paints0) / wall;
    state.counters["frames_per_s"] = double(paints.frames - frames0) / wall;
  }
  qApp->removeEventFilter(&paints);
  if (!session.Ed().Dev().link.connected.load()) state.SkipWithError("the link dropped");
}

// The floor of this machine and window system, measured the same way: a bare window of the
// main window's size whose timer wakes 40 times a second and, with the argument 1, repaints
// one small control of a meter's size each time.
void BM_BareWindowTimer(benchmark::State& state) {
  QWidget top;
  top.resize(1280, 800);
  auto* control = new QWidget(&top);
  control->setGeometry(20, 20, 12, 100);
  control->setAutoFillBackground(true);
  top.show();
  RunFor(1000);
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  const bool repaint = state.range(0) != 0;
  long long frames = 0;
  QObject::connect(&timer, &QTimer::timeout, control, [&] {
    if (repaint) {
      control->setPalette(QPalette(frames % 2 ? Qt::green : Qt::darkGreen));
      control->update();
    }
    ++frames;
  });
  timer.start(25);
  RunFor(500);
  for (auto _ : state) MeasureIdle(state, IdleMs());
}
BENCHMARK(BM_BareWindowTimer)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_IdleMusicPage(benchmark::State& state) { Idle(state, kTplMusic); }
BENCHMARK(BM_IdleMusicPage)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleOutputPage(benchmark::State& state) { Idle(state, kTplOutput); }
BENCHMARK(BM_IdleOutputPage)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The child's life: the simulated processor on a free loopback port, told to the parent
// through `out`, until the parent goes (its end of `alive` closes).
[[noreturn]] void ServeSim(int out, int alive) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  sim::ProcessorSim sim;
  sim::SimTcpServer server(sim);
  std::string error;
  uint16_t port = 0;
  if (server.Start(0, error)) port = server.Port();
  if (write(out, &port, sizeof port) != sizeof port) _exit(1);
  close(out);
  char c;
  while (read(alive, &c, 1) > 0) {
  }
  server.Stop();
  _exit(0);
}

}  // namespace
}  // namespace rb482

int main(int argc, char** argv) {
  int port_pipe[2], alive_pipe[2];
  if (pipe(port_pipe) != 0 || pipe(alive_pipe) != 0) return 1;
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    close(port_pipe[0]);
    close(alive_pipe[1]);
    rb482::ServeSim(port_pipe[1], alive_pipe[0]);
  }
  close(port_pipe[1]);
  close(alive_pipe[0]);
  if (read(port_pipe[0], &rb482::g_sim_port, sizeof rb482::g_sim_port) !=
          sizeof rb482::g_sim_port ||
      rb482::g_sim_port == 0) {
    std::fprintf(stderr, "idle_bench: the simulated processor did not start\n");
    return 1;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int status = 0;
  {
    QApplication app(argc, argv);
    rb482::InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      status = 1;
    } else {
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
      rb482::g_session.reset();
    }
  }
  close(alive_pipe[1]);
  waitpid(child, nullptr, 0);
  return status;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as the eye sees it: from exec of the editor to the first paint of its main window,
// against a bare Qt window of the same size started the same way, in one run. The paints are
// seen from outside, on the X server (DAMAGE events on the new top-level window), so the
// program under test is the real one, unchanged. Needs a display:
//
//   taskset -c 3 xvfb-run -a -s "-screen 0 1600x1000x24" build-rel/bench/first_paint_bench
//       build-rel/rb482-editor
//
// `first_paint_bench --mix "label:30 table:2 ..."` only shows a window of a line of text and
// the stock widgets named (kind[:count]; kinds: label tool push check radio slider table
// tabbar edit scroll status menu), for counting what each kind costs a first paint:
//
//   valgrind --tool=callgrind --dump-before='QBackingStore::flush*'
//   build-rel/bench/first_paint_bench --mix "table:2"
//
// Reports per kind the median and the best of the runs, the ratio of the medians and the
// median of each run's own ratio; a third window, the bare one with a line of text, shows
// what fonts cost any window that has text.
// Beside the time, the processor time the started program's threads used until that paint
// (from /proc): on a machine whose speed swings, the steadier of the two figures.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;  // the main window's size at start
constexpr int kHeight = 800;
constexpr int kRuns = 15;
constexpr int kMinSide = 600;  // smaller windows (helpers, notices) are not the main window

using Clock = std::chrono::steady_clock;

// The bare window with one line of text in each of the page's two scripts: what finding,
// opening and drawing with a font costs any window that shows text.
class TextWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawText(rect(), Qt::AlignCenter, QString::fromUtf8("Mic Vol 100  话筒音量"));
  }
};

// `w` at the main window's size, shown, until the bench ends it.
int ShowUntilEnded(QApplication& app, QWidget& w) {
  w.resize(kWidth, kHeight);
  w.show();
  return app.exec();
}

template <class Window>
int ShowAlone(int argc, char** argv) {
  QApplication app(argc, argv);
  Window w;
  return ShowUntilEnded(app, w);
}

// Milliseconds of processor time every thread of `pid` has used so far.
double ThreadsCpuMs(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  double ms = 0;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    if (std::FILE* f = std::fopen((dir + "/" + e->d_name + "/schedstat").c_str(), "r")) {
      long long run_ns = 0;
      if (std::fscanf(f, "%lld", &run_ns) == 1) ms += run_ns / 1e6;
      std::fclose(f);
    }
  }
  closedir(d);
  return ms;
}

// The page faults of the whole process so far (/proc/PID/stat: minor and major, all threads).
double PageFaults(pid_t pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return 0;
  char buf[1024] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = 0;
  const char* p = std::strrchr(buf, ')');  // the name may hold spaces and brackets
  unsigned long long minflt = 0, majflt = 0;
  if (!p || std::sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %llu %*u %llu", &minflt, &majflt) != 2)
    return 0;
  return double(minflt + majflt);
}

struct Start {
  double ms = -1;     // exec to the first damage; negative when none came within the limit
  double cpu = 0;     // processor time of the program's threads until then
  double faults = 0;  // page faults until then: each costs the kernel a page's mapping
};

// The stock widgets --mix knows, each made as the main window's own are, roughly.
QWidget* MakeStockWidget(const std::string& kind, int i, QWidget* window) {
  if (kind == "label") return new QLabel(QStringLiteral("Label %1").arg(i));
  if (kind == "push") return new QPushButton(QStringLiteral("Push"));
  if (kind == "check") return new QCheckBox(QStringLiteral("Mute"));
  if (kind == "radio") return new QRadioButton(QStringLiteral("Peak"));
  if (kind == "slider") return new QSlider(Qt::Horizontal);
  if (kind == "edit") return new QLineEdit(QStringLiteral("12.5"));
  if (kind == "tool") {
    auto* b = new QToolButton;
    b->setText(QStringLiteral("Tool"));
    return b;
  }
  if (kind == "table") {
    auto* t = new QTableWidget(7, 5);
    for (int r = 0; r < 7; ++r) {
      for (int c = 0; c < 5; ++c) t->setItem(r, c, new QTableWidgetItem(QString::number(r + c)));
    }
    return t;
  }
  if (kind == "tabbar") {
    auto* t = new QTabBar;
    t->addTab(QStringLiteral("Input"));
    t->addTab(QStringLiteral("Output"));
    return t;
  }
  if (kind == "scroll") {
    auto* a = new QScrollArea;
    a->setWidget(new QLabel(QStringLiteral("in a scroll area")));
    return a;
  }
  if (kind == "status") {
    auto* bar = new QStatusBar;
    bar->addWidget(new QLabel(QStringLiteral("IP: connected")));
    return bar;
  }
  if (kind == "menu") {  // built, as the ribbon's are, but not shown
    auto* m = new QMenu(window);
    for (int a = 0; a < 8; ++a) m->addAction(QStringLiteral("Action %1").arg(a));
    return m;
  }
  return nullptr;
}

// A window of one line of text and the stock widgets of `mix` ("label:30 table:2 ...").
int ShowMix(int argc, char** argv, const std::string& mix) {
  QApplication app(argc, argv);
  QWidget w;
  auto* lay = new QVBoxLayout(&w);
  lay->addWidget(new QLabel(QString::fromUtf8("Mic Vol 100  话筒音量")));
  std::istringstream words(mix);
  for (std::string word; words >> word;) {
    const size_t colon = word.find(':');
    const std::string kind = word.substr(0, colon);
    const int count = colon == std::string::npos ? 1 : std::atoi(word.c_str() + colon + 1);
    for (int i = 0; i < count; ++i) {
      QWidget* made = MakeStockWidget(kind, i, &w);
      if (!made) {
        std::fprintf(stderr, "first_paint_bench: no widget kind %s\n", kind.c_str());
        return 2;
      }
      if (!qobject_cast<QMenu*>(made)) lay->addWidget(made);
    }
  }
  return ShowUntilEnded(app, w);
}

// Starts `argv` and times it from exec to the first damage on a large new top-level window.
Start TimeOne(xcb_connection_t* c, xcb_window_t root, uint8_t damage_event,
              const std::vector<std::string>& args) {
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> v;
    for (const std::string& a : args) v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    execv(v[0], v.data());
    _exit(127);
  }
  Start out;
  std::vector<xcb_damage_damage_t> damages;
  const auto limit = t0 + std::chrono::seconds(10);
  while (out.ms < 0 && Clock::now() < limit) {
    xcb_generic_event_t* ev = xcb_poll_for_event(c);
    if (!ev) {
      usleep(100);
      continue;
    }
    const uint8_t type = ev->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
      auto* cn = reinterpret_cast<xcb_create_notify_event_t*>(ev);
      if (cn->parent == root && cn->width >= kMinSide && cn->height >= kMinSide) {
        const xcb_damage_damage_t d = xcb_generate_id(c);
        xcb_damage_create(c, d, cn->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(c);
        damages.push_back(d);
      }
    } else if (type == damage_event) {
      out.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      out.cpu = ThreadsCpuMs(pid);
      out.faults = PageFaults(pid);
    }
    free(ev);
  }
  for (xcb_damage_damage_t d : damages) xcb_damage_destroy(c, d);
  xcb_flush(c);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // Whatever the windows left behind is drained before the next start.
  usleep(200 * 1000);
  while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) free(ev);
  return out;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--bare") == 0) return ShowAlone<QWidget>(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--mix") == 0) return ShowMix(argc, argv, argv[2]);
  if (argc >= 2 && std::strcmp(argv[1], "--bare-text") == 0) {
    return ShowAlone<TextWindow>(argc, argv);
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_paint_bench PATH-TO-rb482-editor [editor options...]\n");
    return 2;
  }
  int screen_no = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen_no);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "first_paint_bench: no X display (run it under xvfb-run)\n");
    return 1;
  }
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
  if (!ext || !ext->present) {
    std::fprintf(stderr, "first_paint_bench: the X server has no DAMAGE extension\n");
    return 1;
  }
  free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
  const uint8_t damage_event = ext->first_event + XCB_DAMAGE_NOTIFY;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);

  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  self[n] = 0;
  char profile[] = "/tmp/first_paint_XXXXXX";
  if (!mkdtemp(profile)) return 1;
  std::vector<std::string> editor(argv + 1, argv + argc);
  editor.insert(editor.begin() + 1, {"--settings", std::string(profile) + "/profile.ini"});
  struct Series {
    const char* label;
    std::vector<std::string> args;
    std::vector<double> ms, cpu, faults;
  };
  Series kinds[] = {{"bare Qt window ", {self, "--bare"}, {}, {}, {}},
                    {"with one text  ", {self, "--bare-text"}, {}, {}, {}},
                    {"editor window  ", editor, {}, {}, {}}};
  for (int i = 0; i < kRuns; ++i) {
    // Interleaved, so that a change in the machine's load touches all alike.
    for (Series& k : kinds) {
      const Start s = TimeOne(c, screen->root, damage_event, k.args);
      if (s.ms < 0) {
        std::fprintf(stderr, "first_paint_bench: run %d saw no paint\n", i);
        return 1;
      }
      k.ms.push_back(s.ms);
      k.cpu.push_back(s.cpu);
      k.faults.push_back(s.faults);
    }
    if (std::getenv("RB482_FIRST_PAINT_EACH")) {
      std::printf("run %2d", i);
      for (const Series& k : kinds)
        std::printf("  %s%6.1f ms (cpu %5.1f)", k.label, k.ms.back(), k.cpu.back());
      std::printf("\n");
    }
  }
  std::printf("runs %d, window %dx%d\n", kRuns, kWidth, kHeight);
  for (const Series& k : kinds) {
    std::printf(
        "%s exec-to-first-paint  median %7.1f ms  best %7.1f ms  cpu %6.1f ms  page faults %5.0f\n",
        k.label, Median(k.ms), *std::min_element(k.ms.begin(), k.ms.end()), Median(k.cpu),
        Median(k.faults));
  }
  const Series &bare = kinds[0], &text = kinds[1], &real = kinds[2];
  std::printf("ratio (medians) %.2f (one line of text: %.2f); of the processor time %.2f (%.2f)\n",
              Median(real.ms) / Median(bare.ms), Median(text.ms) / Median(bare.ms),
              Median(real.cpu) / Median(bare.cpu), Median(text.cpu) / Median(bare.cpu));
  // Each start against the bare one just before it: a slow spell of the machine that lasts a
  // few starts touches both sides of a pair, where it moves one median and not the other.
  auto per_run = [](const Series& a, const Series& b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.ms.size(); ++i) r.push_back(a.ms[i] / b.ms[i]);
    return Median(r);
  };
  std::printf("ratio (median of the runs' own ratios) %.2f (one line of text: %.2f)\n",
              per_run(real, bare), per_run(text, bare));
  xcb_disconnect(c);
  return 0;
}

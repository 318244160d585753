// SPDX-License-Identifier: GPL-3.0-or-later
// Page switches of the main window, offscreen, in process: a click on the control that shows
// another type of page (a page button, a ribbon tab, an overview, the back button), timed
// from the press until the new page has been painted. Every page is visited once before the
// clock runs, as a user has after the first minute; that first build of each page is
// reported apart as build_ms. Reports the median and the 99th percentile of a switch as the
// counters p50_ms and p99_ms.
//
//   taskset -c 3 build-rel/bench/page_switch_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "ui/app/app_context.h"
#include "ui/app/editor_app.h"
#include "ui/app/ids.h"
#include "ui/app/main_frame.h"
#include "ui/app/message_hub.h"
#include "ui/app/page_button_bar.h"
#include "ui/app/ribbon.h"
#include "ui/controls/small_eq_panel.h"
#include "ui/input/efx_page.h"
#include "ui/input/music_page.h"
#include "ui/pages/page_table.h"

namespace rb482 {
namespace {

// Notes a paint of the page being waited for (or of any widget inside it).
class PaintWatch : public QObject {
 public:
  QWidget* page = nullptr;
  bool painted = false;
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() == QEvent::Paint && page) {
      auto* w = qobject_cast<QWidget*>(obj);
      if (w && (w == page || page->isAncestorOf(w))) painted = true;
    }
    return false;
  }
};

// One main frame for the whole program, as the editor has, offline.
class Window {
 public:
  Window() {
    settings_ = std::make_unique<AppSettings>(dir_.path() + "/profile.ini");
    lang_.SetFolder(dir_.path());
    dev_.language = kEnglish;
    ctx_ =
        std::make_unique<AppContext>(AppContext{dev_, *settings_, lang_, EditorPageTable(), hub_});
    frame_ = std::make_unique<MainFrame>(*ctx_, nullptr);
    frame_->show();
    qApp->installEventFilter(&watch_);
    Settle();
  }
  ~Window() { qApp->removeEventFilter(&watch_); }

  MainFrame& Frame() { return *frame_; }
  MainView& View() { return *frame_->View(); }
  PaintWatch& Watch() { return watch_; }
  std::set<int>& Visited() { return visited_; }

  void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // Shows a page the direct way, outside the clock.
  void Go(int template_id, int sub) {
    frame_->GetRibbon()->SetActiveCategory(
        template_id == kTplMusic || template_id == kTplEfx ? kCategoryInput : kCategoryOutput);
    View().ShowEditorPage(template_id, sub);
    visited_.insert(template_id);
    Settle();
  }

 private:
  QTemporaryDir dir_;
  Device dev_;
  std::unique_ptr<AppSettings> settings_;
  LanguageTables lang_;
  MessageHub hub_;
  std::unique_ptr<AppContext> ctx_;
  std::unique_ptr<MainFrame> frame_;
  PaintWatch watch_;
  std::set<int> visited_{kTplMusic};
};

Window* g_window = nullptr;  // made in main after the application object, gone before it

void Click(QWidget* w, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

void ClickCentre(QWidget* w) { Click(w, w->rect().center()); }

// What to click on the page shown.
using Target = std::function<void(Window&)>;

Target PageButton(int id) {
  return [id](Window& w) {
    auto* b = FindCtrl<QAbstractButton>(w.View().CurrentPage(), id);
    if (b) ClickCentre(b);
  };
}

Target RibbonTab(int category) {
  return [category](Window& w) {
    QTabBar* tabs = w.Frame().GetRibbon()->Tabs();
    Click(tabs, tabs->tabRect(category).center());
  };
}

Target ReverbOverview() {
  return [](Window& w) {
    if (auto* m = qobject_cast<MusicPage*>(w.View().CurrentPage())) ClickCentre(m->Overview(true));
  };
}

Target BackButton() { return PageButton(efx_ids::kBack); }

// Clicks `target` on page (from, from_sub) and waits for page `to` to be painted.
double TimedSwitch(Window& w, const Target& target, int to, bool& ok) {
  PaintWatch& watch = w.Watch();
  watch.page = nullptr;
  watch.painted = false;
  const auto t0 = std::chrono::steady_clock::now();
  target(w);
  EditorPage* page = w.View().CurrentPage();
  ok = page && page->Template() == to;
  if (!ok) return 0;
  watch.page = page;
  QElapsedTimer guard;
  guard.start();
  while (!watch.painted && guard.elapsed() < 2000) QCoreApplication::processEvents();
  const auto t1 = std::chrono::steady_clock::now();
  ok = watch.painted;
  watch.page = nullptr;
  return std::chrono::duration<double>(t1 - t0).count();
}

void Switch(benchmark::State& state, int from, int from_sub, Target target, int to) {
  Window& w = *g_window;
  // The first visit of each page builds it (with this program's other benchmarks run
  // before, the page may have been built already).
  const bool first = w.Visited().insert(to).second;
  w.Go(from, from_sub);
  bool ok = false;
  const double build = TimedSwitch(w, target, to, ok);
  if (!ok) {
    state.SkipWithError("the click did not show the page, or it was never painted");
    return;
  }
  w.Settle();
  std::vector<double> samples;
  samples.reserve(size_t(state.max_iterations));
  for (auto _ : state) {
    state.PauseTiming();
    w.Go(from, from_sub);
    state.ResumeTiming();
    const double s = TimedSwitch(w, target, to, ok);
    if (!ok) {
      state.SkipWithError("the click did not show the page, or it was never painted");
      break;
    }
    state.SetIterationTime(s);
    samples.push_back(s * 1000.0);
    w.Settle();
  }
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  auto pct = [&](double p) {
    return samples[std::min(samples.size() - 1, size_t(p * double(samples.size())))];
  };
  state.counters["p50_ms"] = pct(0.50);
  state.counters["p99_ms"] = pct(0.99);
  state.counters["max_ms"] = samples.back();
  if (first) state.counters["build_ms"] = build * 1000.0;
}

constexpr int kIters = 100;

#define RB482_SWITCH(name, ...)                                           \
  void BM_##name(benchmark::State& state) { Switch(state, __VA_ARGS__); } \
  BENCHMARK(BM_##name)->UseManualTime()->Iterations(kIters)->Unit(benchmark::kMillisecond)

RB482_SWITCH(MusicToOutputTab, kTplMusic, 0, RibbonTab(kCategoryOutput), kTplOutput);
RB482_SWITCH(OutputToInputTab, kTplOutput, 0, RibbonTab(kCategoryInput), kTplMusic);
RB482_SWITCH(MusicToEffects, kTplMusic, 0, ReverbOverview(), kTplEfx);
RB482_SWITCH(EffectsBackToMusic, kTplEfx, 0, BackButton(), kTplMusic);
RB482_SWITCH(Ch1ToComp, kTplOutput, 0, PageButton(1075), kTplComp);
RB482_SWITCH(CompToCh1, kTplComp, 0, PageButton(1069), kTplOutput);
RB482_SWITCH(Ch1ToLocation, kTplOutput, 0, PageButton(1073), kTplSurround);
RB482_SWITCH(LocationToCh1, kTplSurround, 0, PageButton(1069), kTplOutput);
RB482_SWITCH(Ch1ToRecord, kTplOutput, 0, PageButton(1074), kTplRecord);
RB482_SWITCH(RecordToCh1, kTplRecord, 0, PageButton(1069), kTplOutput);
RB482_SWITCH(CompToDelay, kTplComp, 0, PageButton(kDelayPageButton), kTplDelay);
RB482_SWITCH(DelayToCh1, kTplDelay, 0, PageButton(1069), kTplOutput);

}  // namespace
}  // namespace rb482

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  rb482::InstallFontSubstitutions();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    rb482::Window window;
    rb482::g_window = &window;
    benchmark::RunSpecifiedBenchmarks();
    rb482::g_window = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}

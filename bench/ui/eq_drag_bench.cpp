// SPDX-License-Identifier: GPL-3.0-or-later
// A drag on the equaliser graph, offscreen, as the hand makes it: one mouse-move event at a
// time on a channel bank's crossover head (or a music band), each timed until the band's
// payloads (the head and its three members: coefficients and record each) are on the
// recording transport and the graph has repainted. Reports the median and the 99th
// percentile per event as the counters p50_ms and p99_ms.
//
//   build-rel/bench/eq_drag_bench --benchmark_format=json
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <chrono>
#include <vector>

#include "core/link/recording_transport.h"
#include "core/model/eq_banks.h"
#include "ui/app/editor_app.h"
#include "ui/controls/eq_panel.h"

namespace rb482 {
namespace {

// Counts the paint events the graph gets, so a run that never repainted is an error.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* ev) override {
    if (ev->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void Drag(benchmark::State& state, int bank, int band, size_t payloads_per_event) {
  Device dev;
  RecordingTransport rec;
  dev.link.transport = &rec;
  dev.link.connected = true;
  size_t sent = 0;  // counted as they arrive: copying the record would cost more than a move
  rec.SetOnSend([&](const SentBytes&) { ++sent; });
  CEqPanel panel(1040);
  panel.resize(1000, 400);
  panel.SetEqType(bank);
  if (IsChannelBank(bank)) panel.SetBandTypeFromMenu(band, 2);  // Butterworth 24 dB low-pass
  panel.Band(band).freq = 3000.0f;                              // clear of the other handles
  panel.RecomputeBand(band);
  QObject::connect(&panel, &CEqPanel::bandChanged, [&](int b) { ApplyPanelBand(dev, panel, b); });
  PaintCounter counter;
  panel.installEventFilter(&counter);
  panel.show();
  QCoreApplication::processEvents();

  const QPointF start = panel.HandleCentre(band);
  QMouseEvent press(QEvent::MouseButtonPress, start, panel.mapToGlobal(start), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&panel, &press);

  std::vector<double> samples;
  samples.reserve(size_t(state.max_iterations));
  int step = 0;
  for (auto _ : state) {
    // Back and forth over 300 px and a little up and down: every event changes the band.
    const int phase = step++ % 600;
    const double dx = phase < 300 ? phase : 600 - phase;
    const QPointF at(start.x() - 150 + dx, start.y() + (step % 7) - 3);
    QMouseEvent move(QEvent::MouseMove, at, panel.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    const size_t sent_before = sent;
    const int paints_before = counter.paints;
    const auto t0 = std::chrono::steady_clock::now();
    QApplication::sendEvent(&panel, &move);
    const auto t1 = std::chrono::steady_clock::now();
    const double s = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(s);
    samples.push_back(s * 1000.0);
    if (sent - sent_before != payloads_per_event || counter.paints == paints_before) {
      state.SkipWithError("a move event did not send the band or did not repaint");
      break;
    }
    if (step % 64 == 0) rec.Clear();
  }
  QMouseEvent release(QEvent::MouseButtonRelease, start, panel.mapToGlobal(start), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&panel, &release);
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  auto pct = [&](double p) {
    return samples[std::min(samples.size() - 1, size_t(p * double(samples.size())))];
  };
  state.counters["p50_ms"] = pct(0.50);
  state.counters["p99_ms"] = pct(0.99);
  state.counters["max_ms"] = samples.back();
}

// CH1 EQ, crossover head 9 with members 10..12: eight payloads per event.
void BM_CrossoverHeadDrag(benchmark::State& state) { Drag(state, 7, 9, 8); }
BENCHMARK(BM_CrossoverHeadDrag)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMillisecond);

// Music EQ, a peaking band among 32: two payloads per event.
void BM_MusicBandDrag(benchmark::State& state) { Drag(state, 6, 17, 2); }
BENCHMARK(BM_MusicBandDrag)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rb482

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  rb482::InstallFontSubstitutions();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the equaliser graph's curve work against its floor: the log10 calls the magnitude
// formula needs (two per grid point), made alone on the same arguments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/dsp_math/eq_model.h"

namespace rb482 {
namespace {

EqPanelModel Panel(int bank) {
  EqPanelModel p;
  p.SetGraphRect({36, 18, 1036, 218});
  p.SetEqType(bank);
  return p;
}

// The N and D terms of `sections` real bands, so the floor sees the arguments the curve
// code passes to log10.
std::vector<double> LogArguments(int sections) {
  EqPanelModel p = Panel(6);
  std::vector<double> args;
  for (int s = 0; s < sections; ++s) {
    const int type = 1 + s % 5;
    const MagnitudePoly poly(DesignBiquad(type, 4.5, 40.0 * (s + 1), 1.2, 0, 48000));
    for (const SinePowers& h : p.Grid().powers()) {
      args.push_back(poly.n0 - poly.n2 * h.h2 + poly.n4 * h.h4);
      args.push_back(poly.d0 - poly.d2 * h.h2 + poly.d4 * h.h4);
    }
  }
  return args;
}

void Log10Floor(benchmark::State& state, int sections) {
  const std::vector<double> args = LogArguments(sections);
  std::vector<double> out(args.size());
  for (auto _ : state) {
    for (size_t i = 0; i < args.size(); ++i) out[i] = std::log10(args[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

// One drag step: a new frequency, one band's design and 512 points.
void BM_BandCurve(benchmark::State& state) {
  EqPanelModel p = Panel(6);
  p.SetBandGain(17, 6.0f);
  float f = 900.0f;
  for (auto _ : state) {
    f = f > 1100.0f ? 900.0f : f + 0.5f;
    p.bands[17].freq = f;
    ComputeBandCurve(p, 17);
    benchmark::DoNotOptimize(p.bands[17].curve.data());
  }
}

// A crossover head drag: the head and its three members (LinkwitzRiely 48dB, four
// sections), then the channel's 13-band total.
void BM_CrossoverHeadAndSum13(benchmark::State& state) {
  EqPanelModel p = Panel(7);
  p.SetBandType(9, 18);
  p.SetCrossoverFamily(9, 3);
  float f = 80.0f;
  for (auto _ : state) {
    f = f > 120.0f ? 80.0f : f + 0.1f;
    p.bands[9].freq = f;
    ComputeBandCurve(p, 9);
    Curve total = SumCurves(p);
    benchmark::DoNotOptimize(total.data());
  }
}

// The 32-band total from stored curves (what a repaint costs).
void BM_Sum32(benchmark::State& state) {
  EqPanelModel p = Panel(6);
  for (int b = 0; b < 32; ++b) p.SetBandGain(b, float(b % 7) - 3.0f);
  for (auto _ : state) {
    Curve total = SumCurves(p);
    benchmark::DoNotOptimize(total.data());
  }
}

// Every band of a 32-band bank recomputed, then summed (loading a bank).
void BM_All32AndSum(benchmark::State& state) {
  EqPanelModel p = Panel(6);
  for (int b = 0; b < 32; ++b) p.SetBandGain(b, float(b % 7) - 3.0f);
  for (auto _ : state) {
    for (int b = 0; b < 32; ++b) ComputeBandCurve(p, b);
    Curve total = SumCurves(p);
    benchmark::DoNotOptimize(total.data());
  }
}

BENCHMARK(BM_BandCurve);
BENCHMARK_CAPTURE(Log10Floor, 1_band_1024_calls, 1);
BENCHMARK(BM_CrossoverHeadAndSum13);
BENCHMARK_CAPTURE(Log10Floor, 4_sections_4096_calls, 4);
BENCHMARK(BM_Sum32);
BENCHMARK(BM_All32AndSum);
BENCHMARK_CAPTURE(Log10Floor, 32_bands_32768_calls, 32);

// Prints each measurement over its floor after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration) cpu_[r.benchmark_name()] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    const std::pair<const char*, const char*> kPairs[] = {
        {"BM_BandCurve", "Log10Floor/1_band_1024_calls"},
        {"BM_CrossoverHeadAndSum13", "Log10Floor/4_sections_4096_calls"},
        {"BM_All32AndSum", "Log10Floor/32_bands_32768_calls"},
    };
    for (const auto& [work, floor] : kPairs) {
      const auto w = cpu_.find(work), f = cpu_.find(floor);
      if (w == cpu_.end() || f == cpu_.end() || f->second <= 0) continue;
      std::printf("%-26s %.2f x its log10 floor\n", work, w->second / f->second);
    }
  }

 private:
  std::map<std::string, double> cpu_;
};

}  // namespace
}  // namespace rb482

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  rb482::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

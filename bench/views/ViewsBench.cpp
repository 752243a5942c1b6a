// Repaint cost of each graph view's picture with the cursor on, without widgets.
// - Poll: one poll's repaint, a batch of 1 or 2 samples (the SNR read-out's counters change with
//   every one): the kept picture brought up to date.
// - RenderAll: every pixel of a view holding 999 samples painted again.
// The widgets' copies to the backing store: view_widgets_bench.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "BenchViews.h"
#include "ChannelGraph.h"
#include "PaGraph.h"
#include "QtPlatform.h"
#include "SnrGraph.h"

using namespace talvex::bench;
using namespace talvex::views;

namespace {

template <typename GraphType, typename Add>
void RenderAllLoop(benchmark::State& state, QSize size, Add add) {
    GraphType graph;
    FeedAll([&](int start, int count) { add(graph.Samples(), start, count); });
    graph.Samples().SetCursor(true, kCursor);
    for (auto _ : state) benchmark::DoNotOptimize(graph.Painter().RenderAll(size).constBits());
}

// Batches of 1 and 2 samples in turn into a view already holding some; when the storage would
// restart, it is refilled outside the timing, so each iteration is one poll.
template <typename GraphType, typename Add>
void PollLoop(benchmark::State& state, QSize size, Add add) {
    GraphType graph;
    auto& samples = graph.Samples();
    int next = 0;
    const auto refill = [&] {
        samples.Clear();
        for (next = 0; next < 300; next += kBatch) add(samples, next, kBatch);
        graph.Painter().Render(size);
    };
    samples.SetCursor(true, kCursor);
    refill();
    for (auto _ : state) {
        const int count = 1 + next % 2;
        if (samples.SampleCount() + count > kMaxSamples) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
        add(samples, next, count);
        next += count;
        benchmark::DoNotOptimize(graph.Painter().Render(size).constBits());
    }
}

void BM_SnrPoll(benchmark::State& state) {
    PollLoop<SnrGraph>(state, kSnrSize, AddSnr<SnrSamples>);
}
void BM_ChannelPoll(benchmark::State& state) {
    PollLoop<ChannelGraph>(state, kTemperatureSize, AddChannel<ChannelSamples>);
}
void BM_PaPoll(benchmark::State& state) {
    PollLoop<PaGraph>(state, kTemperatureSize, AddPa<PaSamples>);
}
void BM_SnrRenderAll(benchmark::State& state) {
    RenderAllLoop<SnrGraph>(state, kSnrSize, AddSnr<SnrSamples>);
}
void BM_ChannelRenderAll(benchmark::State& state) {
    RenderAllLoop<ChannelGraph>(state, kTemperatureSize, AddChannel<ChannelSamples>);
}
void BM_PaRenderAll(benchmark::State& state) {
    RenderAllLoop<PaGraph>(state, kTemperatureSize, AddPa<PaSamples>);
}

}  // namespace

BENCHMARK(BM_SnrPoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChannelPoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaPoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnrRenderAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChannelRenderAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaRenderAll)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    UsePlatformUnlessChosen(HeadlessPlatform());  // text needs fonts, not a display
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

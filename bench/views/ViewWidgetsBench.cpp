// Repaint cost of each graph view's widget with the cursor on, the copy to the backing store
// included (offscreen platform).
// - PollWidget: what the window does on a poll: AddData of a batch of 1 or 2 samples, then the
//   paint of the region it asked for.
// - Repaint: every pixel of a view holding 999 samples painted again, then the widget's own
//   paint of all of it: the copy to the backing store and the sunken edge.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "BenchViews.h"
#include "StaticChannel.h"
#include "StaticPa.h"
#include "StaticSnr.h"

using namespace talvex::bench;

namespace {

QSize WithEdge(const CGraphView& view, QSize client) {
    return client + QSize(2 * view.frameWidth(), 2 * view.frameWidth());
}

template <typename View, typename Add>
void RepaintLoop(benchmark::State& state, QSize size, Add add) {
    View view;
    FeedAll([&](int start, int count) { add(view, start, count); });
    view.SetCursor(true, kCursor);
    view.resize(WithEdge(view, size));
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        view.RenderAll(size);
        view.repaint();
    }
}

// Batches of 1 and 2 samples in turn into a view already holding some; when the storage would
// restart, it is refilled outside the timing, so each iteration is one poll.
template <typename View, typename Add>
void PollLoop(benchmark::State& state, QSize size, Add add) {
    View view;
    int next = 0;
    const auto refill = [&] {
        view.ClearData();
        for (next = 0; next < 300; next += kBatch) add(view, next, kBatch);
        QApplication::processEvents();
    };
    view.resize(WithEdge(view, size));
    view.show();
    view.SetCursor(true, kCursor);
    refill();
    for (auto _ : state) {
        const int count = 1 + next % 2;
        if (view.SampleCount() + count > talvex::views::kMaxSamples) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
        add(view, next, count);
        next += count;
        QApplication::processEvents();
    }
}

void BM_SnrPollWidget(benchmark::State& state) {
    PollLoop<CStaticSnr>(state, kSnrSize, AddSnr<CStaticSnr>);
}
void BM_ChannelPollWidget(benchmark::State& state) {
    PollLoop<CStaticChannel>(state, kTemperatureSize, AddChannel<CStaticChannel>);
}
void BM_PaPollWidget(benchmark::State& state) {
    PollLoop<CStaticPa>(state, kTemperatureSize, AddPa<CStaticPa>);
}
void BM_SnrRepaint(benchmark::State& state) {
    RepaintLoop<CStaticSnr>(state, kSnrSize, AddSnr<CStaticSnr>);
}
void BM_ChannelRepaint(benchmark::State& state) {
    RepaintLoop<CStaticChannel>(state, kTemperatureSize, AddChannel<CStaticChannel>);
}
void BM_PaRepaint(benchmark::State& state) {
    RepaintLoop<CStaticPa>(state, kTemperatureSize, AddPa<CStaticPa>);
}

}  // namespace

BENCHMARK(BM_SnrPollWidget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChannelPollWidget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaPollWidget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnrRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChannelRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaRepaint)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

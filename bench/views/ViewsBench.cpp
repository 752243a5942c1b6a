// Repaint cost of each graph view with 999 samples and the cursor on: the off-screen picture
// alone (Render), and a whole widget paint including the copy to the screen (repaint).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <array>
#include <memory>

#include "StaticChannel.h"
#include "StaticPa.h"
#include "StaticSnr.h"

namespace {

constexpr int kBatch = 10;
constexpr int kSamples = 999;
constexpr QSize kSnrSize{1159, 225};
constexpr QSize kTemperatureSize{1159, 126};
constexpr QPoint kCursor{500, 60};

// Varied readings: bars of every height, counters growing like a running test.
SnrRecord Report(int i) {
    SnrRecord r{};
    r.noise = static_cast<uint32_t>(200 + (i * 37) % 600);
    r.signal = static_cast<uint32_t>(900 + (i * 53) % 1200);
    r.sl = static_cast<uint32_t>((i * 7) % 90);
    r.inventoryCount = 1000 + i;
    r.sofOkCount = 990 + i;
    r.uidOkCount = 950 + i;
    r.collisionCount = i / 10;
    r.sofErrorCount = i / 20;
    return r;
}

int16_t Temperature(int i) {
    return static_cast<int16_t>(30 + (i * 3) % 7);
}

template <typename Feed>
void FeedAll(Feed feed) {
    for (int start = 0; start < kSamples; start += kBatch)
        feed(start, std::min(kBatch, kSamples - start));
}

std::unique_ptr<CStaticSnr> FullSnr() {
    auto view = std::make_unique<CStaticSnr>();
    FeedAll([&](int start, int count) {
        std::array<SnrRecord, kBatch> records{};
        for (int j = 0; j < count; ++j) records[static_cast<size_t>(j)] = Report(start + j);
        view->AddData(count, records.data());
    });
    view->SetCursor(true, kCursor);
    return view;
}

std::unique_ptr<CStaticChannel> FullChannel() {
    auto view = std::make_unique<CStaticChannel>();
    FeedAll([&](int start, int count) {
        std::array<int16_t, kBatch> channel{};
        std::array<int16_t, kBatch> b20{};
        for (int j = 0; j < count; ++j) {
            channel[static_cast<size_t>(j)] = static_cast<int16_t>(1 + (start + j) % 2);
            b20[static_cast<size_t>(j)] = Temperature(start + j);
        }
        view->AddData(count, channel.data(), b20.data());
    });
    view->SetCursor(true, kCursor);
    return view;
}

std::unique_ptr<CStaticPa> FullPa() {
    auto view = std::make_unique<CStaticPa>();
    FeedAll([&](int start, int count) {
        std::array<int16_t, kBatch> pa{};
        for (int j = 0; j < count; ++j) pa[static_cast<size_t>(j)] = Temperature(start + j);
        view->AddData(count, pa.data());
    });
    view->SetCursor(true, kCursor);
    return view;
}

void RenderLoop(benchmark::State& state, CGraphView& view, QSize size) {
    for (auto _ : state) benchmark::DoNotOptimize(view.Render(size).constBits());
}

// The widget's own paint: render, copy to the backing store, draw the sunken edge.
void RepaintLoop(benchmark::State& state, CGraphView& view, QSize size) {
    view.resize(size + QSize(2 * view.frameWidth(), 2 * view.frameWidth()));
    view.show();
    QApplication::processEvents();
    for (auto _ : state) view.repaint();
    view.hide();
}

void BM_SnrRender(benchmark::State& state) {
    const auto view = FullSnr();
    RenderLoop(state, *view, kSnrSize);
}
void BM_ChannelRender(benchmark::State& state) {
    const auto view = FullChannel();
    RenderLoop(state, *view, kTemperatureSize);
}
void BM_PaRender(benchmark::State& state) {
    const auto view = FullPa();
    RenderLoop(state, *view, kTemperatureSize);
}
void BM_SnrRepaint(benchmark::State& state) {
    const auto view = FullSnr();
    RepaintLoop(state, *view, kSnrSize);
}
void BM_ChannelRepaint(benchmark::State& state) {
    const auto view = FullChannel();
    RepaintLoop(state, *view, kTemperatureSize);
}
void BM_PaRepaint(benchmark::State& state) {
    const auto view = FullPa();
    RepaintLoop(state, *view, kTemperatureSize);
}

}  // namespace

BENCHMARK(BM_SnrRender)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChannelRender)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaRender)->Unit(benchmark::kMicrosecond);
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

// Repaint cost of each graph view with the cursor on.
// - Poll: one poll's repaint, a batch of 1 or 2 samples (the SNR read-out's counters change with
//   every one): the kept picture brought up to date (Poll), and through the widget, the paint
//   of the region the batch asked for including its copy to the backing store (PollWidget).
// - Full: every pixel of a view holding 999 samples painted again (RenderAll), and with the
//   copy of the whole picture to the backing store (Repaint).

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
    for (auto _ : state) benchmark::DoNotOptimize(view.RenderAll(size).constBits());
}

// Every pixel painted again, then the widget's own paint of all of it: the copy to the backing
// store and the sunken edge.
void RepaintLoop(benchmark::State& state, CGraphView& view, QSize size) {
    view.resize(size + QSize(2 * view.frameWidth(), 2 * view.frameWidth()));
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        view.RenderAll(size);
        view.repaint();
    }
    view.hide();
}

void BM_SnrRenderAll(benchmark::State& state) {
    const auto view = FullSnr();
    RenderLoop(state, *view, kSnrSize);
}
void BM_ChannelRenderAll(benchmark::State& state) {
    const auto view = FullChannel();
    RenderLoop(state, *view, kTemperatureSize);
}
void BM_PaRenderAll(benchmark::State& state) {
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

// Batches of 1 and 2 samples in turn into a view already holding some; when the storage would
// restart, it is refilled outside the timing, so each iteration is one poll.
template <typename View, typename Add>
void PollLoop(benchmark::State& state, View& view, QSize size, bool throughWidget, Add add) {
    int next = 0;
    const auto refill = [&] {
        view.ClearData();
        for (next = 0; next < 300; next += kBatch) add(next, kBatch);
        if (throughWidget) {
            QApplication::processEvents();
        } else {
            view.Render(size);
        }
    };
    if (throughWidget) {
        view.resize(size + QSize(2 * view.frameWidth(), 2 * view.frameWidth()));
        view.show();
    }
    view.SetCursor(true, kCursor);
    refill();
    for (auto _ : state) {
        const int count = 1 + next % 2;
        if (view.SampleCount() + count > talvex::views::kMaxSamples) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
        add(next, count);
        next += count;
        if (throughWidget) {
            QApplication::processEvents();
        } else {
            benchmark::DoNotOptimize(view.Render(size).constBits());
        }
    }
    if (throughWidget) view.hide();
}

void SnrPoll(benchmark::State& state, bool throughWidget) {
    CStaticSnr view;
    PollLoop(state, view, kSnrSize, throughWidget, [&](int start, int count) {
        std::array<SnrRecord, kBatch> records{};
        for (int j = 0; j < count; ++j) records[static_cast<size_t>(j)] = Report(start + j);
        view.AddData(count, records.data());
    });
}

void ChannelPoll(benchmark::State& state, bool throughWidget) {
    CStaticChannel view;
    PollLoop(state, view, kTemperatureSize, throughWidget, [&](int start, int count) {
        std::array<int16_t, kBatch> channel{};
        std::array<int16_t, kBatch> b20{};
        for (int j = 0; j < count; ++j) {
            channel[static_cast<size_t>(j)] = static_cast<int16_t>(1 + (start + j) % 2);
            b20[static_cast<size_t>(j)] = Temperature(start + j);
        }
        view.AddData(count, channel.data(), b20.data());
    });
}

void PaPoll(benchmark::State& state, bool throughWidget) {
    CStaticPa view;
    PollLoop(state, view, kTemperatureSize, throughWidget, [&](int start, int count) {
        std::array<int16_t, kBatch> pa{};
        for (int j = 0; j < count; ++j) pa[static_cast<size_t>(j)] = Temperature(start + j);
        view.AddData(count, pa.data());
    });
}

void BM_SnrPoll(benchmark::State& state) {
    SnrPoll(state, false);
}
void BM_ChannelPoll(benchmark::State& state) {
    ChannelPoll(state, false);
}
void BM_PaPoll(benchmark::State& state) {
    PaPoll(state, false);
}
void BM_SnrPollWidget(benchmark::State& state) {
    SnrPoll(state, true);
}
void BM_ChannelPollWidget(benchmark::State& state) {
    ChannelPoll(state, true);
}
void BM_PaPollWidget(benchmark::State& state) {
    PaPoll(state, true);
}

}  // namespace

BENCHMARK(BM_SnrPoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChannelPoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaPoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnrPollWidget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChannelPollWidget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaPollWidget)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_SnrRenderAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChannelRenderAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaRenderAll)->Unit(benchmark::kMicrosecond);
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

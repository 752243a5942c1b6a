// Throughput of the protocol module's hot paths. The serial line itself carries 11,520 bytes/s
// at 115200 baud 8N1, at most 274 reports of 42 bytes per second.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "FakePort.h"
#include "Reader.h"

using talvex::testing::FakePort;
using talvex::testing::Hex;

namespace {

const FakePort::Bytes kReport =
    Hex("7E 55 27 01 00 00 00 1F 05 00 01 19 2D 00 36 01 D9 04 10 00 64 00 00 00 5F 00 00 00 "
        "62 00 00 00 02 00 00 00 01 00 00 00 24 84");

// Reproducible random bytes, each masked with mask.
std::vector<uint8_t> Noise(size_t n, uint8_t mask) {
    std::mt19937 random(7);
    std::vector<uint8_t> out(n);
    for (uint8_t& b : out) b = static_cast<uint8_t>(random() & mask);
    return out;
}

void FrameCrc16Over255Bytes(benchmark::State& state) {
    const std::vector<uint8_t> data = Noise(255, 0xFF);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CReader::frameCrc16(data.data(), 255));
    }
    state.SetBytesProcessed(state.iterations() * 255);
}
BENCHMARK(FrameCrc16Over255Bytes);

// FindFrame over a 1024-byte block whose last 42 bytes are a valid report.
void FindFrameAtTheEndOf(benchmark::State& state, std::vector<uint8_t> block) {
    block.insert(block.end(), kReport.begin(), kReport.end());
    const auto length = static_cast<int32_t>(block.size());
    for (auto _ : state) {
        int32_t offset = 0;
        benchmark::DoNotOptimize(CReader::FindFrame(block.data(), length, &offset));
        benchmark::DoNotOptimize(offset);
    }
    state.SetBytesProcessed(state.iterations() * length);
}

// Random bytes of every value.
void FindFrameInNoise(benchmark::State& state) {
    FindFrameAtTheEndOf(state, Noise(1024 - kReport.size(), 0xFF));
}
BENCHMARK(FindFrameInNoise);

// Random bytes with a false start every 37 bytes, half of them 7E 55 with a length that fits:
// each of those costs a CRC over up to 126 bytes.
void FindFrameInNoiseWithFalseStarts(benchmark::State& state) {
    std::vector<uint8_t> block = Noise(1024 - kReport.size(), 0x7F);
    for (size_t i = 0; i + 3 < block.size(); i += 37) {
        block[i] = 0x7E;
        block[i + 1] = (i % 2) ? 0x55 : 0x13;
    }
    FindFrameAtTheEndOf(state, block);
}
BENCHMARK(FindFrameInNoiseWithFalseStarts);

void FeedBytePerByte(benchmark::State& state) {
    ReceiveState rx{};
    size_t i = 0;
    for (auto _ : state) {
        CReader::FeedByte(&rx, kReport[i]);
        if (++i == kReport.size()) {
            benchmark::DoNotOptimize(rx.state);
            i = 0;
            rx.state = RX_IDLE;  // the fields that matter for the next frame
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations());
}
BENCHMARK(FeedBytePerByte);

// One poll of ten reports queued on the fake port; the queue is refilled before every poll.
void ReadReportsTenQueued(benchmark::State& state) {
    FakePort::Bytes tenReports;
    for (int i = 0; i < 10; ++i)
        tenReports.insert(tenReports.end(), kReport.begin(), kReport.end());
    FakePort port;
    CReader reader;
    std::array<SnrRecord, 100> records{};
    std::array<int16_t, 100> channel{}, b20{}, pa{};
    for (auto _ : state) {
        port.Arrive(port.Now(), tenReports);
        const int32_t n =
            reader.ReadReports(&port, records.data(), channel.data(), b20.data(), pa.data());
        if (n != 10) state.SkipWithError("reports lost");
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * 10);
    state.counters["reports/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 10,
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(ReadReportsTenQueued);

}  // namespace

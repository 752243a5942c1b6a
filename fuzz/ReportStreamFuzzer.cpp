// The report stream through the fake port: arbitrary line bytes arriving in pieces, an optional
// hang-up, then polls until the line is drained. ReceiveFrame may only deliver a frame that was
// sent whole with its CRC and the wanted code; ReadReports may only fill its ten entries.
//
// Input layout:
//   [0]     mode: bit 0 set = ReceiveFrame with the code in [5] and timeout [6..7], else
//           ReadReports polls
//   [1]     piece size in bytes (0 = the whole line at once)
//   [2]     milliseconds between pieces
//   [3]     hang-up after this many 10 ms steps (0 = never)
//   [4]     reserved
//   [5]     code wanted by ReceiveFrame
//   [6..7]  ReceiveFrame timeout in ms, low byte first
//   [8..]   line bytes

#include <algorithm>
#include <array>
#include <memory>

#include "FakePort.h"
#include "FrameChecks.h"
#include "FuzzSupport.h"
#include "Reader.h"
#include "ReportLayout.h"

using namespace talvex;
using namespace talvex::fuzz;

namespace {

constexpr int kMaxPolls = 4096;
constexpr uint32_t kPollGapMs = 50;
constexpr uint32_t kHangUpStepMs = 10;

void Schedule(testing::FakePort& port, const std::vector<uint8_t>& line, size_t piece,
              uint32_t gapMs) {
    if (piece == 0) piece = line.size();
    uint32_t at = 0;
    for (size_t pos = 0; pos < line.size(); pos += piece, at += gapMs) {
        const size_t end = std::min(line.size(), pos + piece);
        port.Arrive(at,
                    {line.begin() + static_cast<long>(pos), line.begin() + static_cast<long>(end)});
    }
}

bool SentWhole(const std::vector<uint8_t>& line, const uint8_t* f, int32_t total) {
    const auto n = static_cast<size_t>(total);
    if (line.size() < n) return false;
    for (size_t i = 0; i + n <= line.size(); ++i) {
        if (std::equal(f, f + n, line.begin() + static_cast<long>(i))) return true;
    }
    return false;
}

void CheckDelivered(const std::vector<uint8_t>& line, const uint8_t* f, int32_t total,
                    uint8_t code) {
    Require(
        total >= frame::kMinLengthByte + frame::kLengthOverhead && total <= frame::kMaxFrameSize,
        "delivered length");
    Require(f[frame::kLengthPos] + frame::kLengthOverhead == total, "length byte matches");
    Require(frame::CrcHolds(f, total), "delivered CRC valid");
    Require(frame::CarriesCode(f, code), "delivered code wanted");
    Require(SentWhole(line, f, total), "delivered frame was on the line");
}

// The line is drained, or gone for a while (its bytes will never be read).
struct Line {
    const testing::FakePort& port;
    uint32_t hangUpAt;  // 0 = never

    bool Finished() const {
        constexpr uint32_t kAfterHangUpMs = 200;
        if (hangUpAt != 0 && port.Now() > hangUpAt + kAfterHangUpMs) return true;
        return port.QueuedBytes() == 0 && port.PendingBytes() == 0;
    }
};

void PollFrames(const CReader& reader, testing::FakePort& port, const Line& state,
                const std::vector<uint8_t>& line, uint8_t code, uint32_t timeout) {
    for (int poll = 0; poll < kMaxPolls && !state.Finished(); ++poll) {
        std::unique_ptr<uint8_t[]> destination(new uint8_t[frame::kMaxFrameSize]);
        const int32_t n = reader.ReceiveFrame(&port, destination.get(), code, timeout);
        if (n != 0) CheckDelivered(line, destination.get(), n, code);
        if (timeout == 0) return;  // nothing can be read in no time
    }
}

void PollReports(const CReader& reader, testing::FakePort& port, const Line& state) {
    constexpr size_t kRoom = report::kMaxReportsPerPoll;
    for (int poll = 0; poll < kMaxPolls && !state.Finished(); ++poll) {
        std::unique_ptr<SnrRecord[]> records(new SnrRecord[kRoom]);
        std::unique_ptr<int16_t[]> channel(new int16_t[kRoom]);
        std::unique_ptr<int16_t[]> b20(new int16_t[kRoom]);
        std::unique_ptr<int16_t[]> pa(new int16_t[kRoom]);
        const int32_t n =
            reader.ReadReports(&port, records.get(), channel.get(), b20.get(), pa.get());
        Require(n >= 0 && n <= report::kMaxReportsPerPoll, "report count");
        for (int32_t i = 0; i < n; ++i) {
            Require(channel[i] >= 0 && channel[i] <= 255 && b20[i] >= 0 && b20[i] <= 255,
                    "byte fields widened without sign");
            Require(records[i].noise <= 0xFFFF && records[i].signal <= 0xFFFF &&
                        records[i].sl <= 0xFFFF,
                    "16-bit readings");
        }
        port.SleepMs(kPollGapMs);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    const uint8_t mode = in.U8();
    const size_t piece = in.U8();
    const uint32_t gapMs = in.U8();
    const uint32_t hangUpSteps = in.U8();
    in.U8();
    const uint8_t code = in.U8();
    const uint32_t timeout = in.U16();
    const std::vector<uint8_t> line = in.Rest();

    testing::FakePort port;
    Schedule(port, line, piece, gapMs);
    const uint32_t hangUpAt = hangUpSteps * kHangUpStepMs;
    if (hangUpAt != 0) port.HangUpAt(hangUpAt);
    const Line state{port, hangUpAt};
    const CReader reader;
    if (mode & 1) {
        PollFrames(reader, port, state, line, code, timeout);
    } else {
        PollReports(reader, port, state);
    }
    return 0;
}

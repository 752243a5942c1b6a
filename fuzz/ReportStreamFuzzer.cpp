// The report stream through the fake port: arbitrary line bytes arriving in pieces, an optional
// hang-up, then polls until the line is drained. ReceiveFrame may only deliver a frame that was
// sent whole with its CRC and the wanted code; ReadReports may only fill its ten entries. No
// call may take longer on the virtual clock than the worst case Reader.h states, whatever the
// line does: ReceiveFrame its timeout + 270 ms, ReadReports 470 ms.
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
// The worst cases of Reader.h: a frame begun before the deadline is completed within the time
// its missing bytes (at most 254) need at 9600 baud plus a 5 ms margin; a poll of reports gives
// its frames 200 ms of deadlines.
constexpr uint32_t kLateFrameMs = 270;
constexpr uint32_t kReadReportsWorstMs = 200 + kLateFrameMs;

bool SentWhole(const std::vector<uint8_t>& line, const uint8_t* f, int32_t total) {
    // Element by element: a library memcmp per offset would go through the fuzzer's hook.
    const auto same = [](uint8_t a, uint8_t b) { return a == b; };
    return std::search(line.begin(), line.end(), f, f + total, same) != line.end();
}

void CheckDelivered(const std::vector<uint8_t>& line, const uint8_t* f, int32_t total,
                    uint8_t code) {
    Require(
        total >= frame::kMinLengthByte + frame::kLengthOverhead && total <= frame::kMaxFrameSize,
        "delivered length");
    Require(f[frame::kLengthPos] + frame::kLengthOverhead == total, "length byte matches");
    Require(frame::CrcHolds(f, total), "delivered CRC valid");
    // A frame of 7 or 8 bytes has no code or marker position of its own: the reader reads the
    // positions beyond it as 0, as in a fresh record (Reader.h).
    uint8_t record[frame::kMaxFrameSize] = {};
    std::copy(f, f + total, record);
    Require(frame::CarriesCode(record, code), "delivered code wanted");
    Require(SentWhole(line, f, total), "delivered frame was on the line");
}

// The line as scheduled: pieces of `piece` bytes, one every gapMs from 0, and the hang-up.
// It is drained, or gone for a while (its bytes will never be read), when the polls end.
struct Line {
    testing::FakePort& port;
    size_t size;
    size_t piece;
    uint32_t gapMs;
    uint32_t hangUpAt;  // 0 = never

    bool Finished() const {
        constexpr uint32_t kAfterHangUpMs = 200;
        if (hangUpAt != 0 && port.Now() > hangUpAt + kAfterHangUpMs) return true;
        return port.UnreadBytes() == 0;
    }

    // Polls that would find nothing, none of whose waits ends early, are skipped by moving the
    // clock over them: each one would wait waitMs on an empty line and end periodMs after its
    // start, changing nothing else. The calls never discard, so the next unread byte is the one
    // after those taken, and it arrives with its piece. Returns the polls skipped (up to most).
    int SkipIdlePolls(uint32_t waitMs, uint32_t periodMs, int most) const {
        if (port.UnreadBytes() == 0 || waitMs == 0 || most <= 0) return 0;
        const uint32_t now = port.Now();
        if (hangUpAt != 0 && now >= hangUpAt) return 0;
        const size_t next = size - port.UnreadBytes();
        const auto arrival = static_cast<uint32_t>(next / piece) * gapMs;
        if (arrival <= now) return 0;
        // A poll starting d before the byte finds it when d <= waitMs; one starting h before the
        // hang-up ends its wait there when h < waitMs.
        int64_t skip = (arrival - now) > waitMs ? (arrival - now - waitMs - 1) / periodMs + 1 : 0;
        if (hangUpAt != 0) {
            const uint32_t h = hangUpAt - now;
            skip = std::min<int64_t>(skip, h >= waitMs ? (h - waitMs) / periodMs + 1 : 0);
        }
        skip = std::min<int64_t>(skip, most);
        port.SetNow(now + static_cast<uint32_t>(skip) * periodMs);
        return static_cast<int>(skip);
    }
};

void PollFrames(const CReader& reader, const Line& state, const std::vector<uint8_t>& line,
                uint8_t code, uint32_t timeout) {
    // Exactly a frame's room, allocated once: an overrun of any call is caught.
    const std::unique_ptr<uint8_t[]> destination(new uint8_t[frame::kMaxFrameSize]);
    for (int poll = 0; poll < kMaxPolls && !state.Finished(); ++poll) {
        poll += state.SkipIdlePolls(timeout, timeout, kMaxPolls - poll);
        if (poll >= kMaxPolls) break;
        const uint32_t start = state.port.Now();
        const int32_t n = reader.ReceiveFrame(&state.port, destination.get(), code, timeout);
        Require(state.port.Now() - start <= uint64_t{timeout} + kLateFrameMs,
                "ReceiveFrame within its worst case");
        if (n != 0) CheckDelivered(line, destination.get(), n, code);
        if (timeout == 0) return;  // nothing can be read in no time
    }
}

void PollReports(const CReader& reader, const Line& state) {
    constexpr size_t kRoom = report::kMaxReportsPerPoll;
    const std::unique_ptr<SnrRecord[]> records(new SnrRecord[kRoom]);
    const std::unique_ptr<int16_t[]> channel(new int16_t[kRoom]);
    const std::unique_ptr<int16_t[]> b20(new int16_t[kRoom]);
    const std::unique_ptr<int16_t[]> pa(new int16_t[kRoom]);
    for (int poll = 0; poll < kMaxPolls && !state.Finished(); ++poll) {
        poll += state.SkipIdlePolls(report::kFrameTimeoutMs, report::kFrameTimeoutMs + kPollGapMs,
                                    kMaxPolls - poll);
        if (poll >= kMaxPolls) break;
        const uint32_t start = state.port.Now();
        const int32_t n =
            reader.ReadReports(&state.port, records.get(), channel.get(), b20.get(), pa.get());
        Require(state.port.Now() - start <= kReadReportsWorstMs,
                "ReadReports within its worst case");
        Require(n >= 0 && n <= report::kMaxReportsPerPoll, "report count");
        for (int32_t i = 0; i < n; ++i) {
            Require(channel[i] >= 0 && channel[i] <= 255 && b20[i] >= 0 && b20[i] <= 255,
                    "byte fields widened without sign");
            Require(records[i].noise <= 0xFFFF && records[i].signal <= 0xFFFF &&
                        records[i].sl <= 0xFFFF,
                    "16-bit readings");
        }
        state.port.SleepMs(kPollGapMs);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    const uint8_t mode = in.U8();
    size_t piece = in.U8();
    const uint32_t gapMs = in.U8();
    const uint32_t hangUpSteps = in.U8();
    in.U8();
    const uint8_t code = in.U8();
    const uint32_t timeout = in.U16();
    const std::vector<uint8_t> line = in.Rest();

    testing::FakePort port;
    if (piece == 0) piece = std::max<size_t>(line.size(), 1);
    port.ArriveInPieces(0, line, piece, gapMs);
    const uint32_t hangUpAt = hangUpSteps * kHangUpStepMs;
    if (hangUpAt != 0) port.HangUpAt(hangUpAt);
    const Line state{port, line.size(), piece, gapMs, hangUpAt};
    const CReader reader;
    if (mode & 1) {
        PollFrames(reader, state, line, code, timeout);
    } else {
        PollReports(reader, state);
    }
    return 0;
}

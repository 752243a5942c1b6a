// The measurement report stream: frames assembled byte by byte, then decoded at fixed positions.

#include <algorithm>

#include "FrameChecks.h"
#include "Reader.h"
#include "ReceiveMachine.h"
#include "ReportLayout.h"
#include "WireOrder.h"

using namespace talvex;

namespace {

// A frame in progress at the deadline goes on only at a serial line's pace: each wait for its
// next byte is at most kLateByteGapMs, and the whole call ends at the latest when the slowest
// line (9600 baud 8N1, ten bits a byte) would have brought the bytes it still lacked, plus a
// margin.
constexpr uint32_t kLateByteGapMs = 5;
constexpr uint32_t kLateMarginMs = 5;
constexpr uint32_t kSlowestBaud = 9600;
constexpr uint32_t kBitsPerByte = 10;

// The milliseconds the slowest line needs for n bytes, rounded up.
constexpr uint32_t SlowLineMs(int32_t n) {
    return (static_cast<uint32_t>(n) * kBitsPerByte * 1000u + kSlowestBaud - 1) / kSlowestBaud;
}

// A minimal frame (length byte 4) is 7 bytes from its start byte: so many bytes read while no
// body is open cannot hold the end of any frame that begins among them.
constexpr int32_t kHeaderChunk = frame::kMinLengthByte + frame::kLengthOverhead;

// How far the machine is into a frame: the bytes it holds of it, 0 outside one.
int32_t Progress(const ReceiveState& rx) {
    switch (rx.state) {
        case RX_START:
            return 1;
        case RX_SYNC:
            return 2;
        case RX_BODY:
            return rx.count;
        default:
            return 0;
    }
}

// Reads for the report stream: the bytes the port holds pending first, then the line.
int32_t ReadInput(SerialPort& port, uint8_t* buffer, int32_t capacity) {
    const int32_t held = port.Pending().Take(buffer, capacity);
    return held > 0 ? held : port.ReadQueued(buffer, capacity);
}

// Reads what the receive machine takes without reading past the end of a frame, and feeds it:
// the rest of the frame in RX_BODY (every byte belongs to it); else up to kHeaderChunk less the
// bytes held, fed one by one (one byte when single, so that the caller sees every step). The
// count read, 0 for none, -1 for a failed read.
int32_t ReadAndFeed(SerialPort& port, ReceiveState& rx, bool single) {
    if (rx.state == RX_BODY) {
        const int32_t want = rx.total - rx.count;
        const int32_t n = ReadInput(port, rx.frame + rx.count, want);
        if (n > want) return -1;
        if (n > 0) CountBodyBytes(rx, n);
        return n;
    }
    uint8_t chunk[kHeaderChunk];
    const int32_t want = single ? 1 : kHeaderChunk - Progress(rx);
    const int32_t n = ReadInput(port, chunk, want);
    if (n > want) return -1;
    for (int32_t i = 0; i < n; ++i) AdvanceReceiveState(rx, chunk[i]);
    return n;
}

// Puts the machine at RX_IDLE as a zero-filled record would have it for the next frame: of the
// bytes beyond a frame only positions 7 and 8 are ever read (the code test of a 7- or 8-byte
// frame), and they read as 0 as in a fresh record.
void Restart(ReceiveState& rx) {
    rx.state = RX_IDLE;
    rx.count = 0;
    rx.total = 0;
    rx.frame[frame::kCodePos] = 0;
    rx.frame[frame::kOptionPos] = 0;
}

// A complete frame that failed a test: its bytes after the start byte go back to the port and
// the search starts again with them, as the frame scanner resumes at a candidate's second byte.
void Reject(SerialPort& port, ReceiveState& rx) {
    port.Pending().PutBack(rx.frame + 1, rx.total - 1);
    Restart(rx);
}

// A frame that ran out of time: its bytes go back to the port for the next call to go on with,
// its start byte included, unless a valid frame begins among them, which shows the frame to be
// broken (then it is passed over like a rejected one).
void GiveUp(SerialPort& port, ReceiveState& rx) {
    const int32_t held = Progress(rx);
    int32_t offset = 0;
    const bool broken = held > 1 && CReader::FindFrame(rx.frame + 1, held - 1, &offset);
    const int32_t from = broken ? 1 : 0;
    port.Pending().PutBack(rx.frame + from, held - from);
    Restart(rx);
}

// ReceiveFrame into the caller's record (its first total bytes hold the frame delivered), with
// one more test: a frame shorter than wanted.minTotal is passed over like one of another code.
int32_t ReceiveInto(SerialPort& port, ReceiveState& rx, const frame::WantedFrame& wanted,
                    uint32_t timeout) {
    Restart(rx);
    const uint32_t start = port.TickMs();
    bool late = false;       // past the deadline with a frame in progress
    int32_t atDeadline = 0;  // the bytes that frame held at the deadline
    bool quiet = false;      // the last wait past the deadline brought nothing
    for (;;) {
        const uint32_t elapsed = port.TickMs() - start;
        if (!late && elapsed >= timeout) {
            if (Progress(rx) == 0) return 0;  // what is queued now waits for the next call
            late = true;
            atDeadline = Progress(rx);
        }
        const int32_t before = Progress(rx);
        const int32_t n = ReadAndFeed(port, rx, late);
        if (n > 0) {
            quiet = false;
            if (rx.state == RX_DONE) {
                if (frame::JudgeFrame(rx.frame, rx.total, wanted) == frame::Fault::None) {
                    return rx.total;
                }
                Reject(port, rx);
                if (late) return 0;  // past the deadline no further frame is looked for
            } else if (late && Progress(rx) <= before) {
                // The frame of the deadline was given up: a bad header, or a new start, which is
                // left for the next call.
                if (rx.state == RX_START) port.Pending().PutBack(&frame::kStart0, 1);
                Restart(rx);
                return 0;
            }
            continue;
        }
        if (n < 0) {
            if (late) break;
            port.SleepMs(timeout - elapsed);  // a port that has gone: no spinning on it
            continue;
        }
        if (!late) {
            port.WaitReadable(timeout - elapsed);
            continue;
        }
        // Past the deadline and nothing queued: the frame ends the call once its bytes stop
        // coming at a line's pace, or at the latest when the slowest line would have brought
        // what it lacked at the deadline. Queued bytes are always read before that.
        const int32_t size = rx.state == RX_BODY ? rx.total : frame::kMaxFrameSize;
        const uint32_t limit = timeout + SlowLineMs(size - atDeadline) + kLateMarginMs;
        if (quiet || elapsed >= limit) break;
        quiet = !port.WaitReadable(std::min(kLateByteGapMs, limit - elapsed));
    }
    GiveUp(port, rx);
    return 0;
}

}  // namespace

// What ReceiveFrame promises (the bytes it takes, the deadline, a frame straddling it, the bound)
// is stated once, in Reader.h's list of choices.
int32_t CReader::ReceiveFrame(PortHandle hPort, uint8_t* destination, uint8_t code,
                              uint32_t timeout) const {
    if (!IsPortHandle(hPort) || destination == nullptr) return 0;
    ReceiveState rx;  // not zero-filled: Restart sets what is read before it is written
    const int32_t total = ReceiveInto(*hPort, rx, frame::FramesOf(code), timeout);
    std::copy(rx.frame, rx.frame + total, destination);
    return total;
}

int32_t CReader::ReadReports(PortHandle hPort, SnrRecord* records, int16_t* channel,
                             int16_t* b20Temp, int16_t* paTemp) const {
    using namespace report;
    constexpr uint32_t kPollBudgetMs = kMaxReportsPerPoll * kFrameTimeoutMs;
    if (!IsPortHandle(hPort) || records == nullptr || channel == nullptr || b20Temp == nullptr ||
        paTemp == nullptr) {
        return 0;
    }
    ReceiveState rx;  // the frames are decoded where they were assembled
    const uint8_t* f = rx.frame;
    const uint32_t start = hPort->TickMs();
    int32_t i = 0;
    for (; i < kMaxReportsPerPoll; ++i) {
        const uint32_t spent = hPort->TickMs() - start;
        if (spent >= kPollBudgetMs) break;
        const uint32_t timeout = std::min(kFrameTimeoutMs, kPollBudgetMs - spent);
        if (ReceiveInto(*hPort, rx, kReportFrame, timeout) == 0) break;
        const ReportFields fields = DecodeReport(f);
        channel[i] = fields.channel;
        b20Temp[i] = fields.b20Temp;
        paTemp[i] = fields.paTemp;
        records[i] = ToSnrRecord(fields);
    }
    return i;
}

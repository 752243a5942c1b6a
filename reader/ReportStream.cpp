// The measurement report stream: frames assembled byte by byte, then decoded at fixed positions.

#include <algorithm>

#include "CommandCodes.h"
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

// Reads what the receive machine takes without reading past the end of a frame, and feeds it:
// the rest of the frame in RX_BODY (every byte belongs to it); else up to kHeaderChunk less the
// bytes held, fed one by one (one byte when single, so that the caller sees every step). The
// count read, 0 for none, -1 for a failed read.
int32_t ReadAndFeed(SerialPort& port, ReceiveState& rx, bool single) {
    if (rx.state == RX_BODY) {
        const int32_t want = rx.total - rx.count;
        const int32_t n = port.ReadQueued(rx.frame + rx.count, want);
        if (n > want) return -1;
        if (n > 0) CountBodyBytes(rx, n);
        return n;
    }
    uint8_t chunk[kHeaderChunk];
    const int32_t want = single ? 1 : kHeaderChunk - Progress(rx);
    const int32_t n = port.ReadQueued(chunk, want);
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

// ReceiveFrame into the caller's record (its first total bytes hold the frame delivered), with
// one more test: a frame shorter than minTotal is passed over like one of another code.
int32_t ReceiveInto(SerialPort& port, ReceiveState& rx, uint8_t code, uint32_t timeout,
                    int32_t minTotal) {
    Restart(rx);
    const uint32_t start = port.TickMs();
    uint32_t elapsed = 0;
    bool late = false;       // past the deadline with a frame in progress
    int32_t atDeadline = 0;  // the bytes that frame held at the deadline
    for (;;) {
        uint32_t limit = 0;  // past the deadline: the elapsed time at which the call ends
        if (elapsed >= timeout) {
            if (!late) {
                atDeadline = Progress(rx);
                late = true;
            }
            if (Progress(rx) == 0) return 0;  // no frame, or the late one was rejected
            const int32_t size = rx.state == RX_BODY ? rx.total : frame::kMaxFrameSize;
            limit = timeout + SlowLineMs(size - atDeadline) + kLateMarginMs;
            if (elapsed >= limit) return 0;
        }
        const int32_t before = Progress(rx);
        const int32_t n = ReadAndFeed(port, rx, late);
        if (n > 0) {
            if (rx.state == RX_DONE) {
                if (rx.total >= minTotal && frame::CarriesCode(rx.frame, code) &&
                    frame::CrcHolds(rx.frame, rx.total)) {
                    return rx.total;
                }
                Restart(rx);  // rejected: look on for the next frame
            } else if (late && Progress(rx) <= before) {
                return 0;  // the frame of the deadline was given up (a new start, a bad header)
            }
        } else if (n == 0) {
            const uint32_t wait =
                late ? std::min(kLateByteGapMs, limit - elapsed) : timeout - elapsed;
            if (!port.WaitReadable(wait) && late) return 0;
        } else {
            if (late) return 0;
            port.SleepMs(timeout - elapsed);
        }
        elapsed = port.TickMs() - start;
    }
}

}  // namespace

// What ReceiveFrame promises (the bytes it takes, the deadline, a frame straddling it, the bound)
// is stated once, in Reader.h's list of choices.
int32_t CReader::ReceiveFrame(PortHandle hPort, uint8_t* destination, uint8_t code,
                              uint32_t timeout) const {
    if (!IsPortHandle(hPort) || destination == nullptr) return 0;
    ReceiveState rx;  // not zero-filled: Restart sets what is read before it is written
    const int32_t total = ReceiveInto(*hPort, rx, code, timeout, 0);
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
        if (ReceiveInto(*hPort, rx, cmd::kReport, timeout, kMinReportSize) == 0) break;
        const ReportFields fields = DecodeReport(f);
        channel[i] = fields.channel;
        b20Temp[i] = fields.b20Temp;
        paTemp[i] = fields.paTemp;
        records[i] = ToSnrRecord(fields);
    }
    return i;
}
